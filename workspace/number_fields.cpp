#include "workspace/number_fields.h"

#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <cmath>
#include <string>
#include <vector>

namespace kv {

namespace {

constexpr size_t kFieldLength = 256;

// The values of the field, split at blanks and commas.
std::vector<std::string_view> split_values(std::string_view text) {
    text = text.substr(0, kFieldLength);
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == ',' || text[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t')
            ++j;
        if (j > i) out.push_back(text.substr(i, j - i));
        i = j;
    }
    return out;
}

} // namespace

bool read_reals(std::string_view text, double* values, int count) {
    const std::vector<std::string_view> parts = split_values(text);
    if (static_cast<int>(parts.size()) < count) return false;
    for (int k = 0; k < count; ++k) {
        double v = 0.0;
        if (!parse_real(parts[k], v) || !std::isfinite(v)) return false;
        values[k] = v;
    }
    return true;
}

bool read_real(std::string_view text, double& value) {
    return read_reals(text, &value, 1);
}

bool read_int(std::string_view text, int& value) {
    const std::vector<std::string_view> parts = split_values(text);
    if (parts.empty()) return false;
    return parse_int(parts[0], value);
}

std::string field_f(double v, int width, int decimals) {
    return std::string(trim_blanks(edit_f(v, width, decimals)));
}

std::string field_i(long long v) {
    return edit_i(v, 0);
}

} // namespace kv
