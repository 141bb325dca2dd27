// The record tables of the older layouts, each derived from its newer neighbour, and their readers.
#include "materials/layouts/old_layouts.h"

#include "materials/import/other_material_db.h"
#include "materials/material_files.h"
#include "platform/records/f32.h"

namespace kv {

namespace {

using G = ValueGroup;

constexpr RecordTable kTable10_8 = table_of(MATERIAL_RECORDS_10_8);
constexpr RecordTable kTable10_75 =
    replaced(kTable10_8, values_key(G::Metallurgy, 1), values_record({G::Metallurgy, 1, 3}, {}, "(3E14.6)"));
constexpr RecordTable kTable10_7 = without(kTable10_75, {values_key(G::Composition, 1)});
constexpr RecordTable kTable9_87 = without(kTable10_7, {curve_key(CURVE_RE), curve_key(CURVE_SC)});
constexpr RecordTable kTable8_0 = without(
    kTable9_87, {values_key(G::Codes, 1), values_key(G::Mechanics, 1), values_key(G::StrengthFactors, 1)});
constexpr RecordTable kTable7_8 = without(kTable8_0, {values_key(G::Metallurgy, 8)});
constexpr RecordTable kTableC =
    without(kTable7_8, {values_key(G::Metallurgy, 1), values_key(G::Metallurgy, 4)});
constexpr RecordTable kTableB = without(kTableC, {curve_key(CURVE_RC)});
constexpr RecordTable kTableA = without(
    replaced(kTableB, values_key(G::Constants, 1), values_record({G::Constants, 1, 3}, {}, "(3E14.6)")),
    {curve_key(CURVE_TEC), curve_key(CURVE_E), curve_key(CURVE_PR)});
constexpr RecordTable kTable3_01 = replaced(kTableA, flow_stress_key(), flow_stress_list_record());

static_assert(records_fit(kTable10_8.span()) && kTable10_75.size == 20 && kTable10_7.size == 19 &&
              kTable9_87.size == 17 && kTable8_0.size == 14 && kTable7_8.size == 13 && kTableC.size == 11 &&
              kTableB.size == 10 && kTableA.size == 7 && kTable3_01.size == 7);

void read_into_import_store(const MaterialReading& reading, int& status, const std::string& path, int form) {
    read_other_database(reading, path, form, OTHER_MATERIAL_DB, status);
}

} // namespace

const MaterialLayout MATERIAL_LAYOUT_10_75{f32(10.75), 4, kTable10_75.span()};
const MaterialLayout MATERIAL_LAYOUT_10_7{f32(10.7), 4, kTable10_7.span()};
const MaterialLayout MATERIAL_LAYOUT_9_87{f32(9.87), 4, kTable9_87.span()};
const MaterialLayout MATERIAL_LAYOUT_8_0{f32(8.0), 4, kTable8_0.span()};
const MaterialLayout MATERIAL_LAYOUT_7_8{f32(7.8), 4, kTable7_8.span()};
const MaterialLayout MATERIAL_LAYOUT_C{f32(4.83), 4, kTableC.span()};
const MaterialLayout MATERIAL_LAYOUT_B{f32(3.3), 4, kTableB.span()};
const MaterialLayout MATERIAL_LAYOUT_A{f32(3.011), 4, kTableA.span()};
const MaterialLayout MATERIAL_LAYOUT_3_01{f32(3.01), 0, kTable3_01.span()};

using F = MaterialForms;
using L = MaterialLoop;

const MaterialReading READING_V3_01{&MATERIAL_LAYOUT_3_01, F::Text, L::HeaderCount};
const MaterialReading READING_V3_011{&MATERIAL_LAYOUT_A, F::Binary, L::HeaderCount};
const MaterialReading READING_V3_3{&MATERIAL_LAYOUT_B, F::Binary, L::HeaderCount};
const MaterialReading READING_V4_83{&MATERIAL_LAYOUT_C, F::Binary, L::HeaderCount};
const MaterialReading READING_V7_02{&MATERIAL_LAYOUT_C, F::Both, L::HeaderCount};
const MaterialReading READING_V7_8{&MATERIAL_LAYOUT_7_8, F::Both, L::HeaderCount};
const MaterialReading READING_V8_0{&MATERIAL_LAYOUT_8_0, F::Both, L::ToEnd};
const MaterialReading READING_V9_87{&MATERIAL_LAYOUT_9_87, F::Both, L::ToEnd};
const MaterialReading READING_V10_7{&MATERIAL_LAYOUT_10_7, F::Both, L::ToEnd};
const MaterialReading READING_V10_75{&MATERIAL_LAYOUT_10_75, F::Both, L::ToEnd};

// The import of layouts B and C (up to below 7.8) reads the binary form only; from 7.8 on either form.
const MaterialReading IMPORT_V3_3{&MATERIAL_LAYOUT_B, F::Binary, L::HeaderCount};
const MaterialReading IMPORT_V4_83{&MATERIAL_LAYOUT_C, F::Binary, L::HeaderCount};
const MaterialReading IMPORT_V7_8{&MATERIAL_LAYOUT_7_8, F::Both, L::HeaderCount};
const MaterialReading IMPORT_V8_0{&MATERIAL_LAYOUT_8_0, F::Both, L::HeaderCount};
const MaterialReading IMPORT_V9_8{&MATERIAL_LAYOUT_9_87, F::Both, L::HeaderCount};
const MaterialReading IMPORT_V10_7{&MATERIAL_LAYOUT_10_7, F::Both, L::HeaderCount};
// Layout 10.8 has a fourth item in [R10], the automatic-metallurgy switch, that a read of three reals
// passes over in both forms: files of 10.75, 10.8 and later read alike, without the switch.
const MaterialReading IMPORT_V10_75{&MATERIAL_LAYOUT_10_75, F::Both, L::HeaderCount};

void READ_MATERIAL_DB_V3_01(int& status) {
    read_material_db(READING_V3_01, status);
}
void READ_MATERIAL_DB_V3_011(int& status) {
    read_material_db(READING_V3_011, status);
}
void READ_MATERIAL_DB_V3_3(int& status) {
    read_material_db(READING_V3_3, status);
}
void READ_MATERIAL_DB_V4_83(int& status) {
    read_material_db(READING_V4_83, status);
}
void READ_MATERIAL_DB_V7_02(int& status) {
    read_material_db(READING_V7_02, status);
}
void READ_MATERIAL_DB_V7_8(int& status) {
    read_material_db(READING_V7_8, status);
}
void READ_MATERIAL_DB_V8_0(int& status) {
    read_material_db(READING_V8_0, status);
}
void READ_MATERIAL_DB_V9_87(int& status) {
    read_material_db(READING_V9_87, status);
}
void READ_MATERIAL_DB_V10_7(int& status) {
    read_material_db(READING_V10_7, status);
}
void READ_MATERIAL_DB_V10_73(int& status) {
    read_material_db(READING_V10_7, status);
}
void READ_MATERIAL_DB_V10_75(int& status) {
    read_material_db(READING_V10_75, status);
}

void READ_OTHER_MAT_DB_V3_3(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V3_3, status, path, form);
}
void READ_OTHER_MAT_DB_V4_83(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V4_83, status, path, form);
}
void READ_OTHER_MAT_DB_V7_8(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V7_8, status, path, form);
}
void READ_OTHER_MAT_DB_V8_0(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V8_0, status, path, form);
}
void READ_OTHER_MAT_DB_V9_8(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V9_8, status, path, form);
}
void READ_OTHER_MAT_DB_V10_7(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V10_7, status, path, form);
}
void READ_OTHER_MAT_DB_V10_75(int& status, const std::string& path, int form) {
    read_into_import_store(IMPORT_V10_75, status, path, form);
}

} // namespace kv
