#include "words/status_messages.h"

void SHOW_STATUS(const int& status) {
    const std::optional<kv::StatusMessage> m = kv::status_message(status);
    if (!m) return;
    STATUS_TEXT = m->short_text;
    kv::message_box(m->caption, m->box_text, kv::BoxButtons::Ok, m->icon);
}

void kv::show_not_available() {
    SHOW_STATUS(STATUS_NOT_AVAILABLE);
}
