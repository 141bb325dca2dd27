#include "forming/profile_rounding.h"

#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <cmath>
#include <string>

namespace kv::forming {

bool round_six_digits(double& value) {
    if (!std::isfinite(value)) return false;
    const std::string field = kv::edit_e(value, 14, 6);
    std::string_view text = kv::trim_right(field);
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    double back = 0.0;
    if (!kv::parse_real(text, back)) return false;
    value = back;
    return true;
}

} // namespace kv::forming
