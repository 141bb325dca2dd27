#pragma once
// The data files of versions 4.82 to 5.8, each layout its newer neighbour's with a few lines changed
// (the 6.0 layout at the head). The loader admits no text file below 6.0, so these readers are entered
// into its table and reached by direct calls only.
// - 5.8 (also 5.51): the per-object line (6) without the completing squeeze temperature, the
//   tool-loading line (20) without the force unit; an electrical control of 2 stays as read.
// - 5.5: no procedure-type and procedure-parameters lines (36, 38).
// - 5.0 (also 4.83, 4.9, 4.92, 4.95): the process-times line (26) adds the pulse count and one pair of
//   pulse times; the electrical block holds, after its machine-settings line, one profile (a count line
//   and a point statement) in place of the supply line and the pulses. After the read the profile and
//   the times are spread over the pulses.
// - 4.82: one object line of 15 values in place of the per-object and outline-count lines, no squeeze
//   step; the process-times line by the version (7 values above 4.61, 4 above 4.41, else 3); seven
//   statements per interface entry (an identity line whose name is dropped, the sides, the contact
//   count with the kind word and the surface factor, the contact curve, the table count and table, the
//   settings line), the entry number indexing the per-material arrays, so at most 30 entries; a
//   material-constants line (43) that begins with the initial temperature of object m; no Rc curve.
#include "model/datafile_family.h"

#include <cstddef>

namespace kv {

// Keys of the nodes of these layouts that the older layouts edit.
inline constexpr int NODE_PROCESS_TIMES_BY_VERSION = 2001; // record 26 in its forms by version
inline constexpr int NODE_CONTACT_ENTRIES = 2002;          // the loop over the interface entries

const Layout& layout_v5_8();
const Layout& layout_v5_5();
const Layout& layout_v5_0();
const Layout& layout_v4_82();

// The process-times line (26) of its first n values: the times, the time unit, the pulse count and
// the pulse times; and its forms by version without the pulses (4 values above 4.61, else 3).
Node process_times(std::size_t n);
Node process_times_without_pulses();
// The identity line of an interface entry: the id in columns 1 to 4, the name read and not kept.
Node contact_entry_name_line();
// After the read of the layouts from 5.0 down to 4.7: material ids, the second range from its kind,
// the profile and pulse times over the pulses.
void after_reading_with_profile(WeldTaskModel& model);

} // namespace kv

// status 1 read; -1 the file cannot be opened or read, ends early, or holds a count, tool number or
// material index beyond its capacity.
void READ_DAT_V5_51(int& status);
void READ_DAT_V5_5(int& status);
void READ_DAT_V4_83(int& status);
void READ_DAT_V4_82(int& status);
