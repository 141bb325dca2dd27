// Layout 10.8 of the material database, the current one: its record table, its reader and the writers.
#include "materials/material_files.h"
#include "materials/material_layout.h"

#include "platform/records/binary_io.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <filesystem>
#include <system_error>

namespace kv {

namespace {

using G = ValueGroup;

// Per material: [R4], [R5], [R6.k] and [R7.k] for the ten two-column curves, [R8] and the [R9]s,
// [R10] to [R16].
constexpr MaterialRecord kRecords10_8[] = {
    id_name_record(),
    values_record({G::Constants, 1, 4}, {}, "(4E14.6)"),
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
    values_record({G::Metallurgy, 1, 3}, {G::AutoMetallurgy, 1, 1}, "(3E14.6,I6)"),
    values_record({G::Metallurgy, 4, 4}, {}, "(4E14.6)"),
    values_record({G::Metallurgy, 8, 3}, {}, "(3E14.6)"),
    values_record({}, {G::Codes, 1, 6}, "(6I6)"),
    values_record({G::Mechanics, 1, 4}, {}, "(4E14.6)"),
    values_record({G::StrengthFactors, 1, 3}, {}, "(3E14.6)"),
    values_record({G::Composition, 1, 7}, {}, "(7E14.6)"),
};

static_assert(records_fit(kRecords10_8));

std::string database_file(std::string_view suffix) {
    std::string folder(trim_right(without_leading_blanks(MATERIAL_DB_FOLDER)));
    if (folder.empty()) folder = ".";
    return native_path(folder + "/" + std::string(trim_right(without_leading_blanks(MATERIAL_DB_NAME))) +
                       std::string(suffix));
}

bool starts_with_number(const std::string& path) {
    TextReader in;
    double v = 0.0;
    return in.open(path) == IO_OK && in.read({v}) == IO_OK;
}

bool older_than(const std::string& a, const std::string& b) {
    std::error_code ea, eb;
    const auto ta = std::filesystem::last_write_time(a, ea);
    const auto tb = std::filesystem::last_write_time(b, eb);
    return !ea && !eb && ta < tb;
}

// The file ended before the first material: nothing counts as read.
void no_materials(MaterialDb& db) {
    db.DB_MATERIAL_COUNT = 0;
    if (db.DB_CATEGORY_COUNT >= 1 && db.DB_CATEGORY_COUNT <= DB_MAX_CATEGORIES)
        db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = 0;
}

} // namespace

const MaterialLayout MATERIAL_LAYOUT_10_8{MATERIAL_DB_VERSION, 4, kRecords10_8};

std::string material_db_path() {
    return database_file(".dbs");
}
std::string material_db_text_path() {
    return database_file("_txt.dbs");
}
std::string material_names_path() {
    return database_file(".nam");
}

std::string material_text_source() {
    const std::string text = material_db_text_path();
    const std::string binary = material_db_path();
    if (file_exists(text) && starts_with_number(text) && !older_than(text, binary)) return text;
    return binary;
}

void WRITE_MATERIAL_DB(int& status) {
    NORMALISE_MATERIAL_IDS();
    status = write_material_file(MATERIAL_DB, MATERIAL_LAYOUT_10_8, false, material_db_path());
}

void WRITE_MATERIAL_DB_TEXT(int& status) {
    NORMALISE_MATERIAL_IDS();
    status = write_material_file(MATERIAL_DB, MATERIAL_LAYOUT_10_8, true, material_db_text_path());
}

void WRITE_MATERIAL_NAMES() {
    try {
        TextWriter out(material_names_path());
        for (int m = 1; m <= std::min(MATERIAL_DB.DB_MATERIAL_COUNT, DB_MAX_MATERIALS); ++m)
            out.line(material_name_field(without_leading_blanks(MATERIAL_DB.DB_MATERIAL_NAMES(m))));
        out.commit();
    } catch (...) {
        // nothing is reported for the name list
    }
}

void READ_MATERIAL_DB_V10_8(int& status) {
    MaterialDb& db = MATERIAL_DB;
    try {
        RecordReader binary;
        TextReader text;
        std::unique_ptr<MaterialRecordSource> in;
        double version = 0.0;
        int categories = 0, materials = 0, next_id = 0;

        if (db.DB_FORM == 2 && binary.open(material_db_path()) == IO_OK) {
            in = binary_material_source(binary);
            if (in->header(version, categories, materials, next_id) != IO_OK) in.reset(); // try the text form
        }
        if (!in) {
            if (text.open(material_text_source()) != IO_OK) {
                status = -1;
                return;
            }
            in = text_material_source(text);
            const int s = in->header(version, categories, materials, next_id);
            if (s == IO_END) {
                no_materials(db);
                return;
            }
            if (s != IO_OK) {
                status = -1;
                return;
            }
        }
        db.DB_CATEGORY_COUNT = categories;
        db.DB_MATERIAL_COUNT = materials;
        db.DB_NEXT_ID = next_id;
        if (read_material_records(*in, MATERIAL_LAYOUT_10_8, db) < 0) {
            status = -1;
            return;
        }
        left_align_material_names(db);
    } catch (...) {
        status = -1;
    }
}

} // namespace kv
