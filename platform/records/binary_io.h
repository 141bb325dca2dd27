#pragma once
// Unformatted sequential files: every record is framed by its byte length as a 4-byte little-endian
// integer before and after the record.
#include "io_status.h"
#include "safe_file.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// One target of an unformatted read.
class BinItem {
  public:
    enum class Kind { I32, F64, F32, Text, I32Array, F64Array };
    BinItem(int32_t& v) : kind_(Kind::I32), p_(&v) {}
    BinItem(double& v) : kind_(Kind::F64), p_(&v) {}
    BinItem(float& v) : kind_(Kind::F32), p_(&v) {}
    BinItem(std::span<int32_t> v) : kind_(Kind::I32Array), p_(v.data()), n_(v.size()) {}
    BinItem(std::span<double> v) : kind_(Kind::F64Array), p_(v.data()), n_(v.size()) {}
    // A blank-padded text field of `len` bytes; the target gets it with trailing blanks kept.
    static BinItem text(std::string& v, int len) {
        BinItem b(v);
        b.n_ = static_cast<std::size_t>(len);
        return b;
    }

    Kind kind() const { return kind_; }
    void* target() const { return p_; }
    std::size_t count() const { return n_; } // elements, or bytes of a text field

  private:
    explicit BinItem(std::string& v) : kind_(Kind::Text), p_(&v) {}
    Kind kind_;
    void* p_;
    std::size_t n_ = 1;
};

// Reads records of an unformatted file held in memory.
class RecordReader {
  public:
    int open(const std::string& path, int wait_ms = 0); // IO_OK, IO_OPEN, IO_LOCKED, IO_CAPACITY
    void assign(std::string bytes);
    void rewind(); // back to the first record

    // Moves to the next record: IO_OK, IO_END at the end of the file, IO_BAD for a damaged frame
    // (lengths that differ, a negative length, or a record running past the end). A damaged frame
    // stays where it is: every later next() reports it again.
    int next();
    // Reads from the current record, in order: IO_OK or IO_SHORT when the record holds too little (the
    // target is then left unchanged). A negative text length is IO_BAD.
    int get(int32_t& v);
    int get(double& v);
    int get(float& v);
    int get_text(std::string& v, int len);
    int get(std::span<int32_t> v);
    int get(std::span<double> v);
    // next() and the items in one call, like one READ statement; fewer items than the record holds are
    // allowed.
    int read(std::initializer_list<BinItem> items);

    int record_length() const { return static_cast<int>(rec_len_); }
    int remaining() const { return static_cast<int>(rec_len_ - rec_pos_); }
    int record_number() const { return record_; } // 1-based, of the current record
    bool at_end() const { return pos_ >= data_.size(); }

  private:
    int take(void* dst, std::size_t n); // the next n bytes of the current record, or IO_SHORT
    std::string data_;
    std::size_t pos_ = 0; // start of the next record frame
    std::size_t rec_start_ = 0;
    std::size_t rec_len_ = 0;
    std::size_t rec_pos_ = 0;
    int record_ = 0;
};

// The bytes of an unsigned value in little-endian order, the order of every number in the files.
template <class U> void to_little_endian(U v, unsigned char* p) {
    for (std::size_t i = 0; i < sizeof(U); ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Writes an unformatted file by replace-and-rename.
class RecordWriter {
  public:
    explicit RecordWriter(const std::string& path, int wait_ms = 0,
                          SafeOutputFile::Mode mode = SafeOutputFile::Mode::Replace);
    // The same records into `memory`, which commit() replaces with them whole (discard() and a failed
    // write leave it as it was): the bytes the file would hold.
    explicit RecordWriter(std::string& memory) : memory_(&memory) {}
    bool ok() const { return (memory_ != nullptr || out_->ok()) && !failed_; }

    RecordWriter& put(int32_t v) { return put_word(static_cast<uint32_t>(v)); }
    RecordWriter& put(double v) { return put_word(std::bit_cast<uint64_t>(v)); }
    RecordWriter& put(float v) { return put_word(std::bit_cast<uint32_t>(v)); }
    RecordWriter& put(std::span<const int32_t> v);
    RecordWriter& put(std::span<const double> v);
    RecordWriter& put_text(std::string_view v, int len); // blank-padded or cut to len bytes
    void end_record();                                   // frames and appends the record

    // IO_OK, or IO_WRITE (IO_LOCKED) with the old file left as it was. A record still open is ended
    // first; a record longer than its 4-byte frame can hold fails the whole file.
    int commit();
    void discard();

  private:
    // One value's bytes in little-endian order. Writers put values one by one by the hundred thousand, so
    // the common case, room left in the record's buffer, is a store without a call.
    template <class U> RecordWriter& put_word(U bits) {
        unsigned char b[sizeof(U)];
        to_little_endian(bits, b);
        if (rec_.size() - used_ >= sizeof(U)) {
            std::memcpy(rec_.data() + used_, b, sizeof(U));
            used_ += sizeof(U);
        } else {
            add(b, sizeof(U));
        }
        return *this;
    }
    void add(const void* bytes, std::size_t n);
    char* room(std::size_t n); // n more bytes at the end of the record, or null (failed_ is set)
    void append(const void* bytes, std::size_t n);
    std::optional<SafeOutputFile> out_; // the file written, or none for a memory target
    std::string* memory_ = nullptr;
    std::string kept_;     // a memory target's bytes until commit()
    std::string rec_;      // the record being built: its first used_ bytes; the rest is room to grow
    std::size_t used_ = 0; // always <= rec_.size()
    bool failed_ = false;  // a record too long for its frame, or out of memory
};

} // namespace kv
