// The machine-settings page: the machine choice, the limit, the tools, their outlines, roles,
// cooling and loading profiles, and the force unit. The electrical schedule is in
// machine_page_schedule.cpp.
#include "model/machine_forces.h"
#include "model/weld_task_model.h"
#include "platform/records/decimals.h"
#include "platform/records/format.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "wizard/schedule_editing.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "workspace/geometry_selection.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

using dialogs::Dialog;
using dialogs::DialogEvent;
using namespace machine_page;

constexpr const char* kListFull = "List full!";

MachineModel& mm() {
    return MACHINE_MODEL;
}
int tool() {
    return mm().CURRENT_TOOL >= 1 && mm().CURRENT_TOOL <= std::clamp(mm().TOOL_COUNT, 0, TOOL_CAPACITY)
               ? mm().CURRENT_TOOL
               : 0;
}
int& role() {
    static int none = 0;
    return tool() ? mm().TOOL_LOADING.kind(tool()) : none;
}

void refresh(Dialog& page) {
    FILL_MACHINE_PAGE(page);
}
void refresh_and_redraw(Dialog& page) {
    FILL_MACHINE_PAGE(page);
    REDRAW_MODEL();
}
// A change of the tools' geometry: the drawing leaves out the profile panel this once.
void refresh_geometry(Dialog& page) {
    FILL_MACHINE_PAGE(page);
    PROFILE_PANEL_OFF = 1;
    REDRAW_MODEL();
    PROFILE_PANEL_OFF = 0;
}

// The value shown in the set-value field for a machine choice whose field reads no number: the
// effective value of the current pulse, or the peak voltage of a capacitor discharge.
double shown_set_value() {
    if (mm().POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD) return mm().WELD_PULSES.cd_peak_voltage;
    const int k = std::clamp(mm().POWER_SUPPLY(PS_CURRENT_PULSE), 1, PULSE_CAPACITY);
    int first = k, last = k;
    double v = mm().WELD_PULSES.set_value(k);
    AVERAGE_PULSE_VALUE(mm(), first, last, v);
    return v;
}

void choose_machine_at(Dialog& page, int m) {
    page.set_selection(MACHINE_LIST, m);
    page.set_position(MACHINE_BAR, m);
    double x = 0.0;
    if (!read_real(page.text(SET_VALUE), x)) x = shown_set_value();
    mm().CURRENT_TOOL = 1;
    choose_machine(mm(), reference_pulse(), m, PREFERENCES.PREF_MAINS_FREQUENCY, PREFERENCES.PREF_TIME_UNIT,
                   x);
    page.set_text(SET_VALUE, field_f(x, 10, 3));
    refresh_and_redraw(page);
}

void insert(Dialog& page) {
    if (mm().TOOL_COUNT >= TOOL_CAPACITY) return;
    ToolInsert request;
    if (machine_page_host().ask_insert(request)) insert_tool(request);
    refresh_geometry(page);
}

void size(Dialog& page) {
    const int t = tool();
    if (t == 0) return;
    double x1 = 1e10, x2 = -1e10, y1 = 1e10, y2 = -1e10;
    for (int j = 1; j <= std::clamp(mm().TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY); ++j) {
        x1 = std::min(x1, mm().TOOL_POINTS(j, t).x);
        x2 = std::max(x2, mm().TOOL_POINTS(j, t).x);
        y1 = std::min(y1, mm().TOOL_POINTS(j, t).y);
        y2 = std::max(y2, mm().TOOL_POINTS(j, t).y);
    }
    const double w0 = x2 > x1 ? x2 - x1 : 0.0, h0 = y2 > y1 ? y2 - y1 : 0.0;
    double W = w0, H = h0;
    std::vector<int> selected{t};
    if (machine_page_host().ask_size(w0, h0, W, H, selected)) size_tools(w0, h0, W, H, selected);
    refresh_geometry(page);
}

void move(Dialog& page) {
    ToolMove m;
    std::vector<int> selected{tool()};
    if (machine_page_host().ask_move(m, selected)) move_tools(m, selected);
    refresh_geometry(page);
}

// The drawing with outline point j of the current tool marked, without the profile panel.
void draw_with_point_marked(int j) {
    SELECTED_TOOL_POINT = j;
    PROFILE_PANEL_OFF = 1;
    REDRAW_MODEL();
    SELECTED_TOOL_POINT = 0;
    PROFILE_PANEL_OFF = 0;
}

int selected_item(Dialog& page, int list) {
    const int s = page.selection(list);
    return s >= 1 && s <= page.item_count(list) ? s : 0;
}

void outline_points(Dialog& page, int id) {
    const int t = tool();
    if (t == 0) return;
    const int selected = selected_item(page, POINT_LIST);
    double v[2] = {0.0, 0.0};
    if (id == POINT_LIST) {
        if (selected == 0) return;
        const PlanePoint& p = mm().TOOL_POINTS(selected, t);
        page.set_text(POINT_ENTRY, field_f(p.x, 16, 4) + ", " + field_f(p.y, 16, 4));
        draw_with_point_marked(selected);
        return;
    }
    if (id == POINT_ADD) {
        if (!read_reals(page.text(POINT_ENTRY), v, 2)) return;
        const ToolPointEdit e = add_tool_point({v[0], v[1]}, selected);
        if (e == ToolPointEdit::ListFull) {
            page.set_text(POINT_ENTRY, kListFull);
            return;
        }
        if (e == ToolPointEdit::Duplicate) {
            page.set_text(POINT_ENTRY, "");
            refresh_and_redraw(page);
            return;
        }
        page.set_enabled(POINT_DELETE, true);
    } else if (id == POINT_REPLACE) {
        if (selected == 0 || !read_reals(page.text(POINT_ENTRY), v, 2)) return;
        replace_tool_point({v[0], v[1]}, selected);
        page.set_text(POINT_ENTRY, "");
        refresh(page);
        draw_with_point_marked(selected);
        return;
    } else {
        bool changed = false;
        const bool usable = delete_tool_point(selected, changed);
        if (!changed) return;
        page.set_enabled(POINT_DELETE, usable);
    }
    page.set_text(POINT_ENTRY, "");
    refresh_geometry(page);
    if (id == POINT_DELETE && mm().TOOL_POINT_COUNT(t) == 1) page.set_enabled(POINT_DELETE, false);
}

void profile_points(Dialog& page, int id) {
    const int t = tool();
    if (t == 0) return;
    const int selected = selected_item(page, PROFILE_LIST);
    double v[3] = {0.0, 0.0, 0.0};
    if (id == PROFILE_LIST) {
        if (selected == 0 || selected > std::clamp(mm().TOOL_LOADING.points(t), 0, TOOL_PROFILE_CAPACITY))
            return;
        const ProfilePoint& p = mm().TOOL_PROFILES(selected, t);
        page.set_text(PROFILE_ENTRY,
                      field_f(p.t, 12, 3) + ", " + field_f(p.a, 14, 4) + ", " + field_f(p.b, 14, 4));
        return;
    }
    bool usable = true;
    if (id == PROFILE_ADD) {
        if (!read_reals(page.text(PROFILE_ENTRY), v, 3)) return;
        if (add_profile_point({v[0], v[1], v[2]}) == ToolPointEdit::ListFull) {
            page.set_text(PROFILE_ENTRY, kListFull);
            return;
        }
    } else if (id == PROFILE_REPLACE) {
        if (!read_reals(page.text(PROFILE_ENTRY), v, 3) ||
            !replace_profile_point({v[0], v[1], v[2]}, selected))
            return;
    } else {
        bool changed = false;
        usable = delete_profile_point(selected, changed);
        if (!changed) return;
    }
    page.set_text(PROFILE_ENTRY, "");
    refresh_and_redraw(page);
    page.set_enabled(PROFILE_DELETE, usable);
}

// Puts the radio buttons back to the current role after a refused choice.
void restore_role_buttons(Dialog& page, bool velocity_label) {
    const int r = role();
    if (r == LOADING_BY_FORCE) {
        page.set_checked(BY_FORCE, true);
    } else if (r == 6 || r == 8) {
        page.set_checked(BY_FORCE, false);
        page.set_checked(BY_VELOCITY, false);
        page.set_checked(SHUNT_OR_FREE, true);
    } else {
        page.set_checked(BY_VELOCITY, true);
        if (velocity_label) page.set_text(PROFILE_LABEL, "t (ms), Vx, Vy (mm/s)");
    }
}

void roles(Dialog& page, int id) {
    const int t = tool();
    if (t == 0) return;
    switch (id) {
    case BY_FORCE:
        if (!force_role_allowed(t)) {
            restore_role_buttons(page, false);
            return;
        }
        role() = LOADING_BY_FORCE;
        break;
    case BY_VELOCITY:
        role() = LOADING_BY_VELOCITY;
        break;
    case SHUNT_OR_FREE:
        if (t > 2) {
            role() = 6;
        } else if (free_role_allowed(t)) {
            role() = 8;
        } else {
            restore_role_buttons(page, true);
            return;
        }
        break;
    case GAP_TOOL:
        role() = page.checked(GAP_TOOL) ? 7 : LOADING_BY_VELOCITY;
        refresh(page);
        return;
    case FIX_Y: {
        int& fixing = WELD_TASK_INPUT.STACK_OPTIONS.fixing_x;
        fixing = fixing == 0 ? 2 : 0;
        refresh(page);
        return;
    }
    case FIX_X: {
        int& fixing = WELD_TASK_INPUT.STACK_OPTIONS.fixing_x;
        if (fixing == 3)
            fixing = 2;
        else if (fixing == 2)
            fixing = 3;
        refresh(page);
        return;
    }
    case WATER:
    case AIR: {
        // Water and air exclude each other; clearing one leaves the other's role, else the plain one.
        const int other = id == WATER ? AIR : WATER;
        if (page.checked(id)) {
            role() = id == WATER ? 9 : 10;
            page.set_checked(other, false);
        } else {
            role() = page.checked(other) ? (other == WATER ? 9 : 10) : LOADING_BY_VELOCITY;
        }
        break;
    }
    default:
        return;
    }
    refresh_and_redraw(page);
}

void cooling_value(Dialog& page, int id) {
    const int t = tool();
    double v = 0.0;
    if (t == 0 || !read_real(page.text(id), v)) return;
    mm().TOOL_COOLING(t, id == FLOW ? 1 : 2) = round_decimals(v, 3);
}

} // namespace
} // namespace kv

void MACHINE_PAGE_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    using namespace kv::machine_page;
    switch (id) {
    case MACHINE_LIST:
    case MACHINE_BAR: {
        const int m = id == MACHINE_LIST ? page.selection(MACHINE_LIST) : page.position(MACHINE_BAR);
        if (m < 1 || m > std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY)) return;
        choose_machine_at(page, m);
        break;
    }
    case LIMIT_TO_MACHINE:
        mm().MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) = page.checked(LIMIT_TO_MACHINE) ? 1 : 0;
        refresh_and_redraw(page);
        break;
    case TOOL_BAR: {
        const int t = page.position(TOOL_BAR);
        if (t < 1 || t > std::clamp(mm().TOOL_COUNT, 0, TOOL_CAPACITY)) return;
        mm().CURRENT_TOOL = t;
        refresh_geometry(page);
        break;
    }
    case INSERT:
        insert(page);
        break;
    case DELETE:
        if (!delete_current_tool()) return;
        refresh_geometry(page);
        break;
    case SIZE:
        size(page);
        break;
    case MOVE:
        move(page);
        break;
    case POINT_LIST:
    case POINT_ADD:
    case POINT_REPLACE:
    case POINT_DELETE:
        outline_points(page, id);
        return; // the point list keeps the capacitor-discharge controls as the refresh left them
    case BY_FORCE:
    case BY_VELOCITY:
    case SHUNT_OR_FREE:
    case GAP_TOOL:
    case FIX_Y:
    case FIX_X:
    case WATER:
    case AIR:
        roles(page, id);
        break;
    case FLOW:
    case WATER_TEMP:
        cooling_value(page, id);
        return;
    case PROFILE_LIST:
    case PROFILE_ADD:
    case PROFILE_REPLACE:
    case PROFILE_DELETE:
        profile_points(page, id);
        break;
    case UNIT_KN:
    case UNIT_POUNDS:
        if (!convert_force_unit(id == UNIT_KN ? 1 : 2)) return;
        refresh_and_redraw(page);
        break;
    case VEL_MAX:
    case ACC_MAX: {
        double v = 0.0;
        if (read_real(page.text(id), v)) mm().MACHINE_LIMITS(id == VEL_MAX ? 1 : 2) = round_decimals(v, 3);
        return;
    }
    default:
        if (!schedule_control(page, id)) return;
    }
    capacitor_ending(page);
}
