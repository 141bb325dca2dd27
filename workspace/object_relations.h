#pragma once
// Checked access to the object model and the shared tests of the relation searches: coinciding points,
// shared edges, the end edges of a strip and the faces of a gap tool. Used by the geometry analysis
// routines only.
#include "equipment/equipment_db.h"
#include "model/weld_task_model.h"

#include <optional>

namespace kv {

// OBJECT_COUNT within 0 .. 100.
int object_count();
// True for 1 .. object_count().
bool is_object(int k);
// The points of object k within 0 .. 50; 0 for a k that is no object.
int point_count(int k);
// Point j of object k (both checked by the caller through point_count).
const OutlinePoint& outline_point(int k, int j);
// The point after and before point j of an outline of n points (1 after n, n before 1).
inline int next_point(int j, int n) {
    return j >= n ? 1 : j + 1;
}
inline int prev_point(int j, int n) {
    return j <= 1 ? n : j - 1;
}

// TOOL_COUNT within 0 .. 20, and the points of tool t within 0 .. 50 (0 for a t beyond the count).
int tool_count();
int tool_point_count(int t);

// The interface ids of CONTACT_LIST: their count within 0 .. 40 and id n (1 .. count).
int interface_id_count();
int interface_id_at(int n);

// Constant c of model material slot `index`; 0 for a slot outside 1 .. 30.
double material_constant(int index, int c);

// Points coincide when x and y each differ by at most 1e-6.
bool points_coincide(const OutlinePoint& a, const OutlinePoint& b);
// True when object b runs along edge v of object a in the opposite direction: b has a point h on
// the point after v and the point after h on point v.
bool shares_edge(int b, int a, int v);

// The two end edges of a strip-like outline: edges across which it reverses its direction (the turns
// at both ends of the edge add up to half a turn within 30 degrees); the shortest two of more than
// two candidates (earliest of equal length), else the candidates in point order. 0 = no end.
struct EndEdges {
    int first = 0;
    int second = 0;
    bool contains(int v) const { return v != 0 && (v == first || v == second); }
};
EndEdges find_end_edges(int k);

// The faces of a gap tool (loading kind 7): the bounding values of its points (smallest from 1e10,
// largest from 1e-10 and rounded to 4 decimals).
struct GapToolFaces {
    double xmin = 1e10;
    double xmax = 1e-10;
    double ymin = 1e10;
    double ymax = 1e-10;
};
bool is_gap_tool(int t);
GapToolFaces gap_tool_faces(int t);
// A point lies on the faces when strictly between xmin and xmax and within tol of ymin or ymax.
bool on_gap_faces(const GapToolFaces& f, double x, double y, double tol);

// An object that can lie beside an interface or a coating: a material (no interface id), not void.
bool is_body(int k);

// The objects beside interface x. Along its edges in order (end edges skipped), the bodies other
// than x that run along the edge count as `map` of them when that is not 0: the first found, then a
// different second one. With only one found, the second may be a body on the opposite face of a gap
// tool that a point of x lies on (faces within `gap_tolerance`). found: 0, 1 or 2.
struct Beside {
    int first = 0;
    int second = 0;
    int found = 0;
};
Beside find_beside(int x, int (*map)(int), double gap_tolerance);

// The sheets (kind 2) whose first points lie highest and lowest, the earliest of equal heights;
// both 1 without sheets.
struct OuterSheets {
    int top = 1;
    int bottom = 1;
};
OuterSheets outer_sheets();

// The mean y of an object's points; none for an object without points.
std::optional<double> mean_y(int k);

// The letter of position k (1-based) in "ABC...Z" repeated.
char stack_letter(int k);

} // namespace kv
