#pragma once
// Taking a whole category, or one material, over from the import store OTHER_MATERIAL_DB into
// MATERIAL_DB: where the materials go, the IDs and names they get. Only MATERIAL_DB changes; the
// database file is written when the editor saves.
#include "materials/material_db.h"

#include <span>
#include <string>
#include <string_view>

namespace kv {

// The positions of the materials of category c of a store, first .. last; empty when c is no category of
// the store or holds no material. Bounds from a file are held to the materials in use.
struct MaterialRange {
    int first = 1;
    int last = 0;
    bool empty() const { return last < first; }
    int size() const { return empty() ? 0 : last - first + 1; }
};
MaterialRange category_materials(const MaterialDb& db, int c);

// The ID a material that comes in gets: its own when it is above DB_NEXT_ID, else DB_NEXT_ID + 1;
// DB_NEXT_ID then takes the ID given. Duplicates that remain are renumbered when the store is written.
int imported_material_id(MaterialDb& db, int source_id);

// The name made unique against `names`: the name without leading and trailing blanks, "_" and the
// smallest k from 1 to names.size() that no name carries (trailing blanks of the names not counting,
// case counting), the name part shortened so that the whole fits 128 characters. The name as given
// when `names` is empty or every candidate is taken.
std::string suffixed_name(std::string_view name, std::span<const std::string> names);
// The same with the suffixes tried up to `bound` instead of names.size().
std::string suffixed_name(std::string_view name, std::span<const std::string> names, std::size_t bound);

// Names are held to the 128 characters of their file field (Latin-1 there, one byte a character).
inline constexpr std::size_t kNameCharacters = 128;

// The first `n` characters of a UTF-8 text.
std::string first_characters(std::string_view s, std::size_t n);

// Material `from` of a store copied to position `to` with every member, its ID and automatic switch
// included.
void move_material(MaterialDb& db, int from, int to);

// Load Selected Category: the import store's category OTHER_SELECTED_CATEGORY (1 when below 2) becomes
// a new last category of MATERIAL_DB with its materials, as many as fit into 400, under a suffixed
// category name; the new category and its first material become current. Refused (false, nothing
// changed) with 50 categories or 400 materials, or when the category holds no material.
bool load_selected_category();

// Load Selected Material: the import store's material OTHER_SELECTED_MATERIAL becomes the last material
// of the current category DB_CURRENT_CATEGORY under a suffixed name; the materials after it move up one
// place and the categories from the current one on end one later. Refused (false, nothing changed) with
// 400 materials, when DB_CURRENT_CATEGORY is no category of the store, or when the selected material is
// not one of the selected category.
bool load_selected_material();

} // namespace kv
