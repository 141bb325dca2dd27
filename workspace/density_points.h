#pragma once
// Automatic mesh density points of the contour-line model.

// Replaces the density points by a set placed from the welding stack (weld zone, electrode faces,
// corners, inner interfaces, a middle row), at most 50, rounded to 3 decimals. Needs the relations,
// the classes and the sheet list up to date.
void PLACE_DENSITY_POINTS();
// The name by which the mesh driver calls PLACE_DENSITY_POINTS.
inline void MARK_ELECTRODE_SIDES() {
    PLACE_DENSITY_POINTS();
}
