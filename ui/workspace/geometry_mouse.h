#pragma once
// Editing the contour-line model with the mouse from the geometry page: Move P picks outline points
// and drags them, Add DCP adds a density control point per left click. A worker waits for the right
// button that ends the edit; everything else (the callback, the model, the dialogs) runs on the GUI
// thread.
#include "platform/dialogs/dialog.h"
#include "platform/system/threads.h"

namespace kv {

// The events the edit's callback takes: left down and up, right down, moves.
inline constexpr int GEOMETRY_MOUSE_MASK = 75;

inline constexpr const char* ADDING_DCP_CAPTION = "Adding Density Control Points";
inline constexpr const char* DCP_FULL_AT_START =
    "The model already has 50 density control points, the most it can hold.";
inline constexpr const char* DCP_FULL_AT_CLICK = "The number of density control points has reached its limit "
                                                 "of 50.\n\nPlease click the right button to finish.";

// Start Move P and Add DCP from the page (the refusal of the other edit is the page's); each returns
// the id of its worker, 0 when nothing started.
ThreadId start_move_points(dialogs::Dialog& page);
ThreadId start_add_density(dialogs::Dialog& page);

// The worker of the running edit, 0 when none runs (GUI thread).
ThreadId mouse_edit_worker();

} // namespace kv

// The mouse callback of the graphics window during an edit (GUI thread).
void GEOMETRY_MOUSE_CB(int unit, int event, int key_state, int x, int y);
