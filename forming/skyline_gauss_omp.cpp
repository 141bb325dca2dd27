#include "forming/skyline_gauss_omp.h"

#include "geometry/skyline_solve.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace kv::forming {
namespace {

// Polls of a waiting thread between two yields of its processor.
constexpr int SPINS_BEFORE_YIELD = 64;

inline void pause_processor() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#endif
}

// The highest column whose factorisation and forward reduction are complete. Published with release
// after the writes of the column, read with acquire, and only raised.
class DoneColumn {
  public:
    int read() const { return value_.load(std::memory_order_acquire); }
    void publish(int column) {
        int seen = value_.load(std::memory_order_relaxed);
        while (seen < column && !value_.compare_exchange_weak(seen, column, std::memory_order_release,
                                                              std::memory_order_relaxed)) {
        }
    }

  private:
    std::atomic<int> value_{1};
};

struct Waiter {
    int polls = 0;
    void wait() {
        if (++polls % SPINS_BEFORE_YIELD == 0)
            std::this_thread::yield();
        else
            pause_processor();
    }
};

// The column loop of one thread; `reduced[g - first]` is the last reduced row of column g of the block.
void run_thread(double* a, double* b, const int* diag, int n, int block_size, int thread, int thread_count,
                DoneColumn& done) {
    std::vector<int> reduced(static_cast<std::size_t>(block_size));
    for (long q = thread;; q += thread_count) {
        const long first_long = q * block_size + 2;
        if (first_long > n) break;
        const int first = static_cast<int>(first_long);
        const int last = static_cast<int>(std::min<long>(n, first_long + block_size - 1));
        for (int g = first; g <= last; ++g)
            reduced[static_cast<std::size_t>(g - first)] = g - skyline_height(diag, g) + 1; // row 1 of g
        for (int j = first; j <= last; ++j) {
            const int h = skyline_height(diag, j);
            Waiter waiter;
            if (h == 2) {
                // Only row j - 1: it needs d_(j-1) and b_(j-1), final once column j - 1 is complete, or
                // at once when column j - 1 has height 1, as soon as the columns before it are.
                const int needed = skyline_height(diag, j - 1) == 1 ? j - 2 : j - 1;
                while (done.read() < needed)
                    waiter.wait();
                skyline_finish_column(a, b, diag, j);
                done.publish(j);
                continue;
            }
            for (;;) {
                const int c = done.read();
                if (c >= j - 1) {
                    int& from = reduced[static_cast<std::size_t>(j - first)];
                    if (h >= 3) skyline_reduce_rows(a, diag, j, from + 1, j - 1);
                    skyline_finish_column(a, b, diag, j);
                    done.publish(j);
                    break;
                }
                // Column j - 1 is not complete: reduce the rows up to c of this and the later columns
                // of the block.
                bool worked = false;
                for (int g = j; g <= last; ++g) {
                    const int hg = skyline_height(diag, g);
                    if (hg < 3) continue;
                    int& from = reduced[static_cast<std::size_t>(g - first)];
                    const int to = std::min(c, g - 1);
                    if (to > from) {
                        skyline_reduce_rows(a, diag, g, from + 1, to);
                        from = to;
                        worked = true;
                    }
                }
                if (!worked) waiter.wait();
            }
        }
    }
}

} // namespace

void SKYLINE_GAUSS_OMP(double* a, double* b, const int* diag, int& threads, int n, int block_size) {
    const int asked = std::max(1, threads);
    const int size = std::max(1, block_size);
    DoneColumn done;
    int ran = 1;
    // The count is given to this region only; the blocks are dealt by the threads that run it.
#pragma omp parallel num_threads(asked) default(none) shared(a, b, diag, n, size, done, ran)
    {
        const int count = omp_get_num_threads();
        const int me = omp_get_thread_num();
        if (me == 0) ran = count;
        run_thread(a, b, diag, n, size, me, count, done);
    }
    threads = ran;
    skyline_back_substitute(a, b, diag, n);
}

} // namespace kv::forming
