#pragma once
// The data files of versions 9.66 to 9.86, text files only, each layout its newer neighbour's with a
// few lines changed:
// - 9.71 (also 9.72 to 9.86) from 9.87: no material codes, mechanics and strength factors of each
//   material (records 49 to 51) and no weld-current line (61); the file ends with the stack-options
//   line, which holds the stack word and the electrode force. A file labelled 10.0 comes here when the
//   9.89 reader cannot read it line for line.
// - 9.68 (also 9.69, 9.7) from 9.71: the tool-loading line (20) without the second pulse scalar, the
//   process-type line (55) without the fixing-in-X word; the reader leaves that word as it was.
// - 9.67 from 9.68: no idle time on the process-times line (26), no idle pair on the hold-phase line
//   (29). 9.66 from 9.67: the per-object line (6) of eleven values, without the squeeze flag.
// - 9.6 (also 9.61 to 9.63) from 9.66: the hold-phase line of the hold pair alone; the problem-type
//   line (34) of seven values, the writers adding three zeros; the heat-loss line (35) without the weld
//   spacing dx (read and dropped, written as 0.0); the contact mode is read but written as 0, the open
//   model keeping its own.
// - 9.4 (also 9.5) from 9.6: the geometry line (4) without the symmetry divisions, the problem-type
//   line of eight values, the eighth read and dropped. 8.8 (also 9.0 to 9.3) from 9.4: the electrode
//   pair line (58) of the six integers, no cooling values. As neither carries the symmetry divisions,
//   their readers set them as the geometry editor keeps them: 1 without symmetry lines, else 2.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v9_71();
const Layout& layout_v9_68();
const Layout& layout_v9_67();
const Layout& layout_v9_66();
const Layout& layout_v9_6();
const Layout& layout_v9_4();
const Layout& layout_v8_8();

// Enters the readers of versions 8.8 to 9.86 into the loader's table (start-up).
void register_v9_71_readers();

} // namespace kv

// status 1 read; -1 the file cannot be opened or read, ends early, or holds a count, tool number or
// material index beyond its capacity.
void READ_DAT_V9_71(int& status);
void READ_DAT_V9_68(int& status);
void READ_DAT_V9_67(int& status);
void READ_DAT_V9_66(int& status);
void READ_DAT_V9_6(int& status);
void READ_DAT_V9_4(int& status);
void READ_DAT_V8_8(int& status);

// Writes the 9.71 layout labelled 9.71: 0 written, -333 declined, -106 the file cannot be written
// (the old file kept). It leaves NEW_INPUT_FLAG as it was.
void WRITE_DAT_V9_71(int& status);
// Writes the 9.67 layout labelled 9.67, likewise; a tool loaded by force without force is moved by
// velocity only after the question is answered Yes.
void WRITE_DAT_V9_67(int& status);
// Writes the 9.6 layout labelled 9.60, as WRITE_DAT_V9_67 does.
void WRITE_DAT_V9_6(int& status);
// Writes the 9.4 layout labelled 9.00, as WRITE_DAT_V9_6 does. The 8.8 reader that version 9.0 goes to
// passes over the electrode cooling values: they come back as a new task's.
void WRITE_DAT_V9_0(int& status);
