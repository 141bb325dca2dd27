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

// The set value spin moved by `delta` positions (up lowers the position): a capacitor discharge's
// peak voltage by a tenth a position, rounded to 1 decimal; otherwise the set value of the current
// pulse the same way, at least 0.001, with the question of enter_set_value (No: false, nothing
// changes), its profile following. No machine limit: the refresh applies it. The new value is left
// in y.
bool spin_set_value(WeldSchedule& s, int reference_pulse, int delta, int& high_current_confirmed, double& y);

enum class PulseTime { UpSlope, Weld, DownSlope, Cool };

// A typed time t (shown unit) of the current pulse; t comes back as it should be shown
// (its magnitude, rounded to 3 decimals). A weld time below 0.0001 ms changes nothing. For a
// capacitor discharge only the up-slope and weld time of pulse 1 are taken.
void enter_pulse_time(WeldSchedule& s, int reference_pulse, PulseTime which, double& t);

// The number of pulses becomes n (1 .. 100). New pulses take the set value x (rounded to 3
// decimals and left in x) and the up-slope, weld and cool time of the current pulse.
void set_pulse_count(WeldSchedule& s, int reference_pulse, int n, double& x);

// The machine's maximum of the controlled quantity (V.max by voltage, I.max by current, P.max by
// power); false without a machine of the database or for another control mode.
bool machine_set_value_limit(const WeldSchedule& s, double& maximum);

// The weld spin of the current pulse moved by `delta` positions (up lowers the position, so the time
// rises by -delta): in ms with a frequency by whole cycles, without one by whole ms (at least 1 ms),
// in cycles rounded to whole cycles first; never below one cycle. A capacitor discharge steps the weld
// time of pulse 1 by whole ms. The pulse keeps its effective value and its trapezoid is rebuilt.
void spin_weld_time(WeldSchedule& s, int reference_pulse, int delta);

// Machine `machine` of MACHINE_DB is chosen; x is the value of the set-value field (rounded
// to 3 decimals and left in x); the mains frequency and time unit of the preferences are taken when
// the schedule leaves a capacitor discharge. The caller sets CURRENT_TOOL to 1.
void choose_machine(WeldSchedule& s, int reference_pulse, int machine, double mains_frequency,
                    int preferred_time_unit, double& x);

// The frequency becomes f (rounded to 3 decimals and left in f; its magnitude unless a
// capacitor discharge, where the value is the capacitance and nothing else changes). With
// KeepEffective every pulse keeps its effective value across the change (the wizard); with SetValues
// each pulse takes the conduction angle of the machine's table at its set value and is rescaled to
// that set value (the quick test of weld planning).
enum class FrequencyRescale { KeepEffective, SetValues };
void change_frequency(WeldSchedule& s, int reference_pulse, double& f,
                      FrequencyRescale how = FrequencyRescale::KeepEffective);

// The control mode becomes `mode` (0 voltage, 1 current, 3 power); the third supply value is
// kept to 100 at most (and made 100 without a frequency). Profiles follow at the next refresh.
void set_control_mode(WeldSchedule& s, int mode);

// The refresh of the schedule editors and of a model reset: every base set value := its set value,
// all 100 pulses rescaled with their set values.
void rescale_all_pulses(WeldSchedule& s, int reference_pulse);

} // namespace kv
