#include "platform/records/text_io.h"

#include "platform/records/paths.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace kv {

namespace {

constexpr std::size_t kFlushSize = 64 * 1024;

bool blank(char c) {
    return c == ' ' || c == '\t';
}
bool separator(char c) {
    return blank(c) || c == ',' || c == '/';
}
char lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

template <class T> bool int_value(std::string_view t, T& out) {
    if (!t.empty() && t.front() == '+') {
        t.remove_prefix(1);
        if (t.empty() || t.front() == '-') return false;
    }
    T v{};
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
    out = v;
    return true;
}

// A real constant in any of the forms a list-directed read accepts: an optional sign, digits with an
// optional point, and an optional exponent written with E, D or Q (either case) or with its sign alone
// ("1.5-3" is 1.5E-3). Infinity and NaN are accepted by name. Exact: the text is brought to the form
// from_chars reads and converted there.
// The power of ten x of a number in from_chars form written as 0.ddd * 10^x: positive for |v| >= 1.
long long decimal_magnitude(std::string_view t) {
    if (!t.empty() && t.front() == '-') t.remove_prefix(1);
    long long ex = 0;
    const std::size_t e = t.find('e');
    if (e != std::string_view::npos) {
        std::string_view d = t.substr(e + 1);
        const bool neg = !d.empty() && d.front() == '-';
        if (!d.empty() && (d.front() == '-' || d.front() == '+')) d.remove_prefix(1);
        for (const char c : d)
            ex = std::min<long long>(ex * 10 + (c - '0'), 1000000000LL);
        if (neg) ex = -ex;
        t = t.substr(0, e);
    }
    const std::size_t dot = t.find('.');
    const std::string_view ip = t.substr(0, dot);
    const std::string_view fp = dot == std::string_view::npos ? std::string_view() : t.substr(dot + 1);
    const std::size_t nz = ip.find_first_not_of('0');
    if (nz != std::string_view::npos) return ex + static_cast<long long>(ip.size() - nz);
    const std::size_t fz = fp.find_first_not_of('0');
    if (fz != std::string_view::npos) return ex - static_cast<long long>(fz);
    return std::numeric_limits<long long>::min() / 2; // zero
}

template <class T> bool real_value(std::string_view t, T& out) {
    constexpr std::size_t kMax = 512;
    if (t.empty() || t.size() > kMax) return false;
    char buf[kMax + 2];
    std::size_t n = 0;
    std::size_t i = 0;
    bool negative = false;
    if (t[0] == '+' || t[0] == '-') {
        negative = t[0] == '-';
        ++i;
    }
    const std::string_view body = t.substr(i);
    if (equal_ignoring_case(body, "inf") || equal_ignoring_case(body, "infinity")) {
        out = negative ? -std::numeric_limits<T>::infinity() : std::numeric_limits<T>::infinity();
        return true;
    }
    if (equal_ignoring_case(body, "nan")) {
        out = std::numeric_limits<T>::quiet_NaN();
        return true;
    }
    if (negative) buf[n++] = '-';
    std::size_t digits = 0;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
        buf[n++] = t[i++];
        ++digits;
    }
    if (i < t.size() && t[i] == '.') {
        buf[n++] = t[i++];
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            buf[n++] = t[i++];
            ++digits;
        }
    }
    if (digits == 0) return false;
    if (i < t.size()) {
        const char c = lower(t[i]);
        if (c == 'e' || c == 'd' || c == 'q') {
            ++i;
        } else if (c != '+' && c != '-') {
            return false;
        }
        buf[n++] = 'e';
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) buf[n++] = t[i++];
        std::size_t exp_digits = 0;
        while (i < t.size() && t[i] >= '0' && t[i] <= '9') {
            buf[n++] = t[i++];
            ++exp_digits;
        }
        if (exp_digits == 0 || i != t.size()) return false;
    }
    T v{};
    const auto r = std::from_chars(buf, buf + n, v, std::chars_format::general);
    if (r.ptr != buf + n) return false;
    if (r.ec == std::errc::result_out_of_range) {
        // Too small for the type becomes zero; too large is not a value the target can hold.
        if (decimal_magnitude(std::string_view(buf, n)) > 0) return false;
        v = negative ? -T(0) : T(0);
    } else if (r.ec != std::errc()) {
        return false;
    }
    out = v;
    return true;
}

bool logical_value(std::string_view t, bool& out) {
    if (!t.empty() && t.front() == '.') t.remove_prefix(1);
    if (t.empty()) return false;
    const char c = lower(t.front());
    if (c != 't' && c != 'f') return false;
    out = c == 't';
    return true;
}

} // namespace

bool parse_real(std::string_view text, double& v) {
    return real_value(text, v);
}
bool parse_real(std::string_view text, float& v) {
    return real_value(text, v);
}
bool parse_int(std::string_view text, int& v) {
    return int_value(text, v);
}
bool parse_int(std::string_view text, long long& v) {
    return int_value(text, v);
}
bool parse_logical(std::string_view text, bool& v) {
    return logical_value(text, v);
}

// Splits the records of one list-directed read into values, null values and the end mark "/".
class ListScanner {
  public:
    enum Result { Value, Null, Slash, Eof, Bad };

    ListScanner(TextReader& reader, std::string_view first) : reader_(reader), rec_(first) {}

    Result next(std::string_view& value, bool& quoted) {
        if (repeat_ > 0) {
            --repeat_;
            value = repeat_value_;
            quoted = repeat_quoted_;
            return repeat_null_ ? Null : Value;
        }
        for (;;) {
            while (i_ < rec_.size() && blank(rec_[i_]))
                ++i_;
            if (i_ == rec_.size()) {
                if (!reader_.next_record(rec_)) return Eof;
                i_ = 0;
                continue;
            }
            const char c = rec_[i_];
            if (c == ',') {
                ++i_;
                if (after_value_) {
                    after_value_ = false;
                    continue;
                }
                return Null;
            }
            if (c == '/') return Slash;
            after_value_ = true;
            return token(value, quoted);
        }
    }

  private:
    // A value, perhaps with a repeat count r* in front.
    Result token(std::string_view& value, bool& quoted) {
        std::size_t j = i_;
        while (j < rec_.size() && rec_[j] >= '0' && rec_[j] <= '9')
            ++j;
        long long repeat = 1;
        if (j > i_ && j < rec_.size() && rec_[j] == '*') {
            if (!int_value(rec_.substr(i_, j - i_), repeat) || repeat <= 0) return Bad;
            i_ = j + 1;
            if (i_ == rec_.size() || separator(rec_[i_])) {
                // r* alone: r null values.
                set_repeat(repeat - 1, true, {}, false);
                return Null;
            }
        }
        quoted = rec_[i_] == '\'' || rec_[i_] == '"';
        if (quoted) {
            if (!quoted_text(value)) return Bad;
        } else {
            const std::size_t start = i_;
            while (i_ < rec_.size() && !separator(rec_[i_]))
                ++i_;
            value = rec_.substr(start, i_ - start);
        }
        set_repeat(repeat - 1, false, value, quoted);
        return Value;
    }

    void set_repeat(long long n, bool null, std::string_view value, bool quoted) {
        repeat_ = n;
        repeat_null_ = null;
        repeat_value_ = value;
        repeat_quoted_ = quoted;
    }

    // A quoted text with doubled quotes inside; it may go on in the next record.
    bool quoted_text(std::string_view& value) {
        const char q = rec_[i_++];
        std::string& text = reader_.scratch_;
        text.clear();
        for (;;) {
            if (i_ == rec_.size()) {
                if (!reader_.next_record(rec_)) return false;
                i_ = 0;
                continue;
            }
            const char c = rec_[i_++];
            if (c == q) {
                if (i_ < rec_.size() && rec_[i_] == q) {
                    text += q;
                    ++i_;
                    continue;
                }
                value = text;
                return true;
            }
            text += c;
        }
    }

    TextReader& reader_;
    std::string_view rec_;
    std::size_t i_ = 0;
    bool after_value_ = false; // a comma right after a value only separates
    long long repeat_ = 0;     // values still to hand out of r*v or r*
    bool repeat_null_ = false;
    bool repeat_quoted_ = false;
    std::string_view repeat_value_;
};

// ---------------------------------------------------------------- TextReader

int TextReader::open(const std::string& path, int wait_ms) {
    std::string content;
    const int status = read_whole_file(path, content, wait_ms);
    assign(std::move(content));
    return status;
}

void TextReader::assign(std::string content) {
    data_ = std::move(content);
    pos_ = 0;
    record_ = 0;
}

bool TextReader::at_end() const {
    // A DOS end-of-file mark (Ctrl-Z) closing the file is not a record.
    if (pos_ < data_.size() && data_[pos_] == '\x1a') {
        const std::size_t rest = data_.find_first_not_of("\x1a\r\n", pos_);
        return rest == std::string::npos;
    }
    return pos_ >= data_.size();
}

bool TextReader::next_record(std::string_view& rec) {
    if (at_end()) {
        pos_ = data_.size();
        return false;
    }
    const char* base = data_.data() + pos_;
    const std::size_t left = data_.size() - pos_;
    const void* nl = std::memchr(base, '\n', left);
    std::size_t len = nl ? static_cast<std::size_t>(static_cast<const char*>(nl) - base) : left;
    pos_ += nl ? len + 1 : len;
    if (len > 0 && base[len - 1] == '\r') --len;
    rec = std::string_view(base, len);
    ++record_;
    return true;
}

int TextReader::read(std::initializer_list<ListItem> items) {
    return read(std::span<const ListItem>(items.begin(), items.size()));
}

int TextReader::read(std::span<const ListItem> items) {
    ended_inside_read_ = false;
    std::string_view rec;
    if (!next_record(rec)) return IO_END;
    try {
        ListScanner lex(*this, rec);
        for (const ListItem& item : items) {
            for (std::size_t k = 0; k < item.count(); ++k) {
                std::string_view v;
                bool quoted = false;
                switch (lex.next(v, quoted)) {
                case ListScanner::Null:
                    continue;
                case ListScanner::Slash:
                    return IO_OK;
                case ListScanner::Eof:
                    ended_inside_read_ = true;
                    return IO_BAD;
                case ListScanner::Bad:
                    return IO_BAD;
                case ListScanner::Value:
                    break;
                }
                bool good = !quoted;
                switch (item.kind()) {
                case ListItem::Kind::Int:
                    good = good && int_value(v, *static_cast<int*>(item.target()));
                    break;
                case ListItem::Kind::Int64:
                    good = good && int_value(v, *static_cast<long long*>(item.target()));
                    break;
                case ListItem::Kind::Real:
                    good = good && real_value(v, *static_cast<double*>(item.target()));
                    break;
                case ListItem::Kind::Float:
                    good = good && real_value(v, *static_cast<float*>(item.target()));
                    break;
                case ListItem::Kind::Logical:
                    good = good && logical_value(v, *static_cast<bool*>(item.target()));
                    break;
                case ListItem::Kind::Text:
                    static_cast<std::string*>(item.target())->assign(v);
                    good = true;
                    break;
                case ListItem::Kind::IntArray:
                    good = good && int_value(v, static_cast<int*>(item.target())[k]);
                    break;
                case ListItem::Kind::RealArray:
                    good = good && real_value(v, static_cast<double*>(item.target())[k]);
                    break;
                }
                if (!good) return IO_BAD;
            }
        }
    } catch (const std::bad_alloc&) {
        return IO_BAD;
    }
    return IO_OK;
}

int TextReader::read_line(std::string& line) {
    std::string_view rec;
    if (!next_record(rec)) return IO_END;
    try {
        line.assign(rec);
    } catch (const std::bad_alloc&) {
        return IO_BAD;
    }
    return IO_OK;
}

int TextReader::skip(int n) {
    std::string_view rec;
    for (int k = 0; k < n; ++k)
        if (!next_record(rec)) return IO_END;
    return IO_OK;
}

// ---------------------------------------------------------------- TextWriter

namespace {

bool is_control(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

bool has_control(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_control);
}

// A line break or other control character inside a value would split or damage its record, so every
// one becomes a blank.
std::string blank_controls(std::string_view text) {
    std::string s(text);
    std::replace_if(s.begin(), s.end(), is_control, ' ');
    return s;
}

} // namespace

TextWriter::TextWriter(const std::string& path) : out_(path) {}

void TextWriter::flush_if_full() {
    if (buffer_.size() < kFlushSize) return;
    out_.append(buffer_);
    buffer_.clear();
}

void TextWriter::line(std::string_view text) {
    if (failed_) return;
    try {
        if (has_control(text))
            buffer_.append(blank_controls(text));
        else
            buffer_.append(text);
        buffer_.append("\r\n", 2);
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return;
    }
    flush_if_full();
}

void TextWriter::write(const Format& format, std::span<const FortranValue> values) {
    if (failed_) return;
    if (!format.ok()) {
        failed_ = true;
        return;
    }
    try {
        const bool clean = std::none_of(values.begin(), values.end(), [](const FortranValue& v) {
            return v.kind() == FortranValue::Kind::Text && has_control(v.as_text());
        });
        if (clean) {
            format.write(buffer_, values);
        } else {
            std::vector<std::string> texts; // the blanked texts, alive while the values point at them
            texts.reserve(values.size());
            std::vector<FortranValue> blanked(values.begin(), values.end());
            for (FortranValue& v : blanked)
                if (v.kind() == FortranValue::Kind::Text && has_control(v.as_text()))
                    v = FortranValue(std::string_view(texts.emplace_back(blank_controls(v.as_text()))));
            format.write(buffer_, blanked);
        }
    } catch (const std::bad_alloc&) {
        failed_ = true;
        return;
    }
    flush_if_full();
}

void TextWriter::write(const Format& format, std::initializer_list<FortranValue> values) {
    write(format, std::span<const FortranValue>(values.begin(), values.size()));
}

void TextWriter::write(std::string_view format, std::initializer_list<FortranValue> values) {
    write(Format(format), std::span<const FortranValue>(values.begin(), values.size()));
}

int TextWriter::commit() {
    if (!failed_ && !buffer_.empty()) out_.append(buffer_);
    std::string().swap(buffer_);
    if (failed_) {
        out_.discard();
        return IO_WRITE;
    }
    return out_.commit();
}

void TextWriter::discard() {
    std::string().swap(buffer_);
    out_.discard();
}

} // namespace kv
