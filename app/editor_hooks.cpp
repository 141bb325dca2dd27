#include "app/editor_hooks.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/view_fit.h"
#include "equipment/editors/shape_editor_shell.h"
#include "materials/tools/stress_strain_dialog.h"
#include "model/program_words/shell_state.h"

void OPEN_STRESS_STRAIN() {
    kv::OPEN_STRESS_STRAIN();
}

namespace kv {

void install_shape_editors() {
    ShapeEditorShell& shell = shape_editor_shell();
    shell.enable_menus = ENABLE_MENUS;
    shell.set_drawing_area = SET_DRAWING_AREA;
    shell.fit_view = FIT_VIEW;
    shell.set_frame_size = [] { SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height); };
    shell.clear_screen = [] {
        bool done = false;
        MENU_CLEAR_SCREEN(done);
    };
    // Insert, Zoom and Image are left to the Inserting dialog, the zoom control and the image saving:
    // until they are installed the editors show that this build does not have them.
}

} // namespace kv
