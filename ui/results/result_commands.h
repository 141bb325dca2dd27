#pragma once
// The result commands of the Results, Animations, Metallurgy and Residuals menus: each checks the two
// files of its field, sets DISPLAY_MODE, loads the final results and checks the cooling where its row
// asks, resets the zoom, asks for the component, and lets DISPLAY_RESULTS show the field. `done`
// becomes true when the command ran to the end. The program's shell binds them by their names.
#include <span>

namespace kv {

// One command of the table.
struct ResultCommand {
    const char* name;     // the routine name of its menu entry
    int mode;             // DISPLAY_MODE
    const char* field;    // field file extension
    const char* geometry; // geometry file extension
    bool zoom_reset;      // ZOOM_SLIDERS := 2000, 200, 200
    bool final_results;   // LOAD_FINAL_RESULTS without drawing first
    bool cooling_check;   // CHECK_FINAL_COOLING after it
    enum Component { NoComponent, AboveV2_95, Always } component;
    bool status_only_with_messages; // DISPLAY_STATUS := 1 afterwards only while messages are enabled
};
std::span<const ResultCommand> result_commands();
// Runs a row of the table.
void run_result_command(const ResultCommand& c, bool& done);

// The menu routines by name, for the shell to bind (the run of the residual solver among them).
struct ResultMenuRoutine {
    const char* name;
    void (*routine)(bool& done);
};
std::span<const ResultMenuRoutine> result_menu_routines();

} // namespace kv

// Checks the final state of the results list for a metallurgy or residual view: 0, or -510 (the weld
// ended after the last saved time, or a non-interface element above 500 °C in the views other than
// the cooling rate and time), -570 (cooling rate: a node above 700 °C), -585 (cooling time: a node
// above 500 °C). A list that cannot be read: the "Error Reading Results" box and -1 (the command ends).
void CHECK_FINAL_COOLING(int& status);

void MENU_RUN_RESIDUALS(bool& done);
