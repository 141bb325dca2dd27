#pragma once
// The eight curve commands of the Results menu. Each tests the result files its curve needs beside the
// data file (the first missing one is named in a box), asks for the node pair of a nodal curve, sets
// DISPLAY_MODE (61 to 63 process curves, 91 to 95 nodal curves), prepares the graphics window and opens
// the parameter-curve dialog; `done` becomes true once the curve display was opened.
#include "platform/system/host_slot.h"

#include <span>

namespace kv {

// What the curve commands and dialogs leave to the program's shell: the full drawing area with its
// "Please wait..." notice, the menu enabling, and the cleared screen of a curve display that could not
// open.
class CurveShellHost {
  public:
    virtual ~CurveShellHost() = default;
    virtual void set_drawing_area(int layout) = 0; // SET_DRAWING_AREA
    virtual void enable_menus() = 0;               // ENABLE_MENUS
    virtual void clear_screen() = 0;               // MENU_CLEAR_SCREEN
};

// The curves without the shell: the frame is left alone. Tests derive from it for the calls they watch.
class HeadlessCurveShellHost : public CurveShellHost {
  public:
    void set_drawing_area(int) override {}
    void enable_menus() override {}
    void clear_screen() override {}
};

HostSlot<CurveShellHost>& curve_shell_slot();
inline CurveShellHost& curve_shell_host() {
    return curve_shell_slot().get();
}
// The layout of the drawing area that the curves are drawn in (the full area).
inline constexpr int CURVE_DRAWING_LAYOUT = 2;

// The commands by the routine names of their menu entries.
struct CurveMenuCommand {
    const char* name;
    void (*routine)(bool& done);
};
std::span<const CurveMenuCommand> curve_menu_commands();

} // namespace kv

void MENU_PROCESS_CURVES(bool& done);
void MENU_PEAK_TEMP_CURVES(bool& done);
void MENU_CONTACT_RESISTANCE(bool& done);
void MENU_NODAL_TEMP_CURVES(bool& done);
void MENU_NODAL_DISPL_CURVE(bool& done);
void MENU_NODAL_VOLTAGE_CURVE(bool& done);
void MENU_NODAL_CURRENT_CURVES(bool& done);
void MENU_NODAL_RESIST_CURVE(bool& done);
