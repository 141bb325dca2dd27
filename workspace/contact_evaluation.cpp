// The initial contact state of the job's mesh, from the deformation solver's contact table.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/binary_io.h"
#include "platform/records/stop_file.h"
#include "platform/records/text_io.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "workspace/job_files.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <filesystem>
#include <vector>

namespace {

void clear_contact_codes() {
    for (int k = 1; k <= kv::MESH_NODE_CAPACITY; ++k) {
        NODE_CONTACT_CODES(1, k) = 0;
        NODE_CONTACT_CODES(2, k) = 0;
        NODE_CONTACT_VALUES(k) = 0;
    }
}

// Reads one record of three integers per node; false when the file is missing or ends early.
bool read_table(const std::string& name, int nodes) {
    kv::RecordReader in;
    if (in.open(name) != kv::IO_OK) return false;
    for (int k = 1; k <= nodes; ++k) {
        int32_t code = 0, kind = 0, object = 0;
        if (in.read({code, kind, object}) != kv::IO_OK) return false;
        NODE_CONTACT_CODES(1, k) = code;
        NODE_CONTACT_CODES(2, k) = kind;
        NODE_CONTACT_VALUES(k) = object;
    }
    return true;
}

} // namespace

int EVALUATE_CONTACT(int& flag) {
    const int32_t elements = std::max(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 0);
    const int32_t nodes = std::clamp(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
    std::vector<double> work(static_cast<std::size_t>(elements) + 1, 0.0);
    const std::string base = kv::text_field(JOB_BASE_NAME);
    // The job's folder, where the solver would poll the job's stop file.
    const std::string folder = kv::text_field(kv::solver_folder_argument(JOB_BASE_NAME));
    const int32_t mode = FORMING_CONTACT_TABLE;
    const int32_t method = MODEL_HEADER.GEOMETRY_METHOD;
    int32_t status = 0;
    const double zero = 0.0;
    const int32_t first_weld = 1;
    kv::mesh_driver_entries().forming(base.data(), kv::JOB_NAME_FIELD_LENGTH, folder.data(),
                                      kv::JOB_NAME_FIELD_LENGTH, &mode, &method, &status, &elements, &nodes,
                                      work.data(), &first_weld, &first_weld, &zero, &VERSION_TABLE(1),
                                      &SOLVER_THREADS);
    std::string name;
    const bool named = kv::existing_job_file("tmp", name);
    if (flag >= 0) {
        flag = 0;
        clear_contact_codes();
        if (status >= 0 && !(named && read_table(name, nodes))) status = kv::STATUS_MESH_TOO_OLD;
    }
    if (named) {
        std::error_code ec;
        std::filesystem::remove(name, ec);
    }
    return status;
}
