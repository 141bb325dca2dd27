#pragma once
// The weld schedule: up to 100 pulses, each with a set value (the effective value of the controlled
// quantity) and a profile of up to 50 (time, value) points that the simulation follows, and the
// routines that keep every profile in line with its set value. The effective value is the peak of
// the profile, or for alternating current the RMS value of a phase-controlled sine wave of that peak
// conducting over the pulse's conduction angle.
//
// WeldSchedule holds the storage areas of the machine model that the schedule consists of, under
// their own names; the weld-task model embeds it in MACHINE_MODEL.
#include "equipment/equipment_db.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {

inline constexpr int PULSE_CAPACITY = 100;      // pulses of a schedule
inline constexpr int PULSE_POINT_CAPACITY = 50; // profile points of a pulse

// Words of MACHINE_SETTINGS (1-based).
enum MachineSettingsWord : int {
    MS_CONTROL_MODE = 1,     // 0 by voltage, 1 by current, 3 by power
    MS_TIME_UNIT = 2,        // 1 ms, 2 cycles of the supply frequency (display and entry only)
    MS_FORCE_UNIT = 3,       // 1 kN, 2 pounds
    MS_STACK_WORD = 4,       // the sheet-stack word
    MS_MACHINE = 5,          // machine number in MACHINE_DB, 1-based
    MS_LIMIT_TO_MACHINE = 6, // 1: set values and forces are limited to the machine
};

// Words of POWER_SUPPLY (1-based).
enum PowerSupplyWord : int {
    PS_PULSE_COUNT = 1,   // 1 .. 100
    PS_CURRENT_PULSE = 2, // the pulse being edited, 1 .. number of pulses
    PS_WORD_3 = 3,
    PS_SCALED_FLAG = 4, // set around the scaling of a model reset: 0 before, 1 after
    PS_SUPPLY_WORD = 5, // the kind word of files older than version 8.0
    PS_WORD_6 = 6,
    PS_CURRENT_KIND = 7, // SOURCE_DC, SOURCE_AC or SOURCE_CD
};

// Values of SUPPLY_VALUES (1-based).
enum SupplyValue : int {
    SV_FREQUENCY = 1, // Hz, below 1e-6 none; the capacitance in mF for a capacitor discharge
    SV_SECOND = 2,
    SV_THIRD = 3, // system resistance (an angle in percent in the layouts before 8.0)
};

// The weld time of PROCESS_TIMES (squeeze, weld, hold, off, idle; ms).
inline constexpr int PT_WELD_TIME = 2;

// WELD_PULSES: per pulse 1 .. 100; times in ms, values in kA, V or kW by the control mode.
struct WeldPulses {
    Array1<double, PULSE_CAPACITY> set_value{
        "WeldPulses.set_value"}; // the effective value the profile must have
    Array1<double, PULSE_CAPACITY> base_set_value{
        "WeldPulses.base_set_value"}; // the set value the relative scaling refers to
    Array1<double, PULSE_CAPACITY> conduction_angle{
        "WeldPulses.conduction_angle"}; // percent of a half wave, 100 = 180 degrees
    Array1<double, PULSE_CAPACITY> up_slope{"WeldPulses.up_slope"};
    Array1<double, PULSE_CAPACITY> weld{"WeldPulses.weld"};
    Array1<double, PULSE_CAPACITY> down_slope{"WeldPulses.down_slope"};
    Array1<double, PULSE_CAPACITY> cool{"WeldPulses.cool"};         // follows the pulse, before the next one
    Array1<double, PULSE_CAPACITY> duration{"WeldPulses.duration"}; // up-slope + weld + down-slope
    double cd_peak_voltage = 100.0;                                 // V, the peak of a capacitor discharge
    double machine_value = 0.0; // a mechanical value copied from the machine
};

struct WeldSchedule {
    Array1<int32_t, 6> MACHINE_SETTINGS{"MACHINE_SETTINGS"}; // see MachineSettingsWord
    Array1<int32_t, 7> POWER_SUPPLY{"POWER_SUPPLY"};         // see PowerSupplyWord
    Array1<double, 3> SUPPLY_VALUES{"SUPPLY_VALUES"};        // see SupplyValue
    Array1<double, 5> PROCESS_TIMES{"PROCESS_TIMES"};        // ms
    WeldPulses WELD_PULSES;
    Array1<int32_t, PULSE_CAPACITY> PULSE_POINT_COUNT{"PULSE_POINT_COUNT"}; // points of each profile, 0 .. 50
    Array1<TableRow, PULSE_CAPACITY> PULSE_CURVES{
        "PULSE_CURVES"}; // per pulse (time ms from its start, value)
};

// The effective value of pulse j: the peak of its profile (the first point skipped when the pulse
// follows the previous one without cool time and starts with an up-slope), at least +0.001 in
// magnitude, and for AC with a frequency peak * sqrt(theta - sin theta cos theta) / sqrt(2 pi) with
// theta the conduction angle in radians.
double effective_pulse_value(const WeldSchedule& s, int j);

// Piecewise-linear lookup in `row` at x with `count` points: y1 at or below x1, yn at or above xn,
// linear between (a zero interval counts as 1e-6); result is left as it was when count < 1.
void interpolate_row(const TableRow& row, int count, double x, double& result);

} // namespace kv

// Pulse ranges: first..last; a last of 1000 or more means the single pulse first and is written back.
// Pulses outside 1 .. 100 are not touched.

// Sets the conduction angle of every pulse of the range from the machine's table at `current` and
// rescales its profile until its effective value equals base set value x (set value / base set value
// of `reference_pulse`). A reference pulse whose base set value is 0 scales every pulse to its own base
// set value. Nothing happens for a capacitor discharge.
void SCALE_PULSE_PROFILES(kv::WeldSchedule& s, int reference_pulse, int& first, int& last, double current);

// result := the mean effective value of the pulses of the range; untouched for a capacitor discharge.
void AVERAGE_PULSE_VALUE(const kv::WeldSchedule& s, int& first, int& last, double& result);

// Lookup at x in row `row` of a table of rows, `count` points used.
template <int N>
void INTERPOLATE_TABLE(int row, double x, int count, const kv::Array1<kv::TableRow, N>& table,
                       double& result) {
    if (!kv::Array1<kv::TableRow, N>::in_range(row)) return;
    kv::interpolate_row(table(row), count, x, result);
}

// The same with the count taken from counts(row), and result never below 1e-6 (also when nothing is
// looked up). Used on the machines' conduction-angle tables with row = machine number.
template <int N>
void INTERPOLATE_PROFILE(double x, const kv::Array1<int32_t, N>& counts,
                         const kv::Array1<kv::TableRow, N>& table, int row, double& result) {
    if (kv::Array1<kv::TableRow, N>::in_range(row)) kv::interpolate_row(table(row), counts(row), x, result);
    if (result < 1e-6) result = 1e-6;
}

// Replaces the profile of the current pulse by the default profile of the schedule's kind: for a
// capacitor discharge (0, peak voltage), or (0, 0) and (up-slope, peak voltage), unscaled; otherwise
// a trapezoid over up-slope, weld and down-slope time, scaled with the effective value of the old
// profile, which is left in `current`.
void BUILD_PULSE_PROFILE(kv::WeldSchedule& s, int reference_pulse, double& current);
