#pragma once
// The program version as the user sees it: VERSION_TABLE word 1 less 0.049, written F5.1, so the
// version is cut, not rounded, to one decimal (11.65 shows as 11.6).
#include <string>

namespace kv {

// The five-character field, right-aligned (" 11.6" for 11.6; asterisks when it does not fit).
std::string version_field(double version);
// The field trimmed at the right only, as the welcome and About dialogs show it (" 11.6").
std::string version_text_right_trimmed(double version);
// The field without blanks on either side, as the banner shows it ("11.6").
std::string version_text_trimmed(double version);

} // namespace kv
