#pragma once
// The data files of versions 11.2, 11.3 and 11.4. Each layout is the layout of its newer neighbour
// with a few records changed (11.4 from 11.6, 11.3 from 11.4, 11.2 from 11.3); one reader and one
// writer of the family serve all three. Forces are held in newtons in the file, pulse values under
// current or power control in A, a capacitor-discharge capacitance in F, as in 11.6.
//
// Positions carry different names in older descriptions of these files; the tables bind by position:
// PROBLEM_SPARE_VALUE = TASK_RESERVED_VALUE = PROBLEM_EXTRA_VALUE = PROBLEM_TYPE_REAL;
// SHEET_OPTION_WORDS = the shunt word of a sheet = SHEET_EXTRA_WORDS = SHEET_ATTRIBUTE; the all-sheets
// and shunt words of the stack record = STACK_OPTIONS.all_sheets and shunt; its COATING_UNIT =
// MACHINE_SETTINGS(MS_STACK_WORD); OBJECT_ELECTRODE_ID = the first OBJECT_FLAGS word; WELD_PULSES
// weld time = duration, slope weld time = weld, RMS current = set_value, first and second scalar =
// cd_peak_voltage and machine_value. The six words of ELECTRODE_PAIR keep their positions.
#include "model/datafile_family.h"

namespace kv {

// Record numbers that 11.6 lacks start at 100; those shared with 11.6 keep its numbers.
const Layout& layout_v11_4();
const Layout& layout_v11_3();
const Layout& layout_v11_2();

const DataFileVersion& data_file_v11_4();
const DataFileVersion& data_file_v11_3();
const DataFileVersion& data_file_v11_2();

// Enters READ_DAT_V11_2, READ_DAT_V11_3 and READ_DAT_V11_4 into the loader's table (start-up).
void register_v11_x_readers();

} // namespace kv

// Readers: status 1 read, -1 the file cannot be opened or read, ends early, or holds a count or index
// beyond its capacity; binary 0 the text form, else the binary form. Values stay in file units.
void READ_DAT_V11_4(int& status, int& binary);
void READ_DAT_V11_3(int& status, int& binary);
void READ_DAT_V11_2(int& status, int& binary);

// Writers: status 8 on entry skips the overwrite question of 11.4 and 11.3 (11.2 does not read the
// status it is given); on return 0 written, -333 declined, -106 the file cannot be written, or a
// value does not fit its text field (the old file kept). Text unless a material id is 9000 or more.
void WRITE_DAT_V11_4(int& status);
void WRITE_DAT_V11_3(int& status);
void WRITE_DAT_V11_2(int& status);
