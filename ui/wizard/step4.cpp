// Wizard step 4: the upper and the lower electrode, their materials and cooling, and the shunt of the
// outer sheets. Every change places the chosen electrodes on the stack and draws the model beside
// the step.
#include "equipment/equipment_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "platform/records/paths.h"
#include "ui/wizard/electrode_placement.h"
#include "ui/wizard/material_lists.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/view_state.h"
#include "workspace/material_list.h"
#include "workspace/sheet_stack.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kv {
namespace {

using dialogs::Dialog;

// The controls of one electrode.
struct ElectrodeControls {
    int side; // 1 upper, 2 lower: the row of ELECTRODE_COOLING and COOLING_CHANNEL_COUNTS
    int form, bar, flip, category, material, air, water, flow, temperature;
};
constexpr ElectrodeControls upper_controls{1, 1311, 1504, 1585, 1366, 1248, 1781, 1729, 1470, 1471};
constexpr ElectrodeControls lower_controls{2, 1552, 1581, 1586, 1558, 1541, 1782, 1730, 1472, 1473};
constexpr int SHUNT = 1762;

// What the step keeps between events: the forms the next placement puts in, the material categories.
struct State {
    int form[3] = {0, 0, 0}; // by side
    int category[3] = {0, 0, 0};
};
State state;

WeldTaskInput& input() {
    return WELD_TASK_INPUT;
}
int entries() {
    return std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY);
}
bool valid_form(int form) {
    return form >= 1 && form <= entries();
}
int& cooling_switch(int side) {
    return side == 1 ? input().STACK_OPTIONS.cooling_upper : input().STACK_OPTIONS.cooling_lower;
}
int& material_of(int side) {
    return input().ELECTRODE_PAIR(side);
}

// The form list and its bar on form `form` (no selection for a form outside the database).
void show_form(Dialog& d, const ElectrodeControls& c, int form) {
    const int shown = valid_form(form) ? form : 0;
    d.set_selection(c.form, shown);
    d.set_range(c.bar, 1, entries() + 9);
    if (shown > 0) d.set_position(c.bar, shown);
}

// Ticks the box of a channel's medium. A layout without the air box shows every cooled electrode in
// its water box, so the air channel keeps its cooling when the dialog is German.
void tick_medium(Dialog& d, const ElectrodeControls& c, int medium) {
    const bool air = medium == COOLING_AIR && d.has_control(c.air);
    d.set_checked(c.water, !air);
    d.set_checked(c.air, air);
}

// A new form picked: its channels decide the boxes (the medium from the database).
void form_picked(Dialog& d, const ElectrodeControls& c, int form) {
    CURRENT_ELECTRODE = form;
    if (valid_form(form)) d.set_position(c.bar, form);
    if (form == state.form[c.side] || !valid_form(form)) return;
    const ShapeEntry& e = ELECTRODE_DB.entry(form);
    for (int o = 1; o <= std::clamp(e.object_count, 0, SHAPE_OBJECT_CAPACITY); ++o)
        if (e.cooling(o) == COOLING_WATER || e.cooling(o) == COOLING_AIR) {
            cooling_switch(c.side) = 1;
            tick_medium(d, c, e.cooling(o));
        }
    if (cooling_switch(c.side) == 0) {
        d.set_checked(c.water, false);
        d.set_checked(c.air, false);
    }
    state.form[c.side] = form;
}

void show_cooling(Dialog& d, const ElectrodeControls& c) {
    const bool on = cooling_switch(c.side) == 1;
    d.set_enabled(c.water, on);
    d.set_enabled(c.air, on);
    if (on && valid_form(state.form[c.side])) {
        const ShapeEntry& e = ELECTRODE_DB.entry(state.form[c.side]);
        for (int o = 1; o <= std::clamp(e.object_count, 0, SHAPE_OBJECT_CAPACITY); ++o)
            if (e.cooling(o) == COOLING_WATER || e.cooling(o) == COOLING_AIR) tick_medium(d, c, e.cooling(o));
    } else if (!on) {
        d.set_checked(c.water, false);
        d.set_checked(c.air, false);
    }
    const bool channels = COOLING_CHANNEL_COUNTS(c.side) > 0;
    d.set_enabled(c.flow, channels);
    d.set_enabled(c.temperature, channels);
    d.set_text(c.flow, channels ? wizard::fixed_text(input().ELECTRODE_COOLING(c.side, 1), 10, 3) : "");
    d.set_text(c.temperature,
               channels ? wizard::fixed_text(input().ELECTRODE_COOLING(c.side, 2), 10, 3) : "");
}

const ElectrodeControls* controls_of(int id) {
    for (const ElectrodeControls* c : {&upper_controls, &lower_controls})
        if (id == c->form || id == c->bar || id == c->category || id == c->material || id == c->flow ||
            id == c->temperature)
            return c;
    return nullptr;
}

// The switches every event reads back from the boxes before the refresh.
void common_tail(Dialog& d) {
    WeldTaskInput& w = input();
    w.STACK_OPTIONS.shunt = d.checked(SHUNT) ? 1 : 0;
    w.ELECTRODE_PAIR(5) = d.checked(upper_controls.flip) ? 1 : 0;
    w.ELECTRODE_PAIR(6) = d.checked(lower_controls.flip) ? 1 : 0;
    for (const ElectrodeControls* c : {&upper_controls, &lower_controls})
        cooling_switch(c->side) = d.checked(c->water) || d.checked(c->air) ? 1 : 0;
    FILL_WIZARD_STEP4(d);
}

// Handles an event of one electrode's controls; false when it ends without the tail.
bool electrode_event(Dialog& d, const ElectrodeControls& c, int id) {
    double v = 0.0;
    if (id == c.form) {
        form_picked(d, c, d.selection(c.form));
    } else if (id == c.bar) {
        d.set_selection(c.form, d.position(c.bar));
        form_picked(d, c, d.position(c.bar));
    } else if (id == c.category) {
        state.category[c.side] = d.selection(c.category);
        material_of(c.side) = wizard::category_material(state.category[c.side], 1);
    } else if (id == c.material) {
        material_of(c.side) = wizard::category_material(state.category[c.side], d.selection(c.material));
    } else if (id == c.flow || id == c.temperature) {
        if (wizard::read_field(d, id, v))
            input().ELECTRODE_COOLING(c.side, id == c.flow ? 1 : 2) = round_decimals(v, 3);
        return false; // the channel tools take it at the next refresh
    }
    return true;
}

} // namespace
} // namespace kv

void FILL_WIZARD_STEP4(kv::dialogs::Dialog& d) {
    using namespace kv;
    COPY_DB_MATERIALS();
    for (const ElectrodeControls* c : {&upper_controls, &lower_controls})
        state.category[c->side] = wizard::show_material(d, c->category, c->material, material_of(c->side));
    if (!wizard::place_electrodes(state.form[1], state.form[2])) {
        // A form outside the database, or a choice that does not fit: the forms of the model stay.
        state.form[1] = input().ELECTRODE_PAIR(3);
        state.form[2] = input().ELECTRODE_PAIR(4);
        show_form(d, upper_controls, state.form[1]);
        show_form(d, lower_controls, state.form[2]);
    }
    for (const ElectrodeControls* c : {&upper_controls, &lower_controls}) {
        show_cooling(d, *c);
        d.set_checked(c->flip, input().ELECTRODE_PAIR(c->side == 1 ? 5 : 6) == 1);
    }
    d.set_checked(SHUNT, input().STACK_OPTIONS.shunt == 1);
    wizard::draw_model(0);
}

void WIZARD_STEP4_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    if (const ElectrodeControls* c = controls_of(id)) {
        if (electrode_event(d, *c, id)) common_tail(d);
        return;
    }
    switch (id) {
    case WIZ_SAVE:
        wizard::save_shown();
        return;
    case WIZ_NEXT:
        // The model takes the dialog's state before it is written: the file's channel tools carry the
        // cooling values shown.
        wizard::next_pause();
        common_tail(d);
        wizard::save_shown();
        d.close(WIZARD_NEXT);
        return;
    case WIZ_BACK:
        d.close(WIZARD_BACK);
        break;
    case WIZ_CANCEL:
        // The model is what the data file holds: no refresh places the cancelled choice into it.
        wizard::reload_data_file();
        WIZARD_STEP = WIZARD_NO_STEP;
        d.close(WIZARD_CANCEL);
        return;
    default:
        break;
    }
    common_tail(d);
}

void RUN_WIZARD_STEP4(int& code) {
    using namespace kv;
    code = wizard::run_wizard_step(4, [](dialogs::Dialog& d) {
        WORKSPACE_PAGE = 1;
        DISPLAY_MODE = 0;
        wizard_host().set_drawing_area(1);
        std::vector<std::string> names;
        for (int e = 1; e <= entries(); ++e)
            names.emplace_back(trim_blanks(ELECTRODE_DB.entry(e).name));
        state = {};
        for (const ElectrodeControls* c : {&lower_controls, &upper_controls}) {
            state.form[c->side] = input().ELECTRODE_PAIR(c->side == 1 ? 3 : 4);
            CURRENT_ELECTRODE = state.form[c->side];
            d.set_items(c->form, names);
            show_form(d, *c, state.form[c->side]);
        }
        FILL_WIZARD_STEP4(d);
        wizard::register_all(d, WIZARD_STEP4_CB);
    });
}
