#pragma once
// The shell routines that the result display calls, from the host the program's shell installs when it
// binds the result commands (the shell stands above the display): the drawing area, the menu enabling,
// the cleared screen, the animation control and the component dialog of the graphics view, the residual
// run, and the hand-over of a worker's calls to the GUI thread. Without the program the headless host
// serves: a view without the animation control shows its first step, a component request without the
// dialog keeps the component word, and a worker's calls run on its own thread.
#include "platform/system/host_slot.h"

#include <functional>

namespace kv {

class DisplayHost {
  public:
    virtual ~DisplayHost() = default;
    virtual void set_drawing_area(int layout) = 0;
    virtual void enable_menus() = 0;
    virtual void clear_screen() = 0;
    // Opens the animation control and returns when it has closed.
    virtual void open_animation_control() = 0;
    // Closes the animation control (a damaged file ended the play); called on the GUI thread.
    virtual void close_animation_control() = 0;
    // The component dialog: FIELD_COMPONENT as chosen and 1 for OK, 0 for Cancel.
    virtual int select_component() = 0;
    virtual void calculate_residuals() = 0;
    // Queues a call to the GUI thread and returns at once.
    virtual void post_to_gui(std::function<void()> fn) = 0;
};

// The display without the program's shell. Tests derive from it for the calls they watch.
class HeadlessDisplayHost : public DisplayHost {
  public:
    void set_drawing_area(int) override {}
    void enable_menus() override {}
    void clear_screen() override {}
    void open_animation_control() override {}
    void close_animation_control() override {}
    int select_component() override { return 1; }
    void calculate_residuals() override {}
    void post_to_gui(std::function<void()> fn) override { fn(); }
};

HostSlot<DisplayHost>& display_slot();
inline DisplayHost& display_host() {
    return display_slot().get();
}

// The host's drawing area, menu enabling, cleared screen and hand-over to the GUI thread.
void shell_set_drawing_area(int layout);
void shell_enable_menus();
void shell_clear_screen();
void shell_post_to_gui(std::function<void()> fn);

// The layout of the drawing area of the result views (the full area).
inline constexpr int RESULT_DRAWING_LAYOUT = 2;

} // namespace kv
