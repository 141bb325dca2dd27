// Load Selected Category and Load Selected Material of the import dialog, with the ID and name rules
// that both share.
#include "materials/import/import_loads.h"

#include "materials/import/other_material_db.h"
#include "materials/material_copy.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace kv {
namespace {

int categories_in_use(const MaterialDb& db) {
    return std::clamp(db.DB_CATEGORY_COUNT, 0, DB_MAX_CATEGORIES);
}

int materials_in_use(const MaterialDb& db) {
    return std::clamp(db.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
}

// Material q of the import store becomes material p of `db`: its members with the points of each curve
// within its count (the slot keeps its points beyond), an ID by the ID rule, and the automatic
// metallurgy off, as the import store carries no such switch.
void take_material(MaterialDb& db, int p, const MaterialDb& from, int q) {
    db.DB_MATERIAL_IDS(p) = imported_material_id(db, from.DB_MATERIAL_IDS(q));
    copy_material(db_material(db, p), db_material(from, q), CurveCopy::PointsInUse);
    db.DB_AUTO_METALLURGY(p) = 0;
}

} // namespace

std::string first_characters(std::string_view s, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t chars = 0; i < s.size() && chars < n; ++chars) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        i += c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    }
    return std::string(s.substr(0, std::min(i, s.size())));
}

void move_material(MaterialDb& db, int from, int to) {
    db.DB_MATERIAL_IDS(to) = db.DB_MATERIAL_IDS(from);
    copy_material(db_material(db, to), db_material(std::as_const(db), from), CurveCopy::Whole);
    db.DB_AUTO_METALLURGY(to) = db.DB_AUTO_METALLURGY(from);
}

MaterialRange category_materials(const MaterialDb& db, int c) {
    if (c < 1 || c > categories_in_use(db)) return {};
    const int materials = materials_in_use(db);
    const int before = c == 1 ? 0 : std::clamp(db.DB_CATEGORY_LAST(c - 1), 0, materials);
    return {before + 1, std::clamp(db.DB_CATEGORY_LAST(c), 0, materials)};
}

int imported_material_id(MaterialDb& db, int source_id) {
    if (source_id > db.DB_NEXT_ID) {
        db.DB_NEXT_ID = source_id;
        return source_id;
    }
    if (db.DB_NEXT_ID == INT_MAX) return source_id; // no number left above; the write renumbers
    return ++db.DB_NEXT_ID;
}

std::string suffixed_name(std::string_view name, std::span<const std::string> names) {
    return suffixed_name(name, names, names.size());
}

std::string suffixed_name(std::string_view name, std::span<const std::string> names, std::size_t bound) {
    const std::string_view base = trim_blanks(name);
    for (std::size_t k = 1; k <= bound; ++k) {
        const std::string suffix = "_" + std::to_string(k);
        const std::string candidate = first_characters(base, kNameCharacters - suffix.size()) + suffix;
        if (std::none_of(names.begin(), names.end(),
                         [&](const std::string& n) { return trim_right(n) == candidate; }))
            return candidate;
    }
    return std::string(name);
}

bool load_selected_category() {
    MaterialDb& db = MATERIAL_DB;
    const MaterialDb& from = OTHER_MATERIAL_DB;
    if (db.DB_CATEGORY_COUNT >= DB_MAX_CATEGORIES || db.DB_MATERIAL_COUNT >= DB_MAX_MATERIALS) return false;
    if (db.DB_CATEGORY_COUNT < 0 || db.DB_MATERIAL_COUNT < 0) return false;
    if (OTHER_SELECTED_CATEGORY < 2) OTHER_SELECTED_CATEGORY = 1;
    const int s = OTHER_SELECTED_CATEGORY;
    const MaterialRange source = category_materials(from, s);
    if (source.empty()) return false;

    // The first materials of the category that still fit.
    const int before = db.DB_MATERIAL_COUNT;
    const int n = std::min(source.size(), DB_MAX_MATERIALS - before);
    for (int j = 1; j <= n; ++j)
        take_material(db, before + j, from, source.first + j - 1);
    db.DB_CURRENT_MATERIAL = before + 1;
    db.DB_MATERIAL_COUNT = before + n;

    const int t = db.DB_CATEGORY_COUNT + 1;
    db.DB_CATEGORY_LAST(t) = before + n;
    db.DB_CATEGORY_NAMES(t) = suffixed_name(from.DB_CATEGORY_NAMES(s),
                                            {db.DB_CATEGORY_NAMES.data(), static_cast<std::size_t>(t - 1)});
    db.DB_CATEGORY_COUNT = t;
    db.DB_CURRENT_CATEGORY = t;
    return true;
}

bool load_selected_material() {
    MaterialDb& db = MATERIAL_DB;
    const MaterialDb& from = OTHER_MATERIAL_DB;
    const int before = db.DB_MATERIAL_COUNT;
    if (before >= DB_MAX_MATERIALS || before < 0) return false;
    // An empty database has no current category to take the material.
    const int g = db.DB_CURRENT_CATEGORY;
    if (g < 1 || g > categories_in_use(db)) return false;
    const int last = db.DB_CATEGORY_LAST(g);
    if (last < 0 || last > before) return false;
    const int q = OTHER_SELECTED_MATERIAL;
    const MaterialRange source = category_materials(from, std::max(OTHER_SELECTED_CATEGORY, 1));
    if (q < source.first || q > source.last) return false;

    const std::string name = suffixed_name(from.DB_MATERIAL_NAMES(q),
                                           {db.DB_MATERIAL_NAMES.data(), static_cast<std::size_t>(before)});
    for (int p = before; p > last; --p)
        move_material(db, p, p + 1);
    take_material(db, last + 1, from, q);
    db.DB_MATERIAL_NAMES(last + 1) = name;

    db.DB_CURRENT_MATERIAL = last + 1;
    db.DB_MATERIAL_COUNT = before + 1;
    for (int i = g; i <= db.DB_CATEGORY_COUNT; ++i)
        ++db.DB_CATEGORY_LAST(i);
    return true;
}

} // namespace kv
