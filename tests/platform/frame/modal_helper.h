#pragma once
// Answers the next real modal window on the GUI thread: polls until one is shown, then runs `act` on it.
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kv::test {

inline void when_modal_shows(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* w = QApplication::activeModalWidget(); w && w->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

} // namespace kv::test
