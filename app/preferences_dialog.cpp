#include "app/preferences_dialog.h"

#include "app/editor_hooks.h"
#include "app/frame_layout.h"
#include "equipment/equipment_db.h"
#include "materials/import/import_loads.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/control_number.h"
#include "words/preferences.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <optional>

using kv::dialogs::Dialog;
using kv::dialogs::DialogEvent;

namespace kv {
namespace {

std::optional<int> read_int(const Dialog& d, int id) {
    int v = 0;
    if (!read_control_number(d.text(id), v)) return std::nullopt;
    return v;
}

std::optional<double> read_real(const Dialog& d, int id) {
    double v = 0.0;
    if (!read_control_number(d.text(id), v)) return std::nullopt;
    return v;
}

int index_of(const int (&ids)[5], int id) {
    for (int i = 0; i < 5; ++i)
        if (ids[i] == id) return i + 1;
    return 0;
}

// The id of material `index` (1-based) of category c, or nullopt when the category has no such one.
std::optional<int32_t> material_of_category(int c, int index) {
    const MaterialRange range = category_materials(MATERIAL_DB, c);
    if (index < 1 || index > range.size()) return std::nullopt;
    return MATERIAL_DB.DB_MATERIAL_IDS(range.first + index - 1);
}

struct ListWords {
    int category_control;
    int material_control;
    int32_t* category;
    int32_t* preferred;
};

std::optional<ListWords> material_list_of(int id) {
    Preferences& p = PREFERENCES;
    const ListWords lists[] = {
        {PC_WORKPIECE_CATEGORY, PC_WORKPIECE_MATERIAL, &MATERIAL_DB.DB_CURRENT_CATEGORY,
         &p.PREF_WORKPIECE_MATERIAL},
        {PC_COATING_CATEGORY, PC_COATING_MATERIAL, &PREF_COATING_CATEGORY, &p.PREF_COATING_MATERIAL},
        {PC_ELECTRODE_CATEGORY, PC_ELECTRODE_MATERIAL, &PREF_ELECTRODE_CATEGORY, &p.PREF_ELECTRODE_MATERIAL},
    };
    for (const ListWords& l : lists)
        if (l.category_control == id || l.material_control == id) return l;
    return std::nullopt;
}

void clamp_splash(double& modifier) {
    ROUND_DECIMALS(modifier, 0);
    modifier = std::clamp(modifier, -5.0, 5.0);
}

// The edits: each reads its number (a blank or unreadable text does nothing) and keeps its field
// within range, rewriting the text where the range changed the value. True when `id` is an edit.
bool edit_changed(Dialog& d, int id) {
    Preferences& p = PREFERENCES;
    FrameSize& f = FRAME_SIZE;
    auto rewrite_int = [&](int v) { d.set_text(id, preference_integer(v)); };
    if (id == PC_ELEMENTS_PER_SHEET) {
        if (auto v = read_int(d, id)) {
            p.PREF_ELEMENTS_PER_SHEET = *v;
            if (*v > 5000) {
                p.PREF_ELEMENTS_PER_SHEET = 5000;
                rewrite_int(5000);
            }
        }
    } else if (id == PC_CPUS) {
        if (auto v = read_int(d, id)) {
            int n = *v;
            if (n > PROCESSOR_COUNT) {
                n = PROCESSOR_COUNT;
                rewrite_int(n);
            }
            SOLVER_THREADS = n;
        }
    } else if (id == PC_WINDOW_WIDTH || id == PC_WINDOW_HEIGHT) {
        if (auto v = read_int(d, id)) {
            const int limit = id == PC_WINDOW_WIDTH ? f.measured_width : f.measured_height;
            int n = *v;
            if (n > limit) {
                n = limit;
                rewrite_int(n);
            }
            (id == PC_WINDOW_WIDTH ? f.width : f.height) = n;
        }
    } else if (id == PC_INTERFACE_THICKNESS) {
        if (auto v = read_real(d, id)) p.PREF_MAX_INTERFACE_THICKNESS = std::clamp(*v, 0.01, 0.05);
    } else if (id == PC_SPLASH_TEXT) {
        if (auto v = read_real(d, id)) {
            double m = *v;
            ROUND_DECIMALS(m, 0);
            if (m > 5.0 || m < -5.0) {
                m = std::clamp(m, -5.0, 5.0);
                d.set_text(id, splash_text(m));
            }
            p.PREF_SPLASH_MODIFIER = m;
            if (m >= 0.0) d.set_text(id, splash_text(m));
        }
    } else if (id == PC_FREQUENCY) {
        if (auto v = read_real(d, id)) {
            p.PREF_MAINS_FREQUENCY = *v;
            if (p.PREF_TIME_UNIT == 2) show_process_times(d);
        }
    } else if (const int phase = index_of(PC_PROCESS_TIMES, id)) {
        if (auto v = read_real(d, id)) {
            double t = *v;
            ROUND_DECIMALS(t, 3);
            double& time = p.PREF_PROCESS_TIMES(phase);
            const double hz = p.PREF_MAINS_FREQUENCY;
            if (p.PREF_TIME_UNIT == 1 || hz < 1e-6)
                time = t;
            else if (hz > 1e-6)
                time = t * 1000.0 / hz;
            if (time < 0.0) {
                time = 0.0;
                d.set_text(id, preference_real(0.0));
            }
        }
    } else if (const int step = index_of(PC_TIME_STEPS, id)) {
        if (auto v = read_real(d, id)) {
            // A negative step becomes 0; whether a phase can run with the step it has is for the
            // simulation to check when a task is started.
            p.PREF_TIME_STEPS(step) = *v;
            if (*v < 0.0) {
                p.PREF_TIME_STEPS(step) = 0.0;
                d.set_text(id, preference_real(0.0));
            }
        }
    } else if (const int save = index_of(PC_SAVE_STEPS, id)) {
        if (auto v = read_int(d, id)) {
            const int n = std::clamp(*v, 1, 9999);
            p.PREF_SAVE_STEPS(save) = n;
            if (n != *v) rewrite_int(n);
        }
    } else {
        return false;
    }
    return true;
}

// The check boxes that set a switch and nothing else. True when `id` is one of them.
bool switch_changed(const Dialog& d, int id) {
    Preferences& p = PREFERENCES;
    const struct {
        int id;
        int32_t& field;
        int32_t on, off;
    } switches[] = {
        {PC_STOP_AT_MELTING, p.PREF_STOP_AT_MELTING, 1, 2},
        {PC_LIMIT_TO_MACHINE, p.PREF_LIMIT_TO_MACHINE, 1, 0},
        {PC_ELASTIC_LOADING, p.PREF_ELASTIC_LOADING, 1, 0},
        {PC_THERMAL_STRESSES, p.PREF_THERMAL_STRESSES, 1, 0},
        {PC_RESIDUALS, p.PREF_RESIDUALS, 1, 0},
    };
    for (const auto& s : switches)
        if (s.id == id) {
            s.field = d.checked(id) ? s.on : s.off;
            return true;
        }
    return false;
}

void write_preferences(bool& written) {
    int status = 1;
    WRITE_PREFERENCES(status);
    written = status >= 0;
    if (!written) SHOW_STATUS(status);
}

} // namespace
} // namespace kv

void PREFERENCES_CB(Dialog& d, int id, DialogEvent) {
    using namespace kv;
    Preferences& p = PREFERENCES;
    if (edit_changed(d, id) || switch_changed(d, id)) return;
    bool written = false;
    switch (id) {
    case PC_MACHINE:
        p.PREF_MACHINE = d.selection(id);
        CURRENT_MACHINE = p.PREF_MACHINE;
        return;
    case PC_ELECTRODE_FORM:
        p.PREF_ELECTRODE_FORM = d.selection(id);
        CURRENT_ELECTRODE = p.PREF_ELECTRODE_FORM;
        DISPLAY_MODE = 0;
        SET_DRAWING_AREA(LAYOUT_EDITOR);
        FIT_ELECTRODE_VIEW();
        DRAW_ELECTRODE_SHAPE();
        return;
    case PC_WINDOW_SIZE:
        FRAME_SIZE.use_preferred = d.checked(id) ? 1 : 0;
        break;
    case PC_NUGGET_SLIDER:
        p.PREF_NUGGET_CRITERION = d.position(id);
        break;
    case PC_NUGGET_AT_INTERFACE:
        p.PREF_NUGGET_AT_INTERFACE = d.checked(id) ? 1 : 0;
        if (VIEW_OPTIONS.nugget_sizes != 0) VIEW_OPTIONS.nugget_sizes = d.checked(id) ? 2 : 1;
        break;
    case PC_SPLASH_BAR: {
        const int position = d.position(id);
        double modifier = p.PREF_SPLASH_MODIFIER + (position - SPLASH_SCROLL_POSITION);
        SPLASH_SCROLL_POSITION = position;
        clamp_splash(modifier);
        p.PREF_SPLASH_MODIFIER = modifier;
        break;
    }
    case PC_BY_VOLTAGE:
    case PC_BY_CURRENT:
    case PC_BY_POWER:
        p.PREF_CONTROL_MODE = id == PC_BY_VOLTAGE ? 0 : id == PC_BY_CURRENT ? 1 : 3;
        break;
    case PC_MILLISECONDS:
    case PC_CYCLES:
        p.PREF_TIME_UNIT = id == PC_MILLISECONDS ? 1 : 2;
        break;
    case PC_KN:
    case PC_POUNDS:
        p.PREF_FORCE_UNIT = id == PC_KN ? 1 : 2;
        break;
    case PC_SAVE:
        write_preferences(written);
        break;
    case PC_OK:
        // The corrections of a refresh go into the file too, so that the file and memory agree.
        FILL_PREFERENCES(d);
        write_preferences(written);
        if (written) d.close(PC_OK);
        return;
    case PC_CANCEL:
        LOAD_PREFERENCES();
        d.close(PC_CANCEL);
        return;
    default:
        if (auto list = material_list_of(id)) {
            if (id == list->category_control) {
                *list->category = d.selection(id);
                if (auto first = material_of_category(*list->category, 1)) *list->preferred = *first;
            } else if (auto chosen = material_of_category(*list->category, d.selection(id))) {
                *list->preferred = *chosen;
            }
        }
        break;
    }
    FILL_PREFERENCES(d);
}

void OPEN_PREFERENCES() {
    using namespace kv;
    const int resource = LANGUAGE == LANGUAGE_GERMAN ? PREFERENCES_GERMAN : PREFERENCES_ENGLISH;
    // The run time writes "ERROR: Dialog not found." itself when the template cannot be made.
    dialogs::run_modal_dialog(resource, [](Dialog& d) {
        d.set_range(PC_NUGGET_SLIDER, 0, 2);
        d.set_step(PC_NUGGET_SLIDER, 1);
        FILL_PREFERENCES(d);
        d.set_range(PC_SPLASH_BAR, 0, 10000);
        d.set_position(PC_SPLASH_BAR, SPLASH_BAR_CENTRE);
        SPLASH_SCROLL_POSITION = SPLASH_BAR_CENTRE;
        for (const dialogs::ControlTemplate& c : d.layout().controls)
            if (c.id > 0) d.set_callback(c.id, PREFERENCES_CB);
    });
}

void MENU_PREFERENCES(bool& done) {
    if (DISPLAY_MODE >= 0) MENU_CLEAR_SCREEN(done);
    LOAD_PREFERENCES();
    OPEN_PREFERENCES();
    kv::lay_out_preferred_frame();
    MENU_CLEAR_SCREEN(done);
    done = true;
}
