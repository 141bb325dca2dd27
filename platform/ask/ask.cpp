#include "ask.h"

#include "platform/ask/internal_error.h"
#include "platform/records/internal_fault.h"

#include <atomic>
#include <new>

namespace kv {

namespace {
std::atomic<AskBackend*> g_backend{nullptr};
}

HeadlessAsk& headless_ask() {
    static HeadlessAsk ask;
    return ask;
}

AskBackend* set_ask_backend(AskBackend* backend) {
    return g_backend.exchange(backend);
}

BoxAnswer message_box(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon) {
    AskBackend* b = g_backend.load();
    if (!b) b = &headless_ask();
    return b->message_box(MessageBoxRequest{caption, text, buttons, icon, std::nullopt});
}

BoxAnswer message_box(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon,
                      BoxAnswer default_button) {
    AskBackend* b = g_backend.load();
    if (!b) b = &headless_ask();
    return b->message_box(MessageBoxRequest{caption, text, buttons, icon, default_button});
}

BoxAnswer HeadlessAsk::message_box(const MessageBoxRequest& request) {
    std::lock_guard lock(m_);
    shown_.push_back(request);
    if (!answers_.empty()) {
        BoxAnswer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    return default_answer(request);
}

BoxAnswer default_answer(const MessageBoxRequest& request) {
    return request.default_button ? *request.default_button : first_button(request.buttons);
}

BoxAnswer first_button(BoxButtons buttons) {
    return buttons == BoxButtons::Ok || buttons == BoxButtons::OkCancel ? BoxAnswer::Ok : BoxAnswer::Yes;
}

void HeadlessAsk::push_answer(BoxAnswer a) {
    std::lock_guard lock(m_);
    answers_.push_back(a);
}

std::vector<MessageBoxRequest> HeadlessAsk::shown() const {
    std::lock_guard lock(m_);
    return shown_;
}

void HeadlessAsk::clear() {
    std::lock_guard lock(m_);
    answers_.clear();
    shown_.clear();
}

} // namespace kv

namespace kv {

void show_internal_fault(const char* routine) noexcept {
    const std::string text = internal_fault(routine);
    try {
        message_box("Internal Error",
                    text + "\n\nPlease report this fault of the program with the files of the task.",
                    BoxButtons::Ok, BoxIcon::Error);
    } catch (const std::bad_alloc&) { // no memory for the message: the standard error holds the report
    }
}

} // namespace kv
