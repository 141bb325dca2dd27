#include "planning/quick_test_schedule.h"

#include "model/force_loading.h"
#include "model/machine_forces.h"
#include "planning/procedure_setup.h"
#include "wizard/schedule_editing.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr double TINY = 1e-6;

MachineModel& mm() {
    return MACHINE_MODEL;
}
bool capacitor_discharge() {
    return mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}
int machine() {
    return mm().MACHINE_SETTINGS(MS_MACHINE);
}
bool machine_in_database() {
    return machine() >= 1 && machine() <= std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY);
}

// Counts below 1 (a model without pulses or steps) are shown as one, counts above what the schedule
// holds as the most it holds; the current one follows.
void normalise_counts() {
    Array1<int32_t, 7>& supply = mm().POWER_SUPPLY;
    supply(PS_PULSE_COUNT) = std::clamp(supply(PS_PULSE_COUNT), 1, PULSE_CAPACITY);
    supply(PS_CURRENT_PULSE) = std::clamp(supply(PS_CURRENT_PULSE), 1, supply(PS_PULSE_COUNT));
    Array1<int32_t, 2>& steps = WELD_TASK_INPUT.FORCE_STEP_COUNT;
    steps(1) = std::clamp(steps(1), 1, FORCE_STEPS_IN_PROFILE);
    steps(2) = std::clamp(steps(2), 1, steps(1));
}

// The system resistance of an AC supply or a capacitor discharge: not negative, and for a capacitor
// discharge at most 100 (100 without a capacitance).
void system_resistance() {
    if (!capacitor_discharge() && mm().POWER_SUPPLY(PS_CURRENT_KIND) != SOURCE_AC) return;
    double& r = mm().SUPPLY_VALUES(SV_THIRD);
    if (capacitor_discharge() && (r > 100.0 || mm().SUPPLY_VALUES(SV_FREQUENCY) < TINY)) r = 100.0;
    if (r < 0.0) r = 0.0;
}

// With the limit-to-machine flag: the tool forces and the set values cut to the machine, and then
// every pulse scaled to its own set value, so that a pulse left below the limit keeps its value
// whether or not the reference pulse was lowered.
void machine_limits() {
    if (mm().MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) != 1 || !machine_in_database()) return;
    limit_tool_forces(machine_force_limit());
    double top = 0.0;
    if (!quick_set_value_limit(top)) return;
    for (int i = 1; i <= PULSE_CAPACITY; ++i)
        mm().WELD_PULSES.set_value(i) = std::min(mm().WELD_PULSES.set_value(i), top);
    rescale_all_pulses(mm(), quick_reference_pulse());
}

} // namespace

int quick_reference_pulse() {
    const int r = pulse_selection(SIM_CONTROL, RANGE_CURRENT).reference;
    return Array1<double, PULSE_CAPACITY>::in_range(r) ? r : 1;
}

int quick_current_pulse() {
    const int n = std::clamp(mm().POWER_SUPPLY(PS_PULSE_COUNT), 1, PULSE_CAPACITY);
    return std::clamp(mm().POWER_SUPPLY(PS_CURRENT_PULSE), 1, n);
}

int quick_current_step() {
    const int s = std::clamp(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), 1, FORCE_STEPS_IN_PROFILE);
    return std::clamp(WELD_TASK_INPUT.FORCE_STEP_COUNT(2), 1, s);
}

bool quick_set_value_limit(double& limit) {
    return machine_in_database() && machine_set_value_limit(mm(), limit);
}

void normalise_quick_test_schedule() {
    const int reference = quick_reference_pulse();
    restrict_time_unit(mm());
    normalise_counts();
    if (capacitor_discharge() && machine_in_database())
        mm().SUPPLY_VALUES(SV_FREQUENCY) = MACHINE_DB.c_sys(machine());
    double& force = WELD_TASK_INPUT.FORCE_PROFILE.force(quick_current_step());
    force = limited_to_machine_force(force);
    UPDATE_ELECTRODE_FORCE();
    BUILD_FORCE_PROFILE();
    rescale_all_pulses(mm(), reference);
    machine_limits();
    system_resistance();
    update_weld_time(mm());
    double ignored = 0.0;
    BUILD_PULSE_PROFILE(mm(), reference, ignored);
    if (!capacitor_discharge()) chain_pulses(mm());
}

double process_time_stored(double shown) {
    const double f = mm().SUPPLY_VALUES(SV_FREQUENCY);
    if (mm().MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || f < TINY || capacitor_discharge()) return shown;
    return shown * 1000.0 / f;
}

void change_quick_frequency(double& f) {
    change_frequency(mm(), quick_reference_pulse(), f, FrequencyRescale::SetValues);
    if (f >= TINY) mm().SUPPLY_VALUES(SV_THIRD) = std::clamp(mm().SUPPLY_VALUES(SV_THIRD), 0.0, 100.0);
}

} // namespace kv
