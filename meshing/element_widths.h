#pragma once
// Element widths of a plane model: the extent of every element in Z from its object's end face.
namespace kv::mesher {

// The value of every element whose object (found by its region stamp in GEO_OBJECTS) has a ball (1),
// cylinder (2), cone (3) or wedge (4) end face becomes bulk thickness + the end-face width at the
// element's centroid (mm); flat and unknown types keep the bulk thickness. A cone without end lines and a
// wedge element on both of its lines keep the bulk thickness. Then every element value is multiplied by
// GEO_SYMMETRY_DIVISIONS.
void COMPUTE_ELEMENT_WIDTHS();

// The two end lines of the cone of GEO_OBJECTS entry `object` (position 1 .. count): lines[0], lines[1]
// on end line 1 (radius R1), lines[2], lines[3] on end line 2 (R2), x then y in mm. False, with lines
// unchanged, when the contour does not hold exactly one or exactly two points at each radius from the
// axis, or a point of an end line other than the one at the radius is not found.
bool CONE_END_LINES(int object, double lines[4][2]);

} // namespace kv::mesher
