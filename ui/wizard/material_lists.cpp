// The category and material lists of the wizard's dialogs.
#include "ui/wizard/material_lists.h"

#include "materials/material_db.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace kv::wizard {
namespace {

int categories() {
    return std::clamp(MATERIAL_DB.DB_CATEGORY_COUNT, 0, DB_MAX_CATEGORIES);
}

// Positions first .. last of the materials of category c (an empty run when there are none).
std::pair<int, int> span(int c) {
    const int count = std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
    const int first = c <= 1 ? 1 : std::clamp(MATERIAL_DB.DB_CATEGORY_LAST(c - 1), 0, count) + 1;
    const int last = std::clamp(MATERIAL_DB.DB_CATEGORY_LAST(c), 0, count);
    return {first, last};
}

} // namespace

int show_material(dialogs::Dialog& d, int category_list, int material_list, int id) {
    std::vector<std::string> names;
    for (int c = 1; c <= categories(); ++c)
        names.emplace_back(trim_blanks(MATERIAL_DB.DB_CATEGORY_NAMES(c)));
    d.set_items(category_list, names);
    d.set_enabled(category_list, true);
    d.set_enabled(material_list, true);
    for (int c = 1; c <= categories(); ++c) {
        const auto [first, last] = span(c);
        std::vector<std::string> materials;
        int found = 0;
        for (int p = first; p <= last; ++p) {
            materials.emplace_back(trim_blanks(MATERIAL_DB.DB_MATERIAL_NAMES(p)));
            if (found == 0 && MATERIAL_DB.DB_MATERIAL_IDS(p) == id) found = p - first + 1;
        }
        d.set_items(material_list, materials);
        if (found > 0) {
            d.set_selection(material_list, found);
            d.set_selection(category_list, c);
            return c;
        }
    }
    d.set_selection(category_list, 0);
    d.set_selection(material_list, 0);
    return categories() + 1;
}

void blank_material_lists(dialogs::Dialog& d, int category_list, int material_list) {
    for (int id : {category_list, material_list}) {
        d.set_items(id, {""});
        d.set_selection(id, 1);
        d.set_enabled(id, false);
    }
}

int category_material(int c, int k) {
    if (categories() < 1 || k < 1) return 0;
    const auto [first, last] = span(std::clamp(c, 1, categories()));
    const int p = first + k - 1;
    return p <= last ? MATERIAL_DB.DB_MATERIAL_IDS(p) : 0;
}

bool melting_point(int id, double& celsius) {
    const int p = db_material_position(id);
    if (p <= 0) return false;
    celsius = MATERIAL_DB.DB_CONSTANTS(p, CONST_SOLIDUS);
    return true;
}

} // namespace kv::wizard
