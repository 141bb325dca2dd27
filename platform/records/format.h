#pragma once
// Formatted writing by Fortran edit descriptors.
//
// Supported: Iw, Iw.m, Fw.d, Ew.d, Ew.dEe, ESw.d, Dw.d, Gw.d, Aw, A, Lw, nX, Tn, 'text' and "text",
// '/', ':', repeat counts on descriptors and on parenthesised groups, kP scale factors on E/D/F.
// E and D write 0.ddddE+xx (0.ddddD+xx); an exponent of three digits replaces the letter
// (0.100000+101). A value that does not fit its field fills the field with asterisks.
// When the values outrun the format, format reversion starts a new record at the last top-level
// group (or the whole format). An empty value list with a format of data descriptors writes one empty
// record; writing stops at the first data descriptor that has no value left.
// Numbers are correctly rounded from their exact binary value; a value exactly half way between two
// decimals rounds away from zero (0.125 in F5.2 is " 0.13"). A negative value keeps its minus sign
// when it rounds to zero (F5.2 of -0.001 is "-0.00"); -0.0 is not negative and is written as 0.
// A value of a kind the descriptor cannot show (a text under I, a real under I or A) fills its field
// with asterisks; an integer under F, E, D, ES or G is shown as a real. A format that does not parse
// writes nothing.
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// One value handed to a formatted write: an integer, a real, a text or a logical.
class FortranValue {
  public:
    enum class Kind { Int, Real, Text, Logical };
    FortranValue(int v) : kind_(Kind::Int), i_(v) {}
    FortranValue(long v) : kind_(Kind::Int), i_(v) {}
    FortranValue(long long v) : kind_(Kind::Int), i_(v) {}
    FortranValue(unsigned v) : kind_(Kind::Int), i_(v) {}
    FortranValue(unsigned long v) : kind_(Kind::Int), i_(static_cast<long long>(v)) {}
    FortranValue(unsigned long long v) : kind_(Kind::Int), i_(static_cast<long long>(v)) {}
    FortranValue(double v) : kind_(Kind::Real), d_(v) {}
    FortranValue(const char* v) : kind_(Kind::Text), s_(v) {}
    FortranValue(std::string_view v) : kind_(Kind::Text), s_(v) {}
    FortranValue(const std::string& v) : kind_(Kind::Text), s_(v) {}
    static FortranValue logical(bool v) {
        FortranValue f(0);
        f.kind_ = Kind::Logical;
        f.i_ = v ? 1 : 0;
        return f;
    }

    Kind kind() const { return kind_; }
    long long as_int() const { return i_; }
    double as_real() const { return d_; }
    std::string_view as_text() const { return s_; }

  private:
    Kind kind_;
    long long i_ = 0;
    double d_ = 0.0;
    std::string_view s_; // the caller's text outlives the write
};

// A parsed format, reusable for many writes.
class Format {
  public:
    explicit Format(std::string_view spec); // with or without the outer parentheses
    bool ok() const { return ok_; }         // false when the format text does not parse
    const std::string& error() const { return error_; }

    // Appends the records of one WRITE to `out`, each followed by CR LF.
    void write(std::string& out, std::span<const FortranValue> values) const;
    // The records of one WRITE without line ends.
    std::vector<std::string> records(std::span<const FortranValue> values) const;

    struct Impl; // the parsed descriptor tree

  private:
    std::shared_ptr<const Impl> impl_;
    bool ok_ = false;
    std::string error_;
};

// The parsed format of a text, from a cache shared by all threads (parsed once per distinct text).
Format cached_format(std::string_view spec);

// One WRITE with a format given as text (parsed once per distinct text and cached).
std::vector<std::string> format_records(std::string_view spec, std::initializer_list<FortranValue> values);
// The same joined into one string, every record followed by CR LF.
std::string format_text(std::string_view spec, std::initializer_list<FortranValue> values);

// Single edit descriptors, the field without line end. A width of 0 for I and F gives the shortest
// field that holds the value (I0, F0.d).
std::string edit_i(long long v, int w, int m = -1);
std::string edit_f(double v, int w, int d);
// Ew.d / Dw.d; e > 2 gives Ew.dEe (e exponent digits after the letter, asterisks when they do not do).
std::string edit_e(double v, int w, int d, char letter = 'E', int e = 2);
std::string edit_es(double v, int w, int d);
std::string edit_g(double v, int w, int d);
std::string edit_a(std::string_view v, int w = -1);

} // namespace kv
