#pragma once
// Mouse events of a graphics unit's window.
//
// The window reports each press, release, double click and move with a position in window pixels
// and the key state at that moment. A callback registered for a mask of event bits is called, on
// the thread that reports the event (the GUI thread), for every event that has one of its bits. Each
// event bit has at most one callback: registering again for a bit replaces the callback there, and
// unregistering a mask clears its bits whoever registered them. A thread may also wait for one event
// of a mask; waiting is meant for workers, and on the GUI thread it keeps serving events meanwhile.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kv {

// Event bits.
constexpr int kMouseLeftDown = 1;
constexpr int kMouseLeftUp = 2;
constexpr int kMouseLeftDoubleClick = 4; // reported together with kMouseLeftDown
constexpr int kMouseRightDown = 8;
constexpr int kMouseRightUp = 16;
constexpr int kMouseRightDoubleClick = 32; // reported together with kMouseRightDown
constexpr int kMouseMove = 64;
constexpr int kMouseAllEvents = 127;

// Key-state bits: the buttons held and the modifier keys at the time of the event.
constexpr int kKeyLeftButton = 1;
constexpr int kKeyRightButton = 2;
constexpr int kKeyShift = 4;
constexpr int kKeyControl = 8;
constexpr int kKeyMiddleButton = 16;

// Statuses of the mouse calls.
constexpr int kMouseOk = 0;
constexpr int kMouseBadMask = -1;
constexpr int kMouseNoUnit = -2;
constexpr int kMouseWaitCancelled = -3;
constexpr int kMouseWaitTimedOut = -4;

using MouseCallback = std::function<void(int unit, int event, int key_state, int x, int y)>;

struct MouseEvent {
    int event = 0; // event bits
    int key_state = 0;
    int x = 0, y = 0; // window pixels
};

class MouseEvents {
  public:
    explicit MouseEvents(int unit) : unit_(unit) {}

    // kMouseOk, or kMouseBadMask for a mask without any event bit or an empty callback.
    int register_callback(int mask, MouseCallback callback);
    void unregister(int mask);
    int registered_mask() const; // the event bits that have a callback

    // Waits for an event with a bit of `mask`; returns its event bits and fills the key state and the
    // position, or returns kMouseWaitCancelled / kMouseWaitTimedOut (timeout_ms < 0 waits for ever).
    int wait(int mask, int& key_state, int& x, int& y, int timeout_ms = -1);
    int waiting() const; // threads waiting now

    // Reports an event: calls the callbacks of its bits, then hands it to the waiters whose mask it
    // meets. Called by the window on the GUI thread (or by a test in its place).
    void deliver(const MouseEvent& e);

    // Ends every wait in progress with kMouseWaitCancelled (the window closes, the program ends).
    void cancel_waits();

  private:
    struct Registration {
        MouseCallback callback;
    };
    struct Waiter {
        int mask = 0;
        bool done = false;
        int result = 0;
        MouseEvent event;
        void* loop = nullptr; // the local event loop of a wait on the GUI thread
    };
    void finish(Waiter& w, int result); // with m_ held

    int unit_;
    mutable std::mutex m_;
    std::condition_variable cv_;
    std::shared_ptr<Registration> slots_[7];
    std::vector<std::shared_ptr<Waiter>> waiters_;
};

} // namespace kv
