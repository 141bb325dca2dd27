#pragma once
// The changes that the schedule editors (wizard step 5, the quick test of weld planning) make to the
// weld schedule when the user edits it. Each routine changes the schedule at once; what the editor
// shows afterwards is the caller's. `reference_pulse` is the reference pulse of the current range of
// PROCEDURE_PULSE_RANGES. Times are stored in ms.
#include "wizard/pulse_profiles.h"

namespace kv {

// A pulse that follows the previous one without cool time and starts with an up-slope starts
// where the previous profile ended (the value of its first point; its time is kept).
void chain_pulses(WeldSchedule& s);

// Pulse durations and the weld time of PROCESS_TIMES (all pulses and cool times between them;
// for a capacitor discharge the up-slope and weld time of pulse 1).
void update_weld_time(WeldSchedule& s);

// A time in ms as shown (ms, or cycles of the supply frequency), and a shown time as stored
// (cycles count by the whole-number part of the frequency; a frequency below 1 Hz counts as it is).
double time_shown(const WeldSchedule& s, double ms);
double time_stored(const WeldSchedule& s, double shown);
// Without a frequency, and for a capacitor discharge, times are in ms only.
void restrict_time_unit(WeldSchedule& s);

// A typed set value x for the current pulse. x is rounded to 3 decimals; a value above
// 999.9999 (not for a capacitor discharge) asks once per model whether to go on (No: returns false
// and changes nothing); with the limit-to-machine flag x is cut to the machine's maximum of the
// control mode. The stored value is left in x.
bool enter_set_value(WeldSchedule& s, int reference_pulse, int& high_current_confirmed, double& x);

enum class PulseTime { UpSlope, Weld, DownSlope, Cool };

// A typed time t (shown unit) of the current pulse; t comes back as it should be shown
// (its magnitude, rounded to 3 decimals). A weld time below 0.0001 ms changes nothing. For a
// capacitor discharge only the up-slope and weld time of pulse 1 are taken.
void enter_pulse_time(WeldSchedule& s, int reference_pulse, PulseTime which, double& t);

// The number of pulses becomes n (1 .. 100). New pulses take the set value x (rounded to 3
// decimals and left in x) and the up-slope, weld and cool time of the current pulse.
void set_pulse_count(WeldSchedule& s, int reference_pulse, int n, double& x);

// Machine `machine` of MACHINE_DB is chosen; x is the value of the set-value field (rounded
// to 3 decimals and left in x); the mains frequency and time unit of the preferences are taken when
// the schedule leaves a capacitor discharge. The caller sets CURRENT_TOOL to 1.
void choose_machine(WeldSchedule& s, int reference_pulse, int machine, double mains_frequency,
                    int preferred_time_unit, double& x);

// The frequency becomes f (rounded to 3 decimals and left in f; its magnitude unless a
// capacitor discharge, where the value is the capacitance and nothing else changes). Every pulse
// keeps its effective value across the change.
void change_frequency(WeldSchedule& s, int reference_pulse, double& f);

// The control mode becomes `mode` (0 voltage, 1 current, 3 power); the third supply value is
// kept to 100 at most (and made 100 without a frequency). Profiles follow at the next refresh.
void set_control_mode(WeldSchedule& s, int mode);

// The refresh of the schedule editors and of a model reset: every base set value := its set value,
// all 100 pulses rescaled with their set values.
void rescale_all_pulses(WeldSchedule& s, int reference_pulse);

} // namespace kv
