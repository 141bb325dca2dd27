#pragma once
// Where a part of the program finds the host it talks to: the one the program installs at start-up,
// or, while none is installed (a test that runs the part alone, a build step), the part's headless
// host. A host is an abstract class with one pure virtual method per service, so a host that leaves
// one out does not compile. Neither host is owned by the slot; each must outlive its installation.
#include <atomic>

namespace kv {

template <class Host> class HostSlot {
  public:
    explicit HostSlot(Host& headless) : headless_(headless) {}
    HostSlot(const HostSlot&) = delete;
    HostSlot& operator=(const HostSlot&) = delete;

    // The installed host, else the headless one.
    Host& get() const {
        Host* host = installed_.load();
        return host ? *host : headless_;
    }
    // Installs host; nullptr puts the headless host back.
    void install(Host* host) { installed_.store(host); }
    // The installed host, or nullptr while the headless one serves.
    Host* installed() const { return installed_.load(); }

  private:
    Host& headless_;
    std::atomic<Host*> installed_{nullptr};
};

// Installs a host for the life of a scope (a test's own host) and puts back the one before it.
template <class Host> class ScopedHost {
  public:
    ScopedHost(HostSlot<Host>& slot, Host& host) : slot_(slot), previous_(slot.installed()) {
        slot_.install(&host);
    }
    ~ScopedHost() { slot_.install(previous_); }
    ScopedHost(const ScopedHost&) = delete;
    ScopedHost& operator=(const ScopedHost&) = delete;

  private:
    HostSlot<Host>& slot_;
    Host* previous_;
};

} // namespace kv
