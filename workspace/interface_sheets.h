#pragma once
// The sheets beside the interfaces and the stack order (workspace/derived_relations.h).

// The workpieces on the sides of every interface, following coatings to their carriers, and the
// order and letters of the interfaces between two sheets and of all sheets, from the top down.
void FIND_INTERFACE_SHEETS();
