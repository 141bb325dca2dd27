#pragma once
// The boundary of the mesh: the segment file written once per call from the prepared contours, and its
// division into boundary nodes, front edges and closed front loops in every attempt of the size iteration.
#include "meshing/geo_objects.h"

#include <functional>
#include <string>

namespace kv::mesher {

inline constexpr int BOUNDARY_SEGMENT_CAPACITY = 2000;
inline constexpr int OBJECT_SEGMENT_CAPACITY = 100;
// Sub-steps of the size-field integration along one segment.
inline constexpr int SEGMENT_SAMPLES = 8000;

// A segment as read back from the segment file: kind 1 straight, 2 arc through its middle (mm), and the
// first and last front edge it was divided into (0 before it is divided).
struct BoundarySegment {
    int32_t kind = 0;
    double start_x = 0.0, start_y = 0.0, middle_x = 0.0, middle_y = 0.0, end_x = 0.0, end_y = 0.0;
    int32_t first_edge = 0, last_edge = 0;
};
extern MeshTable<BoundarySegment, BOUNDARY_SEGMENT_CAPACITY> BOUNDARY_SEGMENTS;
// True when record g is record r run the other way: the same kind, g's end at r's start, the same
// middle and g's start at r's end, each coordinate within 1e-5.
bool runs_reversed(const BoundarySegment& g, const BoundarySegment& r);

// The front of one region: its first loop and the number of its front edges. Every region keeps its own
// count (REGION_EDGE_COUNT holds only the last region's); paving can close a front only when every count
// is even.
struct RegionFront {
    int32_t first_loop = 0, edge_count = 0;
};
extern MeshTable<RegionFront, LOOP_CAPACITY> REGION_FRONTS;
// True when every region has an even number of front edges.
bool region_fronts_even();

// Writes the segment file `path` (replacing an older one) from GEO_OBJECTS. status is left as it was on
// success; -201 an arc is too small for its chord or its middle lies on neither side; -100 a segment of
// zero length as the file holds it, more than OBJECT_SEGMENT_CAPACITY segments in one object or more
// than BOUNDARY_SEGMENT_CAPACITY in all; -108 the file cannot be written. Nothing is written on failure.
void WRITE_BRY_FILE(const std::string& path, int& status);

// Reads the segment file `path` and builds BOUNDARY_SEGMENTS, the boundary nodes, edges (tag 1), one loop
// per object, the regions (REGION_FRONTS, REGION_EDGE_COUNT) and LAYER_START_NODES; BOUNDARY_NODE_COUNT
// is set. A full table ends the attempt at the first refusal with MESHER_OVERFLOW set (the result is 0;
// the size iteration coarsens). Returns -100 when the file cannot be read, holds a count beyond a capacity
// or a segment that cannot be divided, or its segments run an edge twice in the same direction.
int DISCRETISE_BOUNDARIES(const std::string& path);

// Builds the closed front loop of records first_record .. first_record + n - 1 (segments 1 .. n of object
// `object`, solid flag `solid`) as the next loop of MESHER_LOOPS. A record that `reuse` builds from a
// shared side (it returns true and its status) is not divided. 0 (also when MESHER_OVERFLOW stops it), or
// the first failing status.
using SharedRecordBuilder = std::function<bool(int s, int& status)>;
int build_object_loop(int first_record, int n, int object, int solid, const SharedRecordBuilder& reuse);
// After the last loop: BOUNDARY_NODE_COUNT, the regions with their front counts (REGION_FRONTS,
// REGION_EDGE_COUNT) and the layer start nodes.
void finish_boundary_loops();

// Divide record s, segment m of object `object`, into nodes and edges, honouring its thin layer, and store
// its first and last edge. 0 done (or MESHER_OVERFLOW set), -100 a segment that cannot be divided.
int DIVIDE_LINE_SEGMENT(int s, double x1, double y1, double x2, double y2, int m, int object);
int DIVIDE_ARC_SEGMENT(int s, const double start[2], const double middle[2], const double end[2], int m,
                       int object);

// The mesh nodes at points a-1 and a of every thin-layer object, as the segment file holds the points.
void RECORD_LAYER_START_NODES();

// A coordinate as the segment file holds it (rounded to 4 decimals).
double segment_file_value(double v);

} // namespace kv::mesher
