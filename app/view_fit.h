#pragma once
// The view fit: the world window (mm) that shows the model, the machine tools and, for result
// displays, the deformed mesh in a drawing area of a given aspect, with 5 percent margins.
#include <string>

namespace kv {

// The extents that a fit centres: xmin, xmax, ymin, ymax, mm.
struct FitBox {
    double xmin = 1e10, xmax = -1e10, ymin = 1e10, ymax = -1e10;
    void widen(double x, double y);
};

// The fitted window of a box in an area of width-to-height ratio `aspect`: the box made at least
// 1 mm wide and high, centred in a rectangle of that aspect and widened by 5 percent of its height on
// every side. Returns x1, y1, x2, y2.
struct FittedWindow {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
FittedWindow fit_window(FitBox box, double aspect);

// Reads the first record of a deformation state file: x and y of nodes 1 .. node_count, double
// precision, into DEFORMED_NODE_BUFFER. False when the file cannot be opened, the record is shorter
// or the count is beyond the buffer; DEFORMED_NODE_BUFFER is then cleared, so it never holds values
// that were not read from this file.
bool read_deformed_nodes(const std::string& path, int node_count);

} // namespace kv

// Fits the world window to the model (and the tools, density points and deformed nodes as the
// display mode asks) for an area of ratio `aspect`; stores the fitted window in SAVED_WORLD_WINDOWS
// and, when `apply` is not 0, makes it the world window and resets the zoom. A result display without
// the job's .lsg file shows "Result files do not exist. Cannot display results!" and changes nothing.
// A .lsg file that cannot be read fits without deformed nodes.
void FIT_VIEW(double aspect, int apply);
