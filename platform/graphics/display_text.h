#pragma once
// Texts for the screen. The program's texts are UTF-8; texts read from files may still be single-byte
// Latin-1 ("1 \xB5m", "700 \xB0C"). A text that is not valid UTF-8 is shown as Latin-1, so both show right.
#include <QString>

#include <string_view>

namespace kv {

QString display_qstring(std::string_view text);

} // namespace kv
