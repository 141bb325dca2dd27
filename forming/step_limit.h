#pragma once
// The step-size limit: shortens TIME_STEP so that no free boundary node, moving with its last solved
// velocity, reaches a boundary edge of the mesh or a tool segment before the end of the step; never
// below 1 % of BASE_TIME_STEP.

namespace kv::forming {

void LIMIT_STEP_SIZE();

// Lowers tmin to the earliest time within `step` at which boundary node n meets boundary edge m (from
// its first to its second node), following the root order of the contact test; edges containing n and
// nodes lying on a partner edge are left alone.
void limit_by_edge(int n, int m, double step, double& tmin);

// Every free boundary node against every boundary edge that does not contain it, pair by pair.
void LIMIT_BY_OBJECT_EDGES(int n, double step, double& tmin);

// Lowers tmin to the earliest time at which node n meets a segment of a tool (nodes with a contact
// tool are left alone).
void LIMIT_BY_TOOLS(int n, double& tmin);

// The smallest counting time over all node and edge pairs, found through a uniform grid of the boxes
// swept over `step`; equal to the pair loop of LIMIT_BY_OBJECT_EDGES over every node.
double earliest_edge_hit(double step);

} // namespace kv::forming
