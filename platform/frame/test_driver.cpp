#include "test_driver.h"

#include "platform/frame/graphics_window.h"
#include "platform/graphics/display_text.h"
#include "platform/records/paths.h"

#include <QAction>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPixmap>

#include <chrono>
#include <filesystem>

namespace kv {

void ScriptedResponder::answer_box(BoxAnswer answer) {
    std::lock_guard lock(m_);
    box_answers_.push_back(answer);
}

void ScriptedResponder::choose_file(std::string path) {
    std::lock_guard lock(m_);
    file_answers_.push_back({true, std::move(path)});
}

void ScriptedResponder::cancel_file() {
    std::lock_guard lock(m_);
    file_answers_.push_back({false, ""});
}

void ScriptedResponder::print_to_pdf(std::string path) {
    std::lock_guard lock(m_);
    print_answers_.push_back({true, std::move(path)});
}

void ScriptedResponder::cancel_print() {
    std::lock_guard lock(m_);
    print_answers_.push_back({false, ""});
}

std::vector<MessageBoxRequest> ScriptedResponder::boxes() const {
    std::lock_guard lock(m_);
    return boxes_;
}

std::vector<FilePromptRequest> ScriptedResponder::prompts() const {
    std::lock_guard lock(m_);
    return prompts_;
}

std::vector<PrintRequest> ScriptedResponder::prints() const {
    std::lock_guard lock(m_);
    return prints_;
}

std::vector<std::string> ScriptedResponder::problems() const {
    std::lock_guard lock(m_);
    return problems_;
}

std::size_t ScriptedResponder::pending() const {
    std::lock_guard lock(m_);
    return box_answers_.size() + file_answers_.size() + print_answers_.size();
}

namespace {

// The first queued answer, or `none` with the problem noted.
template <class T>
T take(std::deque<T>& queue, std::vector<std::string>& problems, const std::string& problem, T none) {
    if (queue.empty()) {
        problems.push_back(problem);
        return none;
    }
    T a = std::move(queue.front());
    queue.pop_front();
    return a;
}

} // namespace

BoxAnswer ScriptedResponder::on_message_box(const MessageBoxRequest& request) {
    std::lock_guard lock(m_);
    boxes_.push_back(request);
    return take(box_answers_, problems_,
                "message box without an answer: " + request.caption + ": " + request.text,
                default_answer(request));
}

FileAnswer ScriptedResponder::on_file_prompt(const FilePromptRequest& request) {
    std::lock_guard lock(m_);
    prompts_.push_back(request);
    return take(file_answers_, problems_, "file prompt without an answer: " + request.title, FileAnswer{});
}

PrintAnswer ScriptedResponder::on_print(const PrintRequest& request) {
    std::lock_guard lock(m_);
    prints_.push_back(request);
    return take(print_answers_, problems_, std::string("print without an answer"), PrintAnswer{});
}

ScopedResponder::ScopedResponder()
    : previous_frame_(set_frame_responder(&responder_)), previous_ask_(set_ask_backend(&responder_)) {}

ScopedResponder::~ScopedResponder() {
    set_ask_backend(previous_ask_);
    set_frame_responder(previous_frame_);
}

void process_events() {
    if (!QCoreApplication::instance()) return;
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

namespace {

bool same_text(const QString& shown, std::string_view want) {
    return QString::fromStdString(strip_mnemonic(shown.toStdString())) ==
           display_qstring(strip_mnemonic(want));
}

} // namespace

QAction* menu_action(Frame& frame, std::string_view path) {
    process_events();
    std::size_t cut = path.find(" > ");
    std::string_view title = trim_blanks(path.substr(0, cut));
    for (QAction* top : frame.window()->menuBar()->actions()) {
        if (!same_text(top->text(), title)) continue;
        if (cut == std::string_view::npos) return top;
        if (!top->menu()) return nullptr;
        std::string_view name = trim_blanks(path.substr(cut + 3));
        for (QAction* a : top->menu()->actions())
            if (!a->isSeparator() && same_text(a->text(), name)) return a;
        return nullptr;
    }
    return nullptr;
}

bool press_menu(Frame& frame, std::string_view path) {
    QAction* a = menu_action(frame, path);
    if (!a || a->isSeparator() || !a->isEnabled()) return false;
    std::size_t cut = path.find(" > ");
    if (cut != std::string_view::npos) {
        QAction* title = menu_action(frame, path.substr(0, cut));
        if (!title || !title->isEnabled()) return false;
    } else if (a->menu()) {
        return false; // a title with entries only opens its menu
    }
    a->trigger();
    process_events();
    return true;
}

void send_mouse(Frame& frame, MouseGesture gesture, int x, int y, Qt::MouseButton button,
                Qt::KeyboardModifiers modifiers, Qt::MouseButtons held) {
    QWidget* w = frame.graphics_window();
    QPointF local(x, y);
    QPointF global = w->mapToGlobal(local);
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButtons buttons = held;
    switch (gesture) {
    case MouseGesture::Press:
        type = QEvent::MouseButtonPress;
        buttons = held | button;
        break;
    case MouseGesture::Release:
        type = QEvent::MouseButtonRelease;
        buttons = held & ~Qt::MouseButtons(button);
        break;
    case MouseGesture::DoubleClick:
        type = QEvent::MouseButtonDblClick;
        buttons = held | button;
        break;
    case MouseGesture::Move:
        button = Qt::NoButton;
        break;
    }
    QMouseEvent event(type, local, global, button, buttons, modifiers);
    QCoreApplication::sendEvent(w, &event);
}

void click(Frame& frame, int x, int y, Qt::MouseButton button) {
    send_mouse(frame, MouseGesture::Press, x, y, button);
    send_mouse(frame, MouseGesture::Release, x, y, button);
}

bool wait_for_mouse_waiters(Frame& frame, int n, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (frame.graphics().mouse().waiting() < n) {
        if (std::chrono::steady_clock::now() > until) return false;
        process_events();
        sleep_ms(1);
    }
    return true;
}

bool join_serving(ThreadId id, int timeout_ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!join_thread(id, 1)) {
        if (std::chrono::steady_clock::now() > until) return false;
        process_events();
    }
    process_events();
    return true;
}

std::string screenshots_folder() {
    return KV_SCREENSHOT_DIR;
}

namespace {

std::string save_png(const QPixmap& pixmap, const std::string& name) {
    std::error_code ec;
    std::filesystem::create_directories(screenshots_folder(), ec);
    std::string path = screenshots_folder() + "/" + name + ".png";
    return pixmap.save(QString::fromStdString(path), "PNG") ? path : "";
}

} // namespace

std::string render_frame_png(Frame& frame, const std::string& name) {
    process_events();
    return save_png(frame.window()->grab(), name);
}

std::string save_graphics_png(Frame& frame, const std::string& name) {
    return save_png(QPixmap::fromImage(frame.graphics().image()), name);
}

} // namespace kv
