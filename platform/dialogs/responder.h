#pragma once
// The scripted responder of the tests: it answers the dialogs that block their opener (run_modal,
// run_modeless) in the order they open, so that dialog logic runs without a user. A script acts on the
// dialog as a user would (type_text, choose_item, click, ...), which fires the callbacks; it usually
// ends by pressing a button that closes the dialog. A dialog that is still open after its script is
// served until it closes (a worker thread may close it) or the timeout passes; then it is closed with
// kDialogUnanswered and the responder notes a problem. So does a dialog that opens with no script left.
#include <chrono>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kv::dialogs {

class Dialog;

class DialogResponder {
  public:
    using Script = std::function<void(Dialog&)>;

    // Answers the next blocking dialog, whatever its id.
    void answer(Script script);
    // Answers the next blocking dialog, which must be `resource_id`; another one is closed unanswered.
    void answer(int resource_id, Script script);
    void set_timeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds timeout() const;

    // The resource ids of the blocking dialogs in the order they opened.
    std::vector<int> opened() const;
    std::vector<std::string> problems() const;
    size_t pending() const;

    // The run time's side: the script for a dialog that opens, or none (after noting the problem).
    std::optional<Script> take(int resource_id);
    void note(const std::string& problem);

  private:
    struct Answer {
        std::optional<int> id;
        Script script;
    };
    mutable std::mutex m_;
    std::deque<Answer> answers_;
    std::vector<int> opened_;
    std::vector<std::string> problems_;
    std::chrono::milliseconds timeout_{5000};
};

// Installs a responder (not owned); nullptr removes it. Returns the previous one.
DialogResponder* set_dialog_responder(DialogResponder* responder);
DialogResponder* dialog_responder();

// Installs a responder for the life of a scope.
class ScopedDialogResponder {
  public:
    ScopedDialogResponder() : previous_(set_dialog_responder(&responder_)) {}
    ~ScopedDialogResponder() { set_dialog_responder(previous_); }
    ScopedDialogResponder(const ScopedDialogResponder&) = delete;
    ScopedDialogResponder& operator=(const ScopedDialogResponder&) = delete;
    DialogResponder& operator*() { return responder_; }
    DialogResponder* operator->() { return &responder_; }

  private:
    DialogResponder responder_;
    DialogResponder* previous_;
};

} // namespace kv::dialogs
