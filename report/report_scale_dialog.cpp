// The scale dialog of the simulation report page.
#include "report/report_scale_dialog.h"

#include "platform/dialogs/dialog.h"
#include "platform/records/control_number.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "report/planned_profiles.h"
#include "report/report_page.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>

namespace kv {

using dialogs::Dialog;
using dialogs::DialogEvent;

namespace {

std::string limit_text(double v) {
    return std::string(trim_blanks(edit_f(v, 16, 3)));
}

void show_limits(Dialog& d, const ProfileLimits& l) {
    d.set_text(RS_CURRENT_LOWER, limit_text(l.current_lower));
    d.set_text(RS_CURRENT_UPPER, limit_text(l.current_upper));
    d.set_text(RS_FORCE_LOWER, limit_text(l.force_lower));
    d.set_text(RS_FORCE_UPPER, limit_text(l.force_upper));
}

// Reads one field; a blank one keeps `value` (the limit the dialog showed in it).
bool read_limit(const Dialog& d, int id, double& value) {
    const std::string text = d.text(id);
    if (trim_blanks(text).empty()) return true;
    return read_control_number(text, value);
}

bool same(double a, double b) {
    return std::abs(a - b) < 1e-6;
}

} // namespace

} // namespace kv

void SET_REPORT_SCALE() {
    using namespace kv;
    const int date_at_opening = VIEW_OPTIONS.report_date;
    const ProfileLimits shown = profile_limits_in_effect();
    dialogs::run_modal_dialog(
        LANGUAGE == LANGUAGE_GERMAN ? DLG_REPORT_SCALE_DE : DLG_REPORT_SCALE, [&](Dialog& d) {
            set_report_user_scale(0);
            show_limits(d, shown);
            d.set_checked(RS_SHOW_DATE, VIEW_OPTIONS.report_date == 1);
            auto take_date = [](const Dialog& dlg) {
                VIEW_OPTIONS.report_date = dlg.checked(RS_SHOW_DATE) ? 1 : 0;
            };
            d.set_callback(dialogs::kOkCommand, [=](Dialog& dlg, int, DialogEvent) {
                ProfileLimits l = shown;
                double a = shown.current_lower, b = shown.current_upper;
                if (!read_limit(dlg, RS_CURRENT_LOWER, a) || !read_limit(dlg, RS_CURRENT_UPPER, b)) return;
                l.current_lower = std::min(a, b);
                l.current_upper = std::max(a, b);
                set_profile_limits_in_effect(l);
                a = shown.force_lower, b = shown.force_upper;
                // An unreadable force limit keeps the dialog open with the current limits stored.
                if (!read_limit(dlg, RS_FORCE_LOWER, a) || !read_limit(dlg, RS_FORCE_UPPER, b)) return;
                l.force_lower = std::min(a, b);
                l.force_upper = std::max(a, b);
                set_profile_limits_in_effect(l);
                const ProfileLimits automatic = automatic_profile_limits();
                const bool automatic_limits = same(l.current_lower, automatic.current_lower) &&
                                              same(l.current_upper, automatic.current_upper) &&
                                              same(l.force_lower, automatic.force_lower) &&
                                              same(l.force_upper, automatic.force_upper);
                set_report_user_scale(automatic_limits ? 0 : 1);
                take_date(dlg);
                if (VIEW_OPTIONS.report_date == 1 && date_at_opening == 0) {
                    report_host().set_drawing_area(2);
                    DRAW_SIMULATION_REPORT(1);
                } else {
                    DRAW_SIMULATION_REPORT(8);
                }
                dlg.close(1);
            });
            d.set_callback(RS_RESET, [=](Dialog& dlg, int, DialogEvent) {
                set_report_user_scale(0);
                show_limits(dlg, automatic_profile_limits());
                take_date(dlg);
            });
            d.set_callback(RS_SHOW_DATE, [=](Dialog& dlg, int, DialogEvent) { take_date(dlg); });
            d.set_callback(dialogs::kCancelCommand, [=](Dialog& dlg, int, DialogEvent) {
                set_report_user_scale(0);
                take_date(dlg);
                dlg.close(0);
            });
        });
}
