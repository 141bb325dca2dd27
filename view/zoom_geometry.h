#pragma once
// The arithmetic of the zoom control: the home window, the step counts of its buttons, the aspect
// fitting of a rectangle to the home window's ratio with the slider positions it belongs to, the
// drawing rectangle of a display mode and the conversion of a clicked pixel to a world point.
#include "platform/graphics/graphics_unit.h"

namespace kv {

// A window in world mm, x1 <= x2 and y1 <= y2 once ordered.
struct ZoomRect {
    double x1 = 0.0, y1 = 0.0, x2 = 0.0, y2 = 0.0;
};

// The home window: the fitted window of SAVED_WORLD_WINDOWS.
struct HomeWindow {
    double xmin = 0.0, xmax = 0.0, ymin = 0.0, ymax = 0.0;
    double width() const { return xmax - xmin; }
    double height() const { return ymax - ymin; }
};
HomeWindow home_window();

// The buttons that step the view.
enum class ZoomMove { In, Out, Up, Down, Right, Left };
// The signed step count of a button for the step size and the current zoom position `zoom`.
int zoom_step_count(ZoomMove move, double step, int zoom);

// The slider positions of a fitted window, kept in double precision so that a range test comes before
// any conversion.
struct ZoomPositions {
    double zoom = 0.0, x = 0.0, y = 0.0;
};

// Fits `r` (ordered) to the ratio of the home window about its centre. A rectangle without extent
// takes `previous`, the last fit of the same operation, which then becomes the fit. False, and nothing
// changes, when the home window is narrower or lower than 1e-9 mm.
bool fit_to_home(const HomeWindow& home, ZoomRect& r, ZoomRect& previous);
ZoomPositions zoom_positions(const HomeWindow& home, const ZoomRect& fitted);

// Orders the corners of a rectangle.
ZoomRect ordered(double x1, double y1, double x2, double y2);

// The drawing rectangle (pixels) of a display mode within VIEWPORT.
PixelRect drawing_rect(int mode, int workspace_page);

// A pixel of the graphics window as a world point of WORLD_WINDOW drawn in `rect`.
void pixel_to_world(const PixelRect& rect, int px, int py, double& wx, double& wy);

} // namespace kv
