#pragma once
// The mesh view (display mode 4): tools, elements in their material colours, optional element outlines
// and numbers, boundary edges by contact state, node numbers, the caption and the axis symbol, drawn
// into the active graphics unit in the current viewport and WORLD_WINDOW. Also the axis symbol with
// its length-scale bar that the other views draw.
#include <string>

// Draws the mesh of the job. mode: the display mode of the picture (4). Shows no message; an empty mesh
// draws the background, the tools, the caption with both counts 0 and the axes. Sets VERSION_TABLE
// entry 2 to 4.79 when an element carries a negative fifth word.
void DRAW_MESH(const int& mode);

// The axis symbol, its labels and the scale bar at the lower left of WORLD_WINDOW; nothing above
// display mode 100.
void DRAW_AXES();

namespace kv {
// The scale bar for a world window of width w and height h (mm): its length (mm) and label, or false
// when the window is too small for any bar.
bool scale_bar(double w, double h, double& length, std::string& label);
} // namespace kv
