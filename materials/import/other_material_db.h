#pragma once
// The import store: the materials of another database file, read so that categories and materials can
// be taken over from it into MATERIAL_DB.
//
// OTHER_MATERIAL_DB has the shape of MATERIAL_DB (50 categories, 400 materials, 50 points a curve, all
// 1-based). Of its members only the counterparts of what the database files carry are used: it holds no
// automatic-metallurgy switch (DB_AUTO_METALLURGY stays 0), no editor state and no form; its DB_NEXT_ID
// stays at its reset value, since the import readers drop the next free ID of the file.
#include "materials/material_db.h"

#include <string>

namespace kv {

extern MaterialDb OTHER_MATERIAL_DB;
extern int OTHER_SELECTED_CATEGORY; // the category chosen for the import, 1 .. DB_CATEGORY_COUNT
extern int OTHER_SELECTED_MATERIAL; // the material chosen, as its position in the import store

// Puts the import store into the reset state of MATERIAL_DB and both selections to 1.
void reset_other_material_db();

// A row of the import dispatch: the import reader's name and the reader.
struct ImportReaderRow {
    const char* name;
    void (*reader)(int& status, const std::string& path, int form);
};

// The import reader of version v (the ranges of the import, compared with the single-precision
// constants of their bounds), or null when no layout reads it.
const ImportReaderRow* find_import_reader(double v);

// Resets the import store, finds the form (text first, then binary) and version of the file `path`, the
// file the user chose, and hands it to the import reader of its version. Status 1 on success; -1 after
// the message "The database was damaged or wrong version of database file." when the file cannot be
// opened, its version matches no layout, or the reader fails. MATERIAL_DB is never touched.
void READ_OTHER_MATERIAL_DB(const std::string& path, int& status);

} // namespace kv
