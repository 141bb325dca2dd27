// The colour-scale dialog.
#include "ui/results/scale_dialog.h"

#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/control_number.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/colour_scale.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "ui/results/animation_thread.h"
#include "view/result_legend.h"
#include "view/view_lock.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>

namespace kv {

using dialogs::Dialog;
using dialogs::DialogEvent;

namespace {

std::string limit_text(double v) {
    return std::string(trim_blanks(edit_f(v, 16, 6)));
}

// The scale of the mode rebuilt from its user limits and the field drawn over a whitened window.
void reload_and_draw() {
    ViewLock lock;
    LOAD_RESULT_STEP();
    RESULT_VIEW_STATE.full_redraw = 1;
    result_drawing_host().draw_result_field();
    RESULT_VIEW_STATE.full_redraw = 0;
}

bool user_mode(int m) {
    return m >= 0 && m <= USER_SCALE_LAST_MODE;
}

} // namespace

ScaleLimits user_scale_limits(int mode, double a, double b) {
    ScaleLimits s{std::min(a, b), std::max(a, b)};
    if (std::abs(s.lower) < 1e-7) s.lower = 1e-7;
    if (std::abs(s.upper) < 1e-7) s.upper = 1e-7;
    if (mode == 34 || mode == 35 || mode == 39) {
        s.lower = std::max(0.0, s.lower);
        s.upper = std::min(1.0, s.upper);
    }
    if (s.lower - s.upper > -1e-6) s.upper = s.lower + f32(1e-4);
    return s;
}

} // namespace kv

void SET_COLOUR_SCALE() {
    using namespace kv;
    // A blank field keeps the limit the dialog showed, each field its own.
    const double shown_lower = COLOUR_SCALE(SCALE_LOWER), shown_upper = COLOUR_SCALE(SCALE_UPPER);
    const int mode = DISPLAY_MODE;
    dialogs::run_modal_dialog(
        LANGUAGE == LANGUAGE_GERMAN ? DLG_COLOUR_SCALE_DE : DLG_COLOUR_SCALE, [&](Dialog& d) {
            d.set_text(CS_LOWER, limit_text(shown_lower));
            d.set_text(CS_UPPER, limit_text(shown_upper));
            d.set_callback(dialogs::kOkCommand, [=](Dialog& dlg, int, DialogEvent) {
                if (animation_command() == ANIMATION_ONE_MOVE) return;
                double lower = shown_lower, upper = shown_upper;
                for (auto [id, value] : {std::pair{CS_LOWER, &lower}, std::pair{CS_UPPER, &upper}}) {
                    const std::string text = dlg.text(id);
                    if (trim_blanks(text).empty()) continue;
                    if (!read_control_number(text, *value)) return; // stays open, nothing changed
                }
                if (!user_mode(mode)) return dlg.close(1);
                const ScaleLimits s = user_scale_limits(mode, lower, upper);
                USER_SCALES(mode).lower = s.lower;
                USER_SCALES(mode).upper = s.upper;
                USER_SCALES(mode).flag = 1;
                reload_and_draw();
                dlg.close(1);
            });
            d.set_callback(CS_RESET, [=](Dialog& dlg, int, DialogEvent) {
                if (animation_command() == ANIMATION_ONE_MOVE) return;
                if (user_mode(mode) && USER_SCALES(mode).flag == 1) {
                    USER_SCALES(mode).lower = COLOUR_SCALE(SCALE_AUTO_LOWER);
                    USER_SCALES(mode).upper = COLOUR_SCALE(SCALE_AUTO_UPPER);
                    reload_and_draw();
                    USER_SCALES(mode).flag = 0;
                }
                dlg.close(0);
            });
            d.set_callback(dialogs::kCancelCommand, [](Dialog& dlg, int, DialogEvent) { dlg.close(0); });
        });
}
