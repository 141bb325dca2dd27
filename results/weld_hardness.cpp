// The hardness of each object's weld zone from the job's hardness file, for the strength routines.
#include "results/joint_strength.h"
#include "results/node_fields.h"
#include "results/nugget_parts.h"

#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "platform/records/text_io.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <span>
#include <vector>

namespace kv {

void read_object_max_hardness() {
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    std::vector<double> hv(static_cast<std::size_t>(nodes) + 1, 0.0);
    std::string path, bytes;
    if (existing_job_file(node_field_extension(NodeField::Hardness), path) && file_exists(path) &&
        read_whole_file(path, bytes) == IO_OK) {
        TextReader in;
        in.assign(std::move(bytes));
        // A cut or damaged file leaves every value 0 rather than a mix of this job's values and zeros.
        if (read_node_numbers(in, std::span<double>(hv.data() + 1, static_cast<std::size_t>(nodes))) !=
            READ_DONE)
            std::fill(hv.begin(), hv.end(), 0.0);
    }
    OBJECT_MAX_HARDNESS.fill(0.0);
    const int objects = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    const int elements = result_element_count();
    for (int e = 1; e <= elements; ++e) {
        const int o = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
        if (o < 1 || o > objects) continue;
        double sum = 0.0;
        bool whole = true;
        for (int k = 1; k <= 4; ++k) {
            const int n = MESH_ELEMENTS(k, e);
            whole = whole && n >= 1 && n <= nodes;
            if (whole) sum += hv[static_cast<std::size_t>(n)];
        }
        if (whole) OBJECT_MAX_HARDNESS(o) = std::max(OBJECT_MAX_HARDNESS(o), sum / 4.0);
    }
}

} // namespace kv
