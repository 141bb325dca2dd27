#include "model/reset_model.h"

#include "equipment/machine_db_file.h"
#include "equipment/shape_db_file.h"
#include "materials/material_files.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "words/preferences.h"
#include "words/shell_state.h"

namespace kv {
namespace {

constexpr double NEW_ELECTRODE_FORCE_KN = 3.0;
// 3 kN in pounds.
const double NEW_ELECTRODE_FORCE_POUND = f32(674.2786);
constexpr int NEW_ADHESIVE_MATERIAL = 24;

void reset_header_and_choices(WeldTaskModel& m) {
    m.MODEL_HEADER.WELD_TASK_NUMBER.clear();
    auto& choice = m.WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
    choice = {};
    choice.SPLASH_LIMIT_PERCENT = 95.0;
    m.WELD_TASK_INPUT.STACK_OPTIONS.cooling_upper = 1;
    m.WELD_TASK_INPUT.STACK_OPTIONS.cooling_lower = 1;
    m.MODEL_HEADER.PROBLEM_ID = "Example 1";
    m.MODEL_HEADER.PROBLEM_NOTE.clear();
    MESSAGES_ENABLED = 1;
    DISPLAY_STATUS = 1;
    MODEL_EDITABLE = 1;
    HIGH_CURRENT_CONFIRMED = 0;
    HIGH_FORCE_CONFIRMED = 0;
}

void reset_geometry(WeldTaskModel& m) {
    m.MODEL_HEADER.PROBLEM_TYPE = 1;
    m.MODEL_HEADER.SYMMETRY_LINES = 1;
    ObjectModel& o = m.OBJECT_MODEL;
    o.OBJECT_COUNT = 1;
    o.CURRENT_OBJECT = 1;
    o.MESH_REFINEMENT.object = 0;
    o.MESH_REFINEMENT.elements = 50;
    o.MESH_REFINEMENT.thickness = f32(0.1);
    for (int i = 1; i <= OBJECT_CAPACITY; ++i) {
        o.OBJECT_KIND(i) = 2;
        o.INTERFACE_SIDES(1, i) = 1;
        o.INTERFACE_SIDES(2, i) = 1;
        for (int n = 1; n <= 3; ++n)
            o.COATING_SQUEEZE_TEMPS(n, i) = -1.0;
        o.COATING_SQUEEZE_MODE(i) = 0;
        o.OBJECT_SURFACE(i) = 1.0;
        o.OBJECT_FACTOR(i) = 1.0;
        o.OBJECT_TEMPERATURE(i) = 20.0;
        o.OBJECT_FLAGS.SOLID(i) = 1;
        o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(i) = 0;
        o.OBJECT_FLAGS.COATING_KIND(i) = 0;
        o.OBJECT_FLAGS.COATING_SIDE(i) = 0;
        o.OBJECT_FLAGS.SHEET_OPTION_WORDS(i) = 0;
        for (int n = 1; n <= 7; ++n)
            o.OBJECT_END_FACE(i, n) = 0.0;
        o.OBJECT_END_FACE_TYPE(i, 1) = 0;
        o.OBJECT_END_FACE_TYPE(i, 2) = 0;
        o.THIN_LAYER_ENDS(1, i) = 0;
        o.THIN_LAYER_ENDS(2, i) = 0;
        o.OUTLINE_POINT_COUNT(i) = 1;
        for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
            o.OBJECT_OUTLINES(j, i) = {};
    }
    o.DENSITY_POINT_COUNT = 1;
    for (int j = 1; j <= DENSITY_POINT_CAPACITY; ++j) {
        o.DENSITY_POINTS(j, 1) = 0.0;
        o.DENSITY_POINTS(j, 2) = 0.0;
        o.DENSITY_POINTS(j, 3) = 1.0;
        o.DENSITY_POINTS(j, 4) = 0.5;
    }

    BlockModel& b = m.BLOCK_MODEL;
    b.BLOCK_COUNT = 1;
    b.CURRENT_BLOCK = 1;
    for (int k = 1; k <= BLOCK_CAPACITY; ++k) {
        for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
            b.BLOCK_CORNERS(c, k) = {};
        b.BLOCK_ATTRIBUTES.thickness(k) = 1.0;
        b.BLOCK_ATTRIBUTES.divisions_x(k) = 3;
        b.BLOCK_ATTRIBUTES.divisions_y(k) = 3;
        b.BLOCK_ATTRIBUTES.material(k) = 1;
        b.BLOCK_ATTRIBUTES.kind(k) = 2;
    }
}

void reset_sheet_stack(WeldTaskModel& m) {
    WeldTaskInput& w = m.WELD_TASK_INPUT;
    for (int s = 1; s <= SHEET_CAPACITY; ++s) {
        w.COATING_SQUEEZE.words(1, s) = 0;
        w.COATING_SQUEEZE.words(2, s) = 0;
        for (int n = 1; n <= 3; ++n)
            w.COATING_SQUEEZE.values(n, s) = -1.0;
        w.ADHESIVE_LAYERS.words(1, s) = 0;
        w.ADHESIVE_LAYERS.words(2, s) = 0;
        w.ADHESIVE_LAYERS.first(s) = 0.0;
        w.SHEET_MATERIALS(s, 3) = NEW_ADHESIVE_MATERIAL;
        w.SHEET_DIMENSIONS(1, s) = 1.0;
        w.SHEET_DIMENSIONS(2, s) = 12.0;
        w.SHEET_DIMENSIONS(3, s) = 0.0;
        w.SHEET_GAPS(s) = 0.0;
    }
    auto& welds = m.SIM_CONTROL.MULTIPLE_WELDS;
    welds.STEP_WELD_NUMBER = 1;
    welds.weld_count = 1;
    welds.new_weld_sheets = 1;
    welds.change_flags.fill(0);
    welds.dx = 0.0;

    w.PROCESS_TYPE = 1;
    w.SHEET_COUNT = 2;
    w.CURRENT_SHEET = 1;
    w.STACK_OPTIONS.stack_word = 1;
    w.STACK_OPTIONS.fixing_x = 0;
    w.STACK_OPTIONS.all_sheets = 1;
    w.STACK_OPTIONS.shunt = 0;
    w.ELECTRODE_PAIR(5) = 0;
    w.ELECTRODE_PAIR(6) = 1;
    for (int side = 1; side <= 2; ++side) {
        w.ELECTRODE_COOLING(side, 1) = 4.0;
        w.ELECTRODE_COOLING(side, 2) = 20.0;
        w.ELECTRODE_COOLING(side, 3) = 21.0;
    }
    w.FORCE_STEP_COUNT(1) = 1;
    w.FORCE_STEP_COUNT(2) = 1;
}

void reset_machine(WeldTaskModel& m) {
    MachineModel& mm = m.MACHINE_MODEL;
    mm.TOOL_COUNT = 2;
    mm.CURRENT_TOOL = 1;
    for (int t = 1; t <= TOOL_CAPACITY; ++t) {
        mm.TOOL_POINT_COUNT(t) = 1;
        for (int j = 1; j <= TOOL_POINT_CAPACITY; ++j)
            mm.TOOL_POINTS(j, t) = {};
        mm.TOOL_FRICTION.law(t) = FRICTION_SHEAR_FACTOR;
        mm.TOOL_FRICTION.value(t) = f32(0.9);
        mm.TOOL_FRICTION.second(t) = 0.0;
        mm.TOOL_COOLING(t, 1) = 4.0;
        mm.TOOL_COOLING(t, 2) = 20.0;
        mm.TOOL_COOLING(t, 3) = 21.0;
        mm.TOOL_LOADING.kind(t) = t == 1 ? LOADING_BY_FORCE : LOADING_BY_VELOCITY;
        mm.TOOL_LOADING.points(t) = t == 1 ? 2 : 1;
        for (int j = 1; j <= TOOL_PROFILE_CAPACITY; ++j)
            mm.TOOL_PROFILES(j, t) = {};
    }
    // Tool 1 presses with 3.0 (force unit) after 20 ms.
    mm.TOOL_PROFILES(2, 1) = {20.0, 0.0, -3.0};
    mm.MACHINE_LIMITS(1) = 30.0;
    mm.MACHINE_LIMITS(2) = 2000.0;
    mm.MACHINE_SETTINGS(MS_STACK_WORD) = 1;
    for (int n = 1; n <= 6; ++n)
        mm.MACHINE_DATA_COPY(n) = 0.0;

    mm.POWER_SUPPLY(PS_PULSE_COUNT) = 1;
    mm.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
    mm.POWER_SUPPLY(PS_SCALED_FLAG) = 1;
    mm.POWER_SUPPLY(PS_SUPPLY_WORD) = 1;
    mm.POWER_SUPPLY(PS_WORD_6) = 1;
    mm.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_AC;
    mm.SUPPLY_VALUES(SV_SECOND) = 0.0;
    mm.SUPPLY_VALUES(SV_THIRD) = 75.0;
    WeldPulses& p = mm.WELD_PULSES;
    for (int j = 1; j <= PULSE_CAPACITY; ++j) {
        p.set_value(j) = 8.0;
        p.base_set_value(j) = 8.0;
        p.up_slope(j) = 0.0;
        p.down_slope(j) = 0.0;
        p.cool(j) = 40.0;
        mm.PULSE_POINT_COUNT(j) = 1;
        mm.PULSE_CURVES(j).fill(TablePoint{});
    }
    p.cd_peak_voltage = 100.0;
    p.machine_value = 0.0;
}

void reset_procedures(WeldTaskModel& m) {
    auto& p = m.SIM_CONTROL.PROCEDURE_PARAMETERS;
    p.nugget_min_diameter = 3.5;
    p.nugget_max_diameter = 6.5;
    p.nugget_min_height = 5.0;
    p.current = {4.0, 16.0, 2.0, 7};
    p.verification_size = 0.0;
    p.verification_value = 0.0;
    p.weld_time = {80.0, 320.0, 40.0, 7};
    p.force = {2.0, 6.0, 1.0, 5};
    p.second_word = 1; // the second range itself is kept
    p.words.fill(1);
    m.SIM_CONTROL.PROCEDURE_PULSE_RANGES.fill(1);
}

// Every pulse to the set value 8.0, its profile scaled to it.
void scale_new_pulses(WeldTaskModel& m) {
    MachineModel& mm = m.MACHINE_MODEL;
    const int reference = m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
    mm.POWER_SUPPLY(PS_SCALED_FLAG) = 0;
    for (int j = 1; j <= PULSE_CAPACITY; ++j) {
        mm.WELD_PULSES.set_value(j) = 8.0;
        mm.WELD_PULSES.base_set_value(j) = 8.0;
    }
    for (int j = 1; j <= PULSE_CAPACITY; ++j) {
        int first = j;
        int last = j;
        SCALE_PULSE_PROFILES(mm, reference, first, last, 8.0);
    }
    for (int j = 1; j <= PULSE_CAPACITY; ++j) {
        mm.WELD_PULSES.set_value(j) = 8.0;
        mm.WELD_PULSES.base_set_value(j) = 8.0;
    }
    mm.POWER_SUPPLY(PS_SCALED_FLAG) = 1;
}

void reset_simulation_control(WeldTaskModel& m) {
    SimControl& sc = m.SIM_CONTROL;
    sc.SIM_ACCURACY.thermal = f32(1.0e-5);
    sc.SIM_ACCURACY.electrical = f32(1.0e-5);
    sc.SIM_ACCURACY.mechanical = f32(1.0e-5);
    sc.SIM_SAVE_STEPS(6) = 1;
    sc.SIM_TIME_STEPS(1) = 0.0;
    sc.SIM_MODELS.electrical = 1;
    sc.SIM_MODELS.thermal = 1;
    sc.SIM_MODELS.mechanical = 1;
    sc.HEAT_LOSS(1) = 25.0;
    sc.HEAT_LOSS(2) = 20.0;
    sc.CONTACT_LIST(0) = 1;
    sc.CONTACT_LIST(1) = 1;
    for (int n = 1; n <= INTERFACE_ID_CAPACITY; ++n)
        interface_id(sc, n) = -1;
    sc.CONTACT_MODE = 0;
    sc.PROCEDURE_TYPE = 0;
    sc.NUGGET_TARGET.mode = 3;
    sc.NUGGET_TARGET.measure = 1;

    // One material with id 1; names and compositions of the slots are kept.
    ModelMaterials& mat = m.MODEL_MATERIALS;
    mat.MATERIAL_COUNT = 1;
    mat.MATERIAL_IDS.fill(1);
    mat.MATERIAL_CURVE_COUNTS.fill(1);
    for (int s = 1; s <= MATERIAL_CAPACITY; ++s) {
        for (int n = CONST_HAZ; n <= CONST_LIQUIDUS; ++n)
            mat.MATERIAL_CONSTANTS(s, n) = 0.0;
        mat.MATERIAL_CONSTANTS(s, CONST_LATENT_HEAT) = 100.0;
        MaterialCurves& c = mat.MATERIAL_CURVES(s);
        for (int k = 1; k <= DB_PAIR_CURVES; ++k) {
            const bool unit_curve = k == CURVE_TC || k == CURVE_HC || k == CURVE_MD || k == CURVE_R ||
                                    k == CURVE_TEC || k == CURVE_E || k == CURVE_PR;
            const double v = unit_curve ? 1.0 : 0.0;
            for (int j = 1; j <= CURVE_POINT_CAPACITY; ++j)
                c.pairs(j, k) = {v, v};
        }
        c.flow.fill(FlowStressPoint{});
        for (int n = 1; n <= 4; ++n)
            mat.MATERIAL_MECHANICS(s, n) = 0.0;
        for (int n = 1; n <= 3; ++n)
            mat.MATERIAL_STRENGTH_FACTORS(s, n) = 1.0;
    }
    mat.MATERIAL_METALLURGY.values.fill(0.0);
    mat.MATERIAL_METALLURGY.tables.fill(0.0);
    mat.MATERIAL_CODES.fill(0);
}

// The preferences as a new task takes them.
void copy_preferences(WeldTaskModel& m) {
    const Preferences& pref = PREFERENCES;
    ObjectModel& o = m.OBJECT_MODEL;
    MachineModel& mm = m.MACHINE_MODEL;
    SimControl& sc = m.SIM_CONTROL;
    WeldTaskInput& w = m.WELD_TASK_INPUT;

    o.MESH_ELEMENT_TARGET = 2 * pref.PREF_ELEMENTS_PER_SHEET;
    sc.MAX_INTERFACE_THICKNESS = pref.PREF_MAX_INTERFACE_THICKNESS;
    sc.NUGGET_TARGET.stop_at_melting = pref.PREF_STOP_AT_MELTING;
    o.OBJECT_MATERIAL.fill(pref.PREF_WORKPIECE_MATERIAL);
    for (int s = 1; s <= SHEET_CAPACITY; ++s) {
        w.SHEET_MATERIALS(s, 1) = pref.PREF_WORKPIECE_MATERIAL;
        w.SHEET_MATERIALS(s, 2) = pref.PREF_COATING_MATERIAL;
    }
    w.ELECTRODE_PAIR(1) = pref.PREF_ELECTRODE_MATERIAL;
    w.ELECTRODE_PAIR(2) = pref.PREF_ELECTRODE_MATERIAL;
    w.ELECTRODE_PAIR(3) = pref.PREF_ELECTRODE_FORM;
    w.ELECTRODE_PAIR(4) = pref.PREF_ELECTRODE_FORM;
    mm.MACHINE_SETTINGS(MS_MACHINE) = pref.PREF_MACHINE;
    mm.MACHINE_SETTINGS(MS_CONTROL_MODE) = pref.PREF_CONTROL_MODE;
    mm.MACHINE_SETTINGS(MS_TIME_UNIT) = pref.PREF_TIME_UNIT;
    mm.MACHINE_SETTINGS(MS_FORCE_UNIT) = pref.PREF_FORCE_UNIT;
    mm.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) = pref.PREF_LIMIT_TO_MACHINE;
    w.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE = pref.PREF_LIMIT_TO_MACHINE;
    for (int ph = PHASE_SQUEEZE; ph <= PHASE_IDLE; ++ph) {
        mm.PROCESS_TIMES(ph) = pref.PREF_PROCESS_TIMES(ph);
        sc.SIM_SAVE_STEPS(ph) = pref.PREF_SAVE_STEPS(ph);
        sc.SIM_TIME_STEPS(ph + 1) = pref.PREF_TIME_STEPS(ph);
    }
    sc.SIM_MODELS.elastic_loading = pref.PREF_ELASTIC_LOADING;
    sc.SIM_MODELS.thermal_stresses = pref.PREF_THERMAL_STRESSES;
    sc.SIM_MODELS.residuals = pref.PREF_RESIDUALS;
    mm.SUPPLY_VALUES(SV_FREQUENCY) = pref.PREF_MAINS_FREQUENCY;
    sc.NUGGET_TARGET.splash_modifier = pref.PREF_SPLASH_MODIFIER;
    sc.PROCEDURE_PARAMETERS.splash_modifier = pref.PREF_SPLASH_MODIFIER;
    mm.POWER_SUPPLY(PS_PULSE_COUNT) = 1;
    mm.POWER_SUPPLY(PS_CURRENT_PULSE) = 1;
    const double weld_time = pref.PREF_PROCESS_TIMES(PHASE_WELD);
    for (int j = 1; j <= PULSE_CAPACITY; ++j) {
        mm.WELD_PULSES.duration(j) = weld_time;
        mm.WELD_PULSES.weld(j) = weld_time;
        mm.WELD_PULSES.up_slope(j) = 0.0;
        mm.WELD_PULSES.down_slope(j) = 0.0;
    }

    // Two cycles of cool time after each pulse, one cycle per force step. Without a mains frequency
    // the times of a 50 Hz supply stand in (the cool time keeps its 40 ms).
    const double f = pref.PREF_MAINS_FREQUENCY;
    const double cycle = f > 1e-6 ? 1000.0 / f : 20.0;
    if (f > 1e-6)
        for (int j = 1; j <= PULSE_CAPACITY; ++j)
            mm.WELD_PULSES.cool(j) = 2000.0 / f;

    const double force =
        pref.PREF_FORCE_UNIT == FORCE_UNIT_POUND ? NEW_ELECTRODE_FORCE_POUND : NEW_ELECTRODE_FORCE_KN;
    w.ELECTRODE_FORCE = force;
    w.FORCE_PROFILE.force.fill(force);
    w.FORCE_PROFILE.further.fill(force);
    w.FORCE_PROFILE.ramp_time.fill(cycle);
    w.FORCE_PROFILE.hold_time.fill(cycle);
}

int32_t first_failure(int32_t so_far, int status, int loaded) {
    if (so_far < 0) return so_far;
    return status == loaded ? so_far : (status < 0 ? status : -1);
}

void reload_databases() {
    int32_t st = 1;
    st = first_failure(st, LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    st = first_failure(st, LOAD_ELECTRODE_DB(PROGRAM_FOLDER), DB_LOADED);
    st = first_failure(st, LOAD_WORKPIECE_DB(PROGRAM_FOLDER), DB_LOADED);
    st = first_failure(st, LOAD_MACHINE_DB(PROGRAM_FOLDER, PREFERENCES.PREF_FORCE_UNIT), DB_LOADED);
    DATABASE_RELOAD_STATUS = st;
}

// Every area of the model to its new-task value, before the preferences are copied in.
void reset_model_parts(WeldTaskModel& m) {
    reset_header_and_choices(m);
    reset_geometry(m);
    reset_sheet_stack(m);
    reset_machine(m);
    reset_procedures(m);
    reset_simulation_control(m);
}

} // namespace

void reset_model_areas(WeldTaskModel& m) {
    reset_model_parts(m);
    copy_preferences(m);
    scale_new_pulses(m);
}

} // namespace kv

void RESET_MODEL() {
    using namespace kv;
    WeldTaskModel& m = WELD_TASK_MODEL;
    run_reset_hooks(ResetStage::EditingState);
    reset_model_parts(m);
    set_builtin_preferences(PREFERENCES);
    LOAD_PREFERENCES();
    run_reset_hooks(ResetStage::AfterPreferences);
    copy_preferences(m);
    reload_databases();
    // Scaled once the mains frequency and the machine (with its conduction-angle table) are in place,
    // so that the profile of every new pulse has its set value as its effective value.
    scale_new_pulses(m);
    run_reset_hooks(ResetStage::MeshAndResults);
}
