#pragma once
// The editors and drawings that the shell's commands open but that belong to the material and
// equipment dialogs, and the routines of the shell that those editors call back.
#include "ui/equipment/shape_editor.h"
#include "ui/equipment/shape_view.h"

// The stress-strain curve calculation of the material database (materials/tools).
void OPEN_STRESS_STRAIN();

namespace kv {

// Gives the electrode and workpiece editors the frame, menu and view routines of the shell.
void install_shape_editors();

} // namespace kv
