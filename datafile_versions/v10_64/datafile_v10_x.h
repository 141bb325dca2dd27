#pragma once
// The data files of versions 10.64 to 11.1. Each layout is its newer neighbour's with a few records
// changed: 10.71 (also 10.73, 11.0 and 11.1) from 11.2, 10.7 from 10.71, 10.69 from 10.7, the three
// layouts that carry the number 10.65 (the first also 10.66 to 10.68) from 10.69 and from each other,
// and 10.64 from the third 10.65 layout. One reader and one writer of the family serve them all.
//
// Only 10.71 and 10.7 files exist in both forms; 10.69 and older are text files. The three 10.65
// layouts cannot be told apart by their version: the loader tries them in turn and keeps the first
// that reads the file line for line (their readers report 0 for a read that took values from a later
// line, 1 for a clean one).
//
// Record numbers are those of the 11.6 layout. The 10.71 file counts its records 1 to 82: 1 to 36
// are the same here, its 37 to 42 are 38 to 43, its curve records 43 to 62 the curve loop 44/45, and
// its 63 to 82 are 46 to 65.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v10_71();
const Layout& layout_v10_7();
const Layout& layout_v10_69();
const Layout& layout_v10_65();   // the first 10.65 layout, also 10.66 to 10.68
const Layout& layout_v10_65_b(); // the second: record 6 of 13 items, the fifth sheet word an object flag
const Layout& layout_v10_65_c(); // the third: the stack record of 5 items, the fifth sheet word dropped
const Layout& layout_v10_64();

// Enters the readers of versions 10.64 to 11.1 into the loader's table (start-up).
void register_v10_x_readers();

} // namespace kv

// Readers: status 1 read (10.65 layouts: 0 read with values taken from a later line), -1 the file
// cannot be opened or read, ends early, or holds a count or index beyond its capacity. 10.71 and 10.7:
// binary 0 the text form, else the binary form; the others read text. Values stay in file units.
void READ_DAT_V10_71(int& status, int& binary);
void READ_DAT_V10_7(int& status, int& binary);
void READ_DAT_V10_69(int& status);
void READ_DAT_V10_65(int& status);
void READ_DAT_V10_65_B(int& status);
void READ_DAT_V10_65_C(int& status);
void READ_DAT_V10_64(int& status);

// Writers: on return 0 written, -333 declined, -106 the file cannot be written (the old file kept).
// The status on entry is not read. 11.0 and 10.71 write the 10.71 layout under their labels; 10.7
// and the 10.71 layouts are text unless a material id is 9000 or more; 10.69 is always text, so a task
// with a value too wide for its text field cannot be stored as 10.69 (-106).
void WRITE_DAT_V11_0(int& status);
void WRITE_DAT_V10_71(int& status);
void WRITE_DAT_V10_7(int& status);
void WRITE_DAT_V10_69(int& status);
