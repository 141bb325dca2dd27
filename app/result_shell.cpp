// The result commands of the menus on the program's shell: the shell routines they call and their
// binding by name.
#include "app/data_file_commands.h"
#include "app/editor_hooks.h"
#include "app/frame_layout.h"
#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/view_fit.h"
#include "curves/curve_dialogs.h"
#include "curves/lobe_series.h"
#include "loader/datafile_loader.h"
#include "planning/planning_report.h"
#include "platform/frame/frame.h"
#include "platform/qt/gui_thread.h"
#include "report/report_page.h"
#include "report/report_scale_dialog.h"
#include "report/tool_drawing.h"
#include "results/colour_scale.h"
#include "results/result_files.h"
#include "ui/equipment/shape_editor_shell.h"
#include "ui/equipment/shape_view.h"
#include "ui/results/animation_control.h"
#include "ui/results/animation_thread.h"
#include "ui/results/display_shell.h"
#include "ui/results/result_commands.h"
#include "ui/results/scale_dialog.h"
#include "ui/results/selection_dialogs.h"
#include "ui/results/time_dialogs.h"
#include "ui/results/view_commands.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "view/result_view_hooks.h"
#include "view/zoom_control.h"
#include "words/view_state.h"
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

int select_component() {
    int done = 0;
    SELECT_COMPONENT(done);
    return done;
}

// 0 cancelled, else the kind of image chosen.
int select_image_type() {
    int done = 0;
    SELECT_IMAGE_TYPE(done);
    return done == 1 ? IMAGE_SAVE_TYPE : 0;
}

bool save_image() {
    bool done = false;
    MENU_SAVE_IMAGE(done);
    return done;
}

// The views on the frame. The display mode's redraw and the zoom control hold the view lock when they
// call the shape pictures and fits.
class ProgramViewHost final : public ViewHost {
  public:
    void fit_view(double aspect, int apply) override { FIT_VIEW(aspect, apply); }
    void enable_menus() override { ENABLE_MENUS(); }
    void set_frame_size(int mode, int width, int height) override { SET_FRAME_SIZE(mode, width, height); }
    void set_drawing_area(int layout) override { SET_DRAWING_AREA(layout); }
    void redraw_model() override { REDRAW_MODEL(); }
    void draw_electrode_shape() override { draw_shape_locked(ShapeKind::Electrode); }
    void fit_electrode_view() override { fit_shape_view_locked(ShapeKind::Electrode); }
    void draw_workpiece_shape() override { draw_shape_locked(ShapeKind::Workpiece); }
    void fit_workpiece_view() override { fit_shape_view_locked(ShapeKind::Workpiece); }
};

// The dialogs of the result views and the View menu's commands that the animation control opens.
class ProgramAnimationControlHost final : public AnimationControlHost {
  public:
    bool enter_process_time(double& time, int32_t& weld) override { return ENTER_PROCESS_TIME(time, weld); }
    bool define_isotherm() override { return DEFINE_ISOTHERM_LINE(); }
    bool ask_coordinate_nodes() override {
        ASK_COORDINATE_NODES();
        return DIALOG_ACCEPTED == 1;
    }
    void set_colour_scale() override { SET_COLOUR_SCALE(); }
    int select_image_type() override { return kv::select_image_type(); }
    bool save_image() override { return kv::save_image(); }
    void run_zoom_control() override { RUN_ZOOM_CONTROL(); }
};

// The dialogs the View commands open.
class ProgramViewCommandHost final : public ViewCommandHost {
  public:
    bool define_isotherm_line() override { return DEFINE_ISOTHERM_LINE(); }
    void set_colour_scale() override { SET_COLOUR_SCALE(); }
    void set_report_scale() override { SET_REPORT_SCALE(); }
};

// The View menu and the dialogs of the result views that the animation control opens.
void install_view_commands() {
    static ProgramViewHost view;
    view_slot().install(&view);
    static ProgramViewCommandHost commands;
    view_command_slot().install(&commands);
    static ProgramAnimationControlHost control;
    animation_control_slot().install(&control);
    set_full_symmetry_setter([](int on) { RESULT_VIEW_STATE.full_symmetry = on; });
    static constexpr std::pair<const char*, MenuCommand> kViewRoutines[] = {
        {"MENU_SAVE_IMAGE", MENU_SAVE_IMAGE},           {"MENU_ZOOM", MENU_ZOOM},
        {"MENU_MESH_NUMBERS", MENU_MESH_NUMBERS},       {"MENU_ISOTHERM_LINE", MENU_ISOTHERM_LINE},
        {"MENU_NUGGET_FILL", MENU_NUGGET_FILL},         {"MENU_NUGGET_SIZES", MENU_NUGGET_SIZES},
        {"MENU_SHOW_SPLASH", MENU_SHOW_SPLASH},         {"MENU_SET_SCALE", MENU_SET_SCALE},
        {"MENU_FULL_SYMMETRY", MENU_FULL_SYMMETRY},     {"MENU_HIDE_ELECTRODES", MENU_HIDE_ELECTRODES},
        {"MENU_HIDE_WORKPIECES", MENU_HIDE_WORKPIECES},
    };
    for (const auto& [name, routine] : kViewRoutines)
        bind_menu_routine(name, routine);
}

// The report pages on the frame; the lobe is that of the last lobe plot, kept or gathered again.
class ProgramReportHost final : public ReportHost {
  public:
    void set_drawing_area(int layout) override { SET_DRAWING_AREA(layout); }
    void enable_menus() override { ENABLE_MENUS(); }
    void fit_view(double aspect, int apply) override { FIT_VIEW(aspect, apply); }
    void draw_filled_objects(int page) override { DRAW_FILLED_OBJECTS(page); }
    void plot_lobes() override { redraw_lobes(); }
};

// The weld planning report's shell steps.
class ProgramPlanningReportHost final : public PlanningReportHost {
  public:
    void clear_screen() override { kv::clear_screen(); }
    void enter_no_job_state() override { kv::enter_no_job_state(); }
};

// The screen of a damaged result on the frame: cleared.
class ProgramResultScreenHost final : public ResultScreenHost {
  public:
    void clear_screen() override { kv::clear_screen(); }
};

// The result display on the frame.
class ProgramDisplayHost final : public DisplayHost {
  public:
    void set_drawing_area(int layout) override { SET_DRAWING_AREA(layout); }
    void enable_menus() override { ENABLE_MENUS(); }
    void clear_screen() override { kv::clear_screen(); }
    void open_animation_control() override { OPEN_ANIMATION_CONTROL(); }
    void close_animation_control() override { CLOSE_ANIMATION_CONTROL(); }
    int select_component() override { return kv::select_component(); }
    void calculate_residuals() override { CALCULATE_RESIDUALS(); }
    void post_to_gui(std::function<void()> fn) override { post_to_frame(std::move(fn)); }
};

} // namespace

void install_result_commands() {
    static ProgramDisplayHost display;
    display_slot().install(&display);
    static ProgramResultScreenHost screen;
    result_screen_slot().install(&screen);
    for (const ResultMenuRoutine& r : result_menu_routines())
        bind_menu_routine(r.name, r.routine);
    register_user_scale_reset();
    install_view_commands();
    static ProgramReportHost report;
    report_slot().install(&report);
    bind_menu_routine("MENU_SIMULATION_REPORT", MENU_SIMULATION_REPORT);
    static ProgramPlanningReportHost planning;
    planning_report_slot().install(&planning);
    bind_menu_routine("MENU_WSS", MENU_WSS);
}

void end_result_display() {
    stop_animation();
}

} // namespace kv
