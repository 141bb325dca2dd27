// Another material database file, as "Load Material from Database File" takes it: READ_OTHER_MATERIAL_DB
// into the import store, then, when it was read, both loads of the dialog for every category it holds
// (the whole category, and the first and the last of its materials), into the starter database as the
// program loaded it.
#include "materials/import/import_loads.h"
#include "materials/import/other_material_db.h"
#include "materials/material_files.h"
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <memory>

namespace {

// The starter database as start-up loads it, kept once: each input loads into a fresh copy.
const kv::MaterialDb& starter() {
    static const std::unique_ptr<kv::MaterialDb> db = [] {
        kv_fuzz::use_scratch_program_folder();
        kv::LOAD_MATERIAL_DB();
        return std::make_unique<kv::MaterialDb>(kv::MATERIAL_DB);
    }();
    return *db;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kv_fuzz::quiet_message_boxes();
    kv::MATERIAL_DB = starter();
    const std::string path = kv_fuzz::scratch_path("Other.dbs");
    kv_fuzz::write_bytes(path, {reinterpret_cast<const char*>(data), size});
    int status = 0;
    kv::READ_OTHER_MATERIAL_DB(path, status);
    if (status != 1) return 0;
    const int categories = std::clamp(kv::OTHER_MATERIAL_DB.DB_CATEGORY_COUNT, 0, kv::DB_MAX_CATEGORIES);
    for (int c = 1; c <= categories; ++c) {
        kv::OTHER_SELECTED_CATEGORY = c;
        kv::load_selected_category();
        const kv::MaterialRange range = kv::category_materials(kv::OTHER_MATERIAL_DB, c);
        for (const int m : {range.first, range.last}) {
            kv::OTHER_SELECTED_MATERIAL = m;
            kv::load_selected_material();
        }
    }
    return 0;
}
