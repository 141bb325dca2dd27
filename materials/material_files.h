#pragma once
// The material database files and their loader.
//
// The database lives in MATERIAL_DB_FOLDER as Material.dbs (binary) and Material_txt.dbs (text), both in
// layout 10.8; Material.nam lists the material names. Every write goes to a new file that replaces the
// old one only when complete, so a failed write leaves the old database as it was.
#include "materials/material_db.h"
#include "materials/material_layout.h"
#include "platform/records/f32.h"

#include <string>

namespace kv {

// The version written into [R1]: the single-precision 10.8.
inline constexpr double MATERIAL_DB_VERSION = f32(10.8);

inline constexpr int MATERIAL_WRITE_OK = 1;
inline constexpr int MATERIAL_WRITE_FAILED = -105; // shown by the caller through SHOW_STATUS

std::string material_db_path();      // <folder>/Material.dbs
std::string material_db_text_path(); // <folder>/Material_txt.dbs
std::string material_names_path();   // <folder>/Material.nam

// The file a text read takes: Material_txt.dbs when it starts with a number and is not older than
// Material.dbs, else Material.dbs. A text form left over from before the last save of the binary form
// therefore never hides that save.
std::string material_text_source();

// Write MATERIAL_DB (after NORMALISE_MATERIAL_IDS) as Material.dbs / Material_txt.dbs: status 1, or -105
// when the file cannot be written.
void WRITE_MATERIAL_DB(int& status);
void WRITE_MATERIAL_DB_TEXT(int& status);

// Writes Material.nam, one blank-padded 128-character name a line; failures are not reported.
void WRITE_MATERIAL_NAMES();

// Reads a layout 10.8 database into MATERIAL_DB, which the caller has reset, in the form DB_FORM names
// (falling back to the text form when the binary header cannot be read). Leaves `status` unchanged on
// success, sets it to -1 when the file cannot be opened or is damaged or beyond the store's capacity.
// An end of file is no failure: the materials read completely stay.
void READ_MATERIAL_DB_V10_8(int& status);
extern const MaterialReading READING_10_8;

// The reader frame of every layout, for MATERIAL_DB, which the caller has reset and whose DB_FORM tells
// the form the version was found in. The binary form is Material.dbs; the text form is the file
// material_text_source() names. A reader of both forms falls back to the text form when the binary
// header cannot be read; a reader of one form reads only that one and fails (-1) on the other. Status
// is left unchanged on success and set to -1 when the file cannot be opened, is damaged or exceeds the
// store. An end of the file is no failure. Names are left-aligned after a successful read.
void read_material_db(const MaterialReading& reading, int& status);

// The frame of the import readers: the file `path` in the form `form` (1 text, 2 binary) found by the
// caller, into `db`, which the caller has reset; the next free ID of [R2] is not kept. No other file
// and no other form is tried, and a form the layout never had fails (-1).
void read_other_database(const MaterialReading& reading, const std::string& path, int form, MaterialDb& db,
                         int& status);

// LOAD_MATERIAL_DB results.
inline constexpr int MATERIAL_DB_LOADED = 0;
inline constexpr int MATERIAL_DB_DAMAGED = -1;
inline constexpr int MATERIAL_DB_WRONG_VERSION = -2;

// Loads the database of MATERIAL_DB_FOLDER into MATERIAL_DB: resets the store, probes the text form, the
// binary file as text, then as binary, and hands the file to the reader of its version. After a load
// DB_CURRENT_CATEGORY and DB_CURRENT_MATERIAL are 1, DB_FORM tells the form read and DB_NEXT_ID is at
// least 999. On a wrong version or a damaged file it shows "Error Loading Database" (through
// kv::message_box), puts the store back as it was before the call and returns the failure: the system
// cannot run without its database, so the caller ends the program, after offering to save an open task.
int LOAD_MATERIAL_DB();

// A row of the version dispatch: the reader's name, the reader, and its layout, forms and loop.
struct MaterialReaderRow {
    const char* name;
    void (*reader)(int& status);
    const MaterialReading* reading;
};

// The row that reads version v (the versions of the first record, compared in single precision within
// 1e-6; every magnitude above 10.8 - 1e-6 reads as 10.8), or null when v is a wrong version.
const MaterialReaderRow* find_material_reader(double v);

} // namespace kv
