// "Multiple Welds Options": which sheets each new weld of a series with the same electrodes uses, and
// the shown options of electrode changes and a stepped current.
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/view_state.h"

namespace kv {
namespace {

enum MultipleWeldsControl : int {
    MW_NEW_SHEETS = 1700,
    MW_SAME_POSITION = 1474,
    MW_MOVED = 1701,
    MW_DX = 1702,
    MW_BATCH = 1475,
    MW_GEOMETRY = 1704,
    MW_MATERIAL = 1705,
    MW_STEP_CURRENT = 1710,
};

// The radio button of each sheets choice 1 .. 4.
constexpr int choice_buttons[4] = {MW_NEW_SHEETS, MW_SAME_POSITION, MW_MOVED, MW_BATCH};
// The check boxes of the three change flags.
constexpr int flag_boxes[3] = {MW_GEOMETRY, MW_MATERIAL, MW_STEP_CURRENT};

auto& welds() {
    return SIM_CONTROL.MULTIPLE_WELDS;
}

} // namespace
} // namespace kv

void FILL_MULTIPLE_WELDS(kv::dialogs::Dialog& d) {
    using namespace kv;
    const int choice = welds().new_weld_sheets;
    if (choice >= 1 && choice <= 4) {
        for (int c = 1; c <= 4; ++c)
            d.set_checked(choice_buttons[c - 1], c == choice);
        d.set_enabled(MW_DX, choice == 3);
        d.set_text(MW_DX, choice == 3 ? wizard::fixed_text(welds().dx, 12, 3) : "");
    }
    for (int n = 1; n <= 3; ++n)
        d.set_checked(flag_boxes[n - 1], welds().change_flags(n) == 1);
}

void MULTIPLE_WELDS_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    for (int c = 1; c <= 4; ++c)
        if (id == choice_buttons[c - 1]) {
            welds().new_weld_sheets = c;
            return FILL_MULTIPLE_WELDS(d);
        }
    for (int n = 1; n <= 3; ++n)
        if (id == flag_boxes[n - 1]) {
            welds().change_flags(n) = d.checked(id) ? 1 : 0;
            return FILL_MULTIPLE_WELDS(d);
        }
    double dx = 0.0;
    switch (id) {
    case MW_DX:
        if (wizard::read_field(d, id, dx)) welds().dx = round_decimals(dx, 3);
        break;
    case dialogs::kOkCommand:
        d.close(1);
        break;
    case dialogs::kCancelCommand:
        d.close(2);
        break;
    default:
        break;
    }
}

void OPEN_MULTIPLE_WELDS() {
    using namespace kv;
    const int choice = welds().new_weld_sheets;
    const double dx = welds().dx;
    const bool second = WINDOWS_VERSION >= 6;
    const int id = LANGUAGE == LANGUAGE_GERMAN
                       ? (second ? DLG_MULTIPLE_WELDS_GERMAN_2 : DLG_MULTIPLE_WELDS_GERMAN)
                       : (second ? DLG_MULTIPLE_WELDS_2 : DLG_MULTIPLE_WELDS);
    const int code = dialogs::run_modal_dialog(id, [](dialogs::Dialog& d) {
        FILL_MULTIPLE_WELDS(d);
        for (int c : {int(MW_NEW_SHEETS), int(MW_SAME_POSITION), int(MW_MOVED), int(MW_BATCH), int(MW_DX),
                      int(MW_GEOMETRY), int(MW_MATERIAL), int(MW_STEP_CURRENT), dialogs::kOkCommand,
                      dialogs::kCancelCommand})
            d.set_callback(c, MULTIPLE_WELDS_CB);
    });
    // Cancel takes back the sheets choice and dx; the three flags keep their changes.
    if (code != 1 && code != dialogs::kDialogNotFound) {
        welds().new_weld_sheets = choice;
        welds().dx = dx;
    }
}
