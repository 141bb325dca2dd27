#include "ui/workspace/page_mesh.h"

#include "model/program_state.h"
#include "model/save_data_file.h"
#include "platform/ask/ask.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <string>

namespace kv {

namespace {

constexpr double kOldMeshVersion = f32(4.79);
constexpr double kObjectNumbersVersion = f32(4.8);

std::string job_file(const char* extension) {
    return std::string(trim_blanks(JOB_BASE_NAME)) + extension;
}

bool yes(const std::string& text, const std::string& caption) {
    return message_box(caption, text, BoxButtons::YesNo, BoxIcon::Question, BoxAnswer::No) == BoxAnswer::Yes;
}

// A mesh in memory from before 4.8 numbers its objects negatively.
bool mesh_of_older_version() {
    const int n = std::clamp(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
    for (int e = 1; e <= n; ++e)
        if (MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e) < 0) return true;
    return false;
}

// The questions before a mesh file is replaced; false when the user keeps it.
bool may_replace_mesh(const char* older_results_text) {
    const std::string mesh = job_file(".msh");
    if (!file_exists(mesh)) return true;
    const std::string caption = std::string(MESH_CAPTION) + mesh;
    if (!yes(MESH_EXISTS_TEXT, caption)) return false;
    if (mesh_of_older_version()) VERSION_TABLE(VERSION_OPEN_FILE) = kOldMeshVersion;
    if (VERSION_TABLE(VERSION_OPEN_FILE) < kObjectNumbersVersion && file_exists(job_file(".lst")))
        return yes(older_results_text, caption);
    return true;
}

void generate() {
    int status = 0;
    GENERATE_MESH(0, status);
    DISPLAY_MODE = status >= 0 ? 4 : 0;
}

} // namespace

void page_generate_mesh(PageMeshSteps& steps) {
    int32_t& busy = steps.busy();
    if (busy == 1) return; // a second press while the first waits in a box or in the mesher
    busy = 1;
    if (steps.refuse() || !may_replace_mesh(steps.older_results_text())) {
        busy = 0;
        return;
    }
    steps.prepare();
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) {
        SHOW_STATUS(status);
        busy = 0;
        return;
    }
    generate();
    busy = 0;
    steps.after_mesh();
}

void page_view_mesh(PageMeshSteps& steps) {
    if (steps.refuse()) return;
    if (!file_exists(job_file(".msh"))) {
        generate();
    } else {
        DISPLAY_STATUS = 0;
        READ_MESH_FILE();
        if (DISPLAY_STATUS < 0) {
            DISPLAY_MODE = 0; // the damaged file was reported; the input model stays shown
        } else {
            int flag = 0;
            const int status = EVALUATE_CONTACT(flag);
            if (status < 0) {
                SHOW_STATUS(status);
                DISPLAY_MODE = 0;
            } else {
                DISPLAY_MODE = 4;
            }
        }
    }
    steps.after_mesh();
}

} // namespace kv
