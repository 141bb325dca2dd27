#pragma once
// The sheet list of the weld-task input, from the objects of the contour-line model.

// The sheet list of the weld-task input from the objects, the extents of every object, the top and
// bottom sheet and, unless the user names it (nugget target mode 2), the nugget sheet. A coating
// material without a mass density in MATERIAL_DB gets 1000 kg/m³ there.
void LIST_SHEET_STACK();
