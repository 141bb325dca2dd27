#pragma once
// Sequential text files: records end with CR LF when written; LF and CR LF are both accepted when read.
#include "format.h"
#include "io_status.h"
#include "safe_file.h"

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace kv {

// One target of a list-directed read. A null value (",,", "r*" or missing before "/") leaves the
// target unchanged. A text target takes a quoted string ('..' or "..") or an unquoted word up to the
// next separator. An integer target refuses a decimal point or an exponent (IO_BAD).
class ListItem {
  public:
    enum class Kind { Int, Int64, Real, Float, Text, Logical, IntArray, RealArray };
    ListItem(int& v) : kind_(Kind::Int), p_(&v) {}
    ListItem(long long& v) : kind_(Kind::Int64), p_(&v) {}
    ListItem(double& v) : kind_(Kind::Real), p_(&v) {}
    ListItem(float& v) : kind_(Kind::Float), p_(&v) {}
    ListItem(std::string& v) : kind_(Kind::Text), p_(&v) {}
    ListItem(bool& v) : kind_(Kind::Logical), p_(&v) {}
    ListItem(std::span<int> v) : kind_(Kind::IntArray), p_(v.data()), n_(v.size()) {}
    ListItem(std::span<double> v) : kind_(Kind::RealArray), p_(v.data()), n_(v.size()) {}

    Kind kind() const { return kind_; }
    void* target() const { return p_; }
    std::size_t count() const { return n_; } // elements of an array target, 1 otherwise

  private:
    Kind kind_;
    void* p_;
    std::size_t n_ = 1;
};

// One value of list-directed input: "1.5", "-2.5D3", "1.5-3" (= 1.5e-3), "2+5", ".5", "7.", "Inf", "NaN".
// Exact (correctly rounded); false when the text is not a number or overflows. Underflow gives zero.
bool parse_real(std::string_view text, double& v);
bool parse_real(std::string_view text, float& v);
// An integer: optional sign and digits only; false for a decimal point, an exponent or overflow.
bool parse_int(std::string_view text, int& v);
bool parse_int(std::string_view text, long long& v);
// A logical: T or F, optionally after a point and followed by anything (".TRUE.", "t", "False").
bool parse_logical(std::string_view text, bool& v);

// Reads a text file record by record. The whole file is read into memory on open.
class TextReader {
  public:
    TextReader() = default;
    // Opens a file; waits up to `wait_ms` (100 ms steps) while another process holds it locked.
    int open(const std::string& path, int wait_ms = 0); // IO_OK, IO_OPEN or IO_LOCKED
    void assign(std::string content);                   // read from memory (tests, fixtures)

    // One list-directed READ: starts at the next record, reads as many records as the items need,
    // stops early at "/" and skips the rest of its last record. IO_END when no record is left at the
    // start; IO_BAD for a value that does not parse (or end of file in the middle of the items).
    // Values are taken as parse_int, parse_real and parse_logical take them.
    int read(std::span<const ListItem> items);
    int read(std::initializer_list<ListItem> items);
    // One record as text, without its line end (a READ with format (A)).
    int read_line(std::string& line);
    // Skips n records.
    int skip(int n = 1);
    // True when every record has been read.
    bool at_end() const;
    // True when the last read() failed because the file ended before all its items were read (its
    // IO_BAD is then an end of file inside the READ, not a value that does not parse).
    bool ended_inside_read() const { return ended_inside_read_; }
    // Number of the record the next read starts at, 1-based (for messages).
    int record_number() const { return record_ + 1; }

  private:
    friend class ListScanner;
    bool next_record(std::string_view& rec);
    std::string data_;
    std::size_t pos_ = 0;
    int record_ = 0;
    std::string scratch_; // the text of a quoted value, reused from read to read
    bool ended_inside_read_ = false;
};

// Writes a text file by replace-and-rename: nothing replaces the old file until commit() succeeds.
// Control characters inside a line or a text value are written as blanks, so every record stays one line.
class TextWriter {
  public:
    explicit TextWriter(const std::string& path);
    bool ok() const { return out_.ok() && !failed_; }

    void line(std::string_view text); // text + CR LF
    // A format that does not parse fails the writer: commit() then reports IO_WRITE.
    void write(const Format& format, std::initializer_list<FortranValue> values);
    void write(std::string_view format, std::initializer_list<FortranValue> values);
    void write(const Format& format, std::span<const FortranValue> values);

    int commit(); // IO_OK, or IO_WRITE (IO_LOCKED) with the old file left as it was
    void discard();

  private:
    void flush_if_full();
    SafeOutputFile out_;
    std::string buffer_;
    bool failed_ = false;
};

} // namespace kv
