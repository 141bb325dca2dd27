#pragma once
// The frame's Exit and close box while a simulation runs: they ask whether to stop the run and quit,
// instead of being ignored until the run has ended.
#include <atomic>
#include <functional>

namespace kv {

inline constexpr const char* RUN_EXIT_CAPTION = "Simulation";
inline constexpr const char* RUN_EXIT_QUESTION =
    "A simulation is running.\n\nDo you want to stop the simulation and quit Kavron?";

// Guards the frame for its lifetime. On Yes it calls `stop` (what the Stop button does) and notes that
// the program is to end once the run has; on No the run goes on. Without a frame it does nothing.
class RunExitGuard {
  public:
    explicit RunExitGuard(std::function<void()> stop);
    ~RunExitGuard(); // removes the guard
    RunExitGuard(const RunExitGuard&) = delete;
    RunExitGuard& operator=(const RunExitGuard&) = delete;

    bool quit_asked() const { return quit_; }
    // Once the run has ended: removes the guard and, when the user asked to quit, exits the frame (as
    // File > Exit does). True when it exited.
    bool finish();

  private:
    std::function<void()> stop_;
    std::atomic<bool> quit_{false};
    bool guarding_ = false;
};

} // namespace kv
