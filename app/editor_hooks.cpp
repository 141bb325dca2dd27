#include "app/editor_hooks.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/view_fit.h"
#include "ui/equipment/shape_editor_shell.h"
#include "ui/materials/stress_strain_dialog.h"
#include "ui/workspace/inserting.h"
#include "words/shell_state.h"
#include "workspace/geometry_edit_state.h"

#include <algorithm>

void OPEN_STRESS_STRAIN() {
    kv::OPEN_STRESS_STRAIN();
}

namespace kv {

namespace {

// The Inserting dialog asked for an editor's object: its request as the editor takes it. In an
// editor's display mode the dialog greys the database entries; any kind the editor does not make
// counts as cancelled, and so does a dialog whose template is missing.
void ask_shape_insert(ShapeInsertRequest& request) {
    ask_insert_request();
    const GeometryEditState& s = GEOMETRY_EDIT_STATE;
    switch (s.INSERT_KIND) {
    case INSERT_SHEET:
    case INSERT_NEW:
    case INSERT_LAYER:
    case INSERT_DUPLICATE:
    case INSERT_TEXT_FILE:
        request.kind = s.INSERT_KIND;
        break;
    default:
        request.kind = 0;
        break;
    }
    request.position = s.INSERT_POSITION;
    request.sheet_width = s.INSERT_SHEET_SIZE.w;
    request.sheet_height = s.INSERT_SHEET_SIZE.h;
    request.layer_width = s.INSERT_LAYER_SIZE.w;
    request.layer_height = s.INSERT_LAYER_SIZE.h;
    request.at_x = s.INSERT_AT.x;
    request.at_y = s.INSERT_AT.y;
    request.outline_count = std::clamp<int>(IMPORTED_POINT_COUNT, 0, SHAPE_POINT_CAPACITY);
    for (int j = 1; j <= SHAPE_POINT_CAPACITY; ++j)
        request.outline(j) = j <= OUTLINE_POINT_CAPACITY ? IMPORTED_OUTLINE(j) : OutlinePoint{};
}

} // namespace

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
    shell.insert_object = ask_shape_insert;
    // Zoom and Image are the workspace's, installed with the view commands.
}

} // namespace kv
