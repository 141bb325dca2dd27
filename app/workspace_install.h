#pragma once
// The workspace editor in the shell.
#include "ui/workspace/workspace_shell.h"

namespace kv {

// The workspace on the shell: its frame, menu, view, drawing and reload routines, the zoom control, the
// image saving and the procedures' set-up dialogs.
class ProgramWorkspaceHost : public WorkspaceHost {
  public:
    void enable_menus() override;
    void set_drawing_area(int layout) override;
    void fit_view(double aspect, int apply) override;
    void set_frame_size(int mode) override;
    void reload_job(int& status) override;
    void run_zoom_control() override;
    void save_image() override;
    void clear_screen() override;
    void draw_filled_objects(int page) override;
    void draw_block_model(int page) override;
    void plot_planned_force() override;
    void plot_planned_current(double& a, double& b, double& c) override;
    void draw_electrode_shape() override;
    void draw_workpiece_shape() override;
    void fill_thin_layer_ends(dialogs::Dialog& dialog) override;
    void open_multiple_welds() override;
    void open_current_optimization() override;
    void open_lobe_parameters() override;
};

// Installs ProgramWorkspaceHost as the workspace's host and makes the workspace the editor that Edit
// Data File opens.
void install_workspace_editor();

} // namespace kv
