#pragma once
// The check of every element of a finished mesh, the local repair of the elements that fail it, and
// the smoothing of the worst elements. The engine and the deformation solver divide by an element's
// area and by its Jacobian at every corner, so a written element must be strictly convex with no corner
// near 0 or 180 degrees.
#include "meshing/mesh_output.h"
#include "meshing/mesh_tables.h"

namespace kv::mesher {

// A corner of a sound element lies strictly between this angle and 180 degrees less it.
inline constexpr double MIN_CORNER_DEGREES = 1.0;
// A finished element with a corner nearer than this to 0 or 180 degrees (outside 60 to 120 degrees) is
// one of the worst, which the finishing of a mesh improves where it can. Each move only raises the worst
// corner around its node, so a wider choice leaves no figure worse than the smoothing left it; it reaches
// the elements of 45 to 60 degrees beside the worst ones, which held their neighbours in place.
inline constexpr double WORST_ELEMENT_QUALITY = 60.0;

// A finished element has no corner wider than this, except where it is the only element of its object
// at a boundary node and so takes the whole angle the outline has there. A wider corner comes from
// closures that joined nodes across the front, one after the other (a zip across a region whose front
// edges are far shorter than the wanted size, with corners of 2 and 178 degrees): such a mesh is refused.
// The bound lies above the sheared elements of a coarse mesh one element across a sheet (up to 160
// degrees on a two-sheet task at 100 elements once the straight-corner repair has split the widest one
// away), which are poor but usable for a preview.
inline constexpr double WIDEST_CORNER_DEGREES = 170.0;

// The quality of the quadrilateral (x[i], y[i]), corners in order: the smallest distance, in degrees,
// of one of its corners from 0 or from 180 degrees; negative when a corner is reflex, the corners run
// clockwise or the sides cross.
double quad_quality(const double x[4], const double y[4]);

// As quad_quality where that lies at or above `bound`; where it lies below, a figure below `bound` that
// may not be its own (a search comparing places against the best so far needs no more).
double quad_quality(const double x[4], const double y[4], double bound);

// Whether quad_quality(x, y) lies below `bound`. The sines of the corners decide where they lie clearly
// on one side of the bound's, without working the angle out.
bool quad_quality_below(const double x[4], const double y[4], double bound);

// True when the quadrilateral is sound: counter-clockwise, strictly convex, every corner at least
// MIN_CORNER_DEGREES from 0 and from 180 degrees.
bool quad_sound(const double x[4], const double y[4]);

// The live elements of MESHER_ELEMENTS that are not sound.
int count_unsound_elements();

// The corners of the live elements wider than WIDEST_CORNER_DEGREES that are not the outline's own: at a
// free node (MeshNode::fixed not above 0), or at a boundary node that another element of its object
// shares.
int count_wide_corners();

// Whether corner c of el and the two nodes beside it are fixed (MeshNode::fixed above 0): smoothing and the
// improvement leave that corner as it is.
bool corner_fixed(const MeshElement& el, int c);

// True when the mesh is refused whatever its free nodes do: an element has a corner whose three nodes
// are fixed (MeshNode::fixed above 0) and that is unsound (within MIN_CORNER_DEGREES of 0 or 180 degrees,
// or reflex), or wider than WIDEST_CORNER_DEGREES at a boundary node that another element of its object
// shares. The smoothing and the improvement move only free nodes, so count_unsound_elements or
// count_wide_corners would find that corner after them.
bool refusal_certain();

// Moves the free nodes (MeshNode::fixed not above 0) of every element whose quality lies below
// `quality` to where the worst element around each lies best, a move made only when it raises the
// worst quality of the elements at that node. Used with MIN_CORNER_DEGREES it repairs the unsound
// elements; with a larger value it improves the worst ones. Returns the unsound elements left.
int improve_elements(double quality);

// True when every element of the output is sound at its node positions as the mesh file writes them
// (six significant digits).
bool output_elements_sound(const MeshOutput& out);

} // namespace kv::mesher
