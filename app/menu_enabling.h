#pragma once
// Bringing the menu bar in line with the state of the program: every entry enabled or greyed by the
// files of the current job and the model and view words, the View check marks, the busy greying of
// the titles, and the removal of the last three Database entries.
#include "platform/frame/menu_bar.h"
#include "results/planning_chart.h" // read_planning_progress

#include <string>

namespace kv {

// The rules of ENABLE_MENUS applied to a bar built by build_menu_rows().
void enable_menus(MenuBar& bar);

} // namespace kv

// The rules applied to the frame's menu bar; nothing happens without a frame.
void ENABLE_MENUS();
