#pragma once
// The model's material and interface lists, and the copy of their data from the material database.

// Numbers the interfaces (-1, -2, ...), gives objects of material 0 the preferred workpiece material,
// rebuilds MATERIAL_IDS and CONTACT_LIST in the order of first use with OBJECT_MATERIAL_INDEX into
// them, writes INTERFACE_LABELS, the density influence of a model lower than 20 mm and the thinner
// outer sheet. A material or interface id that finds its list full (30 / 40) is not added and its
// objects get the index 0 (none).
void BUILD_MATERIAL_LIST();
namespace kv {
// The thinner outer sheet of BUILD_MATERIAL_LIST on its own: over the workpiece points in object order
// the lowest and the highest point name the bottom and the top sheet (object 1 for both without
// workpiece points); THINNER_OUTER_SHEET and THINNER_OUTER_THICKNESS take the one of smaller height.
void find_thinner_outer_sheet();
} // namespace kv
// Copies every material of MATERIAL_IDS from MATERIAL_DB into MODEL_MATERIALS; an id the database does
// not hold gets the values of an empty database material.
void COPY_DB_MATERIALS();
