#pragma once
// The data files of versions 9.71 to 9.86, text files only: the 9.87 layout without the material
// codes, mechanics and strength factors of each material (records 49 to 51) and without the
// weld-current line (61); the file ends with the stack-options line, which holds the stack word and the
// electrode force. A file labelled 10.0 comes here when the 9.89 reader cannot read it line for line.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v9_71();

// Enters the readers of versions 9.71 to 9.86 into the loader's table (start-up).
void register_v9_71_readers();

} // namespace kv

// status 1 read; -1 the file cannot be opened or read, ends early, or holds a count, tool number or
// material index beyond its capacity.
void READ_DAT_V9_71(int& status);

// Writes the 9.71 layout labelled 9.71: 0 written, -333 declined, -106 the file cannot be written
// (the old file kept). It leaves NEW_INPUT_FLAG as it was.
void WRITE_DAT_V9_71(int& status);
