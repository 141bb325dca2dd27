#include "platform/records/binary_io.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstring>
#include <new>
#include <stdexcept>
#include <utility>

namespace kv {

namespace {

constexpr bool kLittle = std::endian::native == std::endian::little;

template <class U> U from_le(const unsigned char* p) {
    U v = 0;
    for (std::size_t i = 0; i < sizeof(U); ++i)
        v |= static_cast<U>(static_cast<U>(p[i]) << (8 * i));
    return v;
}

// Copies n values of 4 or 8 bytes between file order (little-endian) and memory order.
template <class T> void copy_le(void* dst, const void* src, std::size_t n) {
    if (n == 0) return; // an empty span may carry a null pointer, which memcpy must not see
    if constexpr (kLittle) {
        std::memcpy(dst, src, n * sizeof(T));
    } else {
        // Reversing the bytes of each value is its own inverse, so one loop serves both ways.
        std::memcpy(dst, src, n * sizeof(T));
        auto* d = static_cast<unsigned char*>(dst);
        for (std::size_t i = 0; i < n; ++i) {
            unsigned char* v = d + i * sizeof(T);
            for (std::size_t k = 0; k < sizeof(T) / 2; ++k)
                std::swap(v[k], v[sizeof(T) - 1 - k]);
        }
    }
}

} // namespace

// ---------------------------------------------------------------- RecordReader

int RecordReader::open(const std::string& path, int wait_ms) {
    std::string bytes;
    const int status = read_whole_file(path, bytes, wait_ms);
    assign(std::move(bytes));
    return status;
}

void RecordReader::assign(std::string bytes) {
    data_ = std::move(bytes);
    pos_ = rec_start_ = rec_len_ = rec_pos_ = 0;
    record_ = 0;
}

void RecordReader::rewind() {
    pos_ = rec_start_ = rec_len_ = rec_pos_ = 0;
    record_ = 0;
}

int RecordReader::next() {
    rec_len_ = rec_pos_ = 0;
    if (pos_ >= data_.size()) return IO_END;
    const std::size_t left = data_.size() - pos_;
    const auto* p = reinterpret_cast<const unsigned char*>(data_.data()) + pos_;
    if (left < 4) return IO_BAD;
    const auto len = static_cast<int32_t>(from_le<uint32_t>(p));
    if (len < 0) return IO_BAD;
    const auto n = static_cast<std::size_t>(len);
    if (left - 4 < n || left - 4 - n < 4) return IO_BAD;
    if (static_cast<int32_t>(from_le<uint32_t>(p + 4 + n)) != len) return IO_BAD;
    rec_start_ = pos_ + 4;
    rec_len_ = n;
    pos_ += n + 8;
    ++record_;
    return IO_OK;
}

int RecordReader::take(void* dst, std::size_t n) {
    if (n > rec_len_ - rec_pos_) return IO_SHORT;
    if (n == 0) return IO_OK;
    std::memcpy(dst, data_.data() + rec_start_ + rec_pos_, n);
    rec_pos_ += n;
    return IO_OK;
}

int RecordReader::get(int32_t& v) {
    unsigned char b[4];
    if (take(b, 4) != IO_OK) return IO_SHORT;
    v = static_cast<int32_t>(from_le<uint32_t>(b));
    return IO_OK;
}

int RecordReader::get(double& v) {
    unsigned char b[8];
    if (take(b, 8) != IO_OK) return IO_SHORT;
    v = std::bit_cast<double>(from_le<uint64_t>(b));
    return IO_OK;
}

int RecordReader::get(float& v) {
    unsigned char b[4];
    if (take(b, 4) != IO_OK) return IO_SHORT;
    v = std::bit_cast<float>(from_le<uint32_t>(b));
    return IO_OK;
}

int RecordReader::get_text(std::string& v, int len) {
    if (len < 0) return IO_BAD;
    const auto n = static_cast<std::size_t>(len);
    if (n > rec_len_ - rec_pos_) return IO_SHORT;
    try {
        v.assign(data_.data() + rec_start_ + rec_pos_, n);
    } catch (const std::bad_alloc&) {
        return IO_BAD;
    }
    rec_pos_ += n;
    return IO_OK;
}

int RecordReader::get(std::span<int32_t> v) {
    if (v.size() > (rec_len_ - rec_pos_) / 4) return IO_SHORT;
    copy_le<int32_t>(v.data(), data_.data() + rec_start_ + rec_pos_, v.size());
    rec_pos_ += v.size() * 4;
    return IO_OK;
}

int RecordReader::get(std::span<double> v) {
    if (v.size() > (rec_len_ - rec_pos_) / 8) return IO_SHORT;
    copy_le<double>(v.data(), data_.data() + rec_start_ + rec_pos_, v.size());
    rec_pos_ += v.size() * 8;
    return IO_OK;
}

int RecordReader::read(std::initializer_list<BinItem> items) {
    int status = next();
    for (const BinItem& item : items) {
        if (status != IO_OK) break;
        switch (item.kind()) {
        case BinItem::Kind::I32:
            status = get(*static_cast<int32_t*>(item.target()));
            break;
        case BinItem::Kind::F64:
            status = get(*static_cast<double*>(item.target()));
            break;
        case BinItem::Kind::F32:
            status = get(*static_cast<float*>(item.target()));
            break;
        case BinItem::Kind::Text:
            status =
                item.count() > static_cast<std::size_t>(INT_MAX)
                    ? IO_SHORT
                    : get_text(*static_cast<std::string*>(item.target()), static_cast<int>(item.count()));
            break;
        case BinItem::Kind::I32Array:
            status = get(std::span<int32_t>(static_cast<int32_t*>(item.target()), item.count()));
            break;
        case BinItem::Kind::F64Array:
            status = get(std::span<double>(static_cast<double*>(item.target()), item.count()));
            break;
        }
    }
    return status;
}

// ---------------------------------------------------------------- RecordWriter

RecordWriter::RecordWriter(const std::string& path, int wait_ms, SafeOutputFile::Mode mode)
    : out_(std::in_place, path, wait_ms, mode) {}

void RecordWriter::append(const void* bytes, std::size_t n) {
    if (memory_ == nullptr) {
        out_->append(bytes, n);
        return;
    }
    try {
        kept_.append(static_cast<const char*>(bytes), n);
    } catch (const std::bad_alloc&) {
        failed_ = true;
    } catch (const std::length_error&) {
        failed_ = true;
    }
}

char* RecordWriter::room(std::size_t n) {
    if (failed_) return nullptr;
    if (rec_.size() - used_ < n) {
        try {
            rec_.resize(std::max({2 * rec_.size(), used_ + n, std::size_t{256}}));
        } catch (const std::bad_alloc&) {
            failed_ = true;
            return nullptr;
        } catch (const std::length_error&) {
            failed_ = true;
            return nullptr;
        }
    }
    char* p = rec_.data() + used_;
    used_ += n;
    return p;
}

void RecordWriter::add(const void* bytes, std::size_t n) {
    if (n == 0) return; // an empty span may carry a null pointer, which memcpy must not see
    if (char* p = room(n)) std::memcpy(p, bytes, n);
}

RecordWriter& RecordWriter::put(std::span<const int32_t> v) {
    if constexpr (kLittle) {
        add(v.data(), v.size_bytes());
    } else {
        for (const int32_t x : v)
            put(x);
    }
    return *this;
}

RecordWriter& RecordWriter::put(std::span<const double> v) {
    if constexpr (kLittle) {
        add(v.data(), v.size_bytes());
    } else {
        for (const double x : v)
            put(x);
    }
    return *this;
}

RecordWriter& RecordWriter::put_text(std::string_view v, int len) {
    if (len <= 0) return *this;
    const auto n = static_cast<std::size_t>(len);
    const std::size_t used = std::min(v.size(), n);
    add(v.data(), used);
    if (failed_ || used == n) return *this;
    if (char* p = room(n - used)) std::memset(p, ' ', n - used);
    return *this;
}

void RecordWriter::end_record() {
    if (used_ > static_cast<std::size_t>(INT32_MAX)) failed_ = true;
    if (!failed_) {
        unsigned char frame[4];
        to_little_endian(static_cast<uint32_t>(used_), frame);
        append(frame, 4);
        append(rec_.data(), used_);
        append(frame, 4);
    }
    used_ = 0;
}

int RecordWriter::commit() {
    if (used_ != 0) end_record(); // a record left open is written, not lost
    if (failed_) {
        discard();
        return IO_WRITE;
    }
    if (memory_ == nullptr) return out_->commit();
    memory_->swap(kept_);
    kept_.clear();
    return IO_OK;
}

void RecordWriter::discard() {
    used_ = 0;
    if (memory_ == nullptr)
        out_->discard();
    else
        kept_.clear();
}

} // namespace kv
