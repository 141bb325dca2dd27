#include "view/result_view_hooks.h"

#include "results/result_files.h"
#include "view/result_field_view.h"
#include "view/result_panel.h"

namespace kv {

HostSlot<ViewHost>& view_slot() {
    static HeadlessViewHost headless;
    static HostSlot<ViewHost> slot(headless);
    return slot;
}

void set_result_view_hooks() {
    ResultHooks& hooks = result_hooks();
    hooks.draw_result_panel = [](double time) { DRAW_RESULT_PANEL(time); };
    hooks.draw_result_field = DRAW_RESULT_FIELD;
}

} // namespace kv
