#include "dialog_host.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

namespace kv::dialogs {

namespace {

// Runs every call on the calling thread; serve_until runs what was posted and then waits for another
// thread to close the dialog.
class HeadlessHost : public DialogHost {
  public:
    bool on_host_thread() const override { return true; }
    void call(const std::function<void()>& fn) override { fn(); }
    bool interactive() const override { return false; }
    void show(Dialog&) override {}
    void hide(Dialog&) override {}
    void post(std::function<void()> fn) override {
        std::lock_guard lock(m_);
        posted_.push_back(std::move(fn));
    }
    bool serve_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) override {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        for (;;) {
            std::unique_lock lock(m_);
            if (!posted_.empty()) {
                auto fn = std::move(posted_.front());
                posted_.pop_front();
                lock.unlock();
                fn();
                continue;
            }
            unsigned seen = wakes_;
            lock.unlock();
            if (done()) return true;
            lock.lock();
            auto woken = [&] { return wakes_ != seen || !posted_.empty(); };
            if (timeout.count() == 0) {
                cv_.wait(lock, woken);
            } else if (!cv_.wait_until(lock, deadline, woken)) {
                lock.unlock();
                return done();
            }
        }
    }
    void wake() override {
        {
            std::lock_guard lock(m_);
            ++wakes_;
        }
        cv_.notify_all();
    }

  private:
    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::function<void()>> posted_;
    unsigned wakes_ = 0;
};

HeadlessHost& headless_host() {
    static HeadlessHost host;
    return host;
}

std::atomic<DialogHost*> g_host{nullptr};

} // namespace

DialogHost* set_dialog_host(DialogHost* host) {
    return g_host.exchange(host);
}

DialogHost& dialog_host() {
    DialogHost* h = g_host.load();
    return h ? *h : headless_host();
}

} // namespace kv::dialogs
