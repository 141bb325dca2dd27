// The normalisation of a model that a data-file reader has just filled: derived lists, items older
// layouts lack, and the values that a data file holds in units of its own (forces in newtons, pulse
// values in amperes or watts, a capacitance in farads).
#include "loader/datafile_loader.h"
#include "model/machine_forces.h"
#include "model/model_materials.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "workspace/job_files.h"
#include "workspace/material_list.h"
#include "workspace/mesh_files.h"
#include "workspace/neighbours.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace kv {

namespace {

// Layout versions from which the conversions below apply or stop applying.
constexpr double SECOND_RANGE_STORED = f32(11.4499); // from here on the file keeps the ranges themselves
constexpr double TASK_FORCES_IN_NEWTONS = f32(7.01) + 1e-6; // above: electrode and step forces in N
constexpr double CURRENT_KIND_STORED = 7.999999;
constexpr double SUPPLY_WORD_STORED = 7.000001;
constexpr double WELD_VALUE_STORED = 6.499999;
constexpr double PULSE_RANGE_TO_STORED = f32(6.005);

constexpr double NEWTONS_PER_KN = 1000.0;

int within(int n, int capacity) {
    return std::clamp(n, 0, capacity);
}

int pulse_count() {
    return within(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), PULSE_CAPACITY);
}
int tool_count() {
    return within(MACHINE_MODEL.TOOL_COUNT, TOOL_CAPACITY);
}
int tool_profile_points(int t) {
    return within(MACHINE_MODEL.TOOL_LOADING.points(t), TOOL_PROFILE_CAPACITY);
}
int force_step_count() {
    return within(WELD_TASK_INPUT.FORCE_STEP_COUNT(1), FORCE_STEP_CAPACITY);
}
bool loaded_by_force(int t) {
    return MACHINE_MODEL.TOOL_LOADING.kind(t) == LOADING_BY_FORCE;
}

// 1. Files without off-phase save steps take those of the hold phase.
void fill_off_phase() {
    SimControl& sc = SIM_CONTROL;
    if (sc.SIM_SAVE_STEPS(PHASE_OFF) >= 1) return;
    sc.SIM_SAVE_STEPS(PHASE_OFF) = sc.SIM_SAVE_STEPS(PHASE_HOLD);
    sc.SIM_TIME_STEPS(PHASE_OFF + 1) = sc.SIM_TIME_STEPS(PHASE_HOLD + 1);
}

// The rebuilt material list orders the ids by first use; each material read from the file keeps its
// data under its id wherever the id now stands.
void keep_material_data_with_ids(const ModelMaterials& read) {
    const int before = within(read.MATERIAL_COUNT, MATERIAL_CAPACITY);
    const int after = within(MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY);
    for (int slot = 1; slot <= after; ++slot) {
        for (int p = 1; p <= before; ++p) {
            if (read.MATERIAL_IDS(p) != MODEL_MATERIALS.MATERIAL_IDS(slot)) continue;
            if (p != slot)
                copy_material(model_material(MODEL_MATERIALS, slot), model_material(read, p),
                              CurveCopy::Whole);
            break;
        }
    }
}

std::vector<int> g_objects_without_material;

// The bulk objects of the contour model, or the bulk blocks of a block model, whose material the file
// does not hold: an index beyond its materials, or a material id none of its materials has (a block
// takes its id from its slot, so its slot must be in use).
void note_objects_without_material(const ModelMaterials& read) {
    g_objects_without_material.clear();
    const int count = within(read.MATERIAL_COUNT, MATERIAL_CAPACITY);
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS) {
        const auto& b = BLOCK_MODEL.BLOCK_ATTRIBUTES;
        for (int k = 1; k <= within(BLOCK_MODEL.BLOCK_COUNT, BLOCK_CAPACITY); ++k) {
            if (b.kind(k) < 1) continue; // interfaces
            const int index = b.material_index(k);
            if (index < 1 || index > count || read.MATERIAL_IDS(index) <= 0)
                g_objects_without_material.push_back(k);
        }
        return;
    }
    const ObjectModel& o = OBJECT_MODEL;
    for (int i = 1; i <= within(o.OBJECT_COUNT, OBJECT_CAPACITY); ++i) {
        if (o.OBJECT_KIND(i) < 1) continue; // interfaces and voids
        const int index = o.OBJECT_MATERIAL_INDEX(i);
        // Index 0 names no material of the file: the object would run on whatever took its place.
        bool held = index <= count && index >= 1;
        if (held) {
            held = false;
            for (int p = 1; p <= count; ++p)
                held = held || (read.MATERIAL_IDS(p) > 0 && read.MATERIAL_IDS(p) == o.OBJECT_MATERIAL(i));
        }
        if (!held) g_objects_without_material.push_back(i);
    }
}

// 2. The material and interface lists and the relations between the objects.
void rebuild_object_lists() {
    const auto read = std::make_unique<ModelMaterials>(MODEL_MATERIALS);
    note_objects_without_material(*read);
    BUILD_MATERIAL_LIST();
    keep_material_data_with_ids(*read);
    FIND_NEIGHBOURS();
}

// 3. The sheets of the stack take their materials from their objects, or the stack is rebuilt from
// the workpiece objects.
void sheet_stack() {
    WeldTaskInput& w = WELD_TASK_INPUT;
    ObjectModel& o = OBJECT_MODEL;
    const int objects = within(o.OBJECT_COUNT, OBJECT_CAPACITY);
    const int listed = within(w.WORKPIECE_LIST(0), SHEET_CAPACITY);
    if (listed >= 1 && objects >= 2) {
        for (int s = 1; s <= listed; ++s) {
            const int k = w.WORKPIECE_LIST(s);
            if (k < 1 || k > objects) continue;
            const int index = o.OBJECT_MATERIAL_INDEX(k);
            // Index 0 names no material slot: the sheet keeps its material.
            if (index >= 1 && index <= MATERIAL_CAPACITY)
                w.SHEET_MATERIALS(s, 1) = MODEL_MATERIALS.MATERIAL_IDS(index);
            if (k + 1 <= objects && o.OBJECT_KIND(k + 1) == 3)
                w.SHEET_MATERIALS(s, 2) = o.OBJECT_MATERIAL(k + 1);
        }
        return;
    }
    int sheets = 0;
    for (int k = 1; k <= objects; ++k) {
        if (o.OBJECT_KIND(k) != 2) continue;
        double ymax = -1e10, ymin = 1e10, xmax = -1e10, xmin = 1e10;
        const int points = within(o.OUTLINE_POINT_COUNT(k), OUTLINE_POINT_CAPACITY);
        for (int j = 1; j <= points; ++j) {
            const OutlinePoint& p = o.OBJECT_OUTLINES(j, k);
            ymax = std::max(ymax, p.y);
            ymin = std::min(ymin, p.y);
            xmax = std::max(xmax, p.x);
            xmin = std::min(xmin, p.x);
        }
        ++sheets;
        w.WORKPIECE_LIST(sheets) = k;
        w.SHEET_DIMENSIONS(1, sheets) = ymax - ymin;
        w.SHEET_DIMENSIONS(2, sheets) = xmax - xmin;
    }
    w.SHEET_COUNT = sheets;
    w.WORKPIECE_LIST(0) = sheets;
}

// 4. The electrode materials of the stack from the highest and the lowest electrode object.
void electrode_materials() {
    const ObjectModel& o = OBJECT_MODEL;
    const int objects = within(o.OBJECT_COUNT, OBJECT_CAPACITY);
    int upper = 0, lower = 0;
    for (int k = 1; k <= objects; ++k) {
        if (o.OBJECT_KIND(k) != 1 || o.OUTLINE_POINT_COUNT(k) < 1) continue;
        const double y = o.OBJECT_OUTLINES(1, k).y;
        if (upper == 0 || y > o.OBJECT_OUTLINES(1, upper).y) upper = k;
        if (lower == 0 || y < o.OBJECT_OUTLINES(1, lower).y) lower = k;
    }
    if (upper == 0) return;
    WELD_TASK_INPUT.ELECTRODE_PAIR(1) = o.OBJECT_MATERIAL(upper);
    WELD_TASK_INPUT.ELECTRODE_PAIR(2) = o.OBJECT_MATERIAL(lower);
}

// 5. A single pulse lasts the weld time.
void single_pulse_time() {
    MachineModel& mm = MACHINE_MODEL;
    if (mm.POWER_SUPPLY(PS_PULSE_COUNT) == 1) mm.WELD_PULSES.duration(1) = mm.PROCESS_TIMES(PT_WELD_TIME);
}

// 6. The capacitance (held in F) and the pulse values under current or power control (held x 1000).
void supply_units() {
    MachineModel& mm = MACHINE_MODEL;
    if (mm.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD) {
        mm.SUPPLY_VALUES(SV_FREQUENCY) *= 1000.0;
        return;
    }
    const int control = mm.MACHINE_SETTINGS(MS_CONTROL_MODE);
    if (control != CONTROL_BY_CURRENT && control != CONTROL_BY_POWER) return;
    // Only the pulses the file holds: the others keep their new-task values.
    for (int p = 1; p <= pulse_count(); ++p) {
        const int points = within(mm.PULSE_POINT_COUNT(p), PULSE_POINT_CAPACITY);
        for (int j = 1; j <= points; ++j)
            mm.PULSE_CURVES(p)(j).y /= 1000.0;
    }
}

// 8. The second-parameter range and the range it mirrors.
void procedure_ranges(double version) {
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    if (version < SECOND_RANGE_STORED) {
        if (p.second_word == 1)
            p.weld_time = p.second;
        else
            p.force = p.second;
    } else {
        p.second = p.second_word == 2 ? p.force : p.weld_time;
    }
}

void scale_range(ProcedureRange& r, double divisor) {
    r.start /= divisor;
    r.end /= divisor;
    r.step /= divisor;
}

// The forces of the weld-task input that the file holds in newtons: the electrode force, the force
// steps and, when they are forces, the procedure ranges. `file_steps` is the number of steps the file
// itself held: when step 7 rebuilt fewer from the tool, the steps beyond the new count are still the
// file's, in newtons. The steps beyond both counts and the four further values are not in the file; they
// keep their values in the model's unit.
void scale_force_steps(int steps, double divisor) {
    for (int j = 1; j <= std::clamp(steps, 0, FORCE_STEP_CAPACITY); ++j)
        WELD_TASK_INPUT.FORCE_PROFILE.force(j) /= divisor;
}

void scale_task_forces(double divisor, int file_steps) {
    WELD_TASK_INPUT.ELECTRODE_FORCE /= divisor;
    scale_force_steps(std::max(file_steps, force_step_count()), divisor);
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    if (p.second_word == 2) {
        scale_range(p.force, divisor);
        scale_range(p.second, divisor);
    }
}

void scale_tool_forces(double divisor) {
    MachineModel& mm = MACHINE_MODEL;
    for (int t = 1; t <= tool_count(); ++t) {
        if (!loaded_by_force(t)) continue;
        for (int j = 1; j <= tool_profile_points(t); ++j) {
            mm.TOOL_PROFILES(j, t).a /= divisor;
            mm.TOOL_PROFILES(j, t).b /= divisor;
        }
    }
}

// The forces that go from the file's unit to the model's by one divisor. Files up to 7.01 hold only the
// tool forces in newtons; force steps taken from a tool (step 7) are in newtons whatever the version.
void scale_forces(double divisor, bool task_forces, bool steps_from_tool, int file_steps) {
    scale_tool_forces(divisor);
    if (task_forces)
        scale_task_forces(divisor, file_steps);
    else if (steps_from_tool)
        scale_force_steps(force_step_count(), divisor);
}

// 9. to 11. Newtons to kN, and kN to pounds when the task counts forces in pounds.
void force_units(double version, bool steps_from_tool, int file_steps) {
    const bool task_forces = version > TASK_FORCES_IN_NEWTONS;
    scale_forces(NEWTONS_PER_KN, task_forces, steps_from_tool, file_steps);
    if (MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) != FORCE_UNIT_POUND) return;
    scale_forces(FORCE_KN_PER_POUND, task_forces, steps_from_tool, file_steps);
}

// 12. to 14. Layouts before 8.0 carry the supply word in place of the current kind and no pulse
// values of their own.
void older_supply(double version) {
    MachineModel& mm = MACHINE_MODEL;
    if (version < CURRENT_KIND_STORED) {
        mm.POWER_SUPPLY(PS_CURRENT_KIND) = mm.POWER_SUPPLY(PS_SUPPLY_WORD);
        MODEL_EDITABLE = 0;
        for (int p = 1; p <= pulse_count(); ++p) {
            mm.WELD_PULSES.conduction_angle(p) = mm.SUPPLY_VALUES(SV_THIRD);
            double rms = mm.WELD_PULSES.set_value(p);
            int first = p, last = p;
            AVERAGE_PULSE_VALUE(mm, first, last, rms);
            ROUND_DECIMALS(rms, 3);
            mm.WELD_PULSES.set_value(p) = rms;
        }
    }
    if (version < SUPPLY_WORD_STORED)
        mm.POWER_SUPPLY(PS_SUPPLY_WORD) = mm.SUPPLY_VALUES(SV_FREQUENCY) < 1e-6 ? 0 : 1;
    if (version < WELD_VALUE_STORED)
        for (int p = 1; p <= pulse_count(); ++p)
            mm.WELD_PULSES.weld(p) = mm.WELD_PULSES.duration(p);
}

// 15. The reference pulse of the current range lies within the range.
void pulse_ranges(double version) {
    auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    if (version < PULSE_RANGE_TO_STORED) r(RANGE_TO, RANGE_CURRENT) = r(RANGE_FROM, RANGE_CURRENT);
    r(RANGE_REFERENCE, RANGE_CURRENT) =
        std::min(r(RANGE_TO, RANGE_CURRENT),
                 std::max(r(RANGE_FROM, RANGE_CURRENT), r(RANGE_REFERENCE, RANGE_CURRENT)));
}

// 16. The job's mesh, unless the planning report is shown.
void job_mesh() {
    if (DISPLAY_MODE == 101) return;
    std::string name;
    if (existing_job_file("msh", name) && file_exists(name)) READ_MESH_FILE();
}

} // namespace

const std::vector<int>& objects_without_file_material() {
    return g_objects_without_material;
}

void normalise_loaded_model(double version) {
    fill_off_phase();
    // The object-derived steps need objects: a block model keeps only a placeholder object, and its
    // blocks refer to the material list and sheet stack as the file holds them.
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS) {
        note_objects_without_material(MODEL_MATERIALS);
    } else {
        rebuild_object_lists();
        sheet_stack();
        electrode_materials();
    }
    single_pulse_time();
    supply_units();
    const int file_steps = force_step_count();
    // 7. The force steps of the stack follow the profile of the tool that presses hardest; taken from
    // a tool they are in the unit the file holds the tool's forces in.
    const bool steps_from_tool = derive_force_steps(false);
    procedure_ranges(version);
    force_units(version, steps_from_tool, file_steps);
    older_supply(version);
    pulse_ranges(version);
    job_mesh();
}

} // namespace kv
