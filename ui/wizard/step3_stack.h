#pragma once
// The sheet stack of wizard step 3: the objects of the sheet table from the bottom up (interfaces,
// coatings on their sides, sheets, adhesive layers), without electrodes, which step 4 places.
namespace kv::wizard {

// A stack is cut after the sheet whose interface passes this object number.
inline constexpr int STACK_OBJECT_LIMIT = 92;

// The density (kg/m³) of the coating material of sheet s. A material in the database without a
// usable density gets 1000 there; one missing from the database is taken as 1000.
double coating_density(int s);

// Builds the stack of the sheet table into OBJECT_MODEL, with INTERFACE_THICKNESS, OBJECT_GAP_BELOW,
// the interface count and the selection (the layers of CURRENT_SHEET, its body the current object).
// True when it cut SHEET_COUNT to the sheets that fit.
bool build_wizard_stack();

} // namespace kv::wizard
