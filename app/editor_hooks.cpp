#include "app/editor_hooks.h"

#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/view_fit.h"
#include "ui/equipment/shape_editor_shell.h"
#include "ui/materials/stress_strain_dialog.h"
#include "ui/results/view_commands.h"
#include "ui/workspace/inserting.h"
#include "view/zoom_control.h"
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

void ProgramShapeEditorHost::enable_menus() {
    ENABLE_MENUS();
}

void ProgramShapeEditorHost::set_drawing_area(int layout) {
    SET_DRAWING_AREA(layout);
}

void ProgramShapeEditorHost::fit_view(double aspect, int keep) {
    FIT_VIEW(aspect, keep);
}

void ProgramShapeEditorHost::set_frame_size() {
    SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height);
}

void ProgramShapeEditorHost::clear_screen() {
    bool done = false;
    MENU_CLEAR_SCREEN(done);
}

// Zoom and Image as the workspace has them.
void ProgramShapeEditorHost::run_zoom_control() {
    RUN_ZOOM_CONTROL();
}

void ProgramShapeEditorHost::save_image() {
    bool done = false;
    MENU_SAVE_IMAGE(done);
}

void ProgramShapeEditorHost::insert_object(ShapeInsertRequest& request) {
    ask_shape_insert(request);
}

void install_shape_editors() {
    static ProgramShapeEditorHost host;
    shape_editor_slot().install(&host);
}

} // namespace kv
