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

namespace {

// Taken by the poster around the posting and by the GUI thread before it reads what was posted. Static,
// so that the GUI thread reaches it without reading the posted closure first.
std::mutex& handover_mutex() {
    static std::mutex m;
    return m;
}

} // namespace

void post_to_gui_thread(QObject* context, std::function<void()> fn) {
    const std::lock_guard lock(handover_mutex());
    QMetaObject::invokeMethod(
        context,
        [posted = std::move(fn)] {
            std::function<void()> run;
            {
                const std::lock_guard handed_over(handover_mutex());
                run = posted;
            }
            run(); // without the mutex: it may open a modal loop that runs further posts
        },
        Qt::QueuedConnection);
}

void call_on_gui_thread(const std::function<void()>& fn) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || on_gui_thread()) {
        fn();
        return;
    }
    // The hand-over makes the caller's writes visible to fn; the handshake makes fn's writes visible to
    // the caller, in place of a blocking queued connection.
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    post_to_gui_thread(app, [&] {
        fn();
        const std::lock_guard lock(m);
        done = true;
        cv.notify_one();
    });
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
