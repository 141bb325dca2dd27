#include "workspace/object_import.h"

#include "workspace/geometry_edit_state.h"
#include "workspace/number_fields.h"

#include "platform/records/paths.h"

#include <fstream>

namespace kv {

int read_object_data_file(const std::string& path) {
    for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
        IMPORTED_OUTLINE(j) = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return OBJECT_DATA_FAILED;
    int n = 0;
    std::string line;
    while (n < OUTLINE_POINT_CAPACITY && std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (trim_blanks(line).empty()) continue;
        double v[3] = {0.0, 0.0, 0.0};
        if (!read_reals(line, v, 3)) return OBJECT_DATA_FAILED;
        IMPORTED_OUTLINE(++n) = {v[0], v[1], v[2]};
    }
    IMPORTED_POINT_COUNT = n;
    return OBJECT_DATA_READ;
}

std::string object_data_path(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name + ".txt";
    if (folder.back() == '/') return folder + name + ".txt";
    return folder + "/" + name + ".txt";
}

} // namespace kv
