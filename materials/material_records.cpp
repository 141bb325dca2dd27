// The record engine of the material database files: one reader and one writer that follow a layout
// table, in the binary and in the text form.
#include "materials/material_layout.h"
#include "platform/records/binary_io.h"
#include "platform/records/format.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <algorithm>
#include <array>
#include <new>
#include <vector>

namespace kv {

namespace {

constexpr int kNameLength = 128;
constexpr int kNumberWidth = 6; // the I6 field before a text name

// ---------------------------------------------------------------- value groups

// The value of a group; a reader passes the store, a writer a const one.
template <class Db> auto& real_value(Db& db, ValueGroup g, int m, int i) {
    switch (g) {
    case ValueGroup::Constants:
        return db.DB_CONSTANTS(m, i);
    case ValueGroup::Metallurgy:
        return db.DB_METALLURGY(m, i);
    case ValueGroup::Mechanics:
        return db.DB_MECHANICS(m, i);
    case ValueGroup::StrengthFactors:
        return db.DB_STRENGTH_FACTORS(m, i);
    case ValueGroup::Composition:
        return db.DB_COMPOSITION(m, i);
    default:
        break;
    }
    return db.DB_CONSTANTS(0, 0); // not a real group (no layout asks for it): the array's scratch element
}

template <class Db> auto& int_value(Db& db, ValueGroup g, int m, int i) {
    if (g == ValueGroup::Codes) return db.DB_CODES(m, i);
    if (g == ValueGroup::AutoMetallurgy) return db.DB_AUTO_METALLURGY(m);
    return db.DB_CODES(0, 0);
}

// ---------------------------------------------------------------- names

// A name field of a file (Latin-1, blank-padded) as the store keeps it.
std::string name_from_field(std::string_view field) {
    return latin1_to_utf8(trim_right(field));
}

// ---------------------------------------------------------------- sources

class BinarySource final : public MaterialRecordSource {
  public:
    explicit BinarySource(RecordReader& in) : in_(in) {}

    int header(double& version, int& categories, int& materials, int& next_id) override {
        int32_t c = 0, m = 0, n = 0;
        int s = in_.read({BinItem(version)});
        if (s == IO_OK) s = in_.read({BinItem(c), BinItem(m), BinItem(n)});
        categories = c;
        materials = m;
        next_id = n;
        return s;
    }

    int number_and_name(int, int& number, std::string& name) override {
        int32_t v = 0;
        const int s = in_.read({BinItem(v), BinItem::text(name, kNameLength)});
        number = v;
        return s;
    }

    int values(std::span<double> reals, std::span<int> ints) override {
        int s = in_.next();
        if (s == IO_OK) s = in_.get(reals);
        if (s == IO_OK) s = in_.get(std::span<int32_t>(ints.data(), ints.size()));
        return s;
    }

    int count(int& n) override {
        int32_t v = 0;
        const int s = in_.read({BinItem(v)});
        n = v;
        return s;
    }

    int curve_points(std::span<CurvePoint> points) override {
        int s = in_.next();
        for (CurvePoint& p : points) {
            int32_t j = 0; // the point number is not kept: points are stored in file order
            if (s == IO_OK) s = in_.get(j);
            if (s == IO_OK) s = in_.get(p.t);
            if (s == IO_OK) s = in_.get(p.value);
        }
        return s;
    }

    int flow_point(FlowStressPoint& p) override {
        int32_t j = 0;
        std::array<double, 5> v{};
        int s = in_.next();
        if (s == IO_OK) s = in_.get(j);
        if (s == IO_OK) s = in_.get(std::span<double>(v));
        p = FlowStressPoint{v[0], v[1], v[2], v[3], v[4]};
        return s;
    }

    int flow_points(std::span<FlowStressPoint> points) override {
        int s = in_.next();
        for (FlowStressPoint& p : points) {
            int32_t j = 0;
            std::array<double, 5> v{};
            if (s == IO_OK) s = in_.get(j);
            if (s == IO_OK) s = in_.get(std::span<double>(v));
            p = FlowStressPoint{v[0], v[1], v[2], v[3], v[4]};
        }
        return s;
    }

  private:
    RecordReader& in_;
};

class TextSource final : public MaterialRecordSource {
  public:
    explicit TextSource(TextReader& in) : in_(in) {}

    int header(double& version, int& categories, int& materials, int& next_id) override {
        int s = ended(in_.read({version}));
        if (s == IO_OK) s = ended(in_.read({categories, materials, next_id}));
        return s;
    }

    // A fixed-column line: the number in columns 1 to 6, `gap` columns skipped, the name in the next 128.
    int number_and_name(int gap, int& number, std::string& name) override {
        std::string line;
        const int s = in_.read_line(line);
        if (s != IO_OK) return s;
        const std::string_view l(line);
        const std::string_view field = trim_right(without_leading_blanks(l.substr(0, kNumberWidth)));
        number = 0; // a blank field reads as zero
        if (!field.empty() && !parse_int(field, number)) return IO_BAD;
        const std::size_t from = static_cast<std::size_t>(kNumberWidth + gap);
        name.assign(from < l.size() ? l.substr(from, kNameLength) : std::string_view());
        name.resize(kNameLength, ' ');
        return IO_OK;
    }

    int values(std::span<double> reals, std::span<int> ints) override {
        return ended(in_.read({reals, ints}));
    }

    int count(int& n) override { return ended(in_.read({n})); }

    // All points in one read, over as many lines as they fill; the point numbers are read as integers
    // and dropped.
    int curve_points(std::span<CurvePoint> points) override {
        buffer_.assign(points.size() * 2, 0.0);
        items_.clear();
        for (std::size_t j = 0; j < points.size(); ++j) {
            items_.emplace_back(point_number_);
            items_.emplace_back(buffer_[2 * j]);
            items_.emplace_back(buffer_[2 * j + 1]);
        }
        const int s = ended(in_.read(std::span<const ListItem>(items_)));
        for (std::size_t j = 0; j < points.size(); ++j)
            points[j] = CurvePoint{buffer_[2 * j], buffer_[2 * j + 1]};
        return s;
    }

    int flow_point(FlowStressPoint& p) override {
        std::array<double, 5> v{};
        const int s = ended(in_.read({point_number_, std::span<double>(v)}));
        p = FlowStressPoint{v[0], v[1], v[2], v[3], v[4]};
        return s;
    }

    // All groups of six in one read, over as many lines as they fill.
    int flow_points(std::span<FlowStressPoint> points) override {
        buffer_.assign(points.size() * 5, 0.0);
        items_.clear();
        for (std::size_t j = 0; j < points.size(); ++j) {
            items_.emplace_back(point_number_);
            items_.emplace_back(std::span<double>(buffer_.data() + 5 * j, 5));
        }
        const int s = ended(in_.read(std::span<const ListItem>(items_)));
        for (std::size_t j = 0; j < points.size(); ++j) {
            const double* v = buffer_.data() + 5 * j;
            points[j] = FlowStressPoint{v[0], v[1], v[2], v[3], v[4]};
        }
        return s;
    }

  private:
    // A read that runs into the end of the file ends the data, as one that finds no line does.
    int ended(int s) const { return s == IO_BAD && in_.ended_inside_read() ? IO_END : s; }

    TextReader& in_;
    std::vector<double> buffer_;
    std::vector<ListItem> items_;
    int point_number_ = 0; // the point numbers read and dropped
};

// ---------------------------------------------------------------- reading

// One material m in the order of the layout: IO_OK, IO_END, IO_CAPACITY or damage.
int read_material(MaterialRecordSource& in, const MaterialLayout& layout, MaterialDb& db, int m) {
    for (const MaterialRecord& r : layout.material_records) {
        int s = IO_OK;
        switch (r.kind) {
        case RecordKind::IdName: {
            int id = 0;
            std::string name;
            s = in.number_and_name(layout.name_gap, id, name);
            if (s == IO_OK) {
                db.DB_MATERIAL_IDS(m) = id;
                db.DB_MATERIAL_NAMES(m) = name_from_field(name);
            }
            break;
        }
        case RecordKind::Values: {
            std::array<double, MAX_RECORD_VALUES> reals{};
            std::array<int, MAX_RECORD_VALUES> ints{};
            s = in.values(std::span<double>(reals.data(), static_cast<std::size_t>(r.reals.count)),
                          std::span<int>(ints.data(), static_cast<std::size_t>(r.ints.count)));
            if (s == IO_OK) {
                for (int i = 0; i < r.reals.count; ++i)
                    real_value(db, r.reals.group, m, r.reals.first + i) = reals[static_cast<std::size_t>(i)];
                for (int i = 0; i < r.ints.count; ++i)
                    int_value(db, r.ints.group, m, r.ints.first + i) = ints[static_cast<std::size_t>(i)];
            }
            break;
        }
        case RecordKind::Curve: {
            int n = 0;
            s = in.count(n);
            if (s != IO_OK) break;
            if (n < 0 || n > DB_MAX_POINTS) return IO_CAPACITY;
            db.DB_CURVE_COUNTS(m, r.curve) = n;
            std::array<CurvePoint, DB_MAX_POINTS> points{};
            s = in.curve_points(std::span<CurvePoint>(points.data(), static_cast<std::size_t>(n)));
            if (s == IO_OK)
                for (int j = 1; j <= n; ++j)
                    db.DB_CURVES(m).pairs(j, r.curve) = points[static_cast<std::size_t>(j - 1)];
            break;
        }
        case RecordKind::FlowStress: {
            int n = 0;
            s = in.count(n);
            if (s != IO_OK) break;
            if (n < 0 || n > DB_MAX_POINTS) return IO_CAPACITY;
            db.DB_CURVE_COUNTS(m, CURVE_FS) = n;
            for (int j = 1; j <= n && s == IO_OK; ++j)
                s = in.flow_point(db.DB_CURVES(m).flow(j));
            break;
        }
        case RecordKind::FlowStressList: {
            int n = 0;
            s = in.count(n);
            if (s != IO_OK) break;
            if (n < 0 || n > DB_MAX_POINTS) return IO_CAPACITY;
            db.DB_CURVE_COUNTS(m, CURVE_FS) = n;
            std::array<FlowStressPoint, DB_MAX_POINTS> points{};
            s = in.flow_points(std::span<FlowStressPoint>(points.data(), static_cast<std::size_t>(n)));
            if (s == IO_OK)
                for (int j = 1; j <= n; ++j)
                    db.DB_CURVES(m).flow(j) = points[static_cast<std::size_t>(j - 1)];
            break;
        }
        }
        if (s != IO_OK) return s;
    }
    return IO_OK;
}

// True when nothing but the end of the file follows.
bool nothing_follows(MaterialRecordSource& in) {
    int n = 0;
    return in.count(n) == IO_END;
}

} // namespace

std::string material_name_field(std::string_view name) {
    std::string f = utf8_to_latin1(name);
    f.resize(kNameLength, ' ');
    return f;
}

std::string_view without_leading_blanks(std::string_view s) {
    const std::size_t i = s.find_first_not_of(' ');
    return i == std::string_view::npos ? std::string_view() : s.substr(i);
}

std::unique_ptr<MaterialRecordSource> binary_material_source(RecordReader& in) {
    return std::make_unique<BinarySource>(in);
}

std::unique_ptr<MaterialRecordSource> text_material_source(TextReader& in) {
    return std::make_unique<TextSource>(in);
}

int read_material_records(MaterialRecordSource& in, const MaterialLayout& layout, MaterialDb& db,
                          MaterialLoop loop) {
    const int categories = db.DB_CATEGORY_COUNT;
    if (categories < 0 || categories > DB_MAX_CATEGORIES) return -1;
    if (db.DB_MATERIAL_COUNT < 0 || db.DB_MATERIAL_COUNT > DB_MAX_MATERIALS) return -1;

    int s = IO_OK;
    int last = 0;
    for (int i = 1; i <= categories && s == IO_OK; ++i) {
        int n = 0;
        std::string name;
        s = in.number_and_name(layout.name_gap, n, name);
        if (s != IO_OK) break;
        if (n < 0 || n > DB_MAX_MATERIALS - last) return -1;
        last += n;
        db.DB_CATEGORY_NAMES(i) = name_from_field(name);
        db.DB_CATEGORY_LAST(i) = last;
    }

    // Only materials read completely count: one cut off by the end of the file keeps nothing of the
    // count, so no half-read or never-read slot reaches the editor or the next save.
    const int wanted = loop == MaterialLoop::ToEnd ? DB_MAX_MATERIALS : db.DB_MATERIAL_COUNT;
    int complete = 0;
    while (s == IO_OK && complete < wanted) {
        s = read_material(in, layout, db, complete + 1);
        if (s == IO_OK) ++complete;
    }
    if (s != IO_OK && s != IO_END) return -1;
    // A file that holds more materials than the store is refused, not cut: the next save would lose them.
    if (loop == MaterialLoop::ToEnd && s == IO_OK && !nothing_follows(in)) return -1;

    // The categories end at the last material read, and none ends beyond it.
    db.DB_MATERIAL_COUNT = complete;
    for (int i = 1; i <= categories; ++i)
        db.DB_CATEGORY_LAST(i) = std::min(db.DB_CATEGORY_LAST(i), complete);
    if (categories >= 1) db.DB_CATEGORY_LAST(categories) = complete;
    return 0;
}

void no_materials_read(MaterialDb& db) {
    db.DB_MATERIAL_COUNT = 0;
    if (db.DB_CATEGORY_COUNT >= 1 && db.DB_CATEGORY_COUNT <= DB_MAX_CATEGORIES)
        db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = 0;
}

void left_align_material_names(MaterialDb& db) {
    for (int i = 1; i <= std::min(db.DB_CATEGORY_COUNT, DB_MAX_CATEGORIES); ++i)
        db.DB_CATEGORY_NAMES(i) = std::string(without_leading_blanks(db.DB_CATEGORY_NAMES(i)));
    for (int m = 1; m <= std::min(db.DB_MATERIAL_COUNT, DB_MAX_MATERIALS); ++m)
        db.DB_MATERIAL_NAMES(m) = std::string(without_leading_blanks(db.DB_MATERIAL_NAMES(m)));
}

// ---------------------------------------------------------------- writing

namespace {

class MaterialSink {
  public:
    virtual ~MaterialSink() = default;
    virtual void header(double version, int categories, int materials, int next_id) = 0;
    virtual void number_and_name(int gap, int number, const std::string& field) = 0;
    virtual void values(std::span<const double> reals, std::span<const int> ints, const char* format) = 0;
    virtual void count(int n) = 0;
    virtual void curve_points(std::span<const CurvePoint> points) = 0;
    virtual void flow_point(int j, const FlowStressPoint& p) = 0;
    virtual int commit() = 0; // IO_OK or the failure
};

class BinarySink final : public MaterialSink {
  public:
    explicit BinarySink(const std::string& path) : out_(path) {}

    void header(double version, int categories, int materials, int next_id) override {
        out_.put(version).end_record();
        out_.put(categories).put(materials).put(next_id).end_record();
    }
    void number_and_name(int, int number, const std::string& field) override {
        out_.put(number).put_text(field, kNameLength).end_record();
    }
    void values(std::span<const double> reals, std::span<const int> ints, const char*) override {
        out_.put(reals).put(std::span<const int32_t>(ints.data(), ints.size())).end_record();
    }
    void count(int n) override { out_.put(n).end_record(); }
    void curve_points(std::span<const CurvePoint> points) override {
        int j = 0;
        for (const CurvePoint& p : points)
            out_.put(++j).put(p.t).put(p.value);
        out_.end_record();
    }
    void flow_point(int j, const FlowStressPoint& p) override {
        out_.put(j).put(p.t).put(p.c).put(p.b).put(p.n).put(p.m).end_record();
    }
    int commit() override { return out_.commit(); }

  private:
    RecordWriter out_;
};

// Lines are formatted here and checked before they are written: a number too wide for its field would
// come out as asterisks that no reader can take back, so such a write fails instead.
class TextSink final : public MaterialSink {
  public:
    explicit TextSink(const std::string& path) : out_(path) {}

    void header(double version, int categories, int materials, int next_id) override {
        emit("(F5.2)", {version});
        emit("(3I6)", {categories, materials, next_id});
    }
    void number_and_name(int gap, int number, const std::string& field) override {
        const std::string number_field = edit_i(number, kNumberWidth);
        if (number_field.find('*') != std::string::npos) overflow_ = true;
        out_.line(number_field + std::string(static_cast<std::size_t>(gap), ' ') + field);
    }
    void values(std::span<const double> reals, std::span<const int> ints, const char* format) override {
        std::vector<FortranValue> v;
        v.reserve(reals.size() + ints.size());
        for (const double x : reals)
            v.emplace_back(x);
        for (const int x : ints)
            v.emplace_back(x);
        emit(format, v);
    }
    void count(int n) override { emit("(I6)", {n}); }
    void curve_points(std::span<const CurvePoint> points) override {
        if (points.empty()) out_.line("");
        int j = 0;
        for (const CurvePoint& p : points)
            emit("(I6,2E14.6)", {++j, p.t, p.value});
    }
    void flow_point(int j, const FlowStressPoint& p) override {
        emit("(I6,5E14.6)", {j, p.t, p.c, p.b, p.n, p.m});
    }
    int commit() override {
        if (overflow_) {
            out_.discard();
            return IO_WRITE;
        }
        return out_.commit();
    }

  private:
    void emit(const char* format, std::initializer_list<FortranValue> v) {
        emit(format, std::span<const FortranValue>(v.begin(), v.size()));
    }
    void emit(const char* format, std::span<const FortranValue> v) {
        for (const std::string& line : cached_format(format).records(v)) {
            if (line.find('*') != std::string::npos) overflow_ = true;
            out_.line(line);
        }
    }

    TextWriter out_;
    bool overflow_ = false;
};

// Counts that the store cannot hold would have the writer read past its arrays, and a file with them
// would be refused on reading: such a store is not written.
bool writable(const MaterialDb& db) {
    if (db.DB_CATEGORY_COUNT < 0 || db.DB_CATEGORY_COUNT > DB_MAX_CATEGORIES) return false;
    if (db.DB_MATERIAL_COUNT < 0 || db.DB_MATERIAL_COUNT > DB_MAX_MATERIALS) return false;
    int previous = 0;
    for (int i = 1; i <= db.DB_CATEGORY_COUNT; ++i) {
        const int last = db.DB_CATEGORY_LAST(i);
        if (last < previous || last > DB_MAX_MATERIALS) return false;
        previous = last;
    }
    for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
        for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k)
            if (db.DB_CURVE_COUNTS(m, k) < 0 || db.DB_CURVE_COUNTS(m, k) > DB_MAX_POINTS) return false;
    return true;
}

void write_material(MaterialSink& out, const MaterialLayout& layout, const MaterialDb& db, int m) {
    for (const MaterialRecord& r : layout.material_records) {
        switch (r.kind) {
        case RecordKind::IdName:
            out.number_and_name(layout.name_gap, db.DB_MATERIAL_IDS(m),
                                material_name_field(without_leading_blanks(db.DB_MATERIAL_NAMES(m))));
            break;
        case RecordKind::Values: {
            std::array<double, MAX_RECORD_VALUES> reals{};
            std::array<int, MAX_RECORD_VALUES> ints{};
            for (int i = 0; i < r.reals.count; ++i)
                reals[static_cast<std::size_t>(i)] = real_value(db, r.reals.group, m, r.reals.first + i);
            for (int i = 0; i < r.ints.count; ++i)
                ints[static_cast<std::size_t>(i)] = int_value(db, r.ints.group, m, r.ints.first + i);
            out.values(std::span<const double>(reals.data(), static_cast<std::size_t>(r.reals.count)),
                       std::span<const int>(ints.data(), static_cast<std::size_t>(r.ints.count)),
                       r.text_format);
            break;
        }
        case RecordKind::Curve: {
            const int n = db.DB_CURVE_COUNTS(m, r.curve);
            std::array<CurvePoint, DB_MAX_POINTS> points{};
            for (int j = 1; j <= n; ++j)
                points[static_cast<std::size_t>(j - 1)] = db.DB_CURVES(m).pairs(j, r.curve);
            out.count(n);
            out.curve_points(std::span<const CurvePoint>(points.data(), static_cast<std::size_t>(n)));
            break;
        }
        case RecordKind::FlowStress: {
            const int n = db.DB_CURVE_COUNTS(m, CURVE_FS);
            out.count(n);
            for (int j = 1; j <= n; ++j)
                out.flow_point(j, db.DB_CURVES(m).flow(j));
            break;
        }
        case RecordKind::FlowStressList: // a layout that is only read; write_material_file refuses it
            break;
        }
    }
}

} // namespace

int write_material_file(const MaterialDb& db, const MaterialLayout& layout, bool text,
                        const std::string& path) {
    constexpr int kWritten = 1, kFailed = -105;
    if (!writable(db)) return kFailed;
    for (const MaterialRecord& r : layout.material_records)
        if (r.kind == RecordKind::FlowStressList) return kFailed;
    try {
        std::unique_ptr<MaterialSink> out;
        if (text)
            out = std::make_unique<TextSink>(path);
        else
            out = std::make_unique<BinarySink>(path);
        out->header(layout.version, db.DB_CATEGORY_COUNT, db.DB_MATERIAL_COUNT, db.DB_NEXT_ID);
        for (int i = 1; i <= db.DB_CATEGORY_COUNT; ++i) {
            const int size =
                i == 1 ? db.DB_CATEGORY_LAST(1) : db.DB_CATEGORY_LAST(i) - db.DB_CATEGORY_LAST(i - 1);
            out->number_and_name(layout.name_gap, size, material_name_field(db.DB_CATEGORY_NAMES(i)));
        }
        for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
            write_material(*out, layout, db, m);
        return out->commit() == IO_OK ? kWritten : kFailed;
    } catch (const std::bad_alloc&) {
        return kFailed;
    }
}

} // namespace kv
