// Input > "&Edit Data File..." and the toggle of the mechanical model.
#include "app/data_file_commands.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "equipment/equipment_db.h"
#include "loader/database_check.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/block_outlines.h"
#include "workspace/workspace_entry.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

constexpr const char* kCaption = "Edit Data File";
constexpr const char* kConversionQuestion = "The data file is from a version older than 8.0.        \n\n"
                                            "Do you want to convert it to the new version ?           ";
// Frequencies within this many hertz of each other are the same line frequency.
constexpr double kFrequencyTolerance = 0.001;
constexpr double kFirstEditableVersion = kv::f32(8.0);

// A frequency cut to whole hertz in a six-character integer field, without its blanks.
std::string whole_hertz(double f) {
    const double cut = std::trunc(std::clamp(f, -1e12, 1e12));
    return std::string(kv::trim_blanks(kv::edit_i(static_cast<long long>(cut), 6)));
}

// A line frequency other than the preferences' one may be taken over; a capacitor discharge has none
// (its first supply value is the capacitance).
void check_line_frequency() {
    auto& schedule = MACHINE_MODEL;
    if (schedule.POWER_SUPPLY(kv::PS_CURRENT_KIND) == kv::SOURCE_CD) return;
    const double file = schedule.SUPPLY_VALUES(kv::SV_FREQUENCY);
    const double preferred = PREFERENCES.PREF_MAINS_FREQUENCY;
    // The margin keeps two frequencies that are 0.001 Hz apart in their decimal text from asking.
    if (!(std::abs(file - preferred) > kFrequencyTolerance + 1e-9)) return;
    const std::string text = "WARNING: The Frequency in the data file (" + whole_hertz(file) +
                             "Hz) is different from the value in the Preferences (" + whole_hertz(preferred) +
                             "Hz).      \n\nDo you want to update it to the value in the Preferences?      ";
    if (kv::message_box(kCaption, text, kv::BoxButtons::YesNo, kv::BoxIcon::Warning, kv::BoxAnswer::No) ==
        kv::BoxAnswer::Yes)
        schedule.SUPPLY_VALUES(kv::SV_FREQUENCY) = preferred;
}

// A model from before version 8.0 is edited in the current layout only when the user agrees.
void ask_conversion() {
    MODEL_EDITABLE = 1;
    if (!(VERSION_TABLE(kv::VERSION_OPEN_FILE) < kFirstEditableVersion - 1e-6)) return;
    if (kv::message_box(kCaption, kConversionQuestion, kv::BoxButtons::YesNo, kv::BoxIcon::Question,
                        kv::BoxAnswer::No) != kv::BoxAnswer::Yes)
        MODEL_EDITABLE = 0;
}

void set_full_symmetry_from_model() {
    const int lines = MODEL_HEADER.SYMMETRY_LINES;
    if (lines == 1 || lines == 2)
        RESULT_VIEW_STATE.full_symmetry = 1;
    else if (lines == 0 || lines == 3)
        RESULT_VIEW_STATE.full_symmetry = 0;
}

// A block model is offered the contour-line method first; false when the user closed that dialog.
bool settle_geometry_method() {
    if (MODEL_HEADER.GEOMETRY_METHOD != kv::GEOMETRY_BLOCKS) return true;
    int answer = 0;
    CHOOSE_GEOMETRY_METHOD(answer);
    if (answer == 0) return false;
    if (MODEL_HEADER.GEOMETRY_METHOD == kv::GEOMETRY_CONTOURS) BUILD_BLOCK_OUTLINES();
    return true;
}

} // namespace

void MENU_EDIT_DATA_FILE(bool& done) {
    REPEAT_REQUEST = 0;
    // A new task not saved yet is edited as it is in memory.
    if (kv::job_file_present("dat")) {
        int status = 0;
        kv::reload_job(status);
        if (status < 0) return;
    }
    if (!settle_geometry_method()) return;
    for (;;) {
        CHECK_AGAINST_DATABASES();
        check_line_frequency();
        ask_conversion();
        WELD_PLANNING_REQUEST = 0;
        REPEAT_REQUEST = 0;
        int unused = 0;
        OPEN_WORKSPACE(unused);
        set_full_symmetry_from_model();
        if (REPEAT_REQUEST != 1) break;
        // Saved under a new name: the editor goes on with that job, the model as it is.
        RESET_MAIN_WINDOW(kv::job_data_file_name());
        kv::reset_file_view(kv::VIEW_RESET_FIELD_SCALES);
    }
    if (WELD_PLANNING_REQUEST == kv::WELD_PLANNING_CHOSEN) kv::run_menu_routine("MENU_WELD_TASK", done);
    MENU_CLEAR_SCREEN(done);
}

void MENU_TOGGLE_MECHANICAL_MODEL(bool& done) {
    auto& mechanical = SIM_CONTROL.SIM_MODELS.mechanical;
    mechanical = mechanical == 1 ? 0 : 1;
    ENABLE_MENUS();
    done = true;
}
