#pragma once
// Record-by-record reading of a data file in either of its two forms: text read list-directed, or
// unformatted records. One read takes the leading values of the next record and skips the rest of it.
#include "binary_io.h"
#include "text_io.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace kv {

// One target of a read: a 4-byte integer or a double.
struct DatValue {
    enum class Kind : uint8_t { Int, Real };
    Kind kind;
    void* target;
};
inline DatValue I(int32_t& v) {
    return {DatValue::Kind::Int, &v};
}
inline DatValue R(double& v) {
    return {DatValue::Kind::Real, &v};
}

class DatRecords {
  public:
    // Opens the file in one form: IO_OK, or IO_OPEN / IO_CAPACITY.
    int open_text(const std::string& path);
    int open_binary(const std::string& path);
    void assign_text(std::string content); // the text form from memory
    void assign_binary(std::string bytes); // the unformatted form from memory

    // One read of the next record into `values`, in order. IO_OK; IO_END when no record is left;
    // IO_BAD for a value that is not of its type or not finite, a damaged frame or a text file
    // ending inside the read; IO_SHORT for an unformatted record shorter than the read. An empty
    // list takes one record (an empty line of a point list with no points).
    int read(std::span<const DatValue> values);
    int read(std::initializer_list<DatValue> values) {
        return read(std::span(values.begin(), values.size()));
    }
    // One record of text: a line in the text form, a field of `length` bytes in the unformatted form.
    int read_text(std::string& text, int length);

    bool text_form() const { return text_; }

  private:
    bool text_ = true;
    TextReader text_reader_;
    RecordReader binary_reader_;
    std::vector<ListItem> items_; // reused from read to read
};

// The job file <base>.<ext>: the base is a 256-character field (blank-padded, a 0 ends it early) with
// its trailing blanks removed and Windows separators made native.
std::string job_path(const char* base, const char* ext);

} // namespace kv
