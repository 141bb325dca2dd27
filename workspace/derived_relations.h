#pragma once
// Derived relations of the contour-line model, rebuilt from the geometry by FIND_NEIGHBOURS
// (workspace/neighbours.h) and the routines it runs; not stored in the data file. Object numbers
// 1 .. OBJECT_COUNT, 0 = none. The geometry analysis that fills them is headless and without
// messages, and not re-entrant (one caller at a time, the window thread). Every object number, point
// number, material position and interface position read from the model is checked against its range
// and capacity before use; a link that points outside 1 .. OBJECT_COUNT is no link.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>
#include <string>

// (object): y extent and x extent of the object's outline points, mm; -2e10 for an object without
// points. Written by LIST_SHEET_STACK.
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_HEIGHT;
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_WIDTH;
// The sheets (objects of kind 2) whose first outline point is highest and lowest; object numbers,
// 1 when the model has no sheet.
extern int32_t TOP_SHEET;
extern int32_t BOTTOM_SHEET;
// (side 1 .. 2, object): the two workpieces on the sides of an interface object, the upper first once
// the interface is ordered; 0 for every other object and for an interface whose sheets were not found.
extern kv::Array2<int32_t, 2, kv::OBJECT_CAPACITY> INTERFACE_SHEETS;
// (0) the number of ordered interfaces (between two sheets), then their objects from the top down.
extern kv::Array1<int32_t, kv::OBJECT_CAPACITY + 1, 0> INTERFACE_ORDER;
// (k): the name of the k-th ordered interface, letters k and k + 1 ("AB", "BC", ...); empty beyond.
extern kv::Array1<std::string, kv::OBJECT_CAPACITY> INTERFACE_LETTERS;
// (0) the number of ordered sheets, then the sheet objects from the top down.
extern kv::Array1<int32_t, kv::OBJECT_CAPACITY + 1, 0> SHEET_ORDER;
// (k): the letter of the k-th ordered sheet ("A", "B", ...; the 27th is "A" again); empty beyond.
extern kv::Array1<std::string, kv::OBJECT_CAPACITY> SHEET_LETTERS;
// (n): interface id n of CONTACT_LIST as an integer right-aligned in 8 columns ("      -1").
// Written by BUILD_MATERIAL_LIST for n = 1 .. the interface count.
extern kv::Array1<std::string, kv::INTERFACE_ID_CAPACITY> INTERFACE_LABELS;
// The thinner of the two outer sheets (object number) and its height, mm; BUILD_MATERIAL_LIST.
extern int32_t THINNER_OUTER_SHEET;
extern double THINNER_OUTER_THICKNESS;
// Object classes, (object), rebuilt by CLASSIFY_OBJECTS (all 100 entries cleared first):
// ELECTRODE_PART_FLAG 0 part of the workpiece stack, +1 electrode part at or above the middle height
// of the workpieces, -1 below it (the mesh driver later moves it by one per side); it is the electrode
// side that the automatic density points test (non-zero: assigned to an electrode).
// ELECTRODE_CONTACT_FLAG 1 for an interface with a side that leads to an electrode and for an object
// of kind 0 or below reaching above or below the workpieces; WORKPIECE_PART_FLAG 1 for an object of
// flag 0 and contact flag other than 1.
extern kv::Array1<int32_t, kv::OBJECT_CAPACITY> ELECTRODE_PART_FLAG;
extern kv::Array1<int32_t, kv::OBJECT_CAPACITY> ELECTRODE_CONTACT_FLAG;
extern kv::Array1<int32_t, kv::OBJECT_CAPACITY> WORKPIECE_PART_FLAG;

namespace kv {

// Puts every derived area above into its start state (zeros, empty texts, TOP_SHEET and BOTTOM_SHEET
// 1). Suitable as a reset hook of RESET_MODEL.
void clear_object_relations();

} // namespace kv
