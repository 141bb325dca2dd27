#include "words/version_text.h"

#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"

namespace kv {

std::string version_field(double version) {
    return edit_f(version - f32(0.049), 5, 1);
}

std::string version_text_right_trimmed(double version) {
    return std::string(trim_right(version_field(version)));
}

std::string version_text_trimmed(double version) {
    return std::string(trim_blanks(version_field(version)));
}

} // namespace kv
