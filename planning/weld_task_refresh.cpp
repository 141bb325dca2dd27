// The refresh of the weld task dialog: the task rebuilt, then every control that the model drives.
#include "equipment/equipment_db.h"
#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "planning/weld_task_build.h"
#include "planning/weld_task_controls.h"
#include "planning/weld_task_dialog.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_driver.h"
#include "workspace/sheet_stack.h"

#include <algorithm>

namespace kv::wtd {
namespace {

using dialogs::Dialog;

constexpr double TINY = 1e-6;
constexpr double KN_PER_POUND = 0.0044492;

int categories() {
    return std::clamp(MATERIAL_DB.DB_CATEGORY_COUNT, 0, DB_MAX_CATEGORIES);
}

// The category and material lists of material `id`: the category that holds it, selected, with its
// materials; an id of no category leaves the last category's materials and both selections alone.
// Returns the category shown.
int material_pair(Dialog& d, int category_id, int material_id, int id) {
    std::vector<std::string> names;
    for (int c = 1; c <= categories(); ++c)
        names.emplace_back(trim_blanks(MATERIAL_DB.DB_CATEGORY_NAMES(c)));
    d.set_items(category_id, names);
    for (int c = 1; c <= categories(); ++c) {
        const auto [first, last] = category_span(c);
        std::vector<std::string> materials;
        int found = 0;
        for (int p = first; p <= last; ++p) {
            materials.emplace_back(trim_blanks(MATERIAL_DB.DB_MATERIAL_NAMES(p)));
            if (found == 0 && MATERIAL_DB.DB_MATERIAL_IDS(p) == id) found = p - first + 1;
        }
        const int keep = d.selection(material_id);
        d.set_items(material_id, materials);
        if (found > 0) {
            d.set_selection(material_id, found);
            d.set_selection(category_id, c);
            return c;
        }
        if (c == categories()) d.set_selection(material_id, keep);
    }
    return d.selection(category_id);
}

void blank_pair(Dialog& d, int category_id, int material_id) {
    for (int id : {category_id, material_id}) {
        d.set_items(id, {""});
        d.set_selection(id, 1);
        d.set_enabled(id, false);
    }
}

// The cooling boxes of one electrode: water or air by its entry's channels while its switch is on.
void cooling_boxes(Dialog& d, int water, int air, int entry, int cooling_switch) {
    const bool on = cooling_switch == 1;
    d.set_enabled(water, on);
    d.set_enabled(air, on);
    d.set_checked(water, false);
    d.set_checked(air, false);
    if (!on || entry < 1 || entry > std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY)) return;
    const ShapeEntry& e = ELECTRODE_DB.entry(entry);
    for (int o = 1; o <= std::clamp(e.object_count, 0, SHAPE_OBJECT_CAPACITY); ++o) {
        if (e.cooling(o) == COOLING_AIR) {
            d.set_checked(air, true);
            d.set_checked(water, false);
        } else if (e.cooling(o) == COOLING_WATER) {
            d.set_checked(water, true);
            d.set_checked(air, false);
        }
    }
}

void cooling_fields(Dialog& d, int flow, int temp, int side, bool has_tools) {
    d.set_enabled(flow, has_tools);
    d.set_enabled(temp, has_tools);
    d.set_text(flow, has_tools ? fixed(WELD_TASK_INPUT.ELECTRODE_COOLING(side, 1), 3) : "");
    d.set_text(temp, has_tools ? fixed(WELD_TASK_INPUT.ELECTRODE_COOLING(side, 2), 3) : "");
}

const char* source_tag(int kind) {
    return kind == SOURCE_DC ? " - [DC] - " : kind == SOURCE_AC ? " - [AC] - " : " - [CD] - ";
}

void refresh(Dialog& d) {
    const WeldTaskInput& w = WELD_TASK_INPUT;
    const MachineModel& mm = MACHINE_MODEL;
    d.set_text(ELEMENTS, std::to_string(OBJECT_MODEL.MESH_ELEMENT_TARGET));
    d.set_text(TASK_NAME, std::string(trim_blanks(MODEL_HEADER.PROBLEM_ID)));
    d.set_text(TASK_NOTE, std::string(trim_blanks(MODEL_HEADER.PROBLEM_NOTE)));
    d.set_text(TASK_NUMBER, std::string(trim_blanks(MODEL_HEADER.WELD_TASK_NUMBER)));

    const int s = std::clamp(w.CURRENT_SHEET, 1, SHEET_CAPACITY);
    MATERIAL_DB.DB_CURRENT_CATEGORY =
        material_pair(d, SHEET_CATEGORY, SHEET_MATERIAL, w.SHEET_MATERIALS(s, 1));
    const bool coated = w.SHEET_DIMENSIONS(3, s) > TINY;
    if (coated) {
        d.set_enabled(COATING_CATEGORY, true);
        d.set_enabled(COATING_MATERIAL, true);
        MATERIAL_CHOICE(1) = material_pair(d, COATING_CATEGORY, COATING_MATERIAL, w.SHEET_MATERIALS(s, 2));
    } else {
        blank_pair(d, COATING_CATEGORY, COATING_MATERIAL);
    }
    const int side = OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(s);
    for (int id : {SIDE_UPPER, SIDE_LOWER, SIDE_BOTH})
        d.set_enabled(id, coated);
    d.set_checked(!coated ? SIDE_BOTH : side == 1 ? SIDE_UPPER : side == 2 ? SIDE_LOWER : SIDE_BOTH, true);

    const int clamping = w.STACK_OPTIONS.fixing_x;
    d.set_checked(CLAMPING_Y, clamping == 2 || clamping == 3);
    d.set_checked(FIXING_X, clamping == 1 || clamping == 3);
    d.set_enabled(FIXING_X, clamping >= 2);

    MATERIAL_CHOICE(2) = material_pair(d, UPPER_CATEGORY, UPPER_MATERIAL, w.ELECTRODE_PAIR(1));
    MATERIAL_CHOICE(3) = material_pair(d, LOWER_CATEGORY, LOWER_MATERIAL, w.ELECTRODE_PAIR(2));
    cooling_fields(d, LOWER_FLOW, LOWER_TEMP, 2, COOLING_CHANNEL_COUNTS(2) > 0);
    cooling_fields(d, UPPER_FLOW, UPPER_TEMP, 1, COOLING_CHANNEL_COUNTS(1) > 0);
    d.set_checked(SHUNT, w.STACK_OPTIONS.shunt == 1 && w.SHEET_COUNT >= 2);

    std::vector<std::string> machines;
    const int count = std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY);
    for (int m = 1; m <= count; ++m)
        machines.push_back(edit_i(m, 3, 3) + source_tag(MACHINE_DB.power_source(m)) +
                           std::string(trim_blanks(MACHINE_DB.name(m))));
    d.set_items(MACHINE, machines);
    const int m = mm.MACHINE_SETTINGS(MS_MACHINE);
    d.set_selection(MACHINE, m >= 1 && m <= count ? m : 0);
    const int unit = mm.MACHINE_SETTINGS(MS_FORCE_UNIT);
    double f_max = m >= 1 && m <= count ? MACHINE_DB.f_max(m) : 0.0;
    if (PREFERENCES.PREF_FORCE_UNIT == 2 && unit != 2) f_max *= KN_PER_POUND;
    if (PREFERENCES.PREF_FORCE_UNIT != 2 && unit == 2) f_max /= KN_PER_POUND;
    d.set_text(FORCE_MAX, fixed(f_max, 1));
    d.set_text(FORCE_UNIT, unit == 2 ? "(pounds)" : "(kN)");
    d.set_checked(LIMIT_FORCE, w.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE == 1);

    d.set_text(NUGGET_DIAMETER, fixed(SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_diameter, 3));
    d.set_text(NUGGET_HEIGHT, fixed(SIM_CONTROL.PROCEDURE_PARAMETERS.nugget_min_height, 3));
    d.set_text(SPLASH_PERCENT, std::string(trim_blanks(edit_i(
                                   static_cast<long long>(w.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT), 3))));
    d.set_checked(UPPER_FLIP, w.ELECTRODE_PAIR(5) == 1);
    d.set_checked(LOWER_FLIP, w.ELECTRODE_PAIR(6) == 1);
    cooling_boxes(d, UPPER_WATER, UPPER_AIR, w.ELECTRODE_PAIR(3), w.STACK_OPTIONS.cooling_upper);
    cooling_boxes(d, LOWER_WATER, LOWER_AIR, w.ELECTRODE_PAIR(4), w.STACK_OPTIONS.cooling_lower);
    d.set_enabled(START, mm.POWER_SUPPLY(PS_CURRENT_KIND) != SOURCE_CD);
}

} // namespace

std::pair<int, int> category_span(int c) {
    const int count = std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
    const int first = c <= 1 ? 1 : std::clamp(MATERIAL_DB.DB_CATEGORY_LAST(c - 1), 0, count) + 1;
    const int last = std::clamp(MATERIAL_DB.DB_CATEGORY_LAST(c), 0, count);
    return {first, last};
}

std::string fixed(double v, int decimals) {
    return std::string(trim_blanks(edit_f(v, 10, decimals)));
}

} // namespace kv::wtd

void FILL_WELD_TASK(kv::dialogs::Dialog& d) {
    using namespace kv;
    const int count_before = WELD_TASK_INPUT.SHEET_COUNT;
    rebuild_weld_task(WELD_TASK_INPUT.CURRENT_SHEET);
    if (WELD_TASK_INPUT.SHEET_COUNT != count_before) {
        // The stack was cut: the count, and a current sheet beyond it.
        d.set_text(wtd::SHEET_COUNT_EDIT, std::to_string(WELD_TASK_INPUT.SHEET_COUNT));
        WELD_TASK_INPUT.CURRENT_SHEET = std::min(WELD_TASK_INPUT.CURRENT_SHEET, WELD_TASK_INPUT.SHEET_COUNT);
        wtd::show_current_sheet(d);
    }
    wtd::refresh(d);
    WORKSPACE_PAGE = 1;
    mesh_driver_host().set_drawing_area(0);
    weld_task_dialog_host().redraw_model();
}
