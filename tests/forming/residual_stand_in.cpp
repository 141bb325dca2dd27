#include "residual_stand_in.h"

#include "residual/residual.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace residual_stand_in {

Answer answer;
Seen seen;

} // namespace residual_stand_in

namespace {

std::string field_text(const char* p) {
    std::string_view v(p, 256);
    v = v.substr(0, std::min(v.find('\0'), v.size()));
    const std::size_t end = v.find_last_not_of(' ');
    return std::string(end == std::string_view::npos ? std::string_view{} : v.substr(0, end + 1));
}

void fill(const std::vector<double>& from, double* to, std::size_t room) {
    std::copy_n(from.begin(), std::min(from.size(), room), to);
}

} // namespace

extern "C" void RESIDUAL(const int32_t* mode, const char* base, const int32_t* base_length,
                         const char* program_folder, const int32_t* program_folder_length,
                         const char* /*folder*/, const int32_t* folder_length, const int32_t* word,
                         int32_t* status, double* element_results, double* element_state, double* node_xy,
                         const int32_t* element_count, const int32_t* node_count, const double* version) {
    using namespace residual_stand_in;
    ++seen.calls;
    seen.mode = *mode;
    seen.base = field_text(base);
    seen.base_length = *base_length;
    seen.program_folder = field_text(program_folder);
    seen.folder_length = *program_folder_length;
    seen.folder2_length = *folder_length;
    seen.word = *word;
    seen.status_in = *status;
    seen.element_count = *element_count;
    seen.node_count = *node_count;
    seen.version = *version;
    namespace fs = std::filesystem;
    if (!fs::exists(seen.base + ".dat")) {
        *status = RESIDUAL_DATA_FILE_MISSING;
        return;
    }
    if (!fs::exists(seen.base + ".rsg")) {
        *status = RESIDUAL_RESTART_MISSING;
        return;
    }
    *status = answer.status;
    if (answer.status < 0 && answer.status != -510) return;
    const std::size_t elements = static_cast<std::size_t>(std::max(*element_count, 0));
    fill(answer.element_results, element_results, 5 * elements);
    fill(answer.element_state, element_state, 5 * elements);
    fill(answer.node_xy, node_xy, 2 * static_cast<std::size_t>(std::max(*node_count, 0)));
}

extern "C" int32_t RESIDUAL_WRITE_FAILURE(char* text, int32_t capacity, int32_t reset) {
    std::string& failure = residual_stand_in::answer.write_failure;
    const auto length = static_cast<int32_t>(failure.size());
    if (text != nullptr && capacity > 0)
        std::memcpy(text, failure.data(), std::min(failure.size(), static_cast<std::size_t>(capacity)));
    if (reset == 1) failure.clear();
    return length;
}
