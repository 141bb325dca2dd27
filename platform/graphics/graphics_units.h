#pragma once
// The graphics units of the program by number, and the active one, which the drawing calls of
// drawing.h draw into. A window makes its unit active when it is created; a mouse callback makes its
// unit active again before it draws.
#include "platform/graphics/graphics_unit.h"

#include <memory>

namespace kv {

// Opens a unit of that number with an image of width x height pixels, or returns the open one (its
// size unchanged). The first unit opened while none is active becomes the active one. nullptr for a
// unit number below 1.
std::shared_ptr<GraphicsUnit> open_graphics_unit(int unit, int width, int height);

// Closes the unit: its mouse waits end and it leaves the table (holders keep their copy alive). When
// it was active, no unit is active.
void close_graphics_unit(int unit);

std::shared_ptr<GraphicsUnit> graphics_unit(int unit); // nullptr when not open

// The number of the active unit, 0 when none is.
int active_graphics_unit();
// False (and the active unit stays) when the unit is not open.
bool set_active_graphics_unit(int unit);
std::shared_ptr<GraphicsUnit> active_graphics();

// Mouse calls by unit number (see mouse.h); kMouseNoUnit when the unit is not open.
int register_mouse_event(int unit, int mask, MouseCallback callback);
int unregister_mouse_event(int unit, int mask);
// Waits on the active unit.
int wait_mouse_event(int mask, int& key_state, int& x, int& y, int timeout_ms = -1);
// Ends the mouse waits of every open unit.
void cancel_all_mouse_waits();

} // namespace kv
