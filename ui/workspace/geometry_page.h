#pragma once
// The geometry page of the workspace for a model of contour lines: what each control shows and which
// controls are greyed, by the current object and the mouse-edit state. The page's callback belongs to
// the geometry editor (WorkspacePageHost::geometry_page_cb).
#include "platform/dialogs/dialog.h"

#include <initializer_list>

namespace kv {

// The controls of the geometry page that reach its callback.
std::initializer_list<int> geometry_page_controls();
// The controls of the block page and of the machine page `resource` (184, 313 or 124).
std::initializer_list<int> block_page_controls();
std::initializer_list<int> machine_page_controls(int resource);

// The materials of category c: positions first .. last of the database list (last < first: none).
void category_span(int c, int& first, int& last);

// The surface scroll position of a surface factor s: int(100 s) below 1, int(10 s + 90) from 1 on.
int surface_position(double s);

} // namespace kv

// Normalises the current object's data and writes every control of the page (nothing without objects
// or without a current object). Run for a dialog without these controls it only brings the model's
// lists and per-object values up to date.
void FILL_GEOMETRY_PAGE(kv::dialogs::Dialog& page);
// Greys or enables the page's controls by the edit mode of MOUSE_EDIT and refills the two point
// lists; with `fill_point` 1 the outline point box shows the picked point or the cursor position.
void ENABLE_GEOMETRY_PAGE(int fill_point, kv::dialogs::Dialog& page);
// Greys Reset, Zoom, Image, Save As, Cancel and OK while a mouse edit runs, else enables them.
void ENABLE_WORKSPACE_BUTTONS(kv::dialogs::Dialog& workspace);
