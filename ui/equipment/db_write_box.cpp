#include "ui/equipment/db_write_box.h"

#include "platform/ask/ask.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"

#include <optional>
#include <string>

namespace kv {

void show_database_write_status(int status, const char* caption, const char* file) {
    std::optional<StatusMessage> m = status_message(status);
    if (status != STATUS_MATERIAL_DB_WRITE || !m) {
        SHOW_STATUS(status);
        return;
    }
    StatusMessage own = *m;
    own.caption = std::string(caption) + file;
    own.short_text = std::string("ERR0003: Cannot write to file: ") + file;
    STATUS_TEXT = own.short_text;
    message_box(own.caption, own.box_text, BoxButtons::Ok, own.icon);
}

} // namespace kv
