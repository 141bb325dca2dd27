#include "gui_thread.h"

#include <QApplication>
#include <QMetaObject>
#include <QStringDecoder>
#include <QThread>

#include <condition_variable>
#include <mutex>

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
    // A handshake that thread checkers see through, in place of a blocking queued connection.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    QMetaObject::invokeMethod(
        app,
        [&] {
            fn();
            std::lock_guard lock(m);
            done = true;
            cv.notify_one();
        },
        Qt::QueuedConnection);
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return done; });
}

QString qstr(std::string_view s) {
    QByteArrayView bytes(s.data(), static_cast<qsizetype>(s.size()));
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString out = utf8(bytes);
    if (!utf8.hasError()) return out;
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace kv
