#pragma once
// The Inserting dialog: what to insert into the geometry being edited and where. It leaves the choice
// in the insert request of GEOMETRY_EDIT_STATE and draws previews while the user chooses; the
// opener carries out the insertion.
#include "platform/dialogs/dialog.h"

namespace kv {
inline constexpr int INSERTING = 135;
inline constexpr int INSERTING_SECOND = 246;
inline constexpr int INSERTING_GERMAN = 316;
inline constexpr int INSERTING_GERMAN_SECOND = 317;

// The decade stepping of a size spinner: `value` stepped by `clicks` arrow presses (positive for the
// down arrow) with the step and rounding of its decade, then raised to the size's minimum.
enum class InsertSize { SheetH, SheetW, LayerH, LayerW };
double step_insert_size(InsertSize size, double value, int clicks);
double insert_size_minimum(InsertSize size);

// The dialog for an opener that carries out the request itself: the request is emptied first, so that
// a missing template leaves nothing to insert (INSERT_NOTHING, position 0).
void ask_insert_request();
} // namespace kv

// Opens the dialog modally; the request is in GEOMETRY_EDIT_STATE when it returns (kept as it was when
// the template is missing).
void INSERT_OBJECT();
void INSERTING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);

// Asks for an object data file and reads its outline into IMPORTED_OUTLINE; the box tells a file
// that cannot be read or holds no data. The current folder stays what it was.
void READ_OBJECT_DATA();
