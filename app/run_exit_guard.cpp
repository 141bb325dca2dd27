#include "app/run_exit_guard.h"

#include "platform/ask/ask.h"
#include "platform/frame/frame.h"

namespace kv {

RunExitGuard::RunExitGuard(std::function<void()> stop) : stop_(std::move(stop)) {
    Frame* frame = Frame::instance();
    if (!frame) return;
    guarding_ = true;
    frame->set_exit_guard([this] {
        if (!quit_ && message_box(RUN_EXIT_CAPTION, RUN_EXIT_QUESTION, BoxButtons::YesNo, BoxIcon::Question,
                                  BoxAnswer::No) == BoxAnswer::Yes) {
            quit_ = true;
            stop_();
        }
        return false;
    });
}

RunExitGuard::~RunExitGuard() {
    if (Frame* frame = Frame::instance(); frame && guarding_) frame->set_exit_guard({});
}

bool RunExitGuard::finish() {
    Frame* frame = Frame::instance();
    if (!frame || !guarding_) return false;
    guarding_ = false;
    frame->set_exit_guard({});
    if (!quit_) return false;
    frame->exit();
    return true;
}

} // namespace kv
