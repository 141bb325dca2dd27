// The result commands of the menus on the program's shell: the shell routines they call and their
// binding by name.
#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/view_fit.h"
#include "curves/lobe_series.h"
#include "planning/planning_report.h"
#include "platform/frame/frame.h"
#include "platform/qt/gui_thread.h"
#include "report/report_page.h"
#include "results/colour_scale.h"
#include "results/display/animation_control.h"
#include "results/display/animation_thread.h"
#include "results/display/display_shell.h"
#include "results/display/result_commands.h"
#include "results/result_files.h"
#include "workspace/mesh_driver.h"

#include <QMainWindow>

namespace kv {

namespace {

void clear_screen() {
    bool done = false;
    MENU_CLEAR_SCREEN(done);
}

// A worker's call: queued to the frame's window thread, or run at once without a frame.
void post_to_frame(std::function<void()> fn) {
    Frame* frame = Frame::instance();
    if (!frame || !frame->window()) return fn();
    post_to_gui_thread(frame->window(), std::move(fn));
}

} // namespace

void install_result_commands() {
    DisplayShellHooks& hooks = display_shell_hooks();
    hooks.set_drawing_area = SET_DRAWING_AREA;
    hooks.enable_menus = ENABLE_MENUS;
    hooks.clear_screen = clear_screen;
    hooks.post_to_gui = post_to_frame;
    hooks.calculate_residuals = CALCULATE_RESIDUALS;
    hooks.open_animation_control = [] { OPEN_ANIMATION_CONTROL(); };
    hooks.close_animation_control = CLOSE_ANIMATION_CONTROL;
    if (!result_hooks().clear_screen) result_hooks().clear_screen = clear_screen;
    for (const ResultMenuRoutine& r : result_menu_routines())
        bind_menu_routine(r.name, r.routine);
    register_user_scale_reset();
    ReportHooks& report = report_hooks();
    report.set_drawing_area = SET_DRAWING_AREA;
    report.enable_menus = ENABLE_MENUS;
    report.fit_view = FIT_VIEW;
    report.plot_lobes = redraw_lobes; // the lobe of the last lobe plot, kept or gathered again
    bind_menu_routine("MENU_SIMULATION_REPORT", MENU_SIMULATION_REPORT);
    PlanningReportHooks& planning = planning_report_hooks();
    planning.clear_screen = clear_screen;
    planning.enter_no_job_state = enter_no_job_state;
    bind_menu_routine("MENU_WSS", MENU_WSS);
}

void end_result_display() {
    stop_animation();
}

} // namespace kv
