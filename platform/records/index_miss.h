#pragma once
// What an index out of range does in the checked storage (the fixed arrays and the mesher's tables).
// The access never leaves the storage: it reads and writes a scratch element. In a build with assertions
// (the Debug and sanitizer builds the tests run in) the miss is a fault of ours and stops the program at
// once with the storage's name and the index, so it shows where it happens. In the optimised program the
// miss is counted, and every entry point holds an IndexMissWatch for its call and turns a miss into its
// error status instead of a silent result.
//
// Header-only on purpose: each shared library keeps its own count of the misses in its own storage, and
// the block mesher library links nothing else.
#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace kv {

namespace index_miss_detail {
#ifdef NDEBUG
inline constexpr bool faults_abort_by_default = false;
#else
inline constexpr bool faults_abort_by_default = true;
#endif
inline std::atomic<long> total{0};
inline std::atomic<bool> faults_abort{faults_abort_by_default};
} // namespace index_miss_detail

// True when a fault of ours (an index miss, a logic error caught at a routine's boundary) stops the
// program; false when it is counted and reported as the routine's error status.
inline bool faults_abort() {
    return index_miss_detail::faults_abort.load(std::memory_order_relaxed);
}

// The misses counted in this library since it was loaded.
inline long index_miss_total() {
    return index_miss_detail::total.load(std::memory_order_relaxed);
}

// Records one miss of the storage `name` (nullptr: an unnamed array) at the given indices (dims of
// them) whose valid range is low .. high in each dimension; aborts when faults abort.
[[gnu::cold, gnu::noinline]] inline void note_index_miss(const char* name, int dims, const int* index,
                                                         const int* low, const int* high) {
    index_miss_detail::total.fetch_add(1, std::memory_order_relaxed);
    if (!faults_abort()) return;
    std::fprintf(stderr, "index out of range: %s(", name != nullptr ? name : "unnamed array");
    for (int d = 0; d < dims; ++d)
        std::fprintf(stderr, "%s%d", d > 0 ? ", " : "", index[d]);
    std::fprintf(stderr, ") outside (");
    for (int d = 0; d < dims; ++d)
        std::fprintf(stderr, "%s%d..%d", d > 0 ? ", " : "", low[d], high[d]);
    std::fprintf(stderr, ")\n");
    std::fflush(stderr);
    std::abort();
}

// Watches one call of an entry point: missed() is true once any storage of this library missed since
// the watch was made.
class IndexMissWatch {
  public:
    bool missed() const { return index_miss_total() != start_; }

  private:
    long start_ = index_miss_total();
};

// Tests of the optimised program's behaviour: while one lives, faults are counted instead of aborting.
class CountFaultsInstead {
  public:
    CountFaultsInstead() : was_(index_miss_detail::faults_abort.exchange(false)) {}
    ~CountFaultsInstead() { index_miss_detail::faults_abort.store(was_); }
    CountFaultsInstead(const CountFaultsInstead&) = delete;
    CountFaultsInstead& operator=(const CountFaultsInstead&) = delete;

  private:
    bool was_;
};

} // namespace kv
