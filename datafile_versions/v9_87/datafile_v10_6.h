#pragma once
// The data files of versions 10.3 to 10.63, text files only. The 10.6 layout (also 10.61 to 10.63)
// is the 10.64 layout without the emissivity and Seebeck curves of each material: eight (temperature,
// value) curves in the order TC, HC, MD, R, Rc, TEC, E, PR, then the flow stress. The 10.3 layout
// (also 10.33, 10.4, 10.5, 10.51 and 10.52) is the 10.6 layout without the force-step count and the
// force profile: its file ends with the weld-current line, and what follows that line is never read.
//
// Record numbers are those of the 11.6 layout.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v10_6();
const Layout& layout_v10_3();

// Enters the readers of versions 10.3 to 10.63 into the loader's table (start-up).
void register_v10_early_readers();

} // namespace kv

// Readers: status 1 read; -1 the file cannot be opened or read, ends early, or holds a count, tool
// number or material index beyond its capacity. Values stay in file units.
void READ_DAT_V10_6(int& status);
void READ_DAT_V10_3(int& status);

// Writers: on return 0 written, -333 declined, -106 the file cannot be written (the old file kept).
// The status on entry is not read. Both write text whatever the material ids: a task with a value too
// wide for its text field (a material id of 10000 or more) cannot be stored in these versions (-106).
// WRITE_DAT_V10_6 labels its file 10.60 and is the writer of "Save As Version 10.6"; WRITE_DAT_V10_3
// labels its file 10.30, the oldest version its layout serves, which every program of that layout
// reads. After a written file, and only then, the open file's version is the label written.
void WRITE_DAT_V10_6(int& status);
void WRITE_DAT_V10_3(int& status);
