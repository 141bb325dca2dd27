// The weld-current optimisation set-up: a growth curve over a current series, or the search of the
// current that gives a target nugget size, with the active pulses and the range of a good nugget.
#include "model/weld_task_model.h"
#include "planning/dialog_fields.h"
#include "planning/procedure_dialogs.h"
#include "planning/procedure_setup.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "words/view_state.h"

namespace kv {
namespace {

using dialogs::Dialog;

constexpr int GROWTH = 1;
constexpr int TARGET = 2;

// What Cancel puts back. The step is kept with the count it belongs to, so that a restored range
// still matches its count.
struct Kept {
    int32_t procedure = GROWTH, first = 1, last = 1, target_kind = 1;
    ProcedureRange current;
    double target = 0.0, second_target = 0.0;
};
Kept kept;

auto& params() {
    return SIM_CONTROL.PROCEDURE_PARAMETERS;
}
int pulse_limit() {
    return MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT);
}
Selection selection() {
    return pulse_selection(SIM_CONTROL, RANGE_CURRENT);
}

void keep() {
    auto& p = params();
    const Selection s = selection();
    kept = {p.words(1), s.first, s.last, p.words(2), p.current, p.verification_size, p.verification_value};
}

void restore() {
    auto& p = params();
    const Selection s = selection();
    p.words(1) = kept.procedure;
    s.first = kept.first;
    s.last = kept.last;
    p.words(2) = kept.target_kind;
    p.current = kept.current;
    p.verification_size = kept.target;
    p.verification_value = kept.second_target;
}

constexpr SelectionFields FIELDS = {CURRENT_FIRST, CURRENT_LAST, CURRENT_REFERENCE};

// A typed current step; a series of more than 100 values is cut to 100 at once.
void enter_current_step(Dialog& d) {
    double v = 0.0;
    if (!read_field(d, CURRENT_STEP, v)) return;
    ProcedureRange& r = params().current;
    const ProcedureRange before = r;
    enter_step(r, round_decimals(v, 3));
    if (r.count <= RANGE_POINT_LIMIT) return;
    r.step = (before.end - before.start) / RANGE_POINT_LIMIT;
    r.count = RANGE_POINT_LIMIT;
    d.set_text(CURRENT_STEP, shown_real(r.step, 10, 3));
}

void enter_real(Dialog& d, int id) {
    double v = 0.0;
    if (!read_field(d, id, v)) return;
    auto& p = params();
    double* stored = nullptr;
    switch (id) {
    case CURRENT_MIN:
        stored = &p.current.start;
        break;
    case CURRENT_MAX:
        stored = &p.current.end;
        break;
    case TARGET_VALUE:
        stored = &p.verification_size;
        break;
    case NUGGET_MIN:
        stored = &p.nugget_min_diameter;
        break;
    case NUGGET_MAX:
        stored = &p.nugget_max_diameter;
        break;
    default:
        stored = &p.nugget_min_height;
        break;
    }
    *stored = round_decimals(v, 3);
}

const char* target_label(int criterion) {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    if (criterion == 2)
        return german ? "Schweißstromoptimierung zur Erzeugung des Eindringtiefe:"
                      : "Optimization of weld current to get nugget height:";
    return german ? "Schweißstromoptimierung zur Erzeugung des Schweißlinsendurchmessers:"
                  : "Optimization of weld current to get nugget diameter:";
}

int layout() {
    return layout_by_language(DLG_CURRENT_OPTIMIZATION, DLG_CURRENT_OPTIMIZATION_NEW,
                              DLG_CURRENT_OPTIMIZATION_GERMAN, DLG_CURRENT_OPTIMIZATION_GERMAN_NEW);
}

} // namespace
} // namespace kv

void OPEN_CURRENT_OPTIMIZATION() {
    using namespace kv;
    auto d = dialogs::load_dialog(layout());
    if (!d) return;
    keep();
    const int criterion = SIM_CONTROL.NUGGET_TARGET.measure;
    d->set_text(TARGET_SIZE, target_label(criterion));
    d->set_text(NUGGET_LABEL, nugget_range_label(criterion));
    apply_target_default(SIM_CONTROL, criterion);
    apply_opening_nugget_defaults();
    FILL_CURRENT_OPTIMIZATION(*d);
    for (int id : {int{CURRENT_FIRST}, int{CURRENT_LAST}, int{CURRENT_REFERENCE}, int{QUICK_PROFILE},
                   int{GROWTH_CURVE}, int{TARGET_SIZE}, int{CURRENT_MIN}, int{CURRENT_MAX}, int{CURRENT_STEP},
                   int{SKIP_AFTER_SPLASH}, int{TARGET_VALUE}, int{NUGGET_MIN}, int{NUGGET_MAX},
                   int{NUGGET_THIRD}, dialogs::kOkCommand, dialogs::kCancelCommand})
        d->set_callback(id, CURRENT_OPTIMIZATION_CB);
    d->run_modal();
}

void FILL_CURRENT_OPTIMIZATION(kv::dialogs::Dialog& d) {
    using namespace kv;
    auto& p = params();
    p.words(2) = 1;
    const Selection s = selection();
    normalise_selection(s, pulse_limit());
    show_selection(d, FIELDS, s);
    d.set_checked(QUICK_PROFILE, WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE == 1);
    const bool growth = p.words(1) != TARGET;
    d.set_checked(growth ? GROWTH_CURVE : TARGET_SIZE, true);
    for (int id : {int{CURRENT_MIN}, int{CURRENT_MAX}, int{CURRENT_STEP}, int{SKIP_AFTER_SPLASH}})
        d.set_enabled(id, growth);
    d.set_enabled(TARGET_VALUE, !growth);
    if (growth) {
        spread_series(p.current);
        d.set_text(CURRENT_MIN, shown_real(p.current.start, 12, 3));
        d.set_text(CURRENT_MAX, shown_real(p.current.end, 12, 3));
        d.set_text(CURRENT_STEP, shown_real(p.current.step, 12, 3));
        d.set_text(TARGET_VALUE, "");
        d.set_checked(SKIP_AFTER_SPLASH, p.words(3) == 1);
    } else {
        // The series and the skip switch stay as they are; only the fields give way to the target.
        for (int id : {int{CURRENT_MIN}, int{CURRENT_MAX}, int{CURRENT_STEP}})
            d.set_text(id, "");
        d.set_checked(SKIP_AFTER_SPLASH, false);
        d.set_text(TARGET_VALUE, shown_real(p.verification_size, 12, 3));
    }
    show_nugget_range(d);
}

void CURRENT_OPTIMIZATION_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    auto& p = params();
    switch (id) {
    case CURRENT_FIRST:
    case CURRENT_LAST:
    case CURRENT_REFERENCE:
        enter_selection(d, FIELDS, selection(), id, selection().last, pulse_limit());
        return;
    case QUICK_PROFILE:
        WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE = d.checked(QUICK_PROFILE) ? 1 : 0;
        FILL_CURRENT_OPTIMIZATION(d);
        return;
    case GROWTH_CURVE:
    case TARGET_SIZE:
        p.words(1) = id == TARGET_SIZE ? TARGET : GROWTH;
        FILL_CURRENT_OPTIMIZATION(d);
        return;
    case CURRENT_STEP:
        enter_current_step(d);
        return;
    case SKIP_AFTER_SPLASH:
        p.words(3) = d.checked(SKIP_AFTER_SPLASH) ? 1 : 0;
        return;
    case dialogs::kOkCommand:
        FILL_CURRENT_OPTIMIZATION(d);
        close_series(p.current);
        d.close(1);
        return;
    case dialogs::kCancelCommand:
        restore();
        d.close(2);
        return;
    default:
        if (!enter_nugget(d, id)) enter_real(d, id);
    }
}
