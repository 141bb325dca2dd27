#pragma once
// The test driver of the frame: a scripted responder that stands in for the user at message boxes,
// file prompts and the Print command, and helpers that press menu entries, move and click the mouse
// in the graphics window and render the frame to a PNG file, all without a screen
// (QT_QPA_PLATFORM=offscreen). Modal dialogs of the dialog run time have their own responder.
#include "platform/frame/frame.h"
#include "platform/frame/frame_responder.h"
#include "platform/system/threads.h"

#include <Qt>

#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;

namespace kv {

// Answers from queues, in the order they were given, and records everything it was asked. A box
// without a queued answer gets its first button (OK or Yes), a prompt or a print without one is
// cancelled; both are noted as problems.
class ScriptedResponder : public FrameResponder, public AskBackend {
  public:
    void answer_box(BoxAnswer answer);
    void choose_file(std::string path);
    void cancel_file();
    void print_to_pdf(std::string path);
    void cancel_print();

    std::vector<MessageBoxRequest> boxes() const;
    std::vector<FilePromptRequest> prompts() const;
    std::vector<PrintRequest> prints() const;
    std::vector<std::string> problems() const;
    std::size_t pending() const; // queued answers not yet used

    BoxAnswer on_message_box(const MessageBoxRequest& request) override;
    FileAnswer on_file_prompt(const FilePromptRequest& request) override;
    PrintAnswer on_print(const PrintRequest& request) override;
    BoxAnswer message_box(const MessageBoxRequest& request) override { return on_message_box(request); }

  private:
    mutable std::mutex m_;
    std::deque<BoxAnswer> box_answers_;
    std::deque<FileAnswer> file_answers_;
    std::deque<PrintAnswer> print_answers_;
    std::vector<MessageBoxRequest> boxes_;
    std::vector<FilePromptRequest> prompts_;
    std::vector<PrintRequest> prints_;
    std::vector<std::string> problems_;
};

// Installs a scripted responder for message boxes (kv::message_box with any backend), file prompts and
// Print for the life of a scope.
class ScopedResponder {
  public:
    ScopedResponder();
    ~ScopedResponder();
    ScopedResponder(const ScopedResponder&) = delete;
    ScopedResponder& operator=(const ScopedResponder&) = delete;
    ScriptedResponder& operator*() { return responder_; }
    ScriptedResponder* operator->() { return &responder_; }

  private:
    ScriptedResponder responder_;
    FrameResponder* previous_frame_;
    AskBackend* previous_ask_;
};

// Serves the events waiting on the GUI thread (menu updates, repaints, calls handed over).
void process_events();

// The Qt action of a menu entry at a text path ("File > E&xit", "&" optional; one text: a title),
// with every pending menu change shown; nullptr when there is none.
QAction* menu_action(Frame& frame, std::string_view path);
// Clicks a menu entry through the Qt menus as a user would: false when it is not there, is a
// separator, is greyed or sits under a greyed title.
bool press_menu(Frame& frame, std::string_view path);

enum class MouseGesture { Press, Release, DoubleClick, Move };
// Sends a mouse event to the graphics window at window pixel (x, y); `held` are the buttons down
// during a move.
void send_mouse(Frame& frame, MouseGesture gesture, int x, int y, Qt::MouseButton button = Qt::LeftButton,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier, Qt::MouseButtons held = Qt::NoButton);
void click(Frame& frame, int x, int y, Qt::MouseButton button = Qt::LeftButton);

// Serves events until `n` threads wait for the mouse of the frame's graphics window; false on timeout.
bool wait_for_mouse_waiters(Frame& frame, int n = 1, int timeout_ms = 5000);
// Waits for a worker while serving events (the worker may hand calls to the GUI thread).
bool join_serving(ThreadId id, int timeout_ms = 5000);

// The folder of the screenshots: screenshots/ in the build folder.
std::string screenshots_folder();
// Renders the frame as it is shown (menu bar, graphics window, status bar) to <folder>/<name>.png and
// returns the path, or "" when it cannot be written.
std::string render_frame_png(Frame& frame, const std::string& name);
// Saves the graphics image alone.
std::string save_graphics_png(Frame& frame, const std::string& name);

} // namespace kv
