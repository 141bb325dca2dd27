#include "mouse.h"

#include "platform/qt/gui_thread.h"

#include <QEventLoop>
#include <QMetaObject>
#include <QTimer>

#include <algorithm>
#include <chrono>

namespace kv {

int MouseEvents::register_callback(int mask, MouseCallback callback) {
    if ((mask & kMouseAllEvents) == 0 || !callback) return kMouseBadMask;
    auto r = std::make_shared<Registration>(Registration{std::move(callback)});
    std::lock_guard lock(m_);
    for (int b = 0; b < 7; ++b)
        if (mask & (1 << b)) slots_[b] = r;
    return kMouseOk;
}

void MouseEvents::unregister(int mask) {
    std::lock_guard lock(m_);
    for (int b = 0; b < 7; ++b)
        if (mask & (1 << b)) slots_[b].reset();
}

int MouseEvents::registered_mask() const {
    std::lock_guard lock(m_);
    int mask = 0;
    for (int b = 0; b < 7; ++b)
        if (slots_[b]) mask |= 1 << b;
    return mask;
}

int MouseEvents::waiting() const {
    std::lock_guard lock(m_);
    return static_cast<int>(waiters_.size());
}

void MouseEvents::finish(Waiter& w, int result) {
    w.done = true;
    w.result = result;
    if (w.loop) QMetaObject::invokeMethod(static_cast<QEventLoop*>(w.loop), "quit", Qt::QueuedConnection);
}

int MouseEvents::wait(int mask, int& key_state, int& x, int& y, int timeout_ms) {
    if ((mask & kMouseAllEvents) == 0) return kMouseBadMask;
    auto w = std::make_shared<Waiter>();
    w->mask = mask;
    const bool gui = on_gui_thread();
    QEventLoop loop;
    QTimer timer;
    if (gui) w->loop = &loop;
    {
        std::lock_guard lock(m_);
        waiters_.push_back(w);
    }
    std::unique_lock lock(m_);
    if (gui) {
        // The events come through this thread's own event queue: serve it while waiting.
        if (timeout_ms >= 0) {
            timer.setSingleShot(true);
            QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
            timer.start(timeout_ms);
        }
        bool ending = false;
        while (!w->done && !ending) {
            lock.unlock();
            loop.exec();
            lock.lock();
            if (timeout_ms >= 0 && !timer.isActive()) break;
            // Neither the event nor the timer ended the loop: the application is quitting, which
            // ends every local loop at once from now on.
            ending = !w->done;
        }
        if (ending) {
            waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
            w->loop = nullptr;
            return kMouseWaitCancelled;
        }
    } else if (timeout_ms < 0) {
        cv_.wait(lock, [&] { return w->done; });
    } else {
        cv_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return w->done; });
    }
    waiters_.erase(std::remove(waiters_.begin(), waiters_.end(), w), waiters_.end());
    w->loop = nullptr;
    if (!w->done) return kMouseWaitTimedOut;
    if (w->result < 0) return w->result;
    key_state = w->event.key_state;
    x = w->event.x;
    y = w->event.y;
    return w->event.event;
}

void MouseEvents::deliver(const MouseEvent& e) {
    std::vector<std::shared_ptr<Registration>> calls;
    {
        std::lock_guard lock(m_);
        for (int b = 0; b < 7; ++b)
            if ((e.event & (1 << b)) && slots_[b] &&
                std::find(calls.begin(), calls.end(), slots_[b]) == calls.end())
                calls.push_back(slots_[b]);
    }
    for (auto& r : calls)
        r->callback(unit_, e.event, e.key_state, e.x, e.y);
    std::lock_guard lock(m_);
    for (auto& w : waiters_) {
        if (!w->done && (w->mask & e.event)) {
            w->event = e;
            finish(*w, 0);
        }
    }
    cv_.notify_all();
}

void MouseEvents::cancel_waits() {
    std::lock_guard lock(m_);
    for (auto& w : waiters_)
        if (!w->done) finish(*w, kMouseWaitCancelled);
    cv_.notify_all();
}

} // namespace kv
