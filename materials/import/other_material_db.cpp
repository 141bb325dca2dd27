// READ_OTHER_MATERIAL_DB: the import store, the version probe of another database file and the import
// dispatch by version ranges.
#include "materials/import/other_material_db.h"

#include "materials/layouts/old_layouts.h"
#include "platform/ask/ask.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/index_miss.h"
#include "platform/records/text_io.h"

#include <cmath>

namespace kv {

MaterialDb OTHER_MATERIAL_DB;
int OTHER_SELECTED_CATEGORY = 1;
int OTHER_SELECTED_MATERIAL = 1;

namespace {

constexpr double kTolerance = 1e-6;

const ImportReaderRow kV3_3{"READ_OTHER_MAT_DB_V3_3", READ_OTHER_MAT_DB_V3_3};
const ImportReaderRow kV4_83{"READ_OTHER_MAT_DB_V4_83", READ_OTHER_MAT_DB_V4_83};
const ImportReaderRow kV7_8{"READ_OTHER_MAT_DB_V7_8", READ_OTHER_MAT_DB_V7_8};
const ImportReaderRow kV8_0{"READ_OTHER_MAT_DB_V8_0", READ_OTHER_MAT_DB_V8_0};
const ImportReaderRow kV9_8{"READ_OTHER_MAT_DB_V9_8", READ_OTHER_MAT_DB_V9_8};
const ImportReaderRow kV10_7{"READ_OTHER_MAT_DB_V10_7", READ_OTHER_MAT_DB_V10_7};
const ImportReaderRow kV10_75{"READ_OTHER_MAT_DB_V10_75", READ_OTHER_MAT_DB_V10_75};

// The version of the file and the form it was found in (1 text, 2 binary); false when it has none.
bool probe_version(const std::string& path, double& version, int& form) {
    TextReader t;
    if (t.open(path) == IO_OK && t.read({version}) == IO_OK) {
        form = 1;
        return true;
    }
    RecordReader b;
    if (b.open(path) == IO_OK && b.read({BinItem(version)}) == IO_OK) {
        form = 2;
        return true;
    }
    return false;
}

[[maybe_unused]] const bool g_import_store_reset = (reset_other_material_db(), true);

} // namespace

void reset_other_material_db() {
    reset_material_db(OTHER_MATERIAL_DB);
    OTHER_SELECTED_CATEGORY = 1;
    OTHER_SELECTED_MATERIAL = 1;
}

const ImportReaderRow* find_import_reader(double v) {
    // The rows are tested in this order; the first that v passes chooses. Row 5 comes before row 6, so
    // 9.8 itself is read as layout 8.0.
    if (v < f32(3.3) - kTolerance) return nullptr;
    if (v < f32(4.83) - kTolerance) return &kV3_3;
    if (v < f32(7.8) - kTolerance) return &kV4_83;
    if (std::fabs(v - f32(7.8)) < kTolerance) return &kV7_8;
    if (f32(7.9) - kTolerance < v && v < f32(9.8) + kTolerance) return &kV8_0;
    if (f32(9.8) - kTolerance <= v && v < f32(10.69) + kTolerance) return &kV9_8;
    if (f32(10.7) - kTolerance <= v && v < f32(10.749) + kTolerance) return &kV10_7;
    if (v >= f32(10.75) - kTolerance) return &kV10_75;
    return nullptr;
}

void READ_OTHER_MATERIAL_DB(const std::string& path, int& status) {
    status = 1;
    reset_other_material_db();
    double version = 0.0;
    int form = 0;
    const ImportReaderRow* row = probe_version(path, version, form) ? find_import_reader(version) : nullptr;
    int read_status = 0;
    const IndexMissWatch watch; // a reader that indexed outside the store failed, whatever it says
    if (row != nullptr) row->reader(read_status, path, form);
    if (row == nullptr || read_status < 0 || watch.missed()) {
        message_box("Error Loading Database",
                    "The database was damaged or wrong version of database file.        ", BoxButtons::Ok,
                    BoxIcon::Error);
        status = -1;
    }
}

} // namespace kv
