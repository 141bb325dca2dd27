#pragma once
// The relations between the objects of the contour-line model (workspace/derived_relations.h).

// Rebuilds every derived relation: interface sides, coating hosts, the sheet list, the interface
// sheets and stack order, and the object classes. Does nothing for fewer than two objects.
void FIND_NEIGHBOURS();
