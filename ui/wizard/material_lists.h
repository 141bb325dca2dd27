#pragma once
// The category and material lists of the wizard's dialogs: the database's categories in one list and
// the materials of one category in the other, item k of that standing for the k-th material of the
// category's run.
namespace kv::dialogs {
class Dialog;
}

namespace kv::wizard {

// Fills both lists for material `id`: the category that holds it and the material selected. Returns
// that category, or the number of categories + 1 when none holds it (the material list then shows
// the last category and neither list has a selection).
int show_material(dialogs::Dialog& d, int category_list, int material_list, int id);

// Both lists down to one empty item, disabled.
void blank_material_lists(dialogs::Dialog& d, int category_list, int material_list);

// The id of material k of category c (a category beyond the last means the last, whose materials the
// list then shows); 0 when there is no such material.
int category_material(int c, int k);

// The melting point (solidus, °C) of material `id`; false when the database does not hold it.
bool melting_point(int id, double& celsius);

} // namespace kv::wizard
