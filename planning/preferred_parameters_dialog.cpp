#include "planning/preferred_parameters_dialog.h"

#include "equipment/equipment_db.h"
#include "model/machine_forces.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "planning/dialog_fields.h"
#include "planning/procedure_setup.h"
#include "planning/start_schedule.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>

namespace kv {
namespace {

using dialogs::Dialog;

constexpr double TINY = 1e-6;
constexpr SelectionFields FIELDS = {PREF_FROM, PREF_TO, PREF_REFERENCE};

// What Cancel puts back, with the force unit the preferred force was kept in.
struct Kept {
    int32_t spare = 0, pulses = 0;
    double time = 0.0, force = 0.0;
    int unit = FORCE_UNIT_KN;
};
Kept kept;
bool asking_force = false;

auto& choice() {
    return WELD_TASK_INPUT.WELD_CURRENT_CHOICE;
}
int32_t& settings(int word) {
    return MACHINE_MODEL.MACHINE_SETTINGS(word);
}
double frequency() {
    return MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
}
bool capacitor_discharge() {
    return MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}
int model_pulses() {
    return std::clamp(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), 0, PULSE_CAPACITY);
}
Selection selection() {
    return pulse_selection(SIM_CONTROL, RANGE_CURRENT);
}
// Times in ms unless the unit is cycles with a frequency (never for a capacitor discharge).
bool in_ms() {
    return settings(MS_TIME_UNIT) == 1 || frequency() < TINY || capacitor_discharge();
}

// The duration of the reference pulse, the weld time the quick-test profile gives one pulse.
double reference_pulse_time() {
    const int j = std::clamp(selection().reference, 1, PULSE_CAPACITY);
    const WeldPulses& p = MACHINE_MODEL.WELD_PULSES;
    return p.up_slope(j) + p.weld(j) + p.down_slope(j);
}

void show_time(Dialog& d) {
    const double t = choice().PREFERRED_PULSE_TIME;
    const bool ms = settings(MS_TIME_UNIT) == 1 || frequency() < TINY;
    d.set_text(PREF_TIME, shown_real(ms ? t : t / (1000.0 / frequency()), 10, 3));
    d.set_text(PREF_TIME_UNIT, ms ? "(ms)" : LANGUAGE == LANGUAGE_GERMAN ? "(Zyklen)" : "(cycles)");
}

void enter_force(Dialog& d) {
    if (asking_force) return;
    double v = 0.0;
    if (!read_field(d, PREF_FORCE, v)) return;
    v = round_decimals(v, 4);
    asking_force = true;
    const bool taken = confirm_high_force(v, settings(MS_FORCE_UNIT), HIGH_FORCE_CONFIRMED);
    asking_force = false;
    // Refused: the field shows the preferred force that is kept.
    if (!taken) return (void)d.set_text(PREF_FORCE, shown_real(choice().PREFERRED_FORCE, 10, 4));
    choice().PREFERRED_FORCE = v;
}

void enter_pulse_count(Dialog& d) {
    int n = 0;
    if (!read_field(d, PREF_PULSES, n)) return;
    auto& c = choice();
    const bool grew = n > c.PREFERRED_PULSE_COUNT;
    c.PREFERRED_PULSE_COUNT = std::clamp(n, 0, PULSE_CAPACITY);
    const int top = std::max(c.PREFERRED_PULSE_COUNT, 1);
    const Selection s = selection();
    s.first = std::min(std::max(s.first, 1), top);
    if (grew) s.last = top;
    s.last = std::min(std::max(s.last, 1), top);
    s.reference = std::min(std::max(s.reference, s.first), s.last);
    FILL_WSS_PREFERENCES(d);
}

void enter_time(Dialog& d) {
    double v = 0.0;
    if (!read_field(d, PREF_TIME, v)) return;
    v = round_decimals(v, 3);
    auto& c = choice();
    const double before = c.PREFERRED_PULSE_TIME;
    c.PREFERRED_PULSE_TIME = in_ms() ? v : v * 1000.0 / frequency();
    if (c.PREFERRED_PULSE_TIME > TINY && c.PREFERRED_PULSE_COUNT <= 0) {
        c.PREFERRED_PULSE_COUNT = 1;
        d.set_text(PREF_PULSES, shown_int(1));
    }
    if (c.PREFERRED_PULSE_TIME < -TINY || (before < -TINY && c.PREFERRED_PULSE_TIME > before))
        FILL_WSS_PREFERENCES(d);
}

void change_force_unit(Dialog& d, int unit) {
    if (convert_force_unit(unit)) d.set_text(PREF_FORCE, shown_real(choice().PREFERRED_FORCE, 10, 4));
    FILL_WSS_PREFERENCES(d);
}

void restore() {
    auto& c = choice();
    c.PLANNING_SPARE_WORD = kept.spare;
    c.PREFERRED_PULSE_COUNT = kept.pulses;
    c.PREFERRED_PULSE_TIME = kept.time;
    // The units stay as changed: the force kept is given in the unit now in force.
    double f = kept.force;
    const int unit = settings(MS_FORCE_UNIT);
    if (kept.unit == FORCE_UNIT_KN && unit == FORCE_UNIT_POUND) f /= FORCE_KN_PER_POUND;
    if (kept.unit == FORCE_UNIT_POUND && unit == FORCE_UNIT_KN) f *= FORCE_KN_PER_POUND;
    c.PREFERRED_FORCE = f;
}

} // namespace
} // namespace kv

void OPEN_WSS_PREFERENCES() {
    using namespace kv;
    auto d =
        dialogs::load_dialog(layout_by_language(DLG_WSS_PREFERENCES, DLG_WSS_PREFERENCES_NEW,
                                                DLG_WSS_PREFERENCES_GERMAN, DLG_WSS_PREFERENCES_GERMAN_NEW));
    if (!d) return;
    const auto& c = choice();
    kept = {c.PLANNING_SPARE_WORD, c.PREFERRED_PULSE_COUNT, c.PREFERRED_PULSE_TIME, c.PREFERRED_FORCE,
            settings(MS_FORCE_UNIT)};
    asking_force = false;
    FILL_WSS_PREFERENCES(*d);
    for (int id : {int{PREF_LIMIT}, int{PREF_FORCE}, int{PREF_KN}, int{PREF_POUNDS}, int{PREF_QUICK},
                   int{PREF_PULSES}, int{PREF_FROM}, int{PREF_TO}, int{PREF_REFERENCE}, int{PREF_TIME},
                   int{PREF_MS}, int{PREF_CYCLES}, dialogs::kOkCommand, dialogs::kCancelCommand})
        d->set_callback(id, WSS_PREFERENCES_CB);
    d->run_modal();
}

void FILL_WSS_PREFERENCES(kv::dialogs::Dialog& d) {
    using namespace kv;
    auto& c = choice();
    d.set_checked(PREF_LIMIT, c.LIMIT_TO_MACHINE_FORCE == 1);
    d.set_checked(PREF_QUICK, c.USE_QUICK_PROFILE == 1);
    const bool pounds = settings(MS_FORCE_UNIT) == FORCE_UNIT_POUND;
    d.set_checked(pounds ? PREF_POUNDS : PREF_KN, true);
    d.set_text(PREF_FORCE_UNIT, pounds ? "(pounds)" : "(kN)");
    d.set_text(PREF_FORCE, shown_real(c.PREFERRED_FORCE, 10, 4));
    d.set_text(PREF_FMAX_UNIT, pounds ? "(pounds)" : "(kN)");
    d.set_text(PREF_FMAX, shown_real(machine_force_limit(), 10, 1));
    const bool no_cycles = frequency() < TINY || capacitor_discharge();
    if (no_cycles) settings(MS_TIME_UNIT) = 1;
    d.set_enabled(PREF_CYCLES, !no_cycles);
    d.set_checked(settings(MS_TIME_UNIT) == 1 || frequency() < TINY ? PREF_MS : PREF_CYCLES, true);
    const bool quick = c.USE_QUICK_PROFILE == 1;
    d.set_enabled(PREF_PULSES, !quick);
    d.set_enabled(PREF_TIME, !quick);
    if (quick) {
        c.PREFERRED_PULSE_COUNT = model_pulses();
        c.PREFERRED_PULSE_TIME = reference_pulse_time();
    } else if (c.PREFERRED_PULSE_TIME > TINY && c.PREFERRED_PULSE_COUNT <= 0) {
        c.PREFERRED_PULSE_COUNT = 1;
    }
    d.set_text(PREF_PULSES, shown_int(c.PREFERRED_PULSE_COUNT));
    const bool selecting = c.PREFERRED_PULSE_COUNT > 0;
    for (int id : {int{PREF_FROM}, int{PREF_TO}, int{PREF_REFERENCE}}) {
        d.set_enabled(id, selecting);
        if (!selecting) d.set_text(id, "");
    }
    if (selecting) {
        normalise_selection(selection(), c.PREFERRED_PULSE_COUNT);
        show_selection(d, FIELDS, selection());
    }
    show_time(d);
    d.set_text(PREF_THICKNESS, shown_real(GOVERNING_THICKNESS, 10, 3));
    SUGGEST_WELD_SCHEDULE();
}

void WSS_PREFERENCES_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    auto& c = choice();
    switch (id) {
    case PREF_LIMIT:
        c.LIMIT_TO_MACHINE_FORCE = d.checked(PREF_LIMIT) ? 1 : 0;
        settings(MS_LIMIT_TO_MACHINE) = c.LIMIT_TO_MACHINE_FORCE;
        FILL_WSS_PREFERENCES(d);
        return;
    case PREF_QUICK:
        c.USE_QUICK_PROFILE = d.checked(PREF_QUICK) ? 1 : 0;
        if (c.USE_QUICK_PROFILE == 1) {
            const Selection s = selection();
            s.first = 1;
            s.last = std::max(model_pulses(), 1);
            s.reference = 1;
        }
        FILL_WSS_PREFERENCES(d);
        return;
    case PREF_FORCE:
        return enter_force(d);
    case PREF_POUNDS:
        return change_force_unit(d, FORCE_UNIT_POUND);
    case PREF_KN:
        return change_force_unit(d, FORCE_UNIT_KN);
    case PREF_PULSES:
        return enter_pulse_count(d);
    case PREF_FROM:
    case PREF_TO:
    case PREF_REFERENCE: {
        const Selection s = selection();
        enter_selection(d, FIELDS, s, id, s.last, std::max(c.PREFERRED_PULSE_COUNT, 1));
        if (c.USE_QUICK_PROFILE == 1) {
            c.PREFERRED_PULSE_TIME = reference_pulse_time();
            show_time(d);
        }
        return;
    }
    case PREF_TIME:
        return enter_time(d);
    case PREF_MS:
    case PREF_CYCLES:
        settings(MS_TIME_UNIT) = id == PREF_MS ? 1 : 2;
        FILL_WSS_PREFERENCES(d);
        return;
    case dialogs::kOkCommand:
        FILL_WSS_PREFERENCES(d);
        d.close(1);
        return;
    case dialogs::kCancelCommand:
        restore();
        d.close(2);
        return;
    default:
        return;
    }
}
