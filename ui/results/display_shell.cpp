#include "ui/results/display_shell.h"

namespace kv {

DisplayShellHooks& display_shell_hooks() {
    static DisplayShellHooks hooks;
    return hooks;
}

void shell_set_drawing_area(int layout) {
    if (display_shell_hooks().set_drawing_area) display_shell_hooks().set_drawing_area(layout);
}

void shell_enable_menus() {
    if (display_shell_hooks().enable_menus) display_shell_hooks().enable_menus();
}

void shell_clear_screen() {
    if (display_shell_hooks().clear_screen) display_shell_hooks().clear_screen();
}

void shell_post_to_gui(std::function<void()> fn) {
    if (display_shell_hooks().post_to_gui)
        display_shell_hooks().post_to_gui(std::move(fn));
    else
        fn();
}

} // namespace kv
