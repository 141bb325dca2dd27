// The workspace editor in the shell: the frame, menu, view and reload routines it calls, and its
// entry under Edit Data File.
#include "app/data_file_commands.h"
#include "app/editor_hooks.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/name_dialogs.h"
#include "app/view_fit.h"
#include "app/workspace_install.h"
#include "model/program_words/shell_state.h"
#include "planning/procedure_dialogs.h"
#include "planning/weld_task_dialog.h"
#include "platform/frame/frame.h"
#include "platform/qt/gui_thread.h"
#include "report/block_model.h"
#include "report/planned_profiles.h"
#include "report/tool_drawing.h"
#include "wizard/dialogs/wizard_dialogs.h"
#include "workspace/dialogs/object_drawing.h"
#include "workspace/dialogs/workspace_dialog.h"
#include "workspace/dialogs/workspace_shell.h"

#include <QMainWindow>

namespace kv {

void install_workspace_editor() {
    WorkspaceShell& shell = workspace_shell();
    shell.enable_menus = ENABLE_MENUS;
    shell.set_drawing_area = SET_DRAWING_AREA;
    shell.fit_view = FIT_VIEW;
    shell.set_frame_size = [](int mode) { SET_FRAME_SIZE(mode, FRAME_SIZE.width, FRAME_SIZE.height); };
    shell.reload_job = reload_job;
    shell.clear_screen = [] {
        bool done = false;
        MENU_CLEAR_SCREEN(done);
    };
    shell.draw_filled_objects = [](int page) { DRAW_FILLED_OBJECTS(page); };
    shell.draw_electrode_shape = DRAW_ELECTRODE_SHAPE;
    shell.draw_workpiece_shape = DRAW_WORKPIECE_SHAPE;
    shell.fill_thin_layer_ends = FILL_THIN_LAYER_ENDS;
    shell.draw_block_model = [](int page) { DRAW_BLOCK_MODEL(page); };
    shell.plot_planned_force = PLOT_PLANNED_FORCE;
    shell.plot_planned_current = PLOT_PLANNED_CURRENT;
    ToolDrawingHooks& tools = tool_drawing_hooks();
    tools.draw_object_outlines = [](int page) { DRAW_OBJECT_OUTLINES(page); };
    // The tool drawing also runs in the zoom pick worker: the frame is placed on the GUI thread,
    // without waiting for it.
    tools.post_set_frame_size = [] {
        auto place = [] { SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height); };
        Frame* frame = Frame::instance();
        if (!frame || !frame->window()) return place();
        post_to_gui_thread(frame->window(), place);
    };
    // The set-up dialogs of the automated procedures on the Simulation Control page.
    shell.open_current_optimization = OPEN_CURRENT_OPTIMIZATION;
    shell.open_lobe_parameters = OPEN_LOBE_PARAMETERS;
    install_workspace();
    // The option dialogs that the Simulation Control page and the weld task description open.
    shell.open_multiple_welds = OPEN_MULTIPLE_WELDS;
    weld_task_dialog_hooks().open_adhesive = OPEN_ADHESIVE;
}

} // namespace kv
