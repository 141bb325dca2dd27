#pragma once
// The triangles of an element and the molten piece that its side record describes, shared by the
// extents of the molten zone and the molten heights of the sheets.
#include "results/result_areas.h"

namespace kv {

struct TriangleVertex {
    double x = 0.0;
    double y = 0.0;
    double t = 0.0; // node value (temperature)
};

// The vertices of triangle k (1 .. 4) of element e at the present node positions: code 1 node k, code 2
// node k + 1 (node 4 is followed by node 1), code 3 the element centre (means of the four nodes).
void triangle_vertices(int e, int k, TriangleVertex (&v)[3]);

// The points of the molten piece of triangle k of element e: the whole triangle when the three side
// values reach `full`, the two-vertex piece when value 1 reaches `full`, value 2 is below 1 and value 3
// above 0, the one-vertex piece when value 1 is below 1 and value 2 above 0. Returns the number of
// points written to xy (0, 3 or 4 pairs).
int molten_piece(int e, int k, double full, double (&xy)[8]);

// The number of elements of the mesh, within the capacity of the result areas.
int result_element_count();

} // namespace kv
