// The component and image-type dialogs.
#include "ui/results/selection_dialogs.h"

#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "results/result_files.h"
#include "words/view_state.h"

int32_t IMAGE_SAVE_TYPE = kv::IMAGE_SINGLE;

namespace kv {

using dialogs::Dialog;
using dialogs::DialogEvent;

namespace {

constexpr int kComponentButtons[] = {SC_EFFECTIVE, SC_X, SC_Y, SC_XY};

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

// OK closes with 1, Cancel and the close box with 0.
void close_buttons(Dialog& d) {
    d.set_callback(dialogs::kOkCommand, [](Dialog& dlg, int, DialogEvent) { dlg.close(1); });
    d.set_callback(dialogs::kCancelCommand, [](Dialog& dlg, int, DialogEvent) { dlg.close(0); });
}

} // namespace

} // namespace kv

void SELECT_COMPONENT(int& done) {
    using namespace kv;
    const int32_t previous = FIELD_COMPONENT;
    const int mode = DISPLAY_MODE;
    const int rc = dialogs::run_modal_dialog(
        german() ? DLG_SELECT_COMPONENT_DE : DLG_SELECT_COMPONENT, [mode](Dialog& d) {
            const bool residual = mode >= 37 && mode <= 39;
            if (residual)
                d.set_text(SC_XY, german() ? "Ring-Komponente" : "Component in Ring");
            else
                d.set_text(SC_XY, german() ? "XY-Komponente (Scherung)" : "Component in XY  (shear)");
            FIELD_COMPONENT = residual ? 1 : 2;
            d.set_checked(residual ? SC_X : SC_Y, true);
            for (int i = 0; i < 4; ++i)
                d.set_callback(kComponentButtons[i], [i](Dialog& dlg, int id, DialogEvent) {
                    dlg.set_checked(id, true);
                    FIELD_COMPONENT = i;
                });
            close_buttons(d);
        });
    done = rc == 1 ? 1 : 0;
    if (done == 0) FIELD_COMPONENT = previous;
}

void SELECT_IMAGE_TYPE(int& done) {
    using namespace kv;
    const int rc =
        dialogs::run_modal_dialog(german() ? DLG_SELECT_IMAGE_TYPE_DE : DLG_SELECT_IMAGE_TYPE, [](Dialog& d) {
            IMAGE_SAVE_TYPE = IMAGE_SINGLE;
            d.set_checked(IT_SINGLE, true);
            d.set_checked(IT_SERIES, false);
            for (int id : {IT_SINGLE, IT_SERIES})
                d.set_callback(id, [](Dialog& dlg, int clicked, DialogEvent) {
                    dlg.set_checked(clicked, true);
                    IMAGE_SAVE_TYPE = clicked == IT_SINGLE ? IMAGE_SINGLE : IMAGE_SERIES;
                });
            close_buttons(d);
        });
    done = rc == 1 ? 1 : 0;
}
