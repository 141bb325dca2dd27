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
    FlowStress, // [R8] point count, then one [R9] per point: I4 j, 5 × R8 (T, C, B, n, m)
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
};

std::unique_ptr<MaterialRecordSource> binary_material_source(RecordReader& in);
std::unique_ptr<MaterialRecordSource> text_material_source(TextReader& in);

// Reads the categories and materials that follow the header into `db`, whose DB_CATEGORY_COUNT the
// header has set. Materials are read until the end of the file; DB_MATERIAL_COUNT becomes the number of
// materials read completely and the categories end at it. Returns 0, or -1 when the file is damaged or
// holds more than the store can take (counts are checked before use). Names are left as read.
int read_material_records(MaterialRecordSource& in, const MaterialLayout& layout, MaterialDb& db);

// Removes the leading blanks of the names of categories 1 .. DB_CATEGORY_COUNT and materials
// 1 .. DB_MATERIAL_COUNT.
void left_align_material_names(MaterialDb& db);

// Writes `db` in `layout` to `path` by replace-and-rename: 1 when written, -105 when the file cannot be
// written or the store holds counts that no file may carry; the old file then stays as it was.
int write_material_file(const MaterialDb& db, const MaterialLayout& layout, bool text,
                        const std::string& path);

} // namespace kv
