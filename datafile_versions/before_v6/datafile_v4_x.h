#pragma once
// The data files of versions 4.0 to 4.8 and the three layouts before 4.0, each layout its newer
// neighbour's with a line or two changed (the 4.82 layout at the head). The loader admits no text file
// below 6.0: the readers of 4.0 to 4.8 are entered into its table and reached by direct calls; the
// three readers before 4.0 have no version label and are callable readers only.
// - 4.8 (also 4.72): the kind thirteenth on the object line; an object with a material index above 0
//   is made kind 1 right after its line.
// - 4.7: the tool-loading line (20) of three values, without the maximum acceleration.
// - 4.6: the process-times line of 4 values (above 4.41) or 3, no pulse count nor pulse times; after
//   the read the schedule is one pulse, which takes the profile.
// - 4.5: the object line of 13 values, without the thin-layer ends.
// - 4.4: no kind step; the process-times line of 3 values; the first line of each interface entry and
//   of each material holds the id alone.
// - 4.3 (also 4.2): one header line, whose first 128 characters are the task name; no note.
// - 4.1 (also 4.01): the object-count line (5) of the count and the mesh target, which is not clamped.
// - 4.0: the contact-list line (39) holds the entry count alone.
// - before 4.0, late: the object line of 12 values (no kind), the material-constants line of 4, no
//   TEC, E and PR curves, the block-attributes line (13) without the kind. Middle: the object line
//   without R2 and the bottom length. Early: the geometry line (4) holds the method alone, the object
//   line the outline count, solidity, material index and bulk thickness.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v4_8();
const Layout& layout_v4_7();
const Layout& layout_v4_6();
const Layout& layout_v4_5();
const Layout& layout_v4_4();
const Layout& layout_v4_3();
const Layout& layout_v4_1();
const Layout& layout_v4_0();
const Layout& layout_before_v4_late();
const Layout& layout_before_v4_mid();
const Layout& layout_before_v4_early();

// Enters the readers of versions 4.0 to 5.8 into the loader's table (start-up); the 4.1 reader also
// under the label 4.01.
void register_before_v6_readers();

} // namespace kv

// status 1 read; -1 the file cannot be opened or read, ends early, or holds a count, tool number or
// material index beyond its capacity.
void READ_DAT_V4_72(int& status);
void READ_DAT_V4_7(int& status);
void READ_DAT_V4_6(int& status);
void READ_DAT_V4_5(int& status);
void READ_DAT_V4_4(int& status);
void READ_DAT_V4_2(int& status);
void READ_DAT_V4_1(int& status);
void READ_DAT_V4_0(int& status);
// The layouts before 4.0; any number at the head of the file is taken as its version.
void READ_DAT_PRE4_LATE(int& status);
void READ_DAT_PRE4_MID(int& status);
void READ_DAT_PRE4_EARLY(int& status);
