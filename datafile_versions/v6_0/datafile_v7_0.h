#pragma once
// The data files of versions 6.0 to 7.02, text files only, each layout its newer neighbour's with a
// line or two changed (the 7.2 layout at the head of the chain):
// - 7.01 (also 7.02): the process-times line (26) ends with the time unit, without the off time.
// - 6.9 (also 7.0): the power-supply line (23) holds the pulse count alone, no supply word.
// - 6.8: the per-object line (6) of nine values, without the attribute word.
// - 6.6: the procedure-type line (36) of six integers and the procedure-parameters line (38) of four
//   reals, without the second range; the process-type line (55) without the stack word. As the file
//   carries no second range, the reader sets it from the range its kind names (the weld-time range
//   for kind 1, else the force range), so that the loader's copy of the second range changes nothing.
// - 6.01: no sheet stack (55 to 60): the file ends with the last material.
// - 6.0 (also 5.85): the procedure-type line of five integers, without the last pulse of the current.
// Every reader derives the current step and the second-range step from their starts, ends and level
// counts, and turns an electrical control of 2 into a capacitor discharge (current kind and supply word
// 2, control 0, peak from pulse 1) after the tool loop.
//
// The writers store the electrical-control place as 2 for a capacitor discharge, the third supply
// value as pulse 1's conduction angle (for a capacitor discharge the system resistance of the selected
// machine, or the model's value when no machine of the database is selected), and the current kind in
// the supply-word place; the model keeps its own values of all three.
#include "model/datafile_family.h"

namespace kv {

const Layout& layout_v7_02_written(); // the 7.2 layout as its writer labelled 7.02 writes it
const Layout& layout_v7_01();
const Layout& layout_v6_9();
const Layout& layout_v6_8();
const Layout& layout_v6_6();
const Layout& layout_v6_01();
const Layout& layout_v6_0();

// After the read of a layout without the second range: the completion of every old layout, and the
// second range as the range its kind names (the weld-time range for kind 1, else the force range).
void after_reading_without_second_range(WeldTaskModel& model);

// Enters the readers of versions 6.0 to 7.02 into the loader's table (start-up).
void register_v7_0_readers();

} // namespace kv

// status 1 read; -1 the file cannot be opened or read, ends early, or holds a count, tool number or
// material index beyond its capacity.
void READ_DAT_V7_01(int& status);
void READ_DAT_V6_9(int& status);
void READ_DAT_V6_8(int& status);
void READ_DAT_V6_6(int& status);
void READ_DAT_V6_01(int& status);
void READ_DAT_V5_85(int& status);

// The writers of the older layouts: 0 written, -106 the file cannot be written (the old file kept).
// None asks before replacing a file.
// The 7.2 layout under the label 7.02, which the 7.01 reader takes (it passes over the off time).
void WRITE_DAT_V7_02(int& status);
// The 7.01 layout, labelled 7.02 so that the loader reads it with the 7.01 reader and takes the
// electrode force and a force range back from newtons.
void WRITE_DAT_V7_01(int& status);
// The 6.0 layout labelled 6.00; tool forces in pounds are written with the factor 4.4492 held in
// single precision.
void WRITE_DAT_V6_0(int& status);
