#pragma once
// The number a user typed into a field of an editor: the first value of the text read list-directed
// (free form, ended by a blank, a comma or a slash, so "1,5" gives 1), as the data files are read.
// A blank text, text that is not a number and a value that is not finite give nothing; an integer
// field refuses a decimal point or an exponent.
#include "platform/records/text_io.h"

#include <climits>
#include <cmath>
#include <limits>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// The first `values.size()` numbers of the text; false (values unchanged) unless all of them read and
// are finite.
inline bool read_control_numbers(std::string_view text, std::span<double> values) {
    if (text.find_first_not_of(" \t") == std::string_view::npos || values.empty()) return false;
    double read[8];
    if (values.size() > std::size(read)) return false;
    for (double& v : read)
        v = std::numeric_limits<double>::quiet_NaN(); // a null value leaves it so and is refused
    TextReader in;
    in.assign(std::string(text));
    if (in.read({std::span<double>(read, values.size())}) != IO_OK) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        if (!std::isfinite(read[i])) return false;
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = read[i];
    return true;
}

inline bool read_control_number(std::string_view text, double& value) {
    return read_control_numbers(text, {&value, 1});
}

inline bool read_control_number(std::string_view text, int& value) {
    if (text.find_first_not_of(" \t") == std::string_view::npos) return false;
    long long read = LLONG_MIN; // a null value leaves it so and is refused
    TextReader in;
    in.assign(std::string(text));
    if (in.read({read}) != IO_OK) return false;
    if (read < INT_MIN || read > INT_MAX) return false;
    value = static_cast<int>(read);
    return true;
}

} // namespace kv
