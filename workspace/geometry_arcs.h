#pragma once
// Arcs, angles and areas of the outlines of the contour-line model.
//
// Outline convention: an outline is a closed list of points (x, y, r) in mm; r belongs to the
// segment from the point to the next (the last point closes to the first); |r| < 1e-6 is a straight
// side, else an arc of radius |r| over the chord, at most half a circle, counter-clockwise for r > 0.
// Object outlines run counter-clockwise; the points of touching objects coincide within 1e-6.

// The square around the circle of the arc of signed radius r from (x1, y1) to (x2, y2): c1 .. c4 =
// cx - r, cy + r, cx + r, cy - r with the signed r, so the centre is (c1 + r, c2 - r). status 1; -1
// when the chord is not shorter than the diameter by 1e-6 or the points coincide, c1 .. c4 then
// unchanged.
void GET_ARC_GEOMETRY(double x1, double y1, double x2, double y2, double r, double& c1, double& c2,
                      double& c3, double& c4, int& status);
// angle: signed angle from the ray c -> p to the ray c -> q, radians in [-pi, pi].
void GET_ANGLE_BETWEEN_RAYS(double cx, double cy, double px, double py, double qx, double qy, double& angle);
// angle: direction of the vector (x1, y1) -> (x2, y2), radians in (-pi, pi]; axes within 1e-6 snap.
void GET_DIRECTION_ANGLE(double x1, double y1, double x2, double y2, double& angle);
// area: signed area (mm²) of the chords of the object's outline, about the mean of its points;
// positive counter-clockwise, 0 for an object without points or outside 1 .. OBJECT_COUNT.
void GET_OBJECT_CENTROID(int object, double& area);
