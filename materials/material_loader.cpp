// LOAD_MATERIAL_DB: finds the form and version of the database and hands it to the reader of its layout.
#include "materials/layouts/old_layouts.h"
#include "materials/material_files.h"
#include "platform/ask/ask.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"

#include <array>
#include <cmath>
#include <memory>
#include <new>

namespace kv {

namespace {

constexpr const char* kCaption = "Error Loading Database";
constexpr const char* kWrongVersion = "Wrong version of the material database, MATERIAL.DBS. ";
constexpr const char* kDamaged = "A required material database, MATERIAL.DBS, was damaged. ";

// The versions each reader serves, as listed (compared in single precision within 1e-6).
struct DispatchRow {
    MaterialReaderRow reader;
    std::array<double, 17> versions; // the listed versions; unused entries are 0, which no file holds
};

const DispatchRow kDispatch[] = {
    {{"READ_MATERIAL_DB_V3_01", READ_MATERIAL_DB_V3_01, &READING_V3_01}, {3.01}},
    {{"READ_MATERIAL_DB_V3_011", READ_MATERIAL_DB_V3_011, &READING_V3_011}, {3.011, 3.1, 3.2}},
    {{"READ_MATERIAL_DB_V3_3", READ_MATERIAL_DB_V3_3, &READING_V3_3},
     {3.3, 3.4, 4.0, 4.01, 4.1, 4.2, 4.3, 4.4, 4.5, 4.6, 4.7, 4.72, 4.8, 4.82}},
    {{"READ_MATERIAL_DB_V4_83", READ_MATERIAL_DB_V4_83, &READING_V4_83},
     {4.83, 4.9, 4.92, 4.95, 5.0, 5.5, 5.51, 5.8, 5.85, 6.0, 6.01, 6.6, 6.8, 7.0, 7.01}},
    {{"READ_MATERIAL_DB_V7_02", READ_MATERIAL_DB_V7_02, &READING_V7_02}, {7.02, 7.2}},
    {{"READ_MATERIAL_DB_V7_8", READ_MATERIAL_DB_V7_8, &READING_V7_8}, {7.8}},
    {{"READ_MATERIAL_DB_V8_0", READ_MATERIAL_DB_V8_0, &READING_V8_0},
     {8.0, 8.2, 8.3, 8.33, 8.4, 8.6, 8.7, 8.8, 9.0, 9.1, 9.2, 9.3, 9.4, 9.5, 9.6, 9.68, 9.71}},
    {{"READ_MATERIAL_DB_V9_87", READ_MATERIAL_DB_V9_87, &READING_V9_87}, {9.87, 9.9}},
    {{"READ_MATERIAL_DB_V10_7", READ_MATERIAL_DB_V10_7, &READING_V10_7}, {10.7}},
    {{"READ_MATERIAL_DB_V10_73", READ_MATERIAL_DB_V10_73, &READING_V10_7}, {10.73}},
    {{"READ_MATERIAL_DB_V10_75", READ_MATERIAL_DB_V10_75, &READING_V10_75}, {10.75}},
};

const MaterialReaderRow kCurrent{"READ_MATERIAL_DB_V10_8", READ_MATERIAL_DB_V10_8, &READING_10_8};

// The version of the database and the form it was found in (1 text, 2 binary); false when there is none
// to be read (a missing or empty Material.dbs, or one whose first record is not a version).
bool probe_version(double& version, int& form) {
    const std::string text = material_text_source();
    TextReader t;
    if (t.open(text) == IO_OK && t.read({version}) == IO_OK) {
        form = 1;
        return true;
    }
    RecordReader b;
    if (b.open(material_db_path()) == IO_OK && b.read({BinItem(version)}) == IO_OK) {
        form = 2;
        return true;
    }
    return false;
}

int fail(const MaterialDb& previous, int result) {
    MATERIAL_DB = previous;
    message_box(kCaption, result == MATERIAL_DB_WRONG_VERSION ? kWrongVersion : kDamaged, BoxButtons::Ok,
                BoxIcon::Error);
    return result;
}

} // namespace

const MaterialReaderRow* find_material_reader(double v) {
    for (const DispatchRow& row : kDispatch)
        for (const double c : row.versions)
            if (c != 0.0 && version_equals(v, c)) return &row.reader;
    if (std::fabs(v) > MATERIAL_DB_VERSION - 1e-6) return &kCurrent;
    return nullptr;
}

int LOAD_MATERIAL_DB() {
    std::unique_ptr<MaterialDb> previous;
    try {
        previous = std::make_unique<MaterialDb>(MATERIAL_DB);
    } catch (const std::bad_alloc&) {
        message_box(kCaption, kDamaged, BoxButtons::Ok, BoxIcon::Error);
        return MATERIAL_DB_DAMAGED;
    }
    reset_material_db(MATERIAL_DB);

    double version = 0.0;
    int form = 0;
    if (!probe_version(version, form)) return fail(*previous, MATERIAL_DB_DAMAGED);
    const MaterialReaderRow* row = find_material_reader(version);
    // A version in a form its layout never had (a text database of a binary-only layout, or the reverse)
    // is not that layout: reading it would mean reading another file or form than the one probed.
    if (row == nullptr || !has_form(row->reading->forms, form))
        return fail(*previous, MATERIAL_DB_WRONG_VERSION);

    MATERIAL_DB.DB_FORM = form;
    int status = 0;
    const IndexMissWatch watch; // a reader that indexed outside the database failed, whatever it says
    row->reader(status);
    if (status < 0 || watch.missed()) return fail(*previous, MATERIAL_DB_DAMAGED);

    if (MATERIAL_DB.DB_NEXT_ID < 1000) MATERIAL_DB.DB_NEXT_ID = 999;
    return MATERIAL_DB_LOADED;
}

} // namespace kv
