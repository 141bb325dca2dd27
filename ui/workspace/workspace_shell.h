#pragma once
// What the workspace editor needs of the program around it, and the places the later pages fill.
// The shell (app) sets the frame, menu, view and reload routines when it starts; each page of a
// later editor sets its own entries. An entry left empty is a step this build skips, or, for a
// button the user presses, the not-available notice.
#include "platform/dialogs/dialog.h"
#include "workspace/number_fields.h"

namespace kv {

struct WorkspaceShell {
    // The frame and the view.
    void (*enable_menus)() = nullptr;                     // ENABLE_MENUS
    void (*set_drawing_area)(int layout) = nullptr;       // SET_DRAWING_AREA
    void (*fit_view)(double aspect, int apply) = nullptr; // FIT_VIEW
    void (*set_frame_size)(int mode) = nullptr;           // SET_FRAME_SIZE with the preferred size
    void (*reload_job)(int& status) = nullptr;            // reset, load, and the no-job state on failure
    void (*run_zoom_control)() = nullptr;                 // RUN_ZOOM_CONTROL, modal
    void (*save_image)() = nullptr;                       // MENU_SAVE_IMAGE
    void (*clear_screen)() = nullptr;                     // MENU_CLEAR_SCREEN
    // Drawings of other parts of the view.
    void (*draw_filled_objects)(int page) = nullptr; // the tools (and the outline pass)
    void (*draw_block_model)(int page) = nullptr;    // DRAW_BLOCK_MODEL
    void (*plot_planned_force)() = nullptr;          // PLOT_PLANNED_FORCE
    void (*plot_planned_current)(double& a, double& b, double& c) = nullptr;
    // The shape of CURRENT_ELECTRODE / CURRENT_WORKPIECE of the databases (the Inserting dialog's previews).
    void (*draw_electrode_shape)() = nullptr;
    void (*draw_workpiece_shape)() = nullptr;
    // The geometry page's callback.
    void (*geometry_page_cb)(dialogs::Dialog& page, int id, dialogs::DialogEvent event) = nullptr;
    // The geometry page's sub-dialogs; each edits the model in place and the page refreshes after it.
    void (*define_end_face)() = nullptr;
    // The display rule of the thin-layer dialog: the current object's two corner numbers, bounded by
    // its point count, stored back and shown.
    void (*fill_thin_layer_ends)(dialogs::Dialog& dialog) = nullptr;
    void (*define_thin_layer_ends)() = nullptr;
    void (*define_coating_squeeze)() = nullptr;
    void (*open_advanced_mesh)() = nullptr;
    // The block page (resource 127).
    void (*block_page_cb)(dialogs::Dialog& page, int id, dialogs::DialogEvent event) = nullptr;
    void (*fill_block_page)(dialogs::Dialog& page) = nullptr;
    void (*build_block_materials)() = nullptr;
    // The machine-settings page (184 / 313, or 124 for a model kept in the older layout): its opening
    // (the controls it sets up beyond the fill), its fill and its callback.
    void (*open_machine_page)(dialogs::Dialog& page) = nullptr;
    void (*fill_machine_page)(dialogs::Dialog& page) = nullptr;
    void (*machine_page_cb)(dialogs::Dialog& page, int id, dialogs::DialogEvent event) = nullptr;
    // The set-up dialogs of the procedures on the Simulation Control page.
    void (*open_multiple_welds)() = nullptr;
    void (*open_current_optimization)() = nullptr;
    void (*open_lobe_parameters)() = nullptr;
};

WorkspaceShell& workspace_shell();

} // namespace kv

// The open workspace and its geometry page; nullptr while the workspace is closed.
extern kv::dialogs::Dialog* WORKSPACE_DIALOG;
extern kv::dialogs::Dialog* GEOMETRY_PAGE_DIALOG;
