#pragma once
// The eight curve commands of the Results menu. Each tests the result files its curve needs beside the
// data file (the first missing one is named in a box), asks for the node pair of a nodal curve, sets
// DISPLAY_MODE (61 to 63 process curves, 91 to 95 nodal curves), prepares the graphics window and opens
// the parameter-curve dialog; `done` becomes true once the curve display was opened.

namespace kv {

// Binds the commands to their menu entries and registers the model reset of the curve words.
bool bind_curve_commands();

} // namespace kv

void MENU_PROCESS_CURVES(bool& done);
void MENU_PEAK_TEMP_CURVES(bool& done);
void MENU_CONTACT_RESISTANCE(bool& done);
void MENU_NODAL_TEMP_CURVES(bool& done);
void MENU_NODAL_DISPL_CURVE(bool& done);
void MENU_NODAL_VOLTAGE_CURVE(bool& done);
void MENU_NODAL_CURRENT_CURVES(bool& done);
void MENU_NODAL_RESIST_CURVE(bool& done);
