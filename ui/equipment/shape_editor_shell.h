#pragma once
// What the electrode and workpiece editors need of the program around them. The shell (app) sets the
// frame, menu and view routines when it starts; an entry left empty is a step this build skips, or, for
// a button the user presses (Insert, Zoom, Image), the "not available in this build" notice.
#include "equipment/shape_edit.h"

namespace kv {

struct ShapeEditorShell {
    void (*enable_menus)() = nullptr;                    // ENABLE_MENUS
    void (*set_drawing_area)(int layout) = nullptr;      // SET_DRAWING_AREA
    void (*fit_view)(double aspect, int keep) = nullptr; // FIT_VIEW
    void (*set_frame_size)() = nullptr;                  // SET_FRAME_SIZE with the preferred size
    void (*clear_screen)() = nullptr;                    // MENU_CLEAR_SCREEN
    void (*run_zoom_control)() = nullptr;                // RUN_ZOOM_CONTROL, modal
    void (*save_image)() = nullptr;                      // MENU_SAVE_IMAGE
    // The Inserting dialog: fills the request (kind or position 0 when cancelled).
    void (*insert_object)(ShapeInsertRequest& request) = nullptr;
};

ShapeEditorShell& shape_editor_shell();

} // namespace kv
