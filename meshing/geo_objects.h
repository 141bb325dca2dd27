#pragma once
// The mesher's copy of the geometry file: header words, meshing parameters, the objects with their
// contours, and the per-object thin-layer records that the boundary discretisation and paving read.
// All tables are 1-based by object position and sized by need up to their capacities (mesh_tables.h).
#include "meshing/mesh_tables.h"

namespace kv::mesher {

inline constexpr int OBJECT_CAPACITY = 3000;
inline constexpr int CONTOUR_POINT_CAPACITY = 3000;

// A contour point: x, y (mm) and r, the signed radius of the arc from this point to the next (0, below
// 1e-9 in magnitude, for a straight side; r > 0 turns counter-clockwise). The contour is closed.
struct ContourPoint {
    double x = 0.0, y = 0.0, r = 0.0;
};
using Contour = MeshTable<ContourPoint, CONTOUR_POINT_CAPACITY>;

// One object of the geometry file.
struct GeoObject {
    int32_t number = 0;             // position in the file; stamped on the object's elements
    int32_t kind = 0;               // electrode 1, work piece 2, coating 3, interface -1
    int32_t solid = 0;              // solid 1, void -1 (a void's loop is written reversed)
    int32_t given_ends[2] = {0, 0}; // corners of the end segments of a thin layer chosen by the user, 0 none
    int32_t end_face_type = 0;
    int32_t half_in_z = 0;
    // End face (mm, degrees for the angle); the bulk thickness is also the value of the elements.
    double bulk_thickness = 0.0, r1 = 0.0, r2 = 0.0, axis_x = 0.0, axis_y = 0.0, angle = 0.0,
           bottom_length = 0.0;
    Contour contour; // points 1 .. point_count()
    int point_count() const { return contour.count(); }
};

// Thin-layer record of an object: flag 1 it has a thin layer, -1 none was found, 0 one was cancelled;
// a, b the points ending its two end segments (a-1 to a and b-1 to b), a < b.
struct ThinLayer {
    int32_t flag = 0, a = 0, b = 0;
};
// The mesh nodes at points a-1 and a of a thin-layer object (the first end segment).
struct LayerStartNodes {
    int32_t first = 0, second = 0;
};

// Header words of the geometry file.
extern int GEO_METHOD_WORD;
extern int GEO_PROBLEM_TYPE;
extern int GEO_SYMMETRY_LINES;
extern int GEO_SYMMETRY_DIVISIONS;
// Meshing parameters: the wanted element count of the mesh, the object to remesh by itself (0 none) with
// its own element count, and the thickness (mm) below which a strip is meshed as a thin layer.
extern int MESH_TARGET;
extern int REFINE_OBJECT;
extern int REFINE_TARGET;
extern double THIN_LAYER_THRESHOLD;
// 1 when the tools load mainly along their second profile value, 0 along the first.
extern int LOAD_AXIS_FLAG;

// The objects (GEO_OBJECT_COUNT is GEO_OBJECTS.count()), their thin-layer records and layer start nodes,
// both sized to the object count.
extern MeshTable<GeoObject, OBJECT_CAPACITY> GEO_OBJECTS;
extern MeshTable<ThinLayer, OBJECT_CAPACITY> THIN_LAYERS;
extern MeshTable<LayerStartNodes, OBJECT_CAPACITY> LAYER_START_NODES;

// Empties the objects and zeroes the thin-layer records and layer start nodes (sized to no object).
void clear_geo_objects();
// The end of reading a geometry: when ok, THIN_LAYERS and LAYER_START_NODES are sized to the objects
// (all zero) and 0 is returned; otherwise the objects and size points are emptied and -100 returned.
int end_geometry_read(bool ok);

} // namespace kv::mesher
