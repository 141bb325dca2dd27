#include "ui/materials/stress_strain_dialog.h"

#include "materials/tools/stress_strain.h"

namespace kv {

using dialogs::Dialog;

namespace {

void show_results(Dialog& d) {
    StressStrainValues& v = STRESS_STRAIN_VALUES;
    v.fit = d.checked(SS_FIT) ? 1 : 0;
    const StressStrainResult r = compute_stress_strain(v);
    d.set_text(SS_CONSTANT, stress_strain_text(r.c));
    d.set_text(SS_SECOND, stress_strain_text(r.second));
    d.set_text(SS_SECOND_LABEL, r.pre_strain ? "Pre-strain (B):" : "Hardening rate (n):");
}

bool read_input(Dialog& d, int id) {
    StressStrainValues& v = STRESS_STRAIN_VALUES;
    switch (id) {
    case SS_YIELD:
        return read_stress_strain_input(v, StressStrainInput::Yield, d.text(id));
    case SS_TENSILE:
        return read_stress_strain_input(v, StressStrainInput::Tensile, d.text(id));
    case SS_ELONGATION:
        return read_stress_strain_input(v, StressStrainInput::Elongation, d.text(id));
    case SS_GIVEN_EXPONENT:
        return read_stress_strain_input(v, StressStrainInput::GivenExponent, d.text(id));
    default:
        return true;
    }
}

} // namespace

void STRESS_STRAIN_CB(Dialog& d, int id) {
    if (id == dialogs::kOkCommand || id == dialogs::kCancelCommand) {
        d.close(id);
        return;
    }
    if (!read_input(d, id)) return;
    if (id == SS_FIT) {
        StressStrainValues& v = STRESS_STRAIN_VALUES;
        v.fit = v.fit == 1 ? 0 : 1;
        d.set_checked(SS_FIT, v.fit == 1);
        d.set_enabled(SS_GIVEN_EXPONENT, v.fit == 1);
    }
    show_results(d);
}

void OPEN_STRESS_STRAIN() {
    dialogs::run_modal_dialog(STRESS_STRAIN_DIALOG, [](Dialog& d) {
        StressStrainValues& v = STRESS_STRAIN_VALUES;
        v.fit = 0;
        d.set_checked(SS_FIT, false);
        d.set_enabled(SS_GIVEN_EXPONENT, false);
        if (v.typed) {
            d.set_text(SS_YIELD, stress_strain_text(v.yield));
            d.set_text(SS_TENSILE, stress_strain_text(v.tensile));
            d.set_text(SS_ELONGATION, stress_strain_text(v.typed_elongation));
            d.set_text(SS_GIVEN_EXPONENT, stress_strain_text(v.given_exponent));
            show_results(d);
        }
        const auto callback = [](Dialog& dialog, int control_id, dialogs::DialogEvent) {
            STRESS_STRAIN_CB(dialog, control_id);
        };
        for (int id : {SS_YIELD, SS_TENSILE, SS_ELONGATION, SS_CONSTANT, SS_SECOND, SS_GIVEN_EXPONENT, SS_FIT,
                       SS_SECOND_LABEL, dialogs::kOkCommand, dialogs::kCancelCommand})
            d.set_callback(id, callback);
    });
}

} // namespace kv
