#pragma once
// The two area terms shared by the mesh input checks, the block drawing and the part-area pass.
// Lengths in mm, areas in mm²; nothing can fail and nothing is kept between calls.
#include <cstdint>

// area: the signed area of the closed polygon through the n points (x[0], y[0]) .. (x[n-1], y[n-1]),
// summed as triangles from the mean point in point order; positive counter-clockwise, 0 for n <= 0.
void POLYGON_AREA(int16_t n, const double* x, const double* y, double& area);

// area: a quarter of the signed area of block `block` (1 .. BLOCK_COUNT) of BLOCK_MODEL, from its
// diagonals: 0.125 ((x1 - x3)(y2 - y4) - (x2 - x4)(y1 - y3)); positive when the corners run
// counter-clockwise. 0 for a block number outside 1 .. BLOCK_COUNT.
void BLOCK_AREA(int block, double& area);
