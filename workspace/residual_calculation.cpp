// The Calculate Residuals command: the residual-stress solver in its final mode on the current job.
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <vector>

void CALCULATE_RESIDUALS() {
    using namespace kv;
    std::string rss;
    if (existing_job_file("rss", rss) && file_exists(rss) &&
        message_box(
            "Calculation of Residuals: ",
            "The results of residuals already exist.   \n\nDo you want to re-calculate the residuals?",
            BoxButtons::YesNo, BoxIcon::Question, BoxAnswer::No) != BoxAnswer::Yes)
        return;
    const int32_t elements = std::max(MESH_COUNTS(MESH_ELEMENT_COUNT), 0);
    const int32_t nodes = std::max(MESH_COUNTS(MESH_NODE_COUNT), 0);
    // The work arrays of the call, released when it returns.
    std::vector<double> stresses(6 * static_cast<std::size_t>(elements) + 1, 0.0);
    std::vector<double> strains(5 * static_cast<std::size_t>(elements) + 1, 0.0);
    std::vector<double> positions(2 * static_cast<std::size_t>(nodes) + 1, 0.0);
    const std::string base = text_field(JOB_BASE_NAME), program = text_field(PROGRAM_FOLDER),
                      work = text_field(WORK_FOLDER);
    const int32_t mode = 1, length = JOB_NAME_FIELD_LENGTH, word = 0;
    int32_t status = 0;
    mesh_driver_entries().residual(&mode, base.data(), &length, program.data(), &length, work.data(), &length,
                                   &word, &status, stresses.data(), strains.data(), positions.data(),
                                   &elements, &nodes, &VERSION_TABLE(1));
    SHOW_STATUS(status);
}
