#pragma once
// The object classes of the contour-line model (workspace/derived_relations.h).

// The electrode, electrode-contact and workpiece flags of every object (runs ANALYSE_THIN_LAYERS first).
void CLASSIFY_OBJECTS();
