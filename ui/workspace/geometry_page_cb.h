#pragma once
// The callback of the geometry page: every control of the page edits the current object or the
// model and ends with the model refresh.
#include "platform/dialogs/dialog.h"

namespace kv {
// The model refresh that ends most of the page's events: material list and neighbours, the symmetry
// line from its box, the divisions, the drawing (the mesh while it is shown) and, unless a mouse edit
// runs, the selection and edit words cleared.
void refresh_geometry_model(dialogs::Dialog& page);
// The steps after a change of whole objects: outlines cleaned, the page filled, the model shown and
// refreshed.
void refill_and_refresh(dialogs::Dialog& page);
// Insert (1052): the Inserting dialog's choice inserted into the model.
void page_insert_objects(dialogs::Dialog& page);
// Size (1318) and Move (1551): the dialog's result applied to the selected objects and tools.
void page_size_objects(dialogs::Dialog& page);
void page_move_objects(dialogs::Dialog& page);
// Merge (1320): the objects chosen in the Merging dialog joined along their shared edges.
void page_merge_objects(dialogs::Dialog& page);
// The box that refuses a control while a mouse edit runs.
void refuse_during_mouse_edit();
} // namespace kv

void GEOMETRY_PAGE_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent event);
