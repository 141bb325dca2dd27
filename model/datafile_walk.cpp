// Writing, reading and comparing by walking a layout.
#include "model/datafile_layout.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <span>

namespace kv {

// ---------------------------------------------------------------- walking a layout

namespace {

int repetitions(const Count& c, WeldTaskModel& m, const LoopIndex& x, int& n) {
    n = c.ref ? c.ref(m, x) : c.fixed;
    if (n > c.capacity) return IO_CAPACITY;
    if (n < 0) n = 0;
    return IO_OK;
}

// One item of a record with the group pass it belongs to (0 for the items before the group).
struct Slot {
    const Item* item;
    int pass;
};

// The items of a record in file order; IO_CAPACITY when the group's count is beyond its capacity.
int record_slots(const Record& r, WeldTaskModel& m, const LoopIndex& x, std::vector<Slot>& slots) {
    slots.clear();
    for (const Item& it : r.items)
        slots.push_back({&it, 0});
    if (!r.group) return IO_OK;
    int n = 0;
    if (const int st = repetitions(r.group->count, m, x, n); st != IO_OK) return st;
    for (int g = 1; g <= n; ++g)
        for (const Item& it : r.group->items)
            slots.push_back({&it, g});
    return IO_OK;
}

// Sets the group index of a slot (the items before the group see index 0).
void enter(const Record& r, const Slot& s, LoopIndex& x) {
    if (r.group) x.*(r.group->var) = s.pass;
}

// The text as the files hold it: Latin-1, cut to its field.
std::string file_text(const std::string& utf8, int length) {
    std::string s = utf8_to_latin1(utf8);
    if (static_cast<int>(s.size()) > length) s.resize(static_cast<std::size_t>(length));
    return s;
}

// The model's text of a field read from a file.
std::string model_text(std::string_view field) {
    return latin1_to_utf8(trim_right(field));
}

// A value on its way to a file.
struct Value {
    Item::Type type = Item::Type::Int;
    int32_t i = 0;
    double d = 0.0;
    std::string s; // Latin-1, cut to the field
};

Value written_value(const Item& it, WeldTaskModel& m, LoopIndex& x) {
    Value v;
    v.type = it.type;
    switch (it.source) {
    case Item::Source::Constant:
        v.i = static_cast<int32_t>(it.constant);
        v.d = it.constant;
        break;
    case Item::Source::Index:
        v.i = x.*(it.source_index);
        if (it.target_index) x.*(it.target_index) = v.i;
        break;
    case Item::Source::Computed:
        if (it.type == Item::Type::Int)
            v.i = it.computed_int(m, x);
        else
            v.d = to_file_units(it.unit, it.computed_real(m, x), m, x);
        break;
    case Item::Source::Storage:
        switch (it.type) {
        case Item::Type::Int:
            v.i = it.int_ref(m, x);
            break;
        case Item::Type::Real:
            v.d = to_file_units(it.unit, it.write_real ? it.write_real(m, x) : it.real_ref(m, x), m, x);
            break;
        case Item::Type::Text:
            v.s = file_text(it.text_ref(m, x), it.text_length);
            break;
        }
        break;
    }
    return v;
}

// Stores an integer read from a file, checking its range.
int store_int(const Item& it, long long v, WeldTaskModel& m, LoopIndex& x) {
    if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return IO_BAD;
    if (it.checked && (v < it.lo || v > it.hi)) return IO_CAPACITY;
    switch (it.target) {
    case Item::Target::Storage:
        it.int_ref(m, x) = static_cast<int32_t>(v);
        break;
    case Item::Target::Index:
        x.*(it.target_index) = static_cast<int>(v);
        break;
    case Item::Target::Discard:
    case Item::Target::NotRead:
        break;
    }
    return IO_OK;
}

int store_real(const Item& it, double v, WeldTaskModel& m, LoopIndex& x) {
    if (it.target == Item::Target::Storage) it.real_ref(m, x) = v;
    return IO_OK;
}

class Walker {
  public:
    Walker(WeldTaskModel& m, bool reading) : m_(m), reading_(reading) {}
    virtual ~Walker() = default;

    int walk(const std::vector<Node>& nodes, LoopIndex& x) {
        for (const Node& n : nodes) {
            if (ended_) return IO_OK;
            int st = IO_OK;
            switch (n.kind) {
            case Node::Kind::Record:
                record_ = n.record.number;
                st = on_record(n.record, x);
                if (st != IO_OK && reading_ && end_allowed_ && at_file_end(st)) {
                    ended_ = true;
                    st = IO_OK;
                }
                break;
            case Node::Kind::Loop: {
                if (!n.indices.empty()) {
                    for (std::size_t k = 0; st == IO_OK && k < n.indices.size() && !ended_; ++k) {
                        x.*(n.var) = n.indices[k];
                        st = walk(n.body, x);
                    }
                    x.*(n.var) = 0;
                    break;
                }
                int count = 0;
                st = repetitions(n.count, m_, x, count);
                if (st == IO_OK && count == 0 && n.written_whole) st = on_empty_whole_list();
                for (int k = 1; st == IO_OK && k <= count && !ended_; ++k) {
                    x.*(n.var) = k;
                    st = walk(n.body, x);
                }
                x.*(n.var) = 0;
                break;
            }
            case Node::Kind::Branch:
                st = walk(n.condition(m_, x) ? n.body : n.otherwise, x);
                break;
            case Node::Kind::Derive:
                if (reading_) n.derivation(m_, x);
                break;
            case Node::Kind::EndMayFollow:
                end_allowed_ = true;
                break;
            }
            if (st != IO_OK) return st;
        }
        return IO_OK;
    }

    int record() const { return record_; }
    bool ended() const { return ended_; }
    // A text record took values from a line after the lines its format writes.
    bool borrowed() const { return borrowed_; }

  protected:
    virtual int on_record(const Record& r, LoopIndex& x) = 0;
    virtual bool at_file_end(int status) const = 0;
    // A list read point by point and written in one write has no point (Node::written_whole).
    virtual int on_empty_whole_list() { return IO_OK; }

    WeldTaskModel& m_;
    std::vector<Slot> slots_;
    bool borrowed_ = false;

  private:
    bool reading_;
    bool end_allowed_ = false;
    bool ended_ = false;
    int record_ = 0;
};

// ---------------------------------------------------------------- writing

class Writer : public Walker {
  public:
    Writer(WeldTaskModel& m, std::optional<double> label) : Walker(m, false), label_(label) {}

  protected:
    bool at_file_end(int) const override { return false; }

    int collect(const Record& r, LoopIndex& x) {
        if (const int st = record_slots(r, m_, x, slots_); st != IO_OK) return st;
        values_.clear();
        for (const Slot& s : slots_) {
            enter(r, s, x);
            values_.push_back(written_value(*s.item, m_, x));
            if (s.item->label && label_) values_.back().d = *label_;
        }
        if (r.group) x.*(r.group->var) = 0;
        return IO_OK;
    }

    std::vector<Value> values_;
    std::optional<double> label_;
};

class TextLayoutWriter : public Writer {
  public:
    TextLayoutWriter(WeldTaskModel& m, TextWriter& out, std::optional<double> label)
        : Writer(m, label), out_(out) {}

  protected:
    int on_record(const Record& r, LoopIndex& x) override {
        if (const int st = collect(r, x); st != IO_OK) return st;
        std::vector<FortranValue> fv;
        fv.reserve(values_.size());
        for (std::size_t k = 0; k < values_.size(); ++k) {
            Value& v = values_[k];
            switch (v.type) {
            case Item::Type::Int:
                fv.emplace_back(static_cast<int>(v.i));
                break;
            case Item::Type::Real:
                fv.emplace_back(v.d);
                break;
            case Item::Type::Text:
                if (r.form == TextForm::Line)
                    v.s.resize(trim_right(v.s).size()); // a line carries the text without its trailing blanks
                else
                    v.s.resize(static_cast<std::size_t>(slots_[k].item->text_length), ' ');
                fv.emplace_back(std::string_view(v.s));
                break;
            }
        }
        if (!r.format.ok()) return IO_WRITE;
        const std::vector<std::string> lines = r.format.records(std::span<const FortranValue>(fv));
        if (too_wide(r, lines, fv)) return IO_WRITE;
        for (const std::string& line : lines)
            out_.line(line);
        return IO_OK;
    }

    // The one write of an empty list is an empty line.
    int on_empty_whole_list() override {
        out_.line("");
        return IO_OK;
    }

  private:
    // A number that does not fit its field is written as asterisks, which no reader takes back as
    // the value. Asterisks a text value brings with it are no sign of that: the lines are then formed
    // again with the texts blanked, which leaves every numeric field where it was.
    bool too_wide(const Record& r, const std::vector<std::string>& lines, std::vector<FortranValue>& fv) {
        const auto starred = [](const std::vector<std::string>& ls) {
            for (const std::string& l : ls)
                if (l.find('*') != std::string::npos) return true;
            return false;
        };
        if (!starred(lines)) return false;
        bool text_starred = false;
        std::vector<std::string> blanks;
        blanks.reserve(values_.size());
        for (std::size_t k = 0; k < values_.size(); ++k) {
            if (values_[k].type != Item::Type::Text) continue;
            if (values_[k].s.find('*') == std::string::npos) continue;
            text_starred = true;
            blanks.emplace_back(values_[k].s.size(), ' ');
            fv[k] = FortranValue(std::string_view(blanks.back()));
        }
        return !text_starred || starred(r.format.records(std::span<const FortranValue>(fv)));
    }

    TextWriter& out_;
};

class BinaryLayoutWriter : public Writer {
  public:
    BinaryLayoutWriter(WeldTaskModel& m, RecordWriter& out, std::optional<double> label)
        : Writer(m, label), out_(out) {}

  protected:
    int on_record(const Record& r, LoopIndex& x) override {
        if (const int st = collect(r, x); st != IO_OK) return st;
        for (std::size_t k = 0; k < values_.size(); ++k) {
            const Value& v = values_[k];
            switch (v.type) {
            case Item::Type::Int:
                out_.put(v.i);
                break;
            case Item::Type::Real:
                out_.put(v.d);
                break;
            case Item::Type::Text:
                out_.put_text(v.s, slots_[k].item->text_length);
                break;
            }
        }
        out_.end_record();
        return IO_OK;
    }

  private:
    RecordWriter& out_;
};

// ---------------------------------------------------------------- reading

class TextLayoutReader : public Walker {
  public:
    TextLayoutReader(WeldTaskModel& m, TextReader& in) : Walker(m, true), in_(in) {}

  protected:
    // No line left, or the lines ran out inside the record; a value that does not parse is damage even
    // on the last line.
    bool at_file_end(int status) const override {
        return status == IO_END || (status == IO_BAD && in_.ended_inside_read());
    }

    int on_record(const Record& r, LoopIndex& x) override {
        blank_before_ = blank_expected_;
        blank_expected_ = false;
        if (const int st = record_slots(r, m_, x, slots_); st != IO_OK) return st;
        switch (r.form) {
        case TextForm::List:
            return read_list(r, x);
        case TextForm::Line:
            return read_line(r, x);
        case TextForm::NumberAndName:
            return read_number_and_name(r, x);
        }
        return IO_BAD;
    }

  private:
    // Integers are read as integers (a decimal point or an exponent is damage), reals as reals; a null
    // value keeps what the target held before.
    int read_list(const Record& r, LoopIndex& x) {
        reals_.assign(slots_.size(), 0.0);
        ints_.assign(slots_.size(), 0);
        items_.clear();
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            const Item& it = *slots_[k].item;
            if (it.target == Item::Target::NotRead) break;
            enter(r, slots_[k], x);
            const bool stored = it.target == Item::Target::Storage;
            if (stored && it.type == Item::Type::Text) return IO_BAD; // texts are not read list-directed
            if (it.type == Item::Type::Int) {
                if (stored) ints_[k] = it.int_ref(m_, x);
                items_.emplace_back(ints_[k]);
            } else {
                if (stored) reals_[k] = it.real_ref(m_, x);
                items_.emplace_back(reals_[k]);
            }
        }
        const int first_line = in_.record_number();
        const int st = in_.read(std::span<const ListItem>(items_));
        if (st != IO_OK) return st;
        // The empty line of a list without points, which the record passes over, is not borrowed.
        const int lines = in_.record_number() - first_line - (blank_before_ ? 1 : 0);
        if (lines > 1 && lines > lines_written(r)) borrowed_ = true;
        for (std::size_t k = 0; k < items_.size(); ++k) {
            const Slot& s = slots_[k];
            enter(r, s, x);
            const int put = s.item->type == Item::Type::Int ? store_int(*s.item, ints_[k], m_, x)
                                                            : store_real(*s.item, reals_[k], m_, x);
            if (put != IO_OK) return put;
        }
        if (r.group) x.*(r.group->var) = 0;
        return IO_OK;
    }

    int read_line(const Record& r, LoopIndex& x) {
        std::string line;
        if (const int st = in_.read_line(line); st != IO_OK) return st;
        for (const Slot& s : slots_)
            if (s.item->type == Item::Type::Text) store_text(*s.item, line, 0, x);
        (void)r;
        return IO_OK;
    }

    // Columns 1 to 4 the integer (blank reads as 0), then the text: from column 9 when columns 5 to 8
    // hold the four blanks every writer puts there, else from column 5 (a file whose text starts
    // right after the number).
    int read_number_and_name(const Record& r, LoopIndex& x) {
        std::string line;
        if (const int st = in_.read_line(line); st != IO_OK) return st;
        (void)r;
        const std::string_view gap = std::string_view(line).substr(std::min<std::size_t>(4, line.size()), 4);
        const std::size_t from = gap.find_first_not_of(' ') == std::string_view::npos ? 8 : 4;
        for (const Slot& s : slots_) {
            const Item& it = *s.item;
            if (it.type == Item::Type::Text) {
                store_text(it, line, from, x);
                continue;
            }
            const std::string field = line.substr(0, std::min<std::size_t>(4, line.size()));
            int v = 0;
            if (!trim_right(field).empty()) {
                TextReader number;
                number.assign(field);
                if (number.read({v}) != IO_OK) return IO_BAD;
            }
            if (const int st = store_int(it, v, m_, x); st != IO_OK) return st;
        }
        return IO_OK;
    }

    void store_text(const Item& it, const std::string& line, std::size_t from, LoopIndex& x) {
        std::string_view field;
        if (from < line.size())
            field = std::string_view(line).substr(from, static_cast<std::size_t>(it.text_length));
        if (it.target == Item::Target::Storage) it.text_ref(m_, x) = model_text(field);
    }

    // The lines the record takes as a writer writes it: its format applied to as many values as its
    // slots (the values themselves do not change the count).
    int lines_written(const Record& r) {
        std::vector<FortranValue> fv;
        fv.reserve(slots_.size());
        for (const Slot& s : slots_)
            if (s.item->type == Item::Type::Int)
                fv.emplace_back(0);
            else
                fv.emplace_back(0.0);
        return static_cast<int>(r.format.records(std::span<const FortranValue>(fv)).size());
    }

    int on_empty_whole_list() override {
        blank_expected_ = true;
        return IO_OK;
    }

    TextReader& in_;
    bool blank_expected_ = false; // the writer put an empty line before the next record
    bool blank_before_ = false;   // ... before this record
    std::vector<double> reals_;
    std::vector<int> ints_;
    std::vector<ListItem> items_;
};

class BinaryLayoutReader : public Walker {
  public:
    BinaryLayoutReader(WeldTaskModel& m, RecordReader& in) : Walker(m, true), in_(in) {}

  protected:
    // No record left, or a frame cut short by the end of the file. A whole record that holds fewer
    // items than asked for is damage, not an end.
    bool at_file_end(int status) const override { return status == IO_END || status == IO_BAD; }

    int on_record(const Record& r, LoopIndex& x) override {
        if (const int st = record_slots(r, m_, x, slots_); st != IO_OK) return st;
        if (const int st = in_.next(); st != IO_OK) return st;
        for (const Slot& s : slots_) {
            const Item& it = *s.item;
            if (it.target == Item::Target::NotRead) break;
            enter(r, s, x);
            int st = IO_OK;
            switch (it.type) {
            case Item::Type::Int: {
                int32_t v = 0;
                st = in_.get(v);
                if (st == IO_OK) st = store_int(it, v, m_, x);
                break;
            }
            case Item::Type::Real: {
                double v = 0.0;
                st = in_.get(v);
                if (st == IO_OK) st = store_real(it, v, m_, x);
                break;
            }
            case Item::Type::Text: {
                std::string v;
                st = in_.get_text(v, it.text_length);
                if (st == IO_OK && it.target == Item::Target::Storage) it.text_ref(m_, x) = model_text(v);
                break;
            }
            }
            if (st != IO_OK) return st;
        }
        if (r.group) x.*(r.group->var) = 0;
        return IO_OK;
    }

  private:
    RecordReader& in_;
};

template <class R, class In> ReadOutcome read_layout(const Layout& layout, WeldTaskModel& model, In& in) {
    R reader(model, in);
    LoopIndex x;
    ReadOutcome out;
    try {
        out.status = reader.walk(layout, x);
    } catch (const std::bad_alloc&) {
        out.status = IO_BAD; // out of memory on a huge record
    }
    out.record = reader.record();
    out.ended_early = reader.ended();
    out.borrowed = reader.borrowed();
    return out;
}

template <class W, class Out>
int write_layout(const Layout& layout, WeldTaskModel& model, Out& out, std::optional<double> label) {
    W writer(model, out, label);
    LoopIndex x;
    try {
        return writer.walk(layout, x);
    } catch (const std::bad_alloc&) {
        return IO_WRITE;
    }
}

// ---------------------------------------------------------------- comparing

class Comparer : public Walker {
  public:
    Comparer(WeldTaskModel& written, WeldTaskModel& read, double tol, std::optional<double> label)
        : Walker(written, false), read_(read), tol_(tol), label_(label) {}
    const std::string& difference() const { return difference_; }

  protected:
    bool at_file_end(int) const override { return false; }

    int on_record(const Record& r, LoopIndex& x) override {
        if (const int st = record_slots(r, m_, x, slots_); st != IO_OK) return st;
        for (std::size_t k = 0; k < slots_.size(); ++k) {
            const Slot& s = slots_[k];
            const Item& it = *s.item;
            enter(r, s, x);
            Value w = written_value(it, m_, x);
            if (it.label && label_) w.d = *label_;
            if (it.target != Item::Target::Storage) continue;
            std::string expected, got;
            bool same = true;
            switch (it.type) {
            case Item::Type::Int: {
                const int32_t v = it.int_ref(read_, x);
                same = v == w.i;
                expected = std::to_string(w.i);
                got = std::to_string(v);
                break;
            }
            case Item::Type::Real: {
                const double v = it.real_ref(read_, x);
                same = std::fabs(v - w.d) <= tol_ * std::max(std::fabs(v), std::fabs(w.d));
                expected = std::to_string(w.d);
                got = std::to_string(v);
                break;
            }
            case Item::Type::Text:
                expected = model_text(w.s);
                got = it.text_ref(read_, x);
                same = expected == got;
                break;
            }
            if (!same) {
                difference_ = "record " + std::to_string(r.number) + " item " + std::to_string(k + 1) +
                              ": written " + expected + ", read " + got;
                return IO_BAD;
            }
        }
        if (r.group) x.*(r.group->var) = 0;
        return IO_OK;
    }

  private:
    WeldTaskModel& read_;
    double tol_;
    std::optional<double> label_;
    std::string difference_;
};

} // namespace

int write_text_layout(const Layout& layout, WeldTaskModel& model, TextWriter& out,
                      std::optional<double> label) {
    return write_layout<TextLayoutWriter>(layout, model, out, label);
}

int write_binary_layout(const Layout& layout, WeldTaskModel& model, RecordWriter& out,
                        std::optional<double> label) {
    return write_layout<BinaryLayoutWriter>(layout, model, out, label);
}

ReadOutcome read_text_layout(const Layout& layout, WeldTaskModel& model, TextReader& in) {
    return read_layout<TextLayoutReader>(layout, model, in);
}

ReadOutcome read_binary_layout(const Layout& layout, WeldTaskModel& model, RecordReader& in) {
    return read_layout<BinaryLayoutReader>(layout, model, in);
}

std::string first_difference(const Layout& layout, WeldTaskModel& written, WeldTaskModel& read,
                             double rel_tol, std::optional<double> label) {
    Comparer c(written, read, rel_tol, label);
    LoopIndex x;
    const int st = c.walk(layout, x);
    if (!c.difference().empty()) return c.difference();
    if (st != IO_OK) return "record " + std::to_string(c.record()) + ": a count beyond its capacity";
    return {};
}

} // namespace kv
