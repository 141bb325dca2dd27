// The start weld schedule and its copy into the model's weld schedule.
#include "planning/start_schedule.h"

#include "equipment/equipment_db.h"
#include "model/force_loading.h"
#include "model/weld_task_model.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "results/stack_numbers.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"
#include "workspace/material_list.h"

#include <algorithm>
#include <cmath>

double GOVERNING_THICKNESS = 0.0;
double STACK_FACTOR = 0.0;
int32_t COATED_OUTER_SHEETS = 0;
double START_FORCE = 0.0;
double START_PULSE_TIME = 0.0;
int32_t START_PULSE_COUNT = 0;
double START_HOLD_TIME = 0.0;

namespace kv {
namespace {

constexpr double TINY = 1e-6;
constexpr double KN_PER_POUND = 0.0044492; // the system's pound, not 0.0044482
constexpr int FORCE_POUNDS = 2;
constexpr double FORCE_CAP = 20.0;       // kN, for a computed force
constexpr double WELD_TIME_CAP = 1000.0; // ms, for a computed total weld time
constexpr int PULSE_LIMIT = PULSE_CAPACITY;

// Force f (kN) limited to the maximum force of the selected machine when the user asks for it. A
// machine number outside the database (a file made with another machine database) limits nothing.
double limit_to_machine(double f) {
    if (WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE != 1) return f;
    const int m = MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE);
    if (m < 1 || m > std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY)) return f;
    const double f_max = MACHINE_DB.f_max(m);
    return std::min(PREFERENCES.PREF_FORCE_UNIT == FORCE_POUNDS ? f_max * KN_PER_POUND : f_max, f);
}

// Electrode force of the start schedule, kN.
double start_force(double t, int kind) {
    const auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    double f = 0.0;
    if (choice.PREFERRED_FORCE > TINY) {
        // A force the user fixed is taken as it is, in kN.
        f = choice.PREFERRED_FORCE;
        if (MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_POUNDS) f = f * f32(4.4492) / 1000.0;
    } else {
        f = f32(1.9) * t + 0.75;
        if (kind == SOURCE_DC) f *= f32(1.3) - f32(0.1) * t;
        f = std::min(f, FORCE_CAP);
    }
    return round_decimals(limit_to_machine(f), 2);
}

// The factor of the total weld time for the machine's current kind and the coated outer sheets.
double weld_time_factor(double t, int kind, int c) {
    const double half = c / 2.0;
    if (kind == SOURCE_DC) return c == 0 ? 1.0 + f32(0.2) * t : 1.0 + half * (f32(0.2) * t + f32(1.2) - 1.0);
    if (kind == SOURCE_AC) return c == 0 ? 1.0 : 1.0 + half * (f32(0.05) * t + f32(1.475) - 1.0);
    return 1.0;
}

int pulses_for(double w) {
    if (w > 800.0) return 5;
    if (w > 600.0) return 4;
    if (w > 400.0) return 3;
    if (w > 300.0) return 2;
    return 1;
}

void suggest(double t, double e, int c) {
    auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    const int kind = MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND);
    START_FORCE = start_force(t, kind);

    double w = 0.0;
    int p = 0;
    if (choice.PREFERRED_PULSE_TIME > TINY) {
        p = choice.PREFERRED_PULSE_COUNT;
        if (p <= 0) {
            p = 1;
            choice.PREFERRED_PULSE_COUNT = 1;
        }
        w = choice.PREFERRED_PULSE_TIME * p;
    } else {
        w = std::min((180.0 * t * e + 20.0) * weld_time_factor(t, kind, c), WELD_TIME_CAP);
        if (choice.PREFERRED_PULSE_COUNT > 0) {
            p = choice.PREFERRED_PULSE_COUNT;
        } else {
            p = pulses_for(w);
            auto& ranges = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
            ranges(RANGE_FROM, RANGE_CURRENT) = 1;
            ranges(RANGE_TO, RANGE_CURRENT) = p;
            ranges(RANGE_REFERENCE, RANGE_CURRENT) = 1;
        }
    }
    START_PULSE_COUNT = p;
    const double f = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
    const double cycle = f >= TINY ? 1000.0 / f : 1.0;
    START_PULSE_TIME = cycle * std::trunc(w / p / cycle);
    START_HOLD_TIME = 6.0 + 2.0 * t;
}

// The largest gap between neighbouring sheets; a negative gap from a file counts as none.
double largest_gap() {
    const int n = std::clamp(WELD_TASK_INPUT.SHEET_COUNT, 0, SHEET_CAPACITY);
    double g = 0.0;
    for (int i = 1; i < n; ++i)
        g = std::max(g, WELD_TASK_INPUT.SHEET_GAPS(i));
    return g;
}

} // namespace

} // namespace kv

void EVALUATE_SHEET_STACK() {
    BUILD_MATERIAL_LIST();
    const kv::StackNumbers s = kv::stack_numbers(WELD_TASK_MODEL);
    GOVERNING_THICKNESS = s.governing_thickness;
    STACK_FACTOR = s.stack_factor;
    COATED_OUTER_SHEETS = s.coated_outer_sheets;
    SUGGEST_WELD_SCHEDULE();
}

void SUGGEST_WELD_SCHEDULE() {
    kv::suggest(GOVERNING_THICKNESS, STACK_FACTOR, COATED_OUTER_SHEETS);
}

void APPLY_START_SCHEDULE() {
    using namespace kv;
    MachineModel& mm = MACHINE_MODEL;
    const auto& choice = WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    const double f = mm.SUPPLY_VALUES(SV_FREQUENCY);

    // A gapped stack gets a squeeze time long enough to close the gap.
    const double g = largest_gap();
    if (g > f32(0.01)) {
        const double cycle = f >= TINY ? std::max(10.0, 1000.0 / f) : 20.0;
        const double steps =
            g < 1.0 ? std::trunc(10.0 * g + f32(0.1)) : std::trunc(5.0 * (g - 1.0) + f32(10.1));
        mm.PROCESS_TIMES(PHASE_SQUEEZE) =
            std::max(PREFERENCES.PREF_PROCESS_TIMES(PHASE_SQUEEZE), cycle * std::min(100.0, steps));
    }

    const double force = limit_to_machine(START_FORCE * (1.0 + f32(0.618) * std::sqrt(g) / 10.0));
    WELD_TASK_INPUT.ELECTRODE_FORCE =
        mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_POUNDS ? force / KN_PER_POUND : force;
    SET_FORCE_LOADING();

    WeldPulses& pulses = mm.WELD_PULSES;
    if (choice.USE_QUICK_PROFILE == 1) {
        START_PULSE_COUNT = mm.POWER_SUPPLY(PS_PULSE_COUNT);
    } else {
        // A pulse count from a file may lie outside what a schedule holds.
        START_PULSE_COUNT = std::clamp(START_PULSE_COUNT, 1, PULSE_LIMIT);
        mm.POWER_SUPPLY(PS_PULSE_COUNT) = START_PULSE_COUNT;
        if (choice.PREFERRED_PULSE_TIME > -TINY) pulses.weld.fill(START_PULSE_TIME);
        if (choice.PREFERRED_PULSE_COUNT <= 0)
            pulses.cool.fill(f < TINY ? 20.0 : std::max(20.0, 2.0 * 1000.0 / f));
    }
    update_weld_time(mm);
    chain_pulses(mm);
}
