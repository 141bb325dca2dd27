#pragma once
// The nugget and the isotherm line over a result field: the molten part of every element filled in grey
// or outlined (from the side records of the nugget evaluation, results/result_areas.h), and one
// isotherm line interpolated from RESULT_NODE_VALUES: the heat-affected-zone line of each material
// (ISOTHERM_KIND 1) or the line at ISOTHERM_TEMPERATURE (kind 2). Drawn into the current viewport and
// world window with the current pen; the mesh is never changed (the mirrored pass reflects each point).

// fill_mode 1 fills the nugget, 2 draws its outline, any other value draws no nugget; the isotherm line
// of kind 1 or 2 follows in every case.
void DRAW_ISO_LINE(int& fill_mode);
