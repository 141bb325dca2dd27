#pragma once
// The check in front of mesh generation.

// Checks that the geometry of the current task can be meshed and shows an error box for the first
// fault found. status: 1 the geometry may be meshed; -1 a zero thickness in a plane model (ERR1001),
// fewer than two density control points in a contour-line model (ERR1002) or an object or block
// without area (ERR1003); -2 a tool whose contour is degenerate or runs clockwise (ERR1004). Changes
// nothing in the model.
void CHECK_MESH_INPUT(int& status);
