#include "gui_thread.h"

#include <QApplication>
#include <QMetaObject>
#include <QThread>

namespace kv {

void ensure_gui_application() {
    if (QCoreApplication::instance()) return;
    static int argc = 1;
    static char name[] = "Kavron";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv); // lives until the process ends
}

bool on_gui_thread() {
    QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void call_on_gui_thread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || on_gui_thread()) {
        fn();
        return;
    }
    QMetaObject::invokeMethod(app, fn, Qt::BlockingQueuedConnection);
}

} // namespace kv
