#pragma once
// Turning a status code into the message the user sees (codes: status_codes.h, messages: status_table.h).
#include "words/shell_state.h"
#include "words/status_table.h"

// Shows the message box of `status` and returns when it is closed; sets STATUS_TEXT to the short text
// before the box shows. 0 and -333 show nothing and leave STATUS_TEXT as it was. The status is not
// changed.
void SHOW_STATUS(const int& status);

namespace kv {

// The answer of a routine this build does not have: the "not available in this build" notice (SHOW_STATUS
// with STATUS_NOT_AVAILABLE). The hosts of the program's parts answer so where a routine is not built.
void show_not_available();

} // namespace kv
