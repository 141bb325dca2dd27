// Layout 10.8 of the material database, the current one: its record table, its reader and the writers.
#include "materials/material_files.h"
#include "materials/material_layout.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <filesystem>
#include <new>
#include <system_error>

namespace kv {

namespace {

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

} // namespace

const MaterialLayout MATERIAL_LAYOUT_10_8{MATERIAL_DB_VERSION, 4, MATERIAL_RECORDS_10_8};
const MaterialReading READING_10_8{&MATERIAL_LAYOUT_10_8, MaterialForms::Both, MaterialLoop::ToEnd};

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
    } catch (const std::bad_alloc&) {
        // nothing is reported for the name list
    }
}

void READ_MATERIAL_DB_V10_8(int& status) {
    read_material_db(READING_10_8, status);
}

} // namespace kv
