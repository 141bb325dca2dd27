#pragma once
// The shell routines that the result display calls, set by the program's shell when it binds the result
// commands (the shell stands above the display): the drawing area, the menu enabling, the cleared screen,
// the animation control and the component dialog of the graphics view, the residual run, and the
// hand-over of a worker's calls to the GUI thread. Unset hooks do nothing (a view without the animation
// control shows its first step; a component request without the dialog keeps the component word).
#include <functional>

namespace kv {

struct DisplayShellHooks {
    void (*set_drawing_area)(int layout) = nullptr;
    void (*enable_menus)() = nullptr;
    void (*clear_screen)() = nullptr;
    // Opens the animation control and returns when it has closed.
    void (*open_animation_control)() = nullptr;
    // Closes the animation control (a damaged file ended the play); called on the GUI thread.
    void (*close_animation_control)() = nullptr;
    // The component dialog: FIELD_COMPONENT as chosen and 1 for OK, 0 for Cancel.
    int (*select_component)() = nullptr;
    void (*calculate_residuals)() = nullptr;
    // Queues a call to the GUI thread and returns at once; unset, the call runs on the caller's thread.
    void (*post_to_gui)(std::function<void()> fn) = nullptr;
};
DisplayShellHooks& display_shell_hooks();

// The hooks, each doing nothing when unset.
void shell_set_drawing_area(int layout);
void shell_enable_menus();
void shell_clear_screen();
void shell_post_to_gui(std::function<void()> fn);

// The layout of the drawing area of the result views (the full area).
inline constexpr int RESULT_DRAWING_LAYOUT = 2;

} // namespace kv
