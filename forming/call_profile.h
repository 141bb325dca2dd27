#pragma once
// Where the time of the FORMING calls goes: the wall-clock seconds of the parts of a call, summed over
// every call since the library was loaded (or since the last reset), for the benchmarks. A part
// nested in another counts with the outer one, so the parts never overlap and their sum is at most
// the calls' total.

#include <cstdint>

namespace kv::forming {

enum class CallPart : int {
    Clearing = 0, // the storage cleared at the start of a call
    Reading,      // the job's files read into the storage
    Contact,      // contact detection and the skyline profile it sets
    Assembly,     // element matrices, the assembled system and its conditions
    Solves,       // the linear solves of the iterations
    Writing,      // state, restart and step files
};
inline constexpr int CALL_PART_COUNT = 6;

struct CallProfile {
    double seconds[CALL_PART_COUNT] = {};
    double total = 0.0;          // whole calls, the parts and what lies between them
    std::int64_t calls = 0;      // calls of FORMING
    std::int64_t iterations = 0; // iterations of the velocity systems, each an assembly
    std::int64_t passes = 0;     // passes of the iteration (calls of ITERATE_DEFORMATION)
    std::int64_t solves = 0;     // velocity systems solved (each factorised)
    std::int64_t analyses = 0;   // new patterns of the system analysed by the sparse solver
    double part(CallPart p) const { return seconds[static_cast<int>(p)]; }
};

CallProfile call_profile();
void reset_call_profile();
void count_iteration();
void count_pass();
void count_solve();

// Adds the time of its scope to one part, unless another part's timer is running (single-threaded,
// as FORMING is).
class PartTimer {
  public:
    explicit PartTimer(CallPart part);
    ~PartTimer();
    PartTimer(const PartTimer&) = delete;
    PartTimer& operator=(const PartTimer&) = delete;

  private:
    int part_ = -1; // -1: nested, counts nothing
    std::int64_t start_ = 0;
};

// Adds the time of its scope to the calls' total and counts one call.
class CallTimer {
  public:
    CallTimer();
    ~CallTimer();
    CallTimer(const CallTimer&) = delete;
    CallTimer& operator=(const CallTimer&) = delete;

  private:
    std::int64_t start_ = 0;
};

} // namespace kv::forming
