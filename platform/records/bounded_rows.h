#pragma once
// A 1-based array of items of `Width` values each (the value index runs fastest) that holds only the
// items in use, up to a fixed capacity: for storage whose capacity is large but whose files fill a
// small part of it, so that clearing and copying cost what is used. Checked access as the fixed arrays
// of fixed_array.h: an index outside (1..Width, 1..size()) reads and writes a scratch value and counts
// the miss.
#include <cstddef>
#include <vector>

namespace kv {

template <class T, int Width, int Capacity> class BoundedRows {
  public:
    static constexpr int capacity = Capacity;
    static constexpr int width = Width;

    // Holds n items, all zero; false (and nothing changed) for n below 0 or above the capacity.
    bool resize(int n) {
        if (n < 0 || n > Capacity) return false;
        v_.assign(static_cast<std::size_t>(n) * Width, T{});
        n_ = n;
        return true;
    }
    void clear() {
        v_.clear();
        n_ = 0;
    }
    int size() const { return n_; }

    bool in_range(int j, int i) const { return j >= 1 && j <= Width && i >= 1 && i <= n_; }
    bool in_range(int i) const { return i >= 1 && i <= n_; }

    // Value j of item i.
    T& operator()(int j, int i) {
        if (!in_range(j, i)) return miss();
        return v_[index(j, i)];
    }
    const T& operator()(int j, int i) const {
        if (!in_range(j, i)) return miss();
        return v_[index(j, i)];
    }
    // Item i of a one-value array.
    T& operator()(int i) requires(Width == 1) { return (*this)(1, i); }
    const T& operator()(int i) const requires(Width == 1) { return (*this)(1, i); }

    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    int misses() const { return misses_; }

  private:
    static std::size_t index(int j, int i) {
        return static_cast<std::size_t>(j - 1) + static_cast<std::size_t>(i - 1) * Width;
    }
    // Mutable for the same reason as in the fixed arrays: a miss under const access changes them.
    T& miss() const {
        ++misses_;
        scratch_ = T{};
        return scratch_;
    }
    std::vector<T> v_;
    int n_ = 0;
    mutable T scratch_{};
    mutable int misses_ = 0;
};

} // namespace kv
