#pragma once
// The object list of the Sizing, Moving and Merging dialogs: the objects (or the blocks of a block
// model) and then the tools on the geometry tab, the tools alone on the machine-settings page; its
// selection read into SELECTED_ITEMS, and the measure of what is selected.
#include "platform/dialogs/dialog.h"

#include <string>

namespace kv {

// The label of an object or block of kind `kind`, and of tool t by its loading.
std::string object_kind_label(int kind, bool german);
std::string tool_label(int t, bool german);
// One line: the number right after four blanks (two from 10 on), "   -  " and the label.
std::string object_list_line(int number, const std::string& label);

// True on the machine-settings page, where the list holds tools only.
bool list_of_tools();
// The entities before the tools in the list: objects or blocks (0 on the machine-settings page).
int listed_entities();

// Fills list `id`; `with_tools` false leaves the tools out (the Merging dialog).
void fill_object_list(dialogs::Dialog& d, int id, bool with_tools);

// Reads the list's selection into SELECTED_ITEMS (at most one entry per line). On the geometry tab a
// selection that starts with a tool is emptied: false. A single selected line becomes the current
// object, block or tool.
bool read_object_selection(dialogs::Dialog& d, int id);

// The current object, block or tool alone in the selection, as the drawing shows it.
void select_current_entity();

// Height and width of the bounding box of the selected entries (tools skipped on the geometry tab),
// or of the current entity when `current` is true: -2e10 for both without points.
struct Measure {
    double h = -2e10, w = -2e10;
};
Measure measure_selection(bool current);

} // namespace kv
