#pragma once
// The weld schedule of the quick test: the rules by which the quick test dialog brings the schedule
// of the weld task in line before it shows it and before it writes it, and the edits whose rules are
// its own. The schedule editing rules of the input wizard serve wherever they are the same. No Qt.
#include "model/weld_task_model.h"

namespace kv {

// The reference pulse of the current range (1 when the range names none of the storage).
int quick_reference_pulse();
// The pulse and the force step being edited, held within their counts.
int quick_current_pulse();
int quick_current_step();

// The normalisation of every refresh: every pulse scaled to its own set value at the conduction angle
// the machine's table gives it, the time unit restricted to ms without a frequency or for a capacitor
// discharge, the pulse and step counts within 1 .. 100 and 1 .. FORCE_STEPS_IN_PROFILE with the
// current pulse and step among them, the force of the current step cut to the machine, the electrode
// force and its profiles from the steps, a capacitor discharge's capacitance from the machine, the
// machine limits when the model limits to the machine (each pulse then scaled to its own limited set
// value), the system resistance within 0 .. 100, the weld time from the pulses and the profile of the
// current pulse rebuilt.
void normalise_quick_test_schedule();

// The machine's limit of the set value by the control mode; false without a machine of the database.
bool quick_set_value_limit(double& limit);

// A time typed in the shown unit as stored in ms: a process time counts cycles of the frequency as it
// is, a pulse or force-step time of its whole-number part.
double process_time_stored(double shown);

// The frequency becomes f (its magnitude, rounded to 3 decimals, left in f): the system resistance
// is held within 0 .. 100 when there is a frequency, and every pulse is rescaled to its own set value
// at the angle the machine's table gives it there.
void change_quick_frequency(double& f);

} // namespace kv
