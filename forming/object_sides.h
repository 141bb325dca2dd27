#pragma once
// Object sides and coating hosts, derived from the outlines of the data file before the mesh is read.

namespace kv::forming {

// COATING_HOST of every coating (the objects it lies between, first and second; 0 for none), OBJECT_SIDE
// of every object (+1 upper electrode body, -1 lower, 0 workpiece body) and TOOL_SIDE of the tools it
// classifies (+1 above the mid-height of the workpieces, -1 below).
void CLASSIFY_SOLVER_OBJECTS();

// COATING_HOST alone: for each coating, the objects that run along its long edges in the opposite sense.
void FIND_COATING_HOSTS();

} // namespace kv::forming
