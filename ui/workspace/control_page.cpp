#include "ui/workspace/control_page.h"

#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "words/status_messages.h"
#include "words/status_table.h"
#include "workspace/derived_relations.h"
#include "workspace/material_list.h"
#include "workspace/outline_cleaning.h"
#include "workspace/workspace_entry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {

namespace {

using dialogs::Dialog;

constexpr int kTimeSteps[] = {1072, 1077, 1078, 1080, 1706}; // SIM_TIME_STEPS 2 .. 6
constexpr int kSaveSteps[] = {1066, 1067, 1069, 1070, 1707}; // SIM_SAVE_STEPS 1 .. 5
constexpr int kMaxSaveSteps = 9999;
constexpr int kMaxWelds = 200;
constexpr double kMaxSplash = 5.0;
constexpr int kLowestExponent = -8;

enum Control : int {
    ELECTRICAL = 1271,
    THERMAL = 1272,
    MECHANICAL = 1273,
    ELASTIC = 1274,
    RESIDUALS = 1275,
    THERMAL_STRESSES = 1276,
    ELECTRICAL_ACCURACY = 1075,
    THERMAL_ACCURACY = 1073,
    MECHANICAL_ACCURACY = 1076,
    HEAT_RATE = 1079,
    AIR_TEMPERATURE = 1081,
    SIMULATION = 1469,
    OPTIMISATION = 1468,
    VERIFICATION = 1467,
    LOBE = 1470,
    PLANNING = 1471,
    OPTIONS = 1472,
    OPTIMISATION_SETUP = 1466,
    LOBE_SETUP = 1594,
    VERIFICATION_SIZE = 1573,
    WELDS = 1699,
    DIAMETER = 1669,
    HEIGHT = 1670,
    MAXIMUM = 1666,
    MINIMUM = 1668,
    BY_NUMBER = 1667,
    TARGET_NUMBER = 1475,
    AUTOMATIC = 1674,
    SPLASH = 1476,
    SLIDING = 1404,
    STICKING = 1405,
};

enum Procedure : int { P_SIMULATION = 0, P_OPTIMISATION = 1, P_VERIFICATION = 2, P_LOBE = 3, P_PLANNING = 4 };
enum TargetMode : int { T_AUTOMATIC = 0, T_MAXIMUM = 1, T_BY_NUMBER = 2, T_MINIMUM = 3 };
enum Measure : int { M_DIAMETER = 1, M_HEIGHT = 2 };

int32_t& model_switch(int box) {
    auto& m = SIM_CONTROL.SIM_MODELS;
    return box == ELECTRICAL ? m.electrical : box == THERMAL ? m.thermal : m.mechanical;
}
double& model_accuracy(int edit) {
    auto& a = SIM_CONTROL.SIM_ACCURACY;
    return edit == ELECTRICAL_ACCURACY ? a.electrical : edit == THERMAL_ACCURACY ? a.thermal : a.mechanical;
}
int accuracy_edit_of(int box) {
    return box == ELECTRICAL ? ELECTRICAL_ACCURACY : box == THERMAL ? THERMAL_ACCURACY : MECHANICAL_ACCURACY;
}

void grey_emptied(Dialog& d, int id) {
    d.set_text(id, "");
    d.set_enabled(id, false);
}

std::string splash_text(double v) {
    const long long n = static_cast<long long>(std::trunc(std::clamp(v, -1e9, 1e9)));
    return (n >= 0 ? "+" : "") + field_i(n);
}

void correct_verification_size() {
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    const double t = THINNER_OUTER_THICKNESS;
    // Without workpiece points there is no sheet height to size the verification by.
    if (!(t > 0.0)) return;
    double& v = p.verification_size;
    if (SIM_CONTROL.NUGGET_TARGET.measure == M_HEIGHT) {
        if (v < 1e-6 || v > t - 1e-6) v = 0.5 * t;
    } else if (std::sqrt(t) > v) {
        v = 5.0 * std::sqrt(t);
    }
}

void fill_models(Dialog& d) {
    auto& m = SIM_CONTROL.SIM_MODELS;
    for (int box : {ELECTRICAL, THERMAL, MECHANICAL}) {
        const int edit = accuracy_edit_of(box);
        if (model_switch(box) == 1) {
            d.set_checked(box, true);
            d.set_enabled(edit, true);
            d.set_text(edit, edit_i(accuracy_exponent(model_accuracy(edit)), 6));
        } else {
            d.set_checked(box, false);
            grey_emptied(d, edit);
        }
    }
    if (m.mechanical != 1) {
        m.elastic_loading = 0;
        d.set_checked(ELASTIC, false);
    }
    d.set_checked(ELASTIC, m.elastic_loading == 1);
    d.set_checked(THERMAL_STRESSES, m.thermal_stresses == 1);
    d.set_checked(RESIDUALS, m.residuals == 1);
}

void fill_procedure(Dialog& d) {
    auto& s = SIM_CONTROL;
    const int type = s.PROCEDURE_TYPE;
    const int radios[] = {SIMULATION, OPTIMISATION, VERIFICATION, LOBE, PLANNING};
    const int shown = type >= P_OPTIMISATION && type <= P_PLANNING ? radios[type] : SIMULATION;
    for (int r : radios)
        d.set_checked(r, r == shown);
    const bool simulation = shown == SIMULATION;
    d.set_enabled(OPTIONS, simulation);
    d.set_enabled(WELDS_SPIN, simulation);
    d.set_enabled(WELDS, simulation);
    if (simulation) {
        s.MULTIPLE_WELDS.weld_count = std::min(s.MULTIPLE_WELDS.weld_count, kMaxWelds);
        d.set_text(WELDS, field_i(s.MULTIPLE_WELDS.weld_count));
    } else {
        d.set_text(WELDS, "");
    }
    d.set_enabled(OPTIMISATION_SETUP, shown == OPTIMISATION);
    d.set_enabled(LOBE_SETUP, shown == LOBE);
    d.set_enabled(GO_TO_WELD_PLANNING, shown == PLANNING);
    if (shown == VERIFICATION) {
        d.set_enabled(VERIFICATION_SIZE, true);
        d.set_text(VERIFICATION_SIZE, field_f(s.PROCEDURE_PARAMETERS.verification_size, 15, 3));
    } else {
        grey_emptied(d, VERIFICATION_SIZE);
    }
}

void fill_target(Dialog& d) {
    const auto& t = SIM_CONTROL.NUGGET_TARGET;
    const bool height = t.measure == M_HEIGHT;
    d.set_checked(HEIGHT, height);
    d.set_checked(DIAMETER, !height);
    d.set_enabled(MAXIMUM, !height);
    d.set_enabled(MINIMUM, !height);
    int checked = BY_NUMBER;
    if (t.mode == T_MAXIMUM || t.mode == T_MINIMUM) {
        checked = t.mode == T_MAXIMUM ? MAXIMUM : MINIMUM;
        grey_emptied(d, TARGET_NUMBER);
        d.set_enabled(AUTOMATIC, false);
    } else {
        d.set_text(TARGET_NUMBER, field_i(t.object));
        d.set_enabled(TARGET_NUMBER, t.mode == T_BY_NUMBER);
        d.set_enabled(AUTOMATIC, true);
        d.set_checked(AUTOMATIC, t.mode != T_BY_NUMBER);
    }
    for (int r : {MAXIMUM, MINIMUM, BY_NUMBER})
        d.set_checked(r, r == checked);
}

// The number of welds, kept at 1 .. 200 and written into its edit.
void set_welds(Dialog& d, int welds) {
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = std::clamp(welds, 1, kMaxWelds);
    d.set_text(WELDS, field_i(SIM_CONTROL.MULTIPLE_WELDS.weld_count));
}

void set_splash(Dialog& d, double v, bool write_back) {
    ROUND_DECIMALS(v, 0);
    const double limited = std::clamp(v, -kMaxSplash, kMaxSplash);
    SIM_CONTROL.NUGGET_TARGET.splash_modifier = limited;
    if (write_back || limited != v || limited >= 0.0) d.set_text(SPLASH, splash_text(limited));
}

// A procedure's set-up dialog, then the page shown again.
void run_setup(void (WorkspaceHost::*setup)(), Dialog& d) {
    (workspace_host().*setup)();
    FILL_CONTROL_PAGE(d);
}

void go_to_weld_planning() {
    if (MODEL_EDITABLE != 0) {
        int status = 0;
        SAVE_DATA_FILE(status);
        if (status < 0) {
            SHOW_STATUS(status);
            return;
        }
    }
    WELD_PLANNING_REQUEST = WELD_PLANNING_CHOSEN;
    close_workspace();
}

} // namespace

std::initializer_list<int> control_page_controls() {
    static constexpr std::initializer_list<int> ids = {
        1066, 1067, 1069, 1070, 1072, 1073, 1075, 1076, 1077, 1078, 1079, 1080, 1081, 1271,
        1272, 1273, 1274, 1275, 1276, 1466, 1467, 1468, 1469, 1470, 1471, 1472, 1475, 1476,
        1573, 1594, 1666, 1667, 1668, 1669, 1670, 1674, 1684, 1699, 1706, 1707, 1709, 1747};
    return ids;
}

std::initializer_list<int> contact_controls() {
    static constexpr std::initializer_list<int> ids = {SLIDING, STICKING};
    return ids;
}

ControlSpins& control_spins() {
    static ControlSpins spins;
    return spins;
}

int accuracy_exponent(double a) {
    if (!(a > 0.0) || !std::isfinite(a)) return kLowestExponent;
    const double e = std::log10(a);
    const double shifted = e < 0.0 ? e - 0.1 : e > 0.0 ? e + 0.1 : e;
    const double k = std::trunc(shifted);
    return k <= kLowestExponent ? kLowestExponent : static_cast<int>(std::min(k, 1e9));
}

} // namespace kv

using kv::dialogs::Dialog;

void SHOW_CONTACT_MODE(Dialog& page) {
    const bool sticking = SIM_CONTROL.CONTACT_MODE == 1;
    page.set_checked(kv::STICKING, sticking);
    page.set_checked(kv::SLIDING, !sticking);
}

void FILL_CONTROL_PAGE(Dialog& page) {
    auto& s = SIM_CONTROL;
    DISPLAY_MODE = 0;
    kv::find_thinner_outer_sheet();
    kv::correct_verification_size();
    page.set_enabled(kv::SIMULATION, true);
    page.set_enabled(kv::VERIFICATION, true);
    for (int k = 0; k < 5; ++k)
        page.set_text(kv::kTimeSteps[k], kv::field_f(s.SIM_TIME_STEPS(k + 2), 15, 3));
    for (int k = 0; k < 5; ++k) {
        int32_t& steps = s.SIM_SAVE_STEPS(k + 1);
        steps = std::min(steps, kv::kMaxSaveSteps);
        page.set_text(kv::kSaveSteps[k], kv::field_i(steps));
    }
    kv::fill_models(page);
    kv::fill_procedure(page);
    kv::fill_target(page);
    page.set_text(kv::SPLASH, kv::splash_text(s.NUGGET_TARGET.splash_modifier));
    page.set_text(kv::HEAT_RATE, kv::field_f(s.HEAT_LOSS(1), 15, 3));
    page.set_text(kv::AIR_TEMPERATURE, kv::field_f(s.HEAT_LOSS(2), 15, 3));
}

void CONTROL_PAGE_CB(Dialog& page, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    auto& s = SIM_CONTROL;
    auto& models = s.SIM_MODELS;
    auto& target = s.NUGGET_TARGET;
    const std::string text = page.text(id);
    for (int k = 0; k < 5; ++k) {
        if (id == kTimeSteps[k]) {
            double v = 0.0;
            if (!read_real(text, v)) return;
            ROUND_DECIMALS(v, 3);
            if (v < 0.0) {
                v = 0.0;
                page.set_text(id, field_f(0.0, 10, 3));
            }
            s.SIM_TIME_STEPS(k + 2) = v;
            return;
        }
        if (id == kSaveSteps[k]) {
            int n = 0;
            if (!read_int(text, n)) return;
            const int limited = std::clamp(n, 1, kMaxSaveSteps);
            s.SIM_SAVE_STEPS(k + 1) = limited;
            if (limited != n) page.set_text(id, field_i(limited));
            return;
        }
    }
    switch (id) {
    case ELECTRICAL:
    case THERMAL:
    case MECHANICAL: {
        const int edit = accuracy_edit_of(id);
        if (!page.checked(id)) {
            model_switch(id) = 0;
            grey_emptied(page, edit);
            if (id == MECHANICAL) {
                models.elastic_loading = 0;
                page.set_checked(ELASTIC, false);
            }
        } else {
            model_switch(id) = 1;
            page.set_enabled(edit, true);
            FILL_CONTROL_PAGE(page);
        }
        return;
    }
    case ELASTIC:
        if (page.checked(ELASTIC) && models.mechanical == 0) {
            models.elastic_loading = 0;
            page.set_checked(ELASTIC, false);
        } else {
            models.elastic_loading = page.checked(ELASTIC) ? 1 : 0;
        }
        return;
    case THERMAL_STRESSES:
        models.thermal_stresses = page.checked(id) ? 1 : 0;
        return;
    case RESIDUALS:
        models.residuals = page.checked(id) ? 1 : 0;
        return;
    case ELECTRICAL_ACCURACY:
    case THERMAL_ACCURACY:
    case MECHANICAL_ACCURACY: {
        int k = 0;
        if (!read_int(text, k) || k == 0) return;
        if (k > 0) k = -k;
        k = std::max(k, kLowestExponent);
        model_accuracy(id) = static_cast<float>(std::pow(10.0f, static_cast<float>(k)));
        FILL_CONTROL_PAGE(page);
        return;
    }
    case HEAT_RATE:
    case AIR_TEMPERATURE: {
        double v = 0.0;
        if (!read_real(text, v)) return;
        ROUND_DECIMALS(v, 3);
        s.HEAT_LOSS(id == HEAT_RATE ? 1 : 2) = v;
        return;
    }
    case SIMULATION:
    case OPTIMISATION:
    case VERIFICATION:
    case LOBE:
    case PLANNING:
        s.PROCEDURE_TYPE = id == SIMULATION     ? P_SIMULATION
                           : id == OPTIMISATION ? P_OPTIMISATION
                           : id == VERIFICATION ? P_VERIFICATION
                           : id == LOBE         ? P_LOBE
                                                : P_PLANNING;
        FILL_CONTROL_PAGE(page);
        return;
    case VERIFICATION_SIZE: {
        double v = 0.0;
        if (read_real(text, v)) s.PROCEDURE_PARAMETERS.verification_size = v;
        return;
    }
    case WELDS: {
        int n = 0;
        if (!read_int(text, n)) return;
        // Fewer than one weld is no run: the spin bar's floor holds for typed numbers too.
        const int limited = std::clamp(n, 1, kMaxWelds);
        s.MULTIPLE_WELDS.weld_count = limited;
        if (limited != n) page.set_text(WELDS, field_i(limited));
        return;
    }
    case WELDS_SPIN: {
        const int p = page.position(WELDS_SPIN);
        set_welds(page, s.MULTIPLE_WELDS.weld_count + control_spins().welds - p);
        control_spins().welds = p;
        return;
    }
    case OPTIONS:
        run_setup(&WorkspaceHost::open_multiple_welds, page);
        return;
    case OPTIMISATION_SETUP:
        run_setup(&WorkspaceHost::open_current_optimization, page);
        return;
    case LOBE_SETUP:
        run_setup(&WorkspaceHost::open_lobe_parameters, page);
        return;
    case GO_TO_WELD_PLANNING:
        go_to_weld_planning();
        return;
    case DIAMETER:
        if (target.measure == M_DIAMETER) return;
        target.measure = M_DIAMETER;
        target.mode = T_MINIMUM;
        FILL_CONTROL_PAGE(page);
        return;
    case HEIGHT:
        if (target.measure == M_HEIGHT) return;
        target.measure = M_HEIGHT;
        if (target.mode == T_MAXIMUM || target.mode == T_MINIMUM) {
            target.mode = T_AUTOMATIC;
            BUILD_MATERIAL_LIST();
        }
        FILL_CONTROL_PAGE(page);
        return;
    case MAXIMUM:
    case MINIMUM:
        target.mode = id == MAXIMUM ? T_MAXIMUM : T_MINIMUM;
        FILL_CONTROL_PAGE(page);
        return;
    case BY_NUMBER:
        if (target.mode != T_MAXIMUM && target.mode != T_MINIMUM) return;
        target.mode = T_AUTOMATIC;
        BUILD_MATERIAL_LIST();
        FILL_CONTROL_PAGE(page);
        return;
    case AUTOMATIC:
        target.mode = page.checked(AUTOMATIC) ? T_AUTOMATIC : T_BY_NUMBER;
        BUILD_MATERIAL_LIST();
        FILL_CONTROL_PAGE(page);
        return;
    case TARGET_NUMBER: {
        int n = 0;
        if (read_int(text, n)) target.object = n;
        return;
    }
    case SPLASH: {
        double v = 0.0;
        if (!read_real(text, v)) return;
        set_splash(page, v, false);
        return;
    }
    case SPLASH_SPIN: {
        const int p = page.position(SPLASH_SPIN);
        double v = target.splash_modifier + (p - control_spins().splash);
        ROUND_DECIMALS(v, 0);
        target.splash_modifier = std::clamp(v, -kMaxSplash, kMaxSplash);
        control_spins().splash = p;
        FILL_CONTROL_PAGE(page);
        return;
    }
    default:
        return;
    }
}

void CONTACT_CB(Dialog& page, int id, kv::dialogs::DialogEvent) {
    if (id != kv::SLIDING && id != kv::STICKING) return;
    SIM_CONTROL.CONTACT_MODE = id == kv::STICKING ? 1 : 0;
    SHOW_CONTACT_MODE(page);
}
