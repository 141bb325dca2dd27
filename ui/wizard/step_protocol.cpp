// The step protocol of the input wizard: resources, captions and the run of one step.
#include "ui/wizard/step_protocol.h"

#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "platform/system/threads.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <cmath>

namespace kv {

void HeadlessWizardHost::reload_job(int& status) {
    RESET_MODEL();
    LOAD_DATA_FILE(status);
}

HostSlot<WizardHost>& wizard_slot() {
    static HeadlessWizardHost headless;
    static HostSlot<WizardHost> slot(headless);
    return slot;
}

std::string& wizard_new_job_base() {
    static std::string base;
    return base;
}

int wizard_step_resource(int step) {
    // Per step: English, English second layout, German, German second layout.
    static constexpr int ids[7][4] = {{227, 257, 286, 287}, {157, 258, 288, 289}, {159, 259, 290, 291},
                                      {161, 260, 292, 293}, {167, 261, 294, 295}, {164, 262, 296, 297},
                                      {169, 263, 298, 299}};
    if (step < 1 || step > 7) return 0;
    const int column = (LANGUAGE == LANGUAGE_GERMAN ? 2 : 0) + (WINDOWS_VERSION >= 6 ? 1 : 0);
    return ids[step - 1][column];
}

std::string wizard_step_caption(int step) {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    const bool edit = WIZARD_EDIT_MODE == 1;
    std::string text =
        german ? (edit ? "Kavron (R) - Eingabeassistent bearbeiten: Schritt "
                       : "Kavron (R) - Neuer Eingabeassistent: Schritt ")
               : (edit ? "Kavron (R) - Edit Input Wizard: Step " : "Kavron (R) - New Input Wizard: Step ");
    return text + std::to_string(step);
}

namespace wizard {

using dialogs::ControlKind;
using dialogs::Dialog;

int run_wizard_step(int step, const std::function<void(Dialog&)>& setup) {
    const int code = dialogs::run_modal_dialog(wizard_step_resource(step), [&](Dialog& d) {
        d.set_caption(wizard_step_caption(step));
        WIZARD_STEP = step;
        setup(d);
    });
    return code == dialogs::kDialogNotFound ? WIZARD_CANCEL : code;
}

void register_all(Dialog& d, const dialogs::DialogCallback& callback) {
    for (const auto& c : d.layout().controls) {
        if (c.id == dialogs::kNoId) continue;
        switch (c.kind) {
        case ControlKind::PushButton:
        case ControlKind::CheckBox:
        case ControlKind::RadioButton:
        case ControlKind::Edit:
        case ControlKind::ListBox:
        case ControlKind::ComboBox:
        case ControlKind::ScrollBar:
            d.set_callback(c.id, callback);
            break;
        default:
            break;
        }
    }
    d.set_callback(dialogs::kOkCommand, callback);
    d.set_callback(dialogs::kCancelCommand, callback);
}

void next_pause() {
    sleep_ms(10);
}

bool save_shown() {
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) SHOW_STATUS(status);
    return status >= 0;
}

void reload_data_file() {
    int status = 0;
    wizard_host().reload_job(status);
}

namespace {
// The first value of a free-form entry: values stand apart by blanks or commas.
std::string first_value(const Dialog& d, int id) {
    std::string text(trim_blanks(d.text(id)));
    const auto end = text.find_first_of(" ,\t");
    return end == std::string::npos ? text : text.substr(0, end);
}
} // namespace

bool read_field(const Dialog& d, int id, double& value) {
    const std::string text = first_value(d, id);
    double v = 0.0;
    if (text.empty() || !parse_real(text, v) || !std::isfinite(v)) return false;
    value = v;
    return true;
}

bool read_field(const Dialog& d, int id, int& value) {
    const std::string text = first_value(d, id);
    int v = 0;
    if (text.empty() || !parse_int(text, v)) return false;
    value = v;
    return true;
}

std::string fixed_text(double v, int width, int decimals) {
    return std::string(trim_blanks(edit_f(v, width, decimals)));
}

void draw_model(int layout) {
    WORKSPACE_PAGE = 1;
    wizard_host().set_drawing_area(layout);
    wizard_host().redraw_model();
}

} // namespace wizard
} // namespace kv
