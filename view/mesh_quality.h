#pragma once
// The quality of the mesh in memory: the element that is most distorted.

// worst := the element with the smallest Jacobian determinant at the four Gauss points of the element
// (the lower number on ties); left unchanged for a mesh without elements. Elements with a corner
// outside the mesh's nodes are passed over.
void FIND_WORST_ELEMENT(int& worst);
