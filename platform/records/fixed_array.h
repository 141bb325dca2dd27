#pragma once
// Fixed-capacity arrays with the index base of the system's storage areas (1 unless said).
// Checked access never touches memory outside the storage: an index out of range reads and writes a
// scratch element and counts the miss (`misses()`, and index_miss.h for what a miss does in the test
// build and in the program), and `in_range` lets a reader check an index from a file before it is used.
// An array declared with its name ({"NAME"}) gives the name in the report of a miss.
#include "platform/records/index_miss.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace kv {

// Elements Lo .. Lo+N-1.
template <class T, int N, int Lo = 1> class Array1 {
  public:
    static constexpr int capacity = N;
    static constexpr int lower = Lo;
    static constexpr int upper = Lo + N - 1;

    Array1() = default;
    explicit constexpr Array1(const char* name) : name_(name) {}

    static constexpr bool in_range(int i) { return i >= Lo && i <= upper; }

    T& operator()(int i) {
        if (!in_range(i)) return miss(i);
        return v_[static_cast<std::size_t>(i - Lo)];
    }
    const T& operator()(int i) const {
        if (!in_range(i)) return miss(i);
        return v_[static_cast<std::size_t>(i - Lo)];
    }

    void fill(const T& value) { v_.fill(value); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    int misses() const { return misses_; }
    void clear_misses() { misses_ = 0; }

  private:
    // The miss count and the scratch element change under const access too, so they are mutable
    // (writing through a cast-away const would be undefined for an array that is itself const).
    T& miss(int i) const {
        const int low = Lo, high = upper;
        note_index_miss(name_, 1, &i, &low, &high);
        ++misses_;
        scratch_ = T{};
        return scratch_;
    }
    std::array<T, N> v_{};
    const char* name_ = nullptr;
    mutable T scratch_{};
    mutable int misses_ = 0;
};

// Elements (Lo1 .. Lo1+N1-1, Lo2 .. Lo2+N2-1), stored column by column (the first index runs fastest),
// the order in which whole arrays are written to and read from the record files.
template <class T, int N1, int N2, int Lo1 = 1, int Lo2 = 1> class Array2 {
  public:
    static constexpr int rows = N1;
    static constexpr int cols = N2;

    Array2() = default;
    explicit constexpr Array2(const char* name) : name_(name) {}

    static constexpr bool in_range(int i, int j) {
        return i >= Lo1 && i < Lo1 + N1 && j >= Lo2 && j < Lo2 + N2;
    }

    T& operator()(int i, int j) {
        if (!in_range(i, j)) return miss(i, j);
        return v_[index(i, j)];
    }
    const T& operator()(int i, int j) const {
        if (!in_range(i, j)) return miss(i, j);
        return v_[index(i, j)];
    }

    void fill(const T& value) { v_.fill(value); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    int misses() const { return misses_; }
    void clear_misses() { misses_ = 0; }

  private:
    static constexpr std::size_t index(int i, int j) {
        return static_cast<std::size_t>(i - Lo1) + static_cast<std::size_t>(j - Lo2) * N1;
    }
    // The miss count and the scratch element change under const access too, so they are mutable
    // (writing through a cast-away const would be undefined for an array that is itself const).
    T& miss(int i, int j) const {
        const int index[2] = {i, j}, low[2] = {Lo1, Lo2}, high[2] = {Lo1 + N1 - 1, Lo2 + N2 - 1};
        note_index_miss(name_, 2, index, low, high);
        ++misses_;
        scratch_ = T{};
        return scratch_;
    }
    std::array<T, static_cast<std::size_t>(N1) * N2> v_{};
    const char* name_ = nullptr;
    mutable T scratch_{};
    mutable int misses_ = 0;
};

// Elements (1 .. N1, 1 .. N2, 1 .. N3), stored with the first index fastest and the last slowest.
template <class T, int N1, int N2, int N3> class Array3 {
  public:
    Array3() = default;
    explicit constexpr Array3(const char* name) : name_(name) {}

    static constexpr bool in_range(int i, int j, int k) {
        return i >= 1 && i <= N1 && j >= 1 && j <= N2 && k >= 1 && k <= N3;
    }

    T& operator()(int i, int j, int k) {
        if (!in_range(i, j, k)) return miss(i, j, k);
        return v_[index(i, j, k)];
    }
    const T& operator()(int i, int j, int k) const {
        if (!in_range(i, j, k)) return miss(i, j, k);
        return v_[index(i, j, k)];
    }

    void fill(const T& value) { v_.fill(value); }
    T* data() { return v_.data(); }
    const T* data() const { return v_.data(); }
    int misses() const { return misses_; }
    void clear_misses() { misses_ = 0; }

  private:
    static constexpr std::size_t index(int i, int j, int k) {
        return static_cast<std::size_t>(i - 1) +
               static_cast<std::size_t>(N1) *
                   (static_cast<std::size_t>(j - 1) +
                    static_cast<std::size_t>(N2) * static_cast<std::size_t>(k - 1));
    }
    T& miss(int i, int j, int k) const {
        const int index[3] = {i, j, k}, low[3] = {1, 1, 1}, high[3] = {N1, N2, N3};
        note_index_miss(name_, 3, index, low, high);
        ++misses_;
        scratch_ = T{};
        return scratch_;
    }
    std::array<T, static_cast<std::size_t>(N1) * N2 * N3> v_{};
    const char* name_ = nullptr;
    mutable T scratch_{};
    mutable int misses_ = 0;
};

} // namespace kv
