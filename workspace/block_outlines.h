#pragma once
// The contour-line object model of a block task (GEOMETRY_METHOD 0).

// Rebuilds the objects from the blocks: one object per material in order of first use (material,
// bulk thickness and kind of its first block) whose outline is the boundary of the union of its
// blocks, edges shared in opposite directions removed; every further separate region of a material
// becomes a further object after them. Outline radii are 0 (block edges are straight). Ends with
// CLEAN_OUTLINES(1) and PLACE_DENSITY_POINTS. No blocks: OBJECT_COUNT 0.
void BUILD_BLOCK_OUTLINES();
