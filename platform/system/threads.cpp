#include "threads.h"

#include "platform/records/internal_fault.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <map>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

namespace kv {

namespace {

struct Worker {
    std::thread thread;
    bool done = false;
};

struct Registry {
    std::mutex m;
    std::condition_variable ended;
    std::map<ThreadId, Worker> workers;
    ThreadId next = 1;

    // Joins the workers that have finished. Called with `m` held; joining a finished thread is quick.
    void reap() {
        for (auto it = workers.begin(); it != workers.end();) {
            if (it->second.done) {
                if (it->second.thread.joinable()) it->second.thread.join();
                it = workers.erase(it);
            } else {
                ++it;
            }
        }
    }
};

// Never destroyed: workers may still run while static objects go away at process end.
Registry& registry() {
    static Registry* r = new Registry;
    return *r;
}

thread_local ThreadId t_current = 0;

bool wait_done(Registry& r, std::unique_lock<std::mutex>& lock, ThreadId id, int timeout_ms) {
    auto done = [&] {
        auto it = r.workers.find(id);
        return it == r.workers.end() || it->second.done;
    };
    if (timeout_ms < 0) {
        r.ended.wait(lock, done);
        return true;
    }
    return r.ended.wait_for(lock, std::chrono::milliseconds(timeout_ms), done);
}

} // namespace

ThreadId start_thread(std::function<void()> fn) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    r.reap();
    ThreadId id = r.next++;
    Worker& w = r.workers[id];
    try {
        w.thread = std::thread([id, fn = std::move(fn)] {
            t_current = id;
            try {
                fn();
            } catch (const std::bad_alloc&) {
                std::fprintf(stderr, "worker thread %llu ended: out of memory\n",
                             static_cast<unsigned long long>(id));
            } catch (...) {
                internal_fault("worker thread"); // a fault of the work itself
            }
            Registry& reg = registry();
            std::lock_guard l(reg.m);
            reg.workers[id].done = true;
            reg.ended.notify_all();
        });
    } catch (const std::system_error&) {
        r.workers.erase(id);
        return 0;
    }
    return id;
}

bool join_thread(ThreadId id, int timeout_ms) {
    if (id == 0) return true;
    if (id == t_current) return false;
    Registry& r = registry();
    std::unique_lock lock(r.m);
    if (!wait_done(r, lock, id, timeout_ms)) return false;
    auto it = r.workers.find(id);
    if (it != r.workers.end()) {
        if (it->second.thread.joinable()) it->second.thread.join();
        r.workers.erase(it);
    }
    return true;
}

bool thread_running(ThreadId id) {
    Registry& r = registry();
    std::lock_guard lock(r.m);
    auto it = r.workers.find(id);
    return it != r.workers.end() && !it->second.done;
}

ThreadId current_thread_id() {
    return t_current;
}

int join_all_threads(int timeout_ms) {
    Registry& r = registry();
    std::unique_lock lock(r.m);
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms < 0 ? 0 : timeout_ms);
    auto running = [&] {
        int n = 0;
        for (auto& [id, w] : r.workers)
            if (!w.done && id != t_current) ++n;
        return n;
    };
    if (timeout_ms < 0)
        r.ended.wait(lock, [&] { return running() == 0; });
    else
        r.ended.wait_until(lock, deadline, [&] { return running() == 0; });
    r.reap();
    return running();
}

void sleep_ms(long long ms) {
    if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

} // namespace kv
