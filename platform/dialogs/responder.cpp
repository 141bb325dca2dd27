#include "responder.h"

#include <atomic>

namespace kv::dialogs {

namespace {
std::atomic<DialogResponder*> g_responder{nullptr};
}

DialogResponder* set_dialog_responder(DialogResponder* responder) {
    return g_responder.exchange(responder);
}
DialogResponder* dialog_responder() {
    return g_responder.load();
}

void DialogResponder::answer(Script script) {
    std::lock_guard lock(m_);
    answers_.push_back({std::nullopt, std::move(script)});
}

void DialogResponder::answer(int resource_id, Script script) {
    std::lock_guard lock(m_);
    answers_.push_back({resource_id, std::move(script)});
}

void DialogResponder::set_timeout(std::chrono::milliseconds timeout) {
    std::lock_guard lock(m_);
    timeout_ = timeout;
}

std::chrono::milliseconds DialogResponder::timeout() const {
    std::lock_guard lock(m_);
    return timeout_;
}

std::vector<int> DialogResponder::opened() const {
    std::lock_guard lock(m_);
    return opened_;
}

std::vector<std::string> DialogResponder::problems() const {
    std::lock_guard lock(m_);
    return problems_;
}

size_t DialogResponder::pending() const {
    std::lock_guard lock(m_);
    return answers_.size();
}

std::optional<DialogResponder::Script> DialogResponder::take(int resource_id) {
    std::lock_guard lock(m_);
    opened_.push_back(resource_id);
    if (answers_.empty()) {
        problems_.push_back("dialog " + std::to_string(resource_id) + " opened with no answer left");
        return std::nullopt;
    }
    Answer a = std::move(answers_.front());
    answers_.pop_front();
    if (a.id && *a.id != resource_id) {
        problems_.push_back("dialog " + std::to_string(resource_id) + " opened where dialog " +
                            std::to_string(*a.id) + " was expected");
        return std::nullopt;
    }
    return std::move(a.script);
}

void DialogResponder::note(const std::string& problem) {
    std::lock_guard lock(m_);
    problems_.push_back(problem);
}

} // namespace kv::dialogs
