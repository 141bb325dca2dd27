#pragma once
// What the workspace editor needs of the program around it, and of the pages of its later editors.
// The shell (app) installs the workspace's host when it starts: the frame, menu, view, drawing and
// reload routines and the procedures' set-up dialogs. install_workspace installs the pages the build
// has. Without them the headless hosts serve: a frame or drawing step is skipped, a button the user
// presses shows the not-available notice, and a page of a later editor stays unbound.
#include "platform/dialogs/dialog.h"
#include "platform/system/host_slot.h"
#include "words/status_messages.h"
#include "workspace/number_fields.h"

namespace kv {

class WorkspaceHost {
  public:
    virtual ~WorkspaceHost() = default;
    // The frame and the view.
    virtual void enable_menus() = 0;                     // ENABLE_MENUS
    virtual void set_drawing_area(int layout) = 0;       // SET_DRAWING_AREA
    virtual void fit_view(double aspect, int apply) = 0; // FIT_VIEW
    virtual void set_frame_size(int mode) = 0;           // SET_FRAME_SIZE with the preferred size
    virtual void reload_job(int& status) = 0;            // reset, load, and the no-job state on failure
    virtual void run_zoom_control() = 0;                 // RUN_ZOOM_CONTROL, modal
    virtual void save_image() = 0;                       // MENU_SAVE_IMAGE
    virtual void clear_screen() = 0;                     // MENU_CLEAR_SCREEN
    // Drawings of other parts of the view.
    virtual void draw_filled_objects(int page) = 0; // the tools (and the outline pass)
    virtual void draw_block_model(int page) = 0;    // DRAW_BLOCK_MODEL
    virtual void plot_planned_force() = 0;          // PLOT_PLANNED_FORCE
    virtual void plot_planned_current(double& a, double& b, double& c) = 0;
    // The shape of CURRENT_ELECTRODE / CURRENT_WORKPIECE of the databases (the Inserting dialog's
    // previews).
    virtual void draw_electrode_shape() = 0;
    virtual void draw_workpiece_shape() = 0;
    // The display rule of the thin-layer dialog: the current object's two corner numbers, bounded by
    // its point count, stored back and shown.
    virtual void fill_thin_layer_ends(dialogs::Dialog& dialog) = 0;
    // The set-up dialogs of the procedures on the Simulation Control page.
    virtual void open_multiple_welds() = 0;
    virtual void open_current_optimization() = 0;
    virtual void open_lobe_parameters() = 0;
};

// The workspace without the program: the frame and drawing steps are skipped (the screen is cleared
// without the frame's rest, and of the tools' drawing only the outlines of page 2 are drawn), the reload
// resets the model and loads the data file, and the buttons show the not-available notice.
class HeadlessWorkspaceHost : public WorkspaceHost {
  public:
    void enable_menus() override {}
    void set_drawing_area(int) override {}
    void fit_view(double, int) override {}
    void set_frame_size(int) override {}
    void reload_job(int& status) override;
    void run_zoom_control() override { show_not_available(); }
    void save_image() override { show_not_available(); }
    void clear_screen() override;
    void draw_filled_objects(int page) override;
    void draw_block_model(int) override {}
    void plot_planned_force() override {}
    void plot_planned_current(double&, double&, double&) override {}
    void draw_electrode_shape() override {}
    void draw_workpiece_shape() override {}
    void fill_thin_layer_ends(dialogs::Dialog&) override {}
    void open_multiple_welds() override { show_not_available(); }
    void open_current_optimization() override { show_not_available(); }
    void open_lobe_parameters() override { show_not_available(); }
};

HostSlot<WorkspaceHost>& workspace_slot();
inline WorkspaceHost& workspace_host() {
    return workspace_slot().get();
}

// The pages of the workspace's later editors: the geometry page's callback and sub-dialogs, the block
// page and the machine-settings page.
class WorkspacePageHost {
  public:
    virtual ~WorkspacePageHost() = default;
    // The geometry page's callback.
    virtual void geometry_page_cb(dialogs::Dialog& page, int id, dialogs::DialogEvent event) = 0;
    // The geometry page's sub-dialogs; each edits the model in place and the page refreshes after it.
    virtual void define_end_face() = 0;
    virtual void define_thin_layer_ends() = 0;
    virtual void define_coating_squeeze() = 0;
    virtual void open_advanced_mesh() = 0;
    // The block page (resource 127); a build without it leaves the page of a block model unbound.
    virtual bool has_block_page() const = 0;
    virtual void block_page_cb(dialogs::Dialog& page, int id, dialogs::DialogEvent event) = 0;
    virtual void fill_block_page(dialogs::Dialog& page) = 0;
    virtual void build_block_materials() = 0;
    // The machine-settings page (184 / 313, or 124 for a model kept in the older layout): its opening
    // (the controls it sets up beyond the fill), its fill and its callback; a build without it leaves
    // the page unbound.
    virtual bool has_machine_page() const = 0;
    virtual void open_machine_page(dialogs::Dialog& page) = 0;
    virtual void fill_machine_page(dialogs::Dialog& page) = 0;
    virtual void machine_page_cb(dialogs::Dialog& page, int id, dialogs::DialogEvent event) = 0;
};

// A workspace without its later editors: the geometry page's controls do nothing, its sub-dialogs show
// the not-available notice, and the block and machine pages stay unbound.
class HeadlessWorkspacePageHost : public WorkspacePageHost {
  public:
    void geometry_page_cb(dialogs::Dialog&, int, dialogs::DialogEvent) override {}
    void define_end_face() override { show_not_available(); }
    void define_thin_layer_ends() override { show_not_available(); }
    void define_coating_squeeze() override { show_not_available(); }
    void open_advanced_mesh() override { show_not_available(); }
    bool has_block_page() const override { return false; }
    void block_page_cb(dialogs::Dialog&, int, dialogs::DialogEvent) override {}
    void fill_block_page(dialogs::Dialog&) override {}
    void build_block_materials() override {}
    bool has_machine_page() const override { return false; }
    void open_machine_page(dialogs::Dialog&) override {}
    void fill_machine_page(dialogs::Dialog&) override {}
    void machine_page_cb(dialogs::Dialog&, int, dialogs::DialogEvent) override {}
};

HostSlot<WorkspacePageHost>& workspace_page_slot();
inline WorkspacePageHost& workspace_pages_host() {
    return workspace_page_slot().get();
}

} // namespace kv

// The open workspace and its geometry page; nullptr while the workspace is closed.
extern kv::dialogs::Dialog* WORKSPACE_DIALOG;
extern kv::dialogs::Dialog* GEOMETRY_PAGE_DIALOG;
