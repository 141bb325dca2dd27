// The workspace editor in the shell: the frame, menu, view and reload routines it calls, and its
// entry under Edit Data File.
#include "app/workspace_install.h"
#include "app/data_file_commands.h"
#include "app/editor_hooks.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/name_dialogs.h"
#include "app/view_fit.h"
#include "planning/procedure_dialogs.h"
#include "planning/weld_task_dialog.h"
#include "platform/frame/frame.h"
#include "platform/qt/gui_thread.h"
#include "report/block_model.h"
#include "report/planned_profiles.h"
#include "report/tool_drawing.h"
#include "ui/results/view_commands.h"
#include "ui/wizard/wizard_dialogs.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "view/zoom_control.h"
#include "words/shell_state.h"

#include <QMainWindow>

namespace kv {

void ProgramWorkspaceHost::enable_menus() {
    ENABLE_MENUS();
}
void ProgramWorkspaceHost::set_drawing_area(int layout) {
    SET_DRAWING_AREA(layout);
}
void ProgramWorkspaceHost::fit_view(double aspect, int apply) {
    FIT_VIEW(aspect, apply);
}
void ProgramWorkspaceHost::set_frame_size(int mode) {
    SET_FRAME_SIZE(mode, FRAME_SIZE.width, FRAME_SIZE.height);
}
void ProgramWorkspaceHost::reload_job(int& status) {
    kv::reload_job(status);
}
void ProgramWorkspaceHost::run_zoom_control() {
    RUN_ZOOM_CONTROL();
}
void ProgramWorkspaceHost::save_image() {
    bool done = false;
    MENU_SAVE_IMAGE(done);
}
void ProgramWorkspaceHost::clear_screen() {
    bool done = false;
    MENU_CLEAR_SCREEN(done);
}
void ProgramWorkspaceHost::draw_filled_objects(int page) {
    DRAW_FILLED_OBJECTS(page);
}
void ProgramWorkspaceHost::draw_block_model(int page) {
    DRAW_BLOCK_MODEL(page);
}
void ProgramWorkspaceHost::plot_planned_force() {
    PLOT_PLANNED_FORCE();
}
void ProgramWorkspaceHost::plot_planned_current(double& a, double& b, double& c) {
    PLOT_PLANNED_CURRENT(a, b, c);
}
void ProgramWorkspaceHost::draw_electrode_shape() {
    DRAW_ELECTRODE_SHAPE();
}
void ProgramWorkspaceHost::draw_workpiece_shape() {
    DRAW_WORKPIECE_SHAPE();
}
void ProgramWorkspaceHost::fill_thin_layer_ends(dialogs::Dialog& dialog) {
    FILL_THIN_LAYER_ENDS(dialog);
}
// The set-up dialogs of the automated procedures on the Simulation Control page.
void ProgramWorkspaceHost::open_multiple_welds() {
    OPEN_MULTIPLE_WELDS();
}
void ProgramWorkspaceHost::open_current_optimization() {
    OPEN_CURRENT_OPTIMIZATION();
}
void ProgramWorkspaceHost::open_lobe_parameters() {
    OPEN_LOBE_PARAMETERS();
}

namespace {

// The tools' drawing on the shell: the outlines of a contour-line model over the tools, and the frame
// placed. The tool drawing also runs in the zoom pick worker: the frame is placed on the GUI thread,
// without waiting for it.
class ProgramToolDrawingHost final : public ToolDrawingHost {
  public:
    void draw_object_outlines(int mode) override { DRAW_OBJECT_OUTLINES(mode); }
    void post_set_frame_size() override {
        auto place = [] { SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height); };
        Frame* frame = Frame::instance();
        if (!frame || !frame->window()) return place();
        post_to_gui_thread(frame->window(), place);
    }
};

} // namespace

void install_workspace_editor() {
    static ProgramWorkspaceHost host;
    workspace_slot().install(&host);
    static ProgramToolDrawingHost tools;
    tool_drawing_slot().install(&tools);
    install_workspace();
}

} // namespace kv
