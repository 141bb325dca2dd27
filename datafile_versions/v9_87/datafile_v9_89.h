#pragma once
// The data files of versions 9.87 to 10.2, text files only, each layout its newer neighbour's with a
// few lines changed:
// - 10.2 from 10.3: the tenth value of the problem-type line (34) is read and dropped, the writers
//   write 0 there; the stack-options line (60) holds five values.
// - 9.89 (also 9.9, 10.0 and 10.1) from 10.2: the procedure-type line (36) holds eight integers, without
//   the reference pulse of the current range.
// - 9.88 from 9.89: the stack-options line holds the stack word and the electrode force alone.
// - 9.87 from 9.88: the work-piece line (53) is a free-form line of the work-piece count alone; the
//   weld-task number is not in the file.
//
// A file labelled 10.0 is read by the 9.89 reader first and by the 9.71 reader when that fails or
// takes values from lines beyond its own: the 9.89 reader reports such a read as borrowed (status 0),
// so that the loader prefers a layout that fits the file line for line.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v10_2();
const Layout& layout_v9_89();
const Layout& layout_v9_88();
const Layout& layout_v9_87();

// Enters the readers of versions 9.87 to 10.2 into the loader's table (start-up).
void register_v9_89_readers();

} // namespace kv

// Readers: status 1 read (9.89: 0 read with values taken from a later line); -1 the file cannot be
// opened or read, ends early, or holds a count, tool number or material index beyond its capacity.
void READ_DAT_V10_2(int& status);
void READ_DAT_V9_89(int& status);
void READ_DAT_V9_88(int& status);
void READ_DAT_V9_87(int& status);

// Writers: on return 0 written, -333 declined, -106 the file cannot be written (the old file kept).
// WRITE_DAT_V10_0 writes the 10.2 layout labelled 10.00 (the writer of "Save As Version 10.0"), which
// the 9.89 reader reads line for line, leaving the reference pulse of the current range unread: a
// saved reference pulse other than 1 does not come back. WRITE_DAT_V9_89 writes the 9.89 layout
// labelled 9.89. Neither carries the force profile or the two limit flags.
void WRITE_DAT_V10_0(int& status);
void WRITE_DAT_V9_89(int& status);
