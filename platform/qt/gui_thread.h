#pragma once
// Qt basics shared by the Qt half of the platform layer: the one QApplication and calls handed to the
// GUI thread. Widgets are touched only on the GUI thread; worker threads go through call_on_gui_thread.
#include <QString>

class QObject;

#include <functional>
#include <string>
#include <string_view>

namespace kv {

// The QApplication of the process, created on first use on the calling thread (which then is the GUI
// thread). Tests run it on the offscreen platform.
void ensure_gui_application();

bool on_gui_thread();

// Runs `fn` on the GUI thread and returns when it has run. Called on the GUI thread it runs at once.
// What the caller wrote before is visible to fn, and what fn wrote is visible to the caller after.
void call_on_gui_thread(const std::function<void()>& fn);

// Queues `fn` to run later in the thread of `context` (a GUI object) and returns at once. What the
// poster wrote before is visible to fn: the hand-over takes a mutex on both sides, which a thread checker
// sees, where Qt's event queue alone it cannot.
void post_to_gui_thread(QObject* context, std::function<void()> fn);

// Text of the program to Qt: UTF-8, or Latin-1 when it is not valid UTF-8 (texts read from files may
// still be single-byte, "700 \xB0C"), the one conversion of every control, menu and message box.
QString qstr(std::string_view s);
// Qt text to the program, in UTF-8.
inline std::string stdstr(const QString& s) {
    return s.toStdString();
}

} // namespace kv
