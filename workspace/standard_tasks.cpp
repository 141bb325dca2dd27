#include "workspace/standard_tasks.h"

#include "equipment/machine_db_file.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"
#include "workspace/sheet_stack.h"

#include <cstdio>
#include <string>

namespace kv {
namespace {

constexpr double SHEET_WIDTH = 12.0;   // mm from the weld axis: half the sheet, beyond the 16 mm cap
constexpr double FORCE_RISE_MS = 20.0; // the force is reached after one cycle of 50 Hz
constexpr int COATING_IN_GRAMS = 2;    // coating unit word: g/m², stored / 1000

// The schedules of the three tasks (50 Hz AC, weld times in whole cycles).
// 1: two 1.0 mm mild steel sheets with a 6 mm face: 2.5 kN, 10 cycles, 8.5 kA.
// 2: 0.8 + 1.5 + 0.8 mm, galvanised outer sheets: a three-sheet stack of 3.1 mm needs more force and
//    a longer weld, and zinc on the faces more current: 3.5 kN, 15 cycles, 10.0 kA.
// 3: two 1.5 mm DP600 sheets: the high-strength steel needs a high force, and its higher resistivity
//    a longer weld at a moderate current: 4.5 kN, 18 cycles, 9.0 kA.
constexpr SinglePulseSchedule SCHEDULES[STANDARD_TASK_COUNT] = {
    {8.5, 200.0, 200.0, 200.0, 2.5},
    {10.0, 300.0, 300.0, 300.0, 3.5},
    {9.0, 360.0, 300.0, 300.0, 4.5},
};
constexpr const char* NAMES[STANDARD_TASK_COUNT] = {"Task1_Steel_2x1.0mm", "Task2_Galvanised_3_sheets",
                                                    "Task3_DP600_2x1.5mm"};

// "8.5 kA, 200 ms, 2.5 kN; squeeze 200 ms, hold 200 ms"
std::string schedule_note(const SinglePulseSchedule& s) {
    char text[128];
    std::snprintf(text, sizeof text, "%.1f kA, %.0f ms, %.1f kN; squeeze %.0f ms, hold %.0f ms", s.current,
                  s.weld, s.force, s.squeeze, s.hold);
    return text;
}

// A fresh model with the default electrodes and machine, axisymmetric, without sheets.
bool start_task(int task, const char* id) {
    RESET_MODEL();
    if (DATABASE_RELOAD_STATUS != 1) return false;
    MODEL_HEADER.PROBLEM_ID = id;
    MODEL_HEADER.PROBLEM_NOTE = schedule_note(SCHEDULES[task - 1]);
    MODEL_HEADER.PROBLEM_TYPE = 1;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    WeldTaskInput& w = WELD_TASK_INPUT;
    w.PROCESS_TYPE = 1;
    w.SHEET_COUNT = 0;
    const int pair[6] = {
        ELECTRODE_COPPER, ELECTRODE_COPPER, DEFAULT_ELECTRODE_FORM, DEFAULT_ELECTRODE_FORM, 0, 1};
    for (int n = 1; n <= 6; ++n)
        w.ELECTRODE_PAIR(n) = pair[n - 1];
    w.STACK_OPTIONS.cooling_upper = 1;
    w.STACK_OPTIONS.cooling_lower = 1;
    w.STACK_OPTIONS.fixing_x = 0;
    MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE) = DEFAULT_MACHINE;
    MACHINE_MODEL.MACHINE_SETTINGS(MS_CONTROL_MODE) = CONTROL_BY_CURRENT;
    return true;
}

// Appends a sheet on top of the table; `coating` per side in the coating unit of the model.
void add_sheet(double thickness, int material, double coating, double gap_above) {
    WeldTaskInput& w = WELD_TASK_INPUT;
    const int u = ++w.SHEET_COUNT;
    w.SHEET_DIMENSIONS(1, u) = thickness;
    w.SHEET_DIMENSIONS(2, u) = SHEET_WIDTH;
    w.SHEET_DIMENSIONS(3, u) = coating;
    w.SHEET_MATERIALS(u, 1) = material;
    w.SHEET_MATERIALS(u, 2) = ZINC_COATING;
    w.SHEET_GAPS(u) = gap_above;
}

bool finish_task(int task) {
    if (!build_sheet_stack()) return false;
    set_single_pulse_schedule(SCHEDULES[task - 1]);
    return true;
}

} // namespace

void set_single_pulse_schedule(const SinglePulseSchedule& s) {
    MachineModel& mm = MACHINE_MODEL;
    const int reference = SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
    double x = s.current;
    set_pulse_count(mm, reference, 1, x);
    mm.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
    mm.WELD_PULSES.up_slope(1) = 0.0;
    mm.WELD_PULSES.down_slope(1) = 0.0;
    double t = time_shown(mm, s.weld);
    enter_pulse_time(mm, reference, PulseTime::Weld, t);
    x = s.current;
    enter_set_value(mm, reference, HIGH_CURRENT_CONFIRMED, x);
    mm.PROCESS_TIMES(PHASE_SQUEEZE) = s.squeeze;
    mm.PROCESS_TIMES(PHASE_HOLD) = s.hold;

    const double force = mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND
                             ? s.force * 1000.0 / NEWTONS_PER_POUND
                             : s.force;
    WeldTaskInput& w = WELD_TASK_INPUT;
    w.ELECTRODE_FORCE = force;
    w.FORCE_STEP_COUNT(1) = 1;
    w.FORCE_STEP_COUNT(2) = 1;
    w.FORCE_PROFILE.force(1) = force;
    // Tool 1 presses the upper electrode down.
    mm.TOOL_LOADING.kind(1) = LOADING_BY_FORCE;
    mm.TOOL_LOADING.points(1) = 2;
    mm.TOOL_PROFILES(1, 1) = {0.0, 0.0, 0.0};
    mm.TOOL_PROFILES(2, 1) = {FORCE_RISE_MS, 0.0, -force};
}

bool build_two_steel_sheets() {
    if (!start_task(1, "Two 1.0 mm low-carbon steel sheets")) return false;
    add_sheet(1.0, LOW_CARBON_STEEL, 0.0, 0.0);
    add_sheet(1.0, LOW_CARBON_STEEL, 0.0, 0.0);
    return finish_task(1);
}

bool build_galvanised_three_sheets() {
    if (!start_task(2, "0.8 + 1.5 + 0.8 mm steel, galvanised outer sheets")) return false;
    MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD) = COATING_IN_GRAMS;
    const double zinc = 50.0 / 1000.0; // 50 g/m² per side, about 7 µm
    add_sheet(0.8, LOW_CARBON_STEEL, zinc, 0.0);
    add_sheet(1.5, LOW_CARBON_STEEL, 0.0, 0.1);
    add_sheet(0.8, LOW_CARBON_STEEL, zinc, 0.0);
    return finish_task(2);
}

bool build_dual_phase_sheets() {
    if (!start_task(3, "Two 1.5 mm DP600 sheets")) return false;
    add_sheet(1.5, DUAL_PHASE_STEEL, 0.0, 0.0);
    add_sheet(1.5, DUAL_PHASE_STEEL, 0.0, 0.0);
    return finish_task(3);
}

bool build_standard_task(int task) {
    switch (task) {
    case 1:
        return build_two_steel_sheets();
    case 2:
        return build_galvanised_three_sheets();
    case 3:
        return build_dual_phase_sheets();
    default:
        return false;
    }
}

const char* standard_task_name(int task) {
    return task >= 1 && task <= STANDARD_TASK_COUNT ? NAMES[task - 1] : "";
}

SinglePulseSchedule standard_task_schedule(int task) {
    return task >= 1 && task <= STANDARD_TASK_COUNT ? SCHEDULES[task - 1] : SinglePulseSchedule{};
}

} // namespace kv
