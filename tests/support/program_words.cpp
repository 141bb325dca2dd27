#include "tests/support/program_words.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace kv::test {
namespace {

auto program_words() {
    return std::tie(VERSION_TABLE, DISPLAY_MODE, MESSAGES_ENABLED, DISPLAY_STATUS, MODEL_EDITABLE,
                    HIGH_CURRENT_CONFIRMED, HIGH_FORCE_CONFIRMED, WIZARD_STEP, WIZARD_EDIT_MODE,
                    NEW_INPUT_FLAG, DATABASE_RELOAD_STATUS, PROGRAM_FOLDER, JOB_BASE_NAME, BATCH_LIST,
                    STATUS_TEXT, PREFERENCES, SOLVER_THREADS, FRAME_SIZE, LANGUAGE, WORK_FOLDER,
                    LAST_DATA_FOLDER, BATCH_COUNT, BATCH_INDEX, BATCH_SCOPE, BUSY_LEVEL, OPEN_FOLDER_ONLY,
                    WORKSPACE_PAGE, VIEWPORT, WORLD_WINDOW, SAVED_WORLD_WINDOWS, ZOOM_SLIDERS, KEEP_ZOOM,
                    DRAWING_ASPECT, VIEW_OPTIONS, RESULT_VIEW_STATE, ISOTHERM_KIND, ISOTHERM_TEMPERATURE,
                    ISOTHERM_SETTINGS, DIALOG_ACCEPTED, MATERIAL_DB_NAME, MATERIAL_DB_FOLDER);
}

auto copy_of_words() {
    return std::apply([](const auto&... word) { return std::make_tuple(word...); }, program_words());
}

std::optional<decltype(copy_of_words())>& start_words() {
    static std::optional<decltype(copy_of_words())> words;
    return words;
}

class ResetBeforeEachTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { reset_program_words(); }
};

const bool installed = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetBeforeEachTest);
    return true;
}();

} // namespace

void reset_program_words() {
    if (!start_words())
        start_words() = copy_of_words();
    else
        program_words() = *start_words();
    clear_reset_hooks();
    clear_view_resets();
}

} // namespace kv::test
