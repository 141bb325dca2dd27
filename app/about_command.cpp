#include "app/about_command.h"

#include "app/start_program.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "words/view_state.h"

namespace kv {

int about_resource(int windows_version) {
    return windows_version < 6 ? ABOUT_FIRST_LAYOUT : ABOUT_SECOND_LAYOUT;
}

} // namespace kv

void ABOUT_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent) {
    if (control_id == kv::dialogs::kOkCommand) dialog.close(kv::dialogs::kOkCommand);
}

void MENU_ABOUT(bool& done) {
    // The run time writes "ERROR: Dialog not found." itself when the template cannot be made.
    kv::dialogs::run_modal_dialog(kv::about_resource(WINDOWS_VERSION), [](kv::dialogs::Dialog& d) {
        d.set_text(kv::WELCOME_VERSION_CONTROL, kv::welcome_version_text());
        d.set_callback(kv::dialogs::kOkCommand, ABOUT_CB);
    });
    done = true;
}

void MENU_HELP(bool&) {
    kv::message_box("Help", "Under construction ...", kv::BoxButtons::Ok, kv::BoxIcon::Information);
}
