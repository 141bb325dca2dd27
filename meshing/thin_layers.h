#pragma once
// Thin layers: strips of an object thinner than THIN_LAYER_THRESHOLD, meshed with one row of elements.
// Their two short end segments are found (or taken as given), the points of the two long sides are
// paired, and points are inserted into either side until every point faces one on the other side.
#include "meshing/geo_objects.h"

namespace kv::mesher {

// Balancing passes beyond this count cancel the thin layers that still insert points.
inline constexpr int BALANCE_PASS_LIMIT = 50;

// Per object (1-based) and contour point (1-based): the facing point on the other long side, 0 none.
// Entries move with their points when points are inserted; only whether one is positive is used.
extern MeshTable<MeshTable<int32_t, CONTOUR_POINT_CAPACITY>, OBJECT_CAPACITY> LAYER_PARTNERS;
// The shortest first end segment (mm) of all thin layers, 9999 when there is none.
extern double SHORTEST_LAYER_END;

// Finds the thin layers of GEO_OBJECTS (THIN_LAYERS flag 1 with ends a < b, -1 none, 0 cancelled because
// an end is shared with another object or balancing could not finish), pairs their long sides and inserts
// points until they balance, inserting each point into the neighbour that shares the split segment too.
// An arc of the detection that cannot be built stops the preparation there (later objects keep flag 0).
void PREPARE_CONTOURS();

// For point k of the thin layer of `object` without a partner: the point where the line across the layer
// meets the other long side. position = the point number before which to insert (x, y) with radius r,
// or -1 when nothing is to be inserted (no hit, or k was paired with an existing point within 1e-4).
void PROJECT_ACROSS_LAYER(int object, int k, int& position, double& x, double& y, double& r);

// Inserts (x, y) with radius r as point `position` of the object's contour, partner of point `partner`,
// and the same point into the first other object that has the split segment run the other way. A
// position outside 1 .. CONTOUR_POINT_CAPACITY, a partner below 1 or a full contour cancels the thin
// layer of the object concerned instead (flag 0).
void INSERT_CONTOUR_POINT(int object, int position, int partner, double x, double y, double r);

} // namespace kv::mesher
