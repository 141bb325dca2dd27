#pragma once
// Where dialogs run: the host owns the thread that dialogs live on, puts them on a screen and serves
// events while an opener waits for a dialog to close. The program installs the Qt host
// (qt_dialogs.h); without one the headless host runs everything on the calling thread.
#include <chrono>
#include <functional>

namespace kv::dialogs {

class Dialog;

class DialogHost {
  public:
    virtual ~DialogHost() = default;
    // True on the thread that dialogs live on.
    virtual bool on_host_thread() const = 0;
    // Runs fn on the host thread and returns when it has run.
    virtual void call(const std::function<void()>& fn) = 0;
    // True when a user at a screen can answer a dialog that nobody scripted.
    virtual bool interactive() const = 0;
    // A top-level dialog opened or closed: put it on the screen or take it off (host thread).
    virtual void show(Dialog& dialog) = 0;
    virtual void hide(Dialog& dialog) = 0;
    // Runs fn on the host thread from within the next serve_until.
    virtual void post(std::function<void()> fn) = 0;
    // Serves events until done() holds or the timeout (zero: none) has passed; true when done() holds.
    virtual bool serve_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) = 0;
    // Something that a serve_until may wait for has happened (any thread).
    virtual void wake() = 0;
    // True once the program is quitting: serve_until then returns at once (host thread).
    virtual bool ending() const { return false; }
};

// Installs a host (not owned); nullptr returns to the headless one. Returns the previous host.
DialogHost* set_dialog_host(DialogHost* host);
DialogHost& dialog_host();

} // namespace kv::dialogs
