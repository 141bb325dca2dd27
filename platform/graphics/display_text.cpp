#include "display_text.h"

#include "platform/qt/gui_thread.h"

namespace kv {

QString display_qstring(std::string_view text) {
    return qstr(text);
}

} // namespace kv
