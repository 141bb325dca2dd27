#pragma once
// The redraw of the picture of a display mode after a change of the view (zoom, View menu switches):
// the input model (0), the mesh (4), the electrode and workpiece shapes of the editors (5, 6), the
// result mesh (20) and the result fields (10 to 49), each whitened first.

namespace kv {

// Which modes a redraw serves.
enum class RedrawScope {
    Zoom,     // the zoom control: 0, 4, 5, 6, 20, every other mode the field
    Symmetry, // the symmetric view: 4, 5 and 6 with their own fit, 20, 10 to 49; nothing in others
};

// Redraws under the view lock. False when the mode has nothing to redraw in that scope.
bool redraw_display_mode(int mode, RedrawScope scope);
// The same for a caller that holds the view lock.
bool redraw_display_mode_locked(int mode, RedrawScope scope);

} // namespace kv
