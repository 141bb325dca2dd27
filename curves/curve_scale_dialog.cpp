// The scale dialog of a curve: the user limits of the vertical axis of the plotted quantity and of the
// horizontal axis.
#include "curves/curve_dialogs.h"
#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "words/view_state.h"

#include <algorithm>

namespace kv {
namespace {

// The number slots of the four edits, as shown when the dialog opened: a blank edit keeps its value.
double g_slots[4] = {0, 0, 0, 0};
int g_quantity = 0;

// Reads an edit into its slot: blank keeps the slot; false for text that is not a number.
bool read_slot(dialogs::Dialog& d, int id, double& slot) {
    const std::string text = d.text(id);
    const std::string_view t = trim_blanks(text);
    if (t.empty()) return true;
    double v = 0.0;
    if (!parse_real(t, v)) return false;
    slot = v;
    return true;
}

} // namespace
} // namespace kv

void SET_CURVE_SCALE() {
    using namespace kv;
    const int q = CURVE_QUANTITY;
    if (q < 1 || q > CURVE_SCALE_LAST) return;
    std::unique_ptr<dialogs::Dialog> d =
        dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? DLG_CURVE_SCALE_DE : DLG_CURVE_SCALE);
    if (!d) return;
    g_quantity = q;
    const CurveScale& v = CURVE_USER_SCALES(q);
    const CurveScale& h = CURVE_USER_SCALES(0);
    g_slots[0] = v.flag == 1 ? v.lower : AUTO_CURVE_SCALES(AUTO_Y_LOWER);
    g_slots[1] = v.flag == 1 ? v.upper : AUTO_CURVE_SCALES(AUTO_Y_UPPER);
    g_slots[2] = h.flag == 1 ? h.lower : AUTO_CURVE_SCALES(AUTO_X_LOWER);
    g_slots[3] = h.flag == 1 ? h.upper : AUTO_CURVE_SCALES(AUTO_X_UPPER);
    const int ids[4] = {ID_Y_LOWER, ID_Y_UPPER, ID_X_LOWER, ID_X_UPPER};
    for (int i = 0; i < 4; ++i)
        d->set_text(ids[i], edit_f(g_slots[i], 16, 3));
    for (const int id : {ID_Y_LOWER, ID_Y_UPPER, ID_X_LOWER, ID_X_UPPER, ID_SCALE_RESET, dialogs::kOkCommand,
                         dialogs::kCancelCommand})
        d->set_callback(id, SET_CURVE_SCALE_CB);
    d->run_modal();
}

void SET_CURVE_SCALE_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    const int q = g_quantity;
    CurveScale& v = CURVE_USER_SCALES(q);
    CurveScale& h = CURVE_USER_SCALES(0);
    if (id == ID_SCALE_RESET) {
        if (v.flag == 1 || h.flag == 1) {
            v = {AUTO_CURVE_SCALES(AUTO_Y_LOWER), AUTO_CURVE_SCALES(AUTO_Y_UPPER), 0};
            h = {AUTO_CURVE_SCALES(AUTO_X_LOWER), AUTO_CURVE_SCALES(AUTO_X_UPPER), 0};
            PLOT_RESULT_CURVES();
        }
        d.close(ID_SCALE_RESET);
    } else if (id == dialogs::kOkCommand) {
        if (!read_slot(d, ID_Y_LOWER, g_slots[0]) || !read_slot(d, ID_Y_UPPER, g_slots[1])) return;
        if (!read_slot(d, ID_X_LOWER, g_slots[2]) || !read_slot(d, ID_X_UPPER, g_slots[3])) return;
        v = {std::min(g_slots[0], g_slots[1]), std::max(g_slots[0], g_slots[1]), 1};
        h = {std::min(g_slots[2], g_slots[3]), std::max(g_slots[2], g_slots[3]), 1};
        PLOT_RESULT_CURVES();
        d.close(dialogs::kOkCommand);
    } else if (id == dialogs::kCancelCommand) {
        d.close(dialogs::kCancelCommand);
    }
}
