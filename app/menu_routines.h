#pragma once
// The command routines of the menu entries, by name. Every entry of the menu bar names its routine
// ("MENU_OPEN_DATA_FILE"); the subsystem that builds a command binds its routine to that name, and an
// entry whose routine is not bound yet shows the notice "not available in this build".
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// A menu command: it sets `done` to true when it completes.
using MenuCommand = void (*)(bool& done);

// Binds (or, with nullptr, unbinds) the routine of a name; false for an empty name.
bool bind_menu_routine(std::string_view name, MenuCommand routine);
MenuCommand menu_routine(std::string_view name); // nullptr when not bound

// Runs the routine bound to the name with the entry's check state; without one it shows the
// not-available notice (SHOW_STATUS with STATUS_NOT_AVAILABLE) and leaves `done` as it was.
void run_menu_routine(std::string_view name, bool& done);

} // namespace kv
