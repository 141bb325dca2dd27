// The weldability lobe set-up: the current series of the active pulses with either the weld-time
// series of the active pulses or the force series of the active force steps, the skip after two
// splash welds and the range of a good nugget.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "planning/dialog_fields.h"
#include "planning/procedure_dialogs.h"
#include "planning/procedure_setup.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <cmath>
#include <memory>

namespace kv {
namespace {

using dialogs::Dialog;

constexpr double TINY = 1e-6;

// What Cancel puts back: every value of the dialog except the skip switch.
struct Kept {
    ProcedureRange current, weld_time, force, second;
    int32_t second_word = 1;
    Array2<int32_t, 3, 3> selections{"lobe selections"};
    double nugget_min = 0.0, nugget_max = 0.0, nugget_third = 0.0;
};

struct State {
    Kept kept;
    // A question is open for the field: its further change events are not served.
    bool asking[6] = {};
};
State state;

auto& params() {
    return SIM_CONTROL.PROCEDURE_PARAMETERS;
}
int pulse_limit() {
    return MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT);
}
int step_limit() {
    return WELD_TASK_INPUT.FORCE_STEP_COUNT(1);
}
bool capacitor_discharge() {
    return MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}
int force_unit() {
    return MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT);
}
// Times are shown in cycles when the machine's unit says so and there is a frequency.
bool in_cycles() {
    return MACHINE_MODEL.MACHINE_SETTINGS(MS_TIME_UNIT) != 1 &&
           MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY) >= TINY;
}
double cycle_ms() {
    return 1000.0 / MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
}
double time_shown(double ms) {
    return in_cycles() ? ms / cycle_ms() : ms;
}
double time_stored(double shown) {
    return in_cycles() ? shown * cycle_ms() : shown;
}

bool& asking(int id) {
    const int ids[6] = {CURRENT_MIN, CURRENT_MAX, CURRENT_STEP, FORCE_MIN, FORCE_MAX, FORCE_STEP};
    for (int i = 0; i < 6; ++i)
        if (ids[i] == id) return state.asking[i];
    static bool unguarded = false;
    unguarded = false;
    return unguarded;
}

// One row of the dialog: the pulses (or steps) it acts on and the series it runs.
struct Row {
    PulseRangeKind kind;
    int first, last, reference, min, max, step;
    ProcedureRange& range() const {
        auto& p = params();
        return kind == RANGE_CURRENT ? p.current : kind == RANGE_WELD_TIME ? p.weld_time : p.force;
    }
    int limit() const { return kind == RANGE_FORCE ? step_limit() : pulse_limit(); }
    Selection selection() const { return pulse_selection(SIM_CONTROL, kind); }
    SelectionFields fields() const { return {first, last, reference}; }
};
const Row rows[3] = {
    {RANGE_CURRENT, CURRENT_FIRST, CURRENT_LAST, CURRENT_REFERENCE, CURRENT_MIN, CURRENT_MAX, CURRENT_STEP},
    {RANGE_WELD_TIME, TIME_FIRST, TIME_LAST, TIME_REFERENCE, TIME_MIN, TIME_MAX, TIME_STEP},
    {RANGE_FORCE, FORCE_FIRST, FORCE_LAST, FORCE_REFERENCE, FORCE_MIN, FORCE_MAX, FORCE_STEP},
};
const Row* row_of(int id) {
    for (const Row& r : rows)
        if (id == r.first || id == r.last || id == r.reference || id == r.min || id == r.max || id == r.step)
            return &r;
    return nullptr;
}

void show_row(Dialog& d, const Row& r, bool on) {
    for (int id : {r.first, r.last, r.reference, r.min, r.max, r.step}) {
        d.set_enabled(id, on);
        if (!on) d.set_text(id, "");
    }
    if (!on) return;
    normalise_selection(r.selection(), r.limit());
    show_selection(d, r.fields(), r.selection());
    ProcedureRange& range = r.range();
    normalise_series(range);
    const bool times = r.kind == RANGE_WELD_TIME;
    d.set_text(r.min, shown_real(times ? time_shown(range.start) : range.start, 12, 3));
    d.set_text(r.max, shown_real(times ? time_shown(range.end) : range.end, 12, 3));
    d.set_text(r.step, shown_real(times ? time_shown(range.step) : range.step, 12, 3));
}

bool by_force() {
    return params().second_word == 2;
}

// The second range of the model mirrors the range chosen as second variable.
void mirror_second() {
    auto& p = params();
    p.second = by_force() ? p.force : p.weld_time;
}

void keep() {
    auto& p = params();
    Kept& k = state.kept;
    k.current = p.current;
    k.weld_time = p.weld_time;
    k.force = p.force;
    k.second = p.second;
    k.second_word = p.second_word;
    k.selections = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    k.nugget_min = p.nugget_min_diameter;
    k.nugget_max = p.nugget_max_diameter;
    k.nugget_third = p.nugget_min_height;
}

void restore() {
    auto& p = params();
    const Kept& k = state.kept;
    p.current = k.current;
    p.weld_time = k.weld_time;
    p.force = k.force;
    p.second = k.second;
    p.second_word = k.second_word;
    SIM_CONTROL.PROCEDURE_PULSE_RANGES = k.selections;
    p.nugget_min_diameter = k.nugget_min;
    p.nugget_max_diameter = k.nugget_max;
    p.nugget_min_height = k.nugget_third;
}

// The question a high value asks, by the row; false when the value is not taken.
bool confirmed(const Row& r, int id, double v) {
    bool& open = asking(id);
    open = true;
    const bool taken = r.kind == RANGE_CURRENT
                           ? confirm_high_current(v, capacitor_discharge(), HIGH_CURRENT_CONFIRMED)
                           : confirm_high_force(v, force_unit(), HIGH_FORCE_CONFIRMED);
    open = false;
    return taken;
}

void enter_value(Dialog& d, const Row& r, int id) {
    if (asking(id)) return;
    double v = 0.0;
    if (!read_field(d, id, v)) return;
    ProcedureRange& range = r.range();
    const bool is_step = id == r.step;
    if (is_step && std::fabs(v) < TINY) return;
    v = round_decimals(v, 3);
    if (r.kind == RANGE_WELD_TIME) v = time_stored(v);
    double& stored = is_step ? range.step : id == r.min ? range.start : range.end;
    if (r.kind != RANGE_WELD_TIME && !confirmed(r, id, v)) {
        d.set_text(id, shown_real(stored, 10, 3));
        return;
    }
    if (is_step) {
        enter_step(range, v);
    } else if (r.kind != RANGE_CURRENT && v < 0.0) {
        stored = 0.0;
        d.set_text(id, "0");
    } else {
        stored = v;
    }
    if (r.kind != RANGE_CURRENT) mirror_second();
}

int layout() {
    return layout_by_language(DLG_LOBE_PARAMETERS, DLG_LOBE_PARAMETERS_NEW, DLG_LOBE_PARAMETERS_GERMAN,
                              DLG_LOBE_PARAMETERS_GERMAN_NEW);
}

} // namespace

} // namespace kv

void OPEN_LOBE_PARAMETERS() {
    using namespace kv;
    auto d = dialogs::load_dialog(layout());
    if (!d) return;
    keep();
    for (bool& a : state.asking)
        a = false;
    d->set_text(NUGGET_LABEL, nugget_range_label(SIM_CONTROL.NUGGET_TARGET.measure));
    apply_opening_nugget_defaults();
    FILL_LOBE_PARAMETERS(*d);
    for (const Row& r : rows)
        for (int id : {r.first, r.last, r.reference, r.min, r.max, r.step})
            d->set_callback(id, LOBE_PARAMETERS_CB);
    for (int id : {int{SKIP_AFTER_SPLASH}, int{BY_WELD_TIME}, int{BY_FORCE}, int{NUGGET_MIN}, int{NUGGET_MAX},
                   int{NUGGET_THIRD}, dialogs::kOkCommand, dialogs::kCancelCommand})
        d->set_callback(id, LOBE_PARAMETERS_CB);
    d->run_modal();
}

void FILL_LOBE_PARAMETERS(kv::dialogs::Dialog& d) {
    using namespace kv;
    auto& p = params();
    const bool force = by_force();
    show_row(d, rows[0], true);
    show_row(d, rows[1], !force);
    show_row(d, rows[2], force);
    mirror_second();
    d.set_checked(SKIP_AFTER_SPLASH, p.words(3) == 1);
    d.set_checked(force ? BY_FORCE : BY_WELD_TIME, true);
    if (!force)
        d.set_text(TIME_UNIT, !in_cycles() ? "(ms)" : LANGUAGE == LANGUAGE_GERMAN ? "(Zyklen)" : "(cycle)");
    else
        d.set_text(FORCE_UNIT_LABEL, force_unit() == FORCE_UNIT_POUND ? "(pound)" : "(kN)");
    show_nugget_range(d);
}

void LOBE_PARAMETERS_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    auto& p = params();
    switch (id) {
    case SKIP_AFTER_SPLASH:
        p.words(3) = d.checked(SKIP_AFTER_SPLASH) ? 1 : 0;
        return;
    case BY_WELD_TIME:
    case BY_FORCE:
        p.second_word = id == BY_FORCE ? 2 : 1;
        FILL_LOBE_PARAMETERS(d);
        return;
    case dialogs::kOkCommand:
        FILL_LOBE_PARAMETERS(d);
        close_series(p.current);
        close_series(by_force() ? p.force : p.weld_time);
        mirror_second();
        d.close(1);
        return;
    case dialogs::kCancelCommand:
        restore();
        d.close(2);
        return;
    default:
        break;
    }
    if (enter_nugget(d, id)) return;
    const Row* r = row_of(id);
    if (!r) return;
    if (id == r->first || id == r->last || id == r->reference)
        enter_selection(d, r->fields(), r->selection(), id, r->limit(), r->limit());
    else
        enter_value(d, *r, id);
}
