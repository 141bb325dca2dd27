#pragma once
// The older layouts of the material database (versions 3.01 to 10.75) and their readers: the loader's
// readers, which fill MATERIAL_DB from the program folder, and the import readers, which fill
// OTHER_MATERIAL_DB from a file the user chose.
//
// Each layout is its newer neighbour with records left out or shortened (record names of layout 10.8):
//   10.75 = 10.8 with a [R10] of three reals (no automatic-metallurgy switch)
//   10.7  = 10.75 without [R16] (composition)
//   9.87  = 10.7 without the RE and SC curves
//   8.0   = 9.87 without [R13] to [R15] (codes, mechanics, strength factors)
//   7.8   = 8.0 without [R12] (hardness formula)
//   C     = 7.8 without [R10] and [R11] (versions 4.83 to 7.2)
//   B     = C without the Rc curve (versions 3.3 to 4.82)
//   A     = B with a [R5] of three constants (no latent heat) and without TEC, E and PR (3.011 to 3.2)
//   3.01  = A in its text form: names right after the number, and all flow-stress points in one read
// What a layout lacks keeps the value its store held before the read: the reset state.
#include "materials/material_layout.h"

#include <string>

namespace kv {

extern const MaterialLayout MATERIAL_LAYOUT_10_75;
extern const MaterialLayout MATERIAL_LAYOUT_10_7;
extern const MaterialLayout MATERIAL_LAYOUT_9_87;
extern const MaterialLayout MATERIAL_LAYOUT_8_0;
extern const MaterialLayout MATERIAL_LAYOUT_7_8;
extern const MaterialLayout MATERIAL_LAYOUT_C;
extern const MaterialLayout MATERIAL_LAYOUT_B;
extern const MaterialLayout MATERIAL_LAYOUT_A;
extern const MaterialLayout MATERIAL_LAYOUT_3_01;

// The loader's readers: status is left unchanged on success and set to -1 on failure (read_material_db).
extern const MaterialReading READING_V3_01, READING_V3_011, READING_V3_3, READING_V4_83, READING_V7_02,
    READING_V7_8, READING_V8_0, READING_V9_87, READING_V10_7, READING_V10_75;
void READ_MATERIAL_DB_V3_01(int& status);
void READ_MATERIAL_DB_V3_011(int& status);
void READ_MATERIAL_DB_V3_3(int& status);
void READ_MATERIAL_DB_V4_83(int& status);
void READ_MATERIAL_DB_V7_02(int& status);
void READ_MATERIAL_DB_V7_8(int& status);
void READ_MATERIAL_DB_V8_0(int& status);
void READ_MATERIAL_DB_V9_87(int& status);
void READ_MATERIAL_DB_V10_7(int& status);
void READ_MATERIAL_DB_V10_73(int& status); // the same layout and steps as READ_MATERIAL_DB_V10_7
void READ_MATERIAL_DB_V10_75(int& status);

// The import readers: `path` is the file the user chose, `form` the form READ_OTHER_MATERIAL_DB found
// its version in (1 text, 2 binary). They read the header's material count and no more, drop the next
// free ID, and leave status unchanged on success or set it to -1 (read_other_database).
extern const MaterialReading IMPORT_V3_3, IMPORT_V4_83, IMPORT_V7_8, IMPORT_V8_0, IMPORT_V9_8, IMPORT_V10_7,
    IMPORT_V10_75;
void READ_OTHER_MAT_DB_V3_3(int& status, const std::string& path, int form);
void READ_OTHER_MAT_DB_V4_83(int& status, const std::string& path, int form);
void READ_OTHER_MAT_DB_V7_8(int& status, const std::string& path, int form);
void READ_OTHER_MAT_DB_V8_0(int& status, const std::string& path, int form);
void READ_OTHER_MAT_DB_V9_8(int& status, const std::string& path, int form);
void READ_OTHER_MAT_DB_V10_7(int& status, const std::string& path, int form);
void READ_OTHER_MAT_DB_V10_75(int& status, const std::string& path, int form);

} // namespace kv
