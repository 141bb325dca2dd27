// The electrodes of wizard step 4 placed into the model.
#include "ui/wizard/electrode_placement.h"

#include "equipment/equipment_db.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "workspace/density_points.h"
#include "workspace/geometry_selection.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/outline_cleaning.h"
#include "workspace/sheet_stack.h"
#include "workspace/sheet_stack_list.h"
#include "workspace/stack_electrodes.h"

#include <algorithm>
#include <string>

namespace kv::wizard {
namespace {

constexpr double TINY = 1e-6;
constexpr int CLAMPING_IN_Y = 2; // clamping words from 2 on clamp the stack's ends

bool is_part(int k) {
    return OBJECT_MODEL.OBJECT_KIND(k) == 1;
}

// The leading and the trailing run of electrode parts of the model.
struct PartRuns {
    int count = 0; // objects of the model
    int lead = 0;
    int trail = 0;
    int stack() const { return count - lead - trail; }
};
PartRuns part_runs() {
    PartRuns r;
    r.count = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    while (r.lead < r.count && is_part(r.lead + 1))
        ++r.lead;
    while (r.lead + r.trail < r.count && is_part(r.count - r.trail))
        ++r.trail;
    return r;
}

// Removes both runs of electrode parts; the stack moves down to object 1.
void remove_electrode_parts() {
    const PartRuns r = part_runs();
    for (int k = r.lead + 1; k <= r.count - r.trail; ++k)
        move_object_record(k, k - r.lead);
    OBJECT_MODEL.OBJECT_COUNT = r.stack();
}

// The parts of one electrode of the step: its form, the material, Up/down and cooling switches of
// the model; a form without a channel has its cooling switch cleared.
ElectrodeParts electrode(int side, int form) {
    WeldTaskInput& w = WELD_TASK_INPUT;
    const bool upper = side == 1;
    ElectrodeParts parts;
    parts.side = side;
    parts.material = w.ELECTRODE_PAIR(upper ? 1 : 2);
    parts.flip = w.ELECTRODE_PAIR(upper ? 5 : 6) == 1;
    electrode_parts(form, parts);
    int& cooling = upper ? w.STACK_OPTIONS.cooling_upper : w.STACK_OPTIONS.cooling_lower;
    if (parts.channel_count == 0) cooling = 0;
    parts.cooled = cooling == 1;
    return parts;
}

// The tools the placement builds for the stack of `stack` objects.
int tools_needed(const ElectrodeParts& upper, const ElectrodeParts& lower, int stack) {
    const WeldTaskInput& w = WELD_TASK_INPUT;
    int tools = 2 + upper.tool_count() + lower.tool_count();
    for (int k = 2; k <= stack; ++k)
        if (OBJECT_GAP_BELOW(k) >= TINY) ++tools;
    if (w.STACK_OPTIONS.fixing_x >= CLAMPING_IN_Y) tools += 2;
    if (w.STACK_OPTIONS.shunt == 1 && w.SHEET_COUNT >= 2) ++tools;
    return tools;
}

bool refuse_beyond_capacity(const ElectrodeParts& upper, const ElectrodeParts& lower) {
    const int stack = part_runs().stack();
    const int objects = stack + upper.solid_count + lower.solid_count;
    if (objects > OBJECT_CAPACITY) {
        message_box(SHEET_STACK_CAPTION,
                    "The sheet stack with its electrodes needs " + std::to_string(objects) +
                        " objects; a weld task holds at most " + std::to_string(OBJECT_CAPACITY) + ".",
                    BoxButtons::Ok, BoxIcon::Warning);
        return true;
    }
    // The gaps are those of the stack before the removal shifts it: count them on the model as it is.
    const int tools = tools_needed(upper, lower, OBJECT_MODEL.OBJECT_COUNT);
    if (tools > TOOL_CAPACITY) {
        message_box(SHEET_STACK_CAPTION,
                    "The sheet stack needs " + std::to_string(tools) + " tools; a weld task holds at most " +
                        std::to_string(TOOL_CAPACITY) + ".",
                    BoxButtons::Ok, BoxIcon::Warning);
        return true;
    }
    return false;
}

void place_shunt() {
    WeldTaskInput& w = WELD_TASK_INPUT;
    if (w.SHEET_COUNT <= 1) w.STACK_OPTIONS.shunt = 0;
    if (w.STACK_OPTIONS.shunt != 1) return;
    LIST_SHEET_STACK();
    const int n = std::clamp(w.SHEET_COUNT, 1, SHEET_CAPACITY);
    double width = 0.0;
    for (int s = 1; s <= n; ++s)
        width = std::max(width, w.SHEET_DIMENSIONS(2, s));
    if (std::clamp<int>(w.WORKPIECE_LIST(0), 0, SHEET_CAPACITY) < n) return;
    place_shunt_bridge(w.WORKPIECE_LIST(1), w.WORKPIECE_LIST(n), width);
}

} // namespace

bool place_electrodes(int upper_form, int lower_form) {
    const int entries = std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY);
    if (upper_form < 1 || upper_form > entries || lower_form < 1 || lower_form > entries) return false;
    WeldTaskInput& w = WELD_TASK_INPUT;
    ObjectModel& om = OBJECT_MODEL;
    // The cooling switches change only once the choice fits.
    const auto switches = w.STACK_OPTIONS;
    const ElectrodeParts upper = electrode(1, upper_form);
    const ElectrodeParts lower = electrode(2, lower_form);
    if (refuse_beyond_capacity(upper, lower)) {
        w.STACK_OPTIONS = switches;
        return false;
    }

    remove_electrode_parts();
    w.ELECTRODE_PAIR(4) = lower_form;
    place_lower_electrode(lower);
    w.ELECTRODE_PAIR(3) = upper_form;
    place_upper_electrode(upper);
    const int count = om.OBJECT_COUNT;
    const int parts_below = std::min(lower.solid_count, count);
    const int parts_above = std::min(upper.solid_count, count - parts_below);
    place_rams();
    place_gap_tools();
    if (w.STACK_OPTIONS.fixing_x >= CLAMPING_IN_Y) place_end_clamps(parts_below + 1, count - parts_above);
    place_shunt();

    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    COPY_DB_MATERIALS();
    Array1<NarrowedInterface, OBJECT_CAPACITY> narrowed{"place_electrodes.narrowed"};
    narrow_inner_interfaces(lower_form, upper_form, narrowed);
    CLEAN_OUTLINES(1);
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    MARK_ELECTRODE_SIDES();
    COPY_DB_MATERIALS();

    CURRENT_ELECTRODE = upper_form;
    om.CURRENT_OBJECT = count - parts_above + 1;
    SELECTED_COUNT = 0;
    for (int k = 1; k <= parts_below; ++k)
        SELECTED_ITEMS(++SELECTED_COUNT) = k;
    for (int k = count - parts_above + 1; k <= count; ++k)
        SELECTED_ITEMS(++SELECTED_COUNT) = k;
    return true;
}

} // namespace kv::wizard
