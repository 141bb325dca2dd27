#pragma once
// Data files typed by hand from the layout tables: each record is a list of typed values, written
// out as text (one line per record, values separated by blanks; the header texts as whole lines, the
// material and weld-task lines as a number in columns 1 to 4 and a text from column 9) or assembled
// record by record with RecordWriter. Tests edit the record list (replace, drop, cut) to make the
// variants they need; nothing here goes through a layout table or a writer of the program.
#include "platform/records/binary_io.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <variant>
#include <vector>

namespace typed_file {

struct T { // a text of a fixed length (256 or 128 bytes in the binary form)
    std::string s;
    int length;
};
using V = std::variant<int32_t, double, T>;

enum class Form { List, Line, NumberAndName };

struct Rec {
    const char* tag; // the record's name, for edits and messages ("R31", "73")
    std::vector<V> values;
    Form form = Form::List;
};
using File = std::vector<Rec>;

inline std::string number_text(double d) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.10g", d);
    std::string s = buf;
    if (s.find_first_of(".eE") == std::string::npos) s += ".0"; // a real stays recognisable as one
    return s;
}

inline std::string text_line(const Rec& r) {
    std::string line;
    switch (r.form) {
    case Form::Line:
        return std::get<T>(r.values.at(0)).s;
    case Form::NumberAndName: {
        char num[16];
        std::snprintf(num, sizeof num, "%4d", static_cast<int>(std::get<int32_t>(r.values.at(0))));
        return std::string(num) + "    " + std::get<T>(r.values.at(1)).s;
    }
    case Form::List:
        for (const V& v : r.values) {
            if (!line.empty()) line += ' ';
            if (const auto* i = std::get_if<int32_t>(&v))
                line += std::to_string(*i);
            else if (const auto* d = std::get_if<double>(&v))
                line += number_text(*d);
        }
        return line;
    }
    return line;
}

// The text form: every record one line ending in CR LF.
inline std::string as_text(const File& f) {
    std::string out;
    for (const Rec& r : f)
        out += text_line(r) + "\r\n";
    return out;
}

// The binary form, written to `path` with RecordWriter: one framed record per record.
inline bool write_binary(const File& f, const std::string& path) {
    kv::RecordWriter out(path);
    for (const Rec& r : f) {
        for (const V& v : r.values) {
            if (const auto* i = std::get_if<int32_t>(&v))
                out.put(*i);
            else if (const auto* d = std::get_if<double>(&v))
                out.put(*d);
            else
                out.put_text(std::get<T>(v).s, std::get<T>(v).length);
        }
        out.end_record();
    }
    return out.commit() == kv::IO_OK;
}

// The position of the first record with the tag (at or after `from`); f.size() when there is none.
inline std::size_t find(const File& f, const std::string& tag, std::size_t from = 0) {
    for (std::size_t k = from; k < f.size(); ++k)
        if (tag == f[k].tag) return k;
    return f.size();
}

} // namespace typed_file
