#pragma once
// Record layouts of the material database files, as tables that one reader and one writer follow in
// both forms (binary: framed unformatted records; text: one fixed-format line per record, read
// list-directed).
//
// Every layout starts with the same header: [R1] the version (R8; text F5.2), [R2] the category count,
// material count and last ID handed out (3 × I4; 3I6), then one [R3] per category (I4 number of
// materials, C128 name; text I6, a gap of blanks, A128). Each material is then the sequence of records of
// its layout's table.
#include "materials/material_db.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace kv {

class RecordReader;
class TextReader;

enum class ValueGroup {
    None,
    Constants,
    Metallurgy,
    AutoMetallurgy,
    Codes,
    Mechanics,
    StrengthFactors,
    Composition
};

// `count` consecutive values of one group of a material, from index `first`.
struct ValueSpan {
    ValueGroup group = ValueGroup::None;
    int first = 1;
    int count = 0;
};

enum class RecordKind {
    IdName, // [R4]: I4 ID, C128 name (text: I6, gap, A128)
    Values, // real items (R8 each) followed by integer items (I4 each)
    Curve,  // [R6.k] point count (I4; I6), then [R7.k]: n × (I4 j, R8 T, R8 value), one text line a point
    FlowStress,     // [R8] point count, then one [R9] per point: I4 j, 5 × R8 (T, C, B, n, m)
    FlowStressList, // [R8] point count, then all points (j, T, C, B, n, m) in one read: the oldest text
                    // form, whose read of no points still takes a line
};

// No values record holds more values of one kind than this.
inline constexpr int MAX_RECORD_VALUES = 16;

struct MaterialRecord {
    RecordKind kind;
    int curve = 0;                     // Curve: k, 1 .. 10
    ValueSpan reals;                   // Values: the real items ...
    ValueSpan ints;                    // ... then the integer items
    const char* text_format = nullptr; // Values: the format of the text line
};

struct MaterialLayout {
    double version; // written into [R1]
    int name_gap;   // blank columns between the number and the name of a text [R3] or [R4]
    std::span<const MaterialRecord> material_records;
};

// The forms a layout exists in. A loader's reader of both forms reads the binary file and falls back to
// the text form when its header cannot be read; an import reader reads the form its caller found.
enum class MaterialForms { Text, Binary, Both };

constexpr bool has_form(MaterialForms forms, int form) { // form: 1 text, 2 binary
    return forms == MaterialForms::Both ||
           (form == 1 ? forms == MaterialForms::Text : forms == MaterialForms::Binary);
}

// How many materials a reader takes: all the file holds (at most the store's 400, and a file with more
// is refused), or the material count of [R2] (what follows them is not read).
enum class MaterialLoop { ToEnd, HeaderCount };

// One reader of the family: its layout, its forms and its material loop.
struct MaterialReading {
    const MaterialLayout* layout;
    MaterialForms forms;
    MaterialLoop loop;
};

// True when every values record of a table fits MAX_RECORD_VALUES (checked at compile time).
constexpr bool records_fit(std::span<const MaterialRecord> records) {
    for (const MaterialRecord& r : records)
        if (r.reals.count < 0 || r.reals.count > MAX_RECORD_VALUES || r.ints.count < 0 ||
            r.ints.count > MAX_RECORD_VALUES)
            return false;
    return true;
}

constexpr MaterialRecord id_name_record() {
    return MaterialRecord{RecordKind::IdName, 0, {}, {}, nullptr};
}
constexpr MaterialRecord values_record(ValueSpan reals, ValueSpan ints, const char* text_format) {
    return MaterialRecord{RecordKind::Values, 0, reals, ints, text_format};
}
constexpr MaterialRecord curve_record(int k) {
    return MaterialRecord{RecordKind::Curve, k, {}, {}, nullptr};
}
constexpr MaterialRecord flow_stress_record() {
    return MaterialRecord{RecordKind::FlowStress, 0, {}, {}, nullptr};
}
constexpr MaterialRecord flow_stress_list_record() {
    return MaterialRecord{RecordKind::FlowStressList, 0, {}, {}, nullptr};
}

// ---------------------------------------------------------------- tables derived from one another
//
// Every older layout is a newer one with records left out or shortened. A table is built at compile
// time from its newer neighbour, so the whole family is one chain that starts at layout 10.8.

inline constexpr int MAX_MATERIAL_RECORDS = 24;

struct RecordTable {
    std::array<MaterialRecord, MAX_MATERIAL_RECORDS> records{};
    int size = 0;
    constexpr std::span<const MaterialRecord> span() const {
        return {records.data(), static_cast<std::size_t>(size)};
    }
};

// What names a record in a table: its kind, its curve, or the first value it carries.
struct RecordKey {
    RecordKind kind;
    int curve = 0;
    ValueGroup group = ValueGroup::None;
    int first = 0;
};

constexpr RecordKey curve_key(int k) {
    return {RecordKind::Curve, k, ValueGroup::None, 0};
}
constexpr RecordKey values_key(ValueGroup g, int first) {
    return {RecordKind::Values, 0, g, first};
}
constexpr RecordKey flow_stress_key() {
    return {RecordKind::FlowStress, 0, ValueGroup::None, 0};
}
constexpr RecordKey key_of(const MaterialRecord& r) {
    if (r.kind == RecordKind::Curve) return curve_key(r.curve);
    if (r.kind == RecordKind::Values)
        return r.reals.count > 0 ? values_key(r.reals.group, r.reals.first)
                                 : values_key(r.ints.group, r.ints.first);
    return {r.kind, 0, ValueGroup::None, 0};
}
constexpr bool same_key(const RecordKey& a, const RecordKey& b) {
    return a.kind == b.kind && a.curve == b.curve && a.group == b.group && a.first == b.first;
}

constexpr RecordTable table_of(std::span<const MaterialRecord> records) {
    RecordTable t;
    for (const MaterialRecord& r : records)
        t.records[static_cast<std::size_t>(t.size++)] = r;
    return t;
}

// The table without the records named.
constexpr RecordTable without(const RecordTable& from, std::initializer_list<RecordKey> keys) {
    RecordTable t;
    for (const MaterialRecord& r : from.span()) {
        bool dropped = false;
        for (const RecordKey& k : keys)
            dropped = dropped || same_key(key_of(r), k);
        if (!dropped) t.records[static_cast<std::size_t>(t.size++)] = r;
    }
    return t;
}

// The table with the record named replaced.
constexpr RecordTable replaced(const RecordTable& from, RecordKey key, MaterialRecord by) {
    RecordTable t = from;
    for (int i = 0; i < t.size; ++i)
        if (same_key(key_of(t.records[static_cast<std::size_t>(i)]), key))
            t.records[static_cast<std::size_t>(i)] = by;
    return t;
}

// Layout 10.8 per material: [R4], [R5], [R6.k] and [R7.k] for the ten two-column curves, [R8] and the
// [R9]s, [R10] to [R16].
inline constexpr MaterialRecord MATERIAL_RECORDS_10_8[] = {
    id_name_record(),
    values_record({ValueGroup::Constants, 1, 4}, {}, "(4E14.6)"),
    curve_record(CURVE_TC),
    curve_record(CURVE_HC),
    curve_record(CURVE_MD),
    curve_record(CURVE_RE),
    curve_record(CURVE_SC),
    curve_record(CURVE_R),
    curve_record(CURVE_RC),
    curve_record(CURVE_TEC),
    curve_record(CURVE_E),
    curve_record(CURVE_PR),
    flow_stress_record(),
    values_record({ValueGroup::Metallurgy, 1, 3}, {ValueGroup::AutoMetallurgy, 1, 1}, "(3E14.6,I6)"),
    values_record({ValueGroup::Metallurgy, 4, 4}, {}, "(4E14.6)"),
    values_record({ValueGroup::Metallurgy, 8, 3}, {}, "(3E14.6)"),
    values_record({}, {ValueGroup::Codes, 1, 6}, "(6I6)"),
    values_record({ValueGroup::Mechanics, 1, 4}, {}, "(4E14.6)"),
    values_record({ValueGroup::StrengthFactors, 1, 3}, {}, "(3E14.6)"),
    values_record({ValueGroup::Composition, 1, 7}, {}, "(7E14.6)"),
};

static_assert(records_fit(MATERIAL_RECORDS_10_8));

// The current layout, 10.8.
extern const MaterialLayout MATERIAL_LAYOUT_10_8;

// A stored name as the 128-byte Latin-1 field of the files.
std::string material_name_field(std::string_view name);
std::string_view without_leading_blanks(std::string_view s);

// Where the records come from. Every read returns IO_OK, IO_END (the file ended before the record) or
// another IoStatus for damage.
class MaterialRecordSource {
  public:
    virtual ~MaterialRecordSource() = default;
    virtual int header(double& version, int& categories, int& materials, int& next_id) = 0;
    virtual int number_and_name(int gap, int& number, std::string& name) = 0; // name: 128 Latin-1 bytes
    virtual int values(std::span<double> reals, std::span<int> ints) = 0;
    virtual int count(int& n) = 0;
    virtual int curve_points(std::span<CurvePoint> points) = 0; // one read, also for no points
    virtual int flow_point(FlowStressPoint& point) = 0;
    virtual int flow_points(std::span<FlowStressPoint> points) = 0; // one read, also for no points
};

std::unique_ptr<MaterialRecordSource> binary_material_source(RecordReader& in);
std::unique_ptr<MaterialRecordSource> text_material_source(TextReader& in);

// Reads the categories and materials that follow the header into `db`, whose DB_CATEGORY_COUNT and
// DB_MATERIAL_COUNT the header has set. Materials are read until the end of the file (ToEnd) or up to
// the material count of the header (HeaderCount); an end of the file stops either. DB_MATERIAL_COUNT
// becomes the number of materials read completely and the categories end at it. Returns 0, or -1 when
// the file is damaged or holds more than the store can take (counts are checked before use). Names are
// left as read.
int read_material_records(MaterialRecordSource& in, const MaterialLayout& layout, MaterialDb& db,
                          MaterialLoop loop = MaterialLoop::ToEnd);

// The file ended before the first material: nothing counts as read.
void no_materials_read(MaterialDb& db);

// Removes the leading blanks of the names of categories 1 .. DB_CATEGORY_COUNT and materials
// 1 .. DB_MATERIAL_COUNT.
void left_align_material_names(MaterialDb& db);

// Writes `db` in `layout` to `path` by replace-and-rename: 1 when written, -105 when the file cannot be
// written, the store holds counts that no file may carry or the layout is one that is only read (the
// oldest text form); the old file then stays as it was.
int write_material_file(const MaterialDb& db, const MaterialLayout& layout, bool text,
                        const std::string& path);

} // namespace kv
