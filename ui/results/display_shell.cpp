#include "ui/results/display_shell.h"

namespace kv {

HostSlot<DisplayHost>& display_slot() {
    static HeadlessDisplayHost headless;
    static HostSlot<DisplayHost> slot(headless);
    return slot;
}

void shell_set_drawing_area(int layout) {
    display_host().set_drawing_area(layout);
}

void shell_enable_menus() {
    display_host().enable_menus();
}

void shell_clear_screen() {
    display_host().clear_screen();
}

void shell_post_to_gui(std::function<void()> fn) {
    display_host().post_to_gui(std::move(fn));
}

} // namespace kv
