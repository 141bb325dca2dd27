#pragma once
// Reaction forces of the tools from the element stresses, integrated over the boundary edges in contact.

namespace kv::forming {

// The area-weighted mean at each node of the values of the elements around it (element_values[e - 1]
// for element e, node_values[n - 1] for node n); 0 at a node of no element.
void NODAL_AVERAGE(const double* element_values, double* node_values);

// Fills TOOL_REACTION_FORCE (N) from the nodal x and y stresses over the edges whose two nodes touch
// each tool; the pressing tools get the sign of their schedule in the press direction. status := 1.
void COMPUTE_TOOL_FORCES(int& status);

} // namespace kv::forming
