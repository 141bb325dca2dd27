#pragma once
// The data files of versions 7.2 to 8.7, text files only, each layout its newer neighbour's with a few
// lines changed (record numbers those of the 11.6 layout):
// - 8.6 (also 8.7) from 8.8: the per-object line (6) of ten values; the element target is limited to
//   2000 as it is read.
// - 8.4 from 8.6: the third heat-loss value (35), the splash-limit modification, is read and dropped.
// - 8.2 (also 8.3, 8.33) from 8.4: the per-sheet line (56) of three integers, without the gap.
// - 8.0 from 8.2: no work-piece lines (53, 54). Its writer puts ten items on the problem-type line
//   (34), the last three (0, 0, 0.0) on a line of their own that the reader passes over after the
//   first zero, writes the outline and density points in one write each (one empty line for none,
//   which the reader passes over) and writes the density points' fourth value as 0.5 in the file only.
// - 7.8 from 8.0: the problem-type line of three values, the heat-loss line of two. A file labelled
//   8.0 is read by the 8.0 reader first and by the 7.8 reader when that fails or takes values from
//   lines beyond its own, the 8.0 reader then reporting the read as borrowed.
// - 7.2 from 7.8: the tool-count line (15) of the tool count alone, the friction line (19) without the
//   cooling values, the supply word in place of the current kind (23), the pulse line (24) without
//   the angle and the set value, the third model line (33) of two values, no metallurgy line (48).
//   The electrical control 2 of these files is a capacitor discharge: after the tools it becomes the
//   current kind 2 (also as the supply word, which the loader copies into the current kind), control 0
//   and the peak value of pulse 1's profile. The 7.2 reader leaves MODEL_EDITABLE as it was.
//
// Every reader of these layouts ends with the material ids of the objects or blocks and, as no
// layout before 9.6 carries the symmetry divisions, sets them as the geometry editor keeps them.
#include "model/datafile_family.h"

namespace kv {

// The element target of the layouts before 8.8, as a reader limits it.
inline constexpr int OLD_LAYOUT_MESH_TARGET_LIMIT = 2000;

const Layout& layout_v8_6();
const Layout& layout_v8_4();
const Layout& layout_v8_2();
const Layout& layout_v8_0();
const Layout& layout_v7_8();
const Layout& layout_v7_2();

// Version 7.2 as one of the family, for the older layouts derived from it: its layout, its label, the
// completion below, MODEL_EDITABLE left as it was.
const DataFileVersion& data_file_v7_2();

// The completion after an old layout was read: each object's (or block's) material id from its index,
// and the symmetry divisions 1 without symmetry lines, else 2.
void after_reading_old_layout(WeldTaskModel& model);

// Enters the readers of versions 7.2 to 8.7 into the loader's table (start-up).
void register_v8_x_readers();

} // namespace kv

// Readers: status 1 read (8.0: 0 read with values taken from a later line); -1 the file cannot be
// opened or read, ends early, or holds a count, tool number or material index beyond its capacity.
void READ_DAT_V8_6(int& status);
void READ_DAT_V8_4(int& status);
void READ_DAT_V8_2(int& status);
void READ_DAT_V8_0(int& status);
void READ_DAT_V7_8(int& status);
void READ_DAT_V7_2(int& status);

// Writes the 8.0 layout labelled 8.00, without the overwrite question: 0 written, -106 the file
// cannot be written (the old file kept, as for a value too wide for its field). The model keeps its
// contact mode and density values; it leaves NEW_INPUT_FLAG as it was.
void WRITE_DAT_V8_0(int& status);
