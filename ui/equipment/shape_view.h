#pragma once
// The shape views of the electrode and workpiece editors: the current entry of ELECTRODE_DB (display
// mode 5) or WORKPIECE_DB (display mode 6) fitted into and drawn in the drawing area, with its arcs, the
// current object, the selected point, the cooled objects of an electrode and, during "Move P", the
// point marks, the picked point that follows the cursor and its coordinate label.
//
// The drawings and fits take the view lock (view/view_lock.h) for the whole picture, so callers on any
// thread (dialog callbacks, the mouse callback of a pick, the zoom worker) never hold it themselves.
// During a drag a drawing writes the held point into the database under that lock.
#include "equipment/equipment_db.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {

enum class ShapeKind { Electrode, Workpiece };

// What differs between the two views.
struct ShapeViewSide {
    ShapeDb* db;
    int display_mode;    // 5 or 6
    bool cooled;         // cooling fills and cooling words (electrodes)
    double wide_margin;  // the y margin of an entry wider than the area, times H
    bool fit_view_first; // FIT_VIEW before the fit (workpieces)
};
const ShapeViewSide& shape_view_side(ShapeKind kind);

// The pick words of the editors: the point-selected word (1 asks the next drawing to mark the selected
// point of the store) and three more that a redraw clears.
struct ShapePickWords {
    int32_t point_selected = 0;
    Array1<int32_t, 3> other{"ShapePickWords.other"};
};

// The edit mode of MOUSE_EDIT while a point pick of an editor is armed (2 while the left button is down).
inline constexpr int EDIT_SHAPE_PICK = 18;

// The step of a drawing: a 200th of the world window's height (mm).
double shape_view_step();
// A window pixel as world coordinates (mm) by VIEWPORT and WORLD_WINDOW.
void shape_pixel_to_world(int px, int py, double& x, double& y);

// The fit: the pick state cleared, the frame placed, the window around every point of the current entry
// with its margins, stored as the reset view and the world window; the zoom sliders reset. An entry
// without points is fitted as a 1 mm box at the origin.
void fit_shape_view(ShapeKind kind);
// The drawing (a fit first when DISPLAY_MODE is 0).
void draw_shape(ShapeKind kind);
// The same for a caller that holds the view lock and has placed the frame: the zoom control and the
// redraw of a display mode.
void fit_shape_view_locked(ShapeKind kind);
void draw_shape_locked(ShapeKind kind);

} // namespace kv

extern kv::ShapePickWords SHAPE_PICK_WORDS;

void FIT_ELECTRODE_VIEW();
void DRAW_ELECTRODE_SHAPE();
void FIT_WORKPIECE_VIEW();
void DRAW_WORKPIECE_SHAPE();
