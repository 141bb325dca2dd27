#include "app/preferences_dialog.h"

#include "equipment/equipment_db.h"
#include "materials/import/import_loads.h"
#include "materials/material_db.h"
#include "materials/material_files.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "words/preferences.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using kv::dialogs::Dialog;

int32_t PREF_COATING_CATEGORY = 1;
int32_t PREF_ELECTRODE_CATEGORY = 1;
int32_t SPLASH_SCROLL_POSITION = kv::SPLASH_BAR_CENTRE;

namespace kv {

std::string preference_real(double v) {
    return std::string(trim_right(edit_f(v, 12, 3)));
}

std::string preference_integer(long long v) {
    return edit_i(v, 12);
}

std::string splash_text(double modifier) {
    const std::string field = edit_i(static_cast<long long>(std::trunc(modifier)), 7);
    return modifier >= 0.0 ? "+" + field : field;
}

namespace {

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

// One of the three material lists: its controls, its category word and its preferred material.
struct MaterialList {
    int category_control;
    int material_control;
    int32_t& category;
    int32_t& preferred;
    const char* role; // "workpiece", "coating", "electrode"
};

std::string trimmed(const std::string& s) {
    return std::string(trim_blanks(s));
}

// Selects the category and material that hold the preferred id; false when no category does.
bool select_preferred(Dialog& d, const MaterialList& list) {
    const MaterialDb& db = MATERIAL_DB;
    for (int c = 1; c <= db.DB_CATEGORY_COUNT; ++c) {
        const auto [first, last] = category_materials(db, c);
        for (int m = first; m <= last; ++m) {
            if (db.DB_MATERIAL_IDS(m) != list.preferred) continue;
            std::vector<std::string> names;
            for (int k = first; k <= last; ++k)
                names.push_back(trimmed(db.DB_MATERIAL_NAMES(k)));
            list.category = c;
            d.set_items(list.material_control, std::move(names));
            d.set_selection(list.material_control, m - first + 1);
            d.set_selection(list.category_control, c);
            return true;
        }
    }
    return false;
}

void fill_material_list(Dialog& d, const MaterialList& list) {
    const MaterialDb& db = MATERIAL_DB;
    std::vector<std::string> categories;
    for (int c = 1; c <= db.DB_CATEGORY_COUNT; ++c)
        categories.push_back(trimmed(db.DB_CATEGORY_NAMES(c)));
    d.set_items(list.category_control, std::move(categories));
    d.clear_items(list.material_control);
    list.category = 1;
    if (db.DB_MATERIAL_COUNT < 1 || select_preferred(d, list)) return;
    message_box("Error Loading Database",
                std::string("The ") + list.role +
                    " material in the Preferences is not found in the Material database.        \n\n"
                    "The default material no.1 will be used in stead. Please correct manually.",
                BoxButtons::Ok, BoxIcon::Warning);
    list.preferred = db.DB_MATERIAL_IDS(1);
    // Material 1 lies in the first category that holds any material: one more search finds it.
    select_preferred(d, list);
}

void fill_material_lists(Dialog& d) {
    const MaterialList lists[] = {
        {PC_WORKPIECE_CATEGORY, PC_WORKPIECE_MATERIAL, MATERIAL_DB.DB_CURRENT_CATEGORY,
         PREFERENCES.PREF_WORKPIECE_MATERIAL, "workpiece"},
        {PC_COATING_CATEGORY, PC_COATING_MATERIAL, PREF_COATING_CATEGORY, PREFERENCES.PREF_COATING_MATERIAL,
         "coating"},
        {PC_ELECTRODE_CATEGORY, PC_ELECTRODE_MATERIAL, PREF_ELECTRODE_CATEGORY,
         PREFERENCES.PREF_ELECTRODE_MATERIAL, "electrode"},
    };
    // Without a material no preferred one can be found: the lists stay empty, the preferences as they
    // are, and the user hears it once.
    if (MATERIAL_DB.DB_MATERIAL_COUNT < 1)
        message_box("Error Loading Database",
                    "The Material database holds no materials. The materials in the Preferences are kept.",
                    BoxButtons::Ok, BoxIcon::Warning);
    for (const MaterialList& list : lists)
        fill_material_list(d, list);
}

const char* nugget_text(int criterion) {
    if (criterion == 2) return german() ? "größer" : "larger";
    if (criterion == 1) return german() ? "Durchschnitt" : "average";
    return german() ? "kleiner" : "smaller";
}

bool times_in_ms() {
    return PREFERENCES.PREF_TIME_UNIT == 1 || PREFERENCES.PREF_MAINS_FREQUENCY < 1e-6;
}

void show_window_size(Dialog& d) {
    FrameSize& f = FRAME_SIZE;
    const bool on = f.use_preferred != 0;
    d.set_checked(PC_WINDOW_SIZE, on);
    d.set_enabled(PC_WINDOW_WIDTH, on);
    d.set_enabled(PC_WINDOW_HEIGHT, on);
    if (on) {
        f.width = std::max(MIN_PREFERRED_WIDTH, std::min(f.width, f.measured_width));
        f.height = std::max(MIN_PREFERRED_HEIGHT, std::min(f.height, f.measured_height));
        d.set_text(PC_WINDOW_WIDTH, preference_integer(f.width));
        d.set_text(PC_WINDOW_HEIGHT, preference_integer(f.height));
    } else {
        d.set_text(PC_WINDOW_WIDTH, "");
        d.set_text(PC_WINDOW_HEIGHT, "");
        f.width = f.measured_width;
        f.height = f.measured_height;
    }
}

void show_nugget(Dialog& d) {
    Preferences& p = PREFERENCES;
    d.set_position(PC_NUGGET_SLIDER, p.PREF_NUGGET_CRITERION);
    d.set_text(PC_NUGGET_TEXT, nugget_text(p.PREF_NUGGET_CRITERION));
    const bool at_interface = p.PREF_NUGGET_AT_INTERFACE == 1;
    d.set_checked(PC_NUGGET_AT_INTERFACE, at_interface);
    d.set_enabled(PC_NUGGET_SLIDER, at_interface);
    d.set_enabled(PC_NUGGET_TEXT, at_interface);
}

void show_equipment(Dialog& d) {
    std::vector<std::string> forms;
    for (int i = 1; i <= std::min<int>(ELECTRODE_COUNT, SHAPE_ENTRY_CAPACITY); ++i)
        forms.push_back(trimmed(ELECTRODE_DB.entry(i).name));
    d.set_items(PC_ELECTRODE_FORM, std::move(forms));
    d.set_selection(PC_ELECTRODE_FORM, PREFERENCES.PREF_ELECTRODE_FORM);
    std::vector<std::string> machines;
    for (int i = 1; i <= std::min<int>(MACHINE_COUNT, MACHINE_CAPACITY); ++i) {
        const int kind = MACHINE_DB.power_source(i);
        const char* marker = kind == SOURCE_DC   ? " - [DC] - "
                             : kind == SOURCE_CD ? " - [CD] - "
                                                 : " - [AC] - ";
        machines.push_back(edit_i(i, 3, 3) + marker + trimmed(MACHINE_DB.name(i)));
    }
    d.set_items(PC_MACHINE, std::move(machines));
    d.set_selection(PC_MACHINE, PREFERENCES.PREF_MACHINE);
    d.set_checked(PC_LIMIT_TO_MACHINE, PREFERENCES.PREF_LIMIT_TO_MACHINE == 1);
}

void select_time_unit(Dialog& d) {
    d.set_checked(times_in_ms() ? PC_MILLISECONDS : PC_CYCLES, true);
}

} // namespace

void show_process_times(Dialog& d) {
    const Preferences& p = PREFERENCES;
    const bool ms = times_in_ms();
    for (int phase = 1; phase <= PHASE_COUNT; ++phase) {
        const double t = p.PREF_PROCESS_TIMES(phase);
        d.set_text(PC_PROCESS_TIMES[phase - 1],
                   preference_real(ms ? t : t * p.PREF_MAINS_FREQUENCY / 1000.0));
    }
    d.set_text(PC_TIME_UNIT_LABEL, ms ? "(ms)" : german() ? "(Zyklen)" : "(cycle)");
}

} // namespace kv

void FILL_PREFERENCES(Dialog& d) {
    using namespace kv;
    Preferences& p = PREFERENCES;
    SOLVER_THREADS = std::min(SOLVER_THREADS, PROCESSOR_COUNT);
    if (SOLVER_THREADS < 1) SOLVER_THREADS = 0;
    d.set_text(PC_CPUS, preference_integer(SOLVER_THREADS));
    show_window_size(d);
    p.PREF_ELEMENTS_PER_SHEET = std::max(p.PREF_ELEMENTS_PER_SHEET, 100);
    d.set_text(PC_ELEMENTS_PER_SHEET, preference_integer(p.PREF_ELEMENTS_PER_SHEET));
    d.set_text(PC_INTERFACE_THICKNESS,
               std::string(trim_right(edit_f(p.PREF_MAX_INTERFACE_THICKNESS, 12, 4))));
    d.set_checked(PC_STOP_AT_MELTING, p.PREF_STOP_AT_MELTING != 2);
    show_nugget(d);
    d.set_text(PC_SPLASH_TEXT, splash_text(p.PREF_SPLASH_MODIFIER));
    // The lists always show the database as it is on disk; a file that cannot be read has shown its
    // message and left the database in memory as it was.
    LOAD_MATERIAL_DB();
    fill_material_lists(d);
    show_equipment(d);
    show_process_times(d);
    d.set_text(PC_FREQUENCY, preference_real(p.PREF_MAINS_FREQUENCY));
    if (p.PREF_CONTROL_MODE != 0 && p.PREF_CONTROL_MODE != 3) p.PREF_CONTROL_MODE = 1;
    d.set_checked(p.PREF_CONTROL_MODE == 0   ? PC_BY_VOLTAGE
                  : p.PREF_CONTROL_MODE == 3 ? PC_BY_POWER
                                             : PC_BY_CURRENT,
                  true);
    select_time_unit(d);
    d.set_checked(p.PREF_FORCE_UNIT == 2 ? PC_POUNDS : PC_KN, true);
    for (int phase = 1; phase <= PHASE_COUNT; ++phase) {
        d.set_text(PC_TIME_STEPS[phase - 1], preference_real(p.PREF_TIME_STEPS(phase)));
        p.PREF_SAVE_STEPS(phase) = std::min(p.PREF_SAVE_STEPS(phase), 9999);
        d.set_text(PC_SAVE_STEPS[phase - 1], preference_integer(p.PREF_SAVE_STEPS(phase)));
    }
    d.set_checked(PC_ELASTIC_LOADING, p.PREF_ELASTIC_LOADING == 1);
    d.set_checked(PC_THERMAL_STRESSES, p.PREF_THERMAL_STRESSES == 1);
    d.set_checked(PC_RESIDUALS, p.PREF_RESIDUALS == 1);
}
