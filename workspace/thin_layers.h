#pragma once
// The coatings (thin layers) of the contour-line model, their hosts and their carriers.

// Finds the coating hosts, resets the values that only some kinds use and sets the automatic
// squeeze-out temperatures of coatings.
void ANALYSE_THIN_LAYERS();
// The electrode or workpiece that carries a coating through its host links; 0 when the object is
// no coating or has no host, the object itself when no carrier lies within the search depth.
int FIND_CARRIER(int object);
