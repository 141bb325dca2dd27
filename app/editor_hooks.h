#pragma once
// The editors and drawings that the shell's commands open but that belong to the material and
// equipment dialogs, and the routines of the shell that those editors call back.
#include "ui/equipment/shape_editor.h"
#include "ui/equipment/shape_editor_shell.h"
#include "ui/equipment/shape_view.h"

// The stress-strain curve calculation of the material database (materials/tools).
void OPEN_STRESS_STRAIN();

namespace kv {

// The electrode and workpiece editors on the shell: its frame, menu and view routines, the zoom control,
// the image saving and the Inserting dialog.
class ProgramShapeEditorHost : public ShapeEditorHost {
  public:
    void enable_menus() override;
    void set_drawing_area(int layout) override;
    void fit_view(double aspect, int keep) override;
    void set_frame_size() override;
    void clear_screen() override;
    void run_zoom_control() override;
    void save_image() override;
    void insert_object(ShapeInsertRequest& request) override;
};

// Installs the editors' host, ProgramShapeEditorHost.
void install_shape_editors();

} // namespace kv
