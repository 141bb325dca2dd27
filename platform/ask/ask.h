#pragma once
// The questions and messages that code without Qt puts to the user. The program installs a backend
// that shows system-modal Qt message boxes; the engine and the tests install a headless one.
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kv {

enum class BoxIcon { None, Error, Warning, Question, Information };
enum class BoxButtons { Ok, OkCancel, YesNo, YesNoCancel };
// Answers carry the values the system's code compares with.
enum class BoxAnswer { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

struct MessageBoxRequest {
    std::string caption; // UTF-8
    std::string text;    // UTF-8, "\n" breaks lines
    BoxButtons buttons = BoxButtons::Ok;
    BoxIcon icon = BoxIcon::None;
    // The button that Enter presses and that an unanswered box gives; none: the first button.
    std::optional<BoxAnswer> default_button;
};

class AskBackend {
  public:
    virtual ~AskBackend() = default;
    virtual BoxAnswer message_box(const MessageBoxRequest& request) = 0;
};

// The answer of the first button (Ok or Yes).
BoxAnswer first_button(BoxButtons buttons);
// The answer of the box's default button, given where nobody answers.
BoxAnswer default_answer(const MessageBoxRequest& request);

// Shows a message box through the installed backend and returns the answer.
BoxAnswer message_box(const std::string& caption, const std::string& text,
                      BoxButtons buttons = BoxButtons::Ok, BoxIcon icon = BoxIcon::None);
// The same with a default button other than the first (a question whose safe answer is No).
BoxAnswer message_box(const std::string& caption, const std::string& text, BoxButtons buttons, BoxIcon icon,
                      BoxAnswer default_button);

// Installs a backend (not owned); nullptr returns to the headless one. Returns the previous backend.
AskBackend* set_ask_backend(AskBackend* backend);

// Answers without a screen: records every request and answers from a queue, or with the default button
// when the queue is empty. Safe to use from several threads.
class HeadlessAsk : public AskBackend {
  public:
    BoxAnswer message_box(const MessageBoxRequest& request) override;
    void push_answer(BoxAnswer a);
    std::vector<MessageBoxRequest> shown() const;
    void clear();

  private:
    mutable std::mutex m_;
    std::deque<BoxAnswer> answers_;
    std::vector<MessageBoxRequest> shown_;
};

// The headless backend in use while no other is installed (the engine's, and the tests' by default).
HeadlessAsk& headless_ask();

// Installs a HeadlessAsk for the life of a scope (tests).
class ScopedHeadlessAsk {
  public:
    ScopedHeadlessAsk() : previous_(set_ask_backend(&ask_)) {}
    ~ScopedHeadlessAsk() { set_ask_backend(previous_); }
    HeadlessAsk& operator*() { return ask_; }
    HeadlessAsk* operator->() { return &ask_; }

  private:
    HeadlessAsk ask_;
    AskBackend* previous_;
};

} // namespace kv
