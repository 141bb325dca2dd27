// The global operator new and delete of the libFuzzer programs, which keep large blocks for reuse.
//
// Several readers keep the old state while they read (the model before a data file, the material
// database before a new one, a fresh shape table taken over on success), each a block of 0.5 to 12 MB
// allocated and freed once per input. AddressSanitizer maps every block above its size classes afresh
// and unmaps it on release, so each input pays thousands of page faults for memory it uses once: the
// database targets ran at 5 to 30 inputs a second, nine tenths of the time in the kernel.
//
// Here a released block above the sanitizer's size classes is kept (poisoned, so that a use after
// delete is still reported) and handed out again for the next request of the same size, with its first
// bytes filled as the sanitizer fills a new block. The block stays the sanitizer's own allocation of the exact size, so its redzones
// still catch an overflow, an unreleased block is still a leak, and a second delete is reported here.
// What the sanitizer no longer sees is the kind of new that made a block (new against new[]); the
// replays of the normal sanitizer build check that. Smaller blocks go straight to malloc and free.
#include <sanitizer/allocator_interface.h>
#include <sanitizer/asan_interface.h>

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace {

// Blocks above the sanitizer's largest size class (128 kB) are mapped for each allocation.
constexpr std::size_t LARGE_BLOCK = (std::size_t{1} << 17) + 1;
constexpr std::size_t KEPT_BYTES_LIMIT = std::size_t{768} << 20; // well inside the 2 GB of the run
constexpr int KEPT_SLOTS = 32;
constexpr std::size_t NEW_BLOCK_FILL = 4096;   // the sanitizer's max_malloc_fill_size
constexpr unsigned char NEW_BLOCK_BYTE = 0xbe; // and its malloc_fill_byte

struct Kept {
    void* block = nullptr;
    std::size_t size = 0;
    unsigned long long when = 0; // order of keeping: the oldest block goes first when room is short
};

// Plain storage, constant-initialised before the first allocation can need it.
Kept g_kept[KEPT_SLOTS];
std::size_t g_kept_bytes = 0;
unsigned long long g_clock = 0;
std::mutex g_lock;

void* take_kept(std::size_t size) {
    std::lock_guard<std::mutex> lock(g_lock);
    for (Kept& k : g_kept) {
        if (k.block && k.size == size) {
            void* p = k.block;
            k = Kept{};
            g_kept_bytes -= size;
            ASAN_UNPOISON_MEMORY_REGION(p, size);
            std::memset(p, NEW_BLOCK_BYTE, std::min(size, NEW_BLOCK_FILL));
            return p;
        }
    }
    return nullptr;
}

// Keeps a released large block, first freeing the oldest kept blocks until there is room for it.
void keep(void* p, std::size_t size) {
    void* to_free[KEPT_SLOTS + 1];
    int n_free = 0;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        for (const Kept& k : g_kept) {
            if (k.block == p) {
                std::fprintf(stderr, "large_blocks: block %p of %zu bytes deleted twice\n", p, size);
                std::abort();
            }
        }
        if (size > KEPT_BYTES_LIMIT) {
            to_free[n_free++] = p;
        } else {
            for (;;) {
                Kept* empty = nullptr;
                Kept* oldest = nullptr;
                for (Kept& k : g_kept) {
                    if (!k.block) {
                        if (!empty) empty = &k;
                    } else if (!oldest || k.when < oldest->when) {
                        oldest = &k;
                    }
                }
                if (empty && g_kept_bytes + size <= KEPT_BYTES_LIMIT) {
                    *empty = Kept{p, size, ++g_clock};
                    g_kept_bytes += size;
                    ASAN_POISON_MEMORY_REGION(p, size);
                    break;
                }
                to_free[n_free++] = oldest->block; // some block is kept, or there would be room
                g_kept_bytes -= oldest->size;
                *oldest = Kept{};
            }
        }
    }
    for (int i = 0; i < n_free; ++i)
        std::free(to_free[i]);
}

void* allocate(std::size_t size) {
    if (size >= LARGE_BLOCK)
        if (void* p = take_kept(size)) return p;
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

void release(void* p) noexcept {
    if (!p) return;
    const std::size_t size = __sanitizer_get_allocated_size(p);
    if (size >= LARGE_BLOCK) {
        keep(p, size);
        return;
    }
    std::free(p);
}

} // namespace

// Poisoning or unpoisoning a block of more than half a megabyte would otherwise remap its shadow (one
// mapping, a TLB flush and a page fault per shadow page) rather than overwrite it.
extern "C" const char* __asan_default_options() {
    return "clear_shadow_mmap_threshold=1073741824";
}

void* operator new(std::size_t size) {
    return allocate(size);
}
void* operator new[](std::size_t size) {
    return allocate(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void operator delete(void* p) noexcept {
    release(p);
}
void operator delete[](void* p) noexcept {
    release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    release(p);
}
