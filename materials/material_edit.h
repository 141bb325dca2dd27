#pragma once
// The editing operations of the material database editor on a store: categories and materials added,
// removed and duplicated, the points of the property curves, and the steel data derived from the
// composition. Qt-free; the editor dialog calls them on MATERIAL_DB and refreshes itself afterwards.
#include "materials/material_db.h"

#include <string>
#include <string_view>

namespace kv {

// Category k holds positions first .. last (empty when last < first); bounds held to the counts.
int edit_category_count(const MaterialDb& db); // DB_CATEGORY_COUNT held to 0 .. 50
int edit_material_count(const MaterialDb& db); // DB_MATERIAL_COUNT held to 0 .. 400

// The ID a new material gets: the first above DB_NEXT_ID that no material holds; DB_NEXT_ID takes it.
int new_material_id(MaterialDb& db);

// The values of a new material at position p (name "New Material", one point a curve, ...).
void set_new_material(MaterialDb& db, int p, double latent_heat);

// True when category k holds a material with an ID below 1000 (a shipped, protected material).
bool category_has_protected(const MaterialDb& db, int k);

// Material Add New / Remove / Duplicate in the current category, category Add New / Remove / Duplicate.
// Each returns false when it does nothing (full store, last material or category, no material shown).
bool add_new_material(MaterialDb& db);
bool remove_material(MaterialDb& db);
bool duplicate_material(MaterialDb& db);
bool add_new_category(MaterialDb& db);
bool remove_category(MaterialDb& db);
bool duplicate_category(MaterialDb& db);

// The current material when the current category holds one, else 0.
int shown_material(const MaterialDb& db);

// Text of point j of curve k of material m: F16.3 F16.3 (flow stress F16.3 F16.3 F12.3 F12.3 F12.3),
// stripped of its leading and trailing blanks.
std::string curve_point_text(const MaterialDb& db, int m, int k, int j);

enum class PointEdit { Unchanged, Changed, ListFull };

// ">>": the point read from `text` (two numbers, five for the flow stress) inserted in order, or
// overwriting the point of an equal temperature; ListFull at 50 points.
PointEdit add_curve_point(MaterialDb& db, int m, int k, std::string_view text);
// "<<" on point j: removed, or the only point reset to its default.
PointEdit remove_curve_point(MaterialDb& db, int m, int k, int j);
// "==" on point j: overwritten by the point read from `text`, the curve sorted again.
PointEdit replace_curve_point(MaterialDb& db, int m, int k, int j, std::string_view text);

// The automatic steel data of material m from its composition: CE, Ac1, Ac3, the two critical cooling
// rates and the hardness coefficients. The terms are summed in one of two orders (the editor's event
// order and its refresh order, which can differ in the last bit). When a value comes out not finite
// the eight values stay as they were; false then.
enum class SteelSumOrder { Event, Refresh };
bool compute_steel_data(MaterialDb& db, int m, SteelSumOrder order);

} // namespace kv
