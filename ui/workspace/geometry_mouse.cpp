#include "ui/workspace/geometry_mouse.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/graphics/mouse.h"
#include "platform/qt/gui_thread.h"
#include "ui/workspace/geometry_page.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "view/view_words.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/object_relations.h"
#include "workspace/outline_cleaning.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

using dialogs::Dialog;

constexpr int kDensityDecimals = 3;

// The unit the edit's callback is registered on (GUI thread only).
int registered_unit = 0;
ThreadId worker = 0;

void redraw(bool drag) {
    draw_object_model(redraw_page_argument(), drag);
}

void clear_target() {
    MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
    MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
}

// The world position of a click, kept on the model's side of the symmetry lines, rounded and caught
// by the first outline point near it.
OutlinePoint density_position(int x, int y) {
    OutlinePoint w = pixel_to_world(x, y);
    ROUND_DECIMALS(w.x, kDensityDecimals);
    ROUND_DECIMALS(w.y, kDensityDecimals);
    int k = 0, j = 0;
    if (catch_point(w, 0, k, j)) return {outline_point(k, j).x, outline_point(k, j).y, 0.0};
    return w;
}

void add_density_point(int x, int y) {
    auto& om = OBJECT_MODEL;
    if (om.DENSITY_POINT_COUNT >= DENSITY_POINT_CAPACITY) {
        message_box(ADDING_DCP_CAPTION, DCP_FULL_AT_CLICK, BoxButtons::Ok, BoxIcon::Warning);
        return;
    }
    const OutlinePoint p = density_position(x, y);
    const int n = std::max(om.DENSITY_POINT_COUNT, 0) + 1;
    om.DENSITY_POINT_COUNT = n;
    om.DENSITY_POINTS(n, 1) = p.x;
    om.DENSITY_POINTS(n, 2) = p.y;
    om.DENSITY_POINTS(n, 3) = NEW_DENSITY_VALUE;
    GEOMETRY_EDIT_STATE.editing = 1;
    SELECTED_DENSITY_POINT = n;
    POINTS_VIEW = 1;
    DISPLAY_MODE = 0;
    redraw(false);
}

// The end of an edit, on the GUI thread once the right button was pressed (or the wait was ended).
void finish_edit(bool adding) {
    if (registered_unit != 0) unregister_mouse_event(registered_unit, GEOMETRY_MOUSE_MASK);
    registered_unit = 0;
    worker = 0;
    MOUSE_EDIT.MOUSE_REGISTRATION = 0;
    DISPLAY_MODE = 0;
    SELECTED_POINT = 0;
    SELECTED_DENSITY_POINT = 0;
    MOUSE_EDIT.mode = EDIT_NONE;
    GEOMETRY_EDIT_STATE.editing = 0;
    ZOOM_RECT(ZOOM_PICK_STATE) = PICK_IDLE;
    clear_target();
    if (WORKSPACE_DIALOG == nullptr || GEOMETRY_PAGE_DIALOG == nullptr) {
        // the workspace closed while the edit waited: no dialog is touched
        workspace_host().clear_screen();
        return;
    }
    if (!adding) POINTS_VIEW = 0;
    clear_previous_pick(MOUSE_EDIT);
    REDRAW_MODEL();
    ENABLE_WORKSPACE_BUTTONS(*WORKSPACE_DIALOG);
    ENABLE_GEOMETRY_PAGE(adding ? 0 : 1, *GEOMETRY_PAGE_DIALOG);
}

ThreadId start_edit(Dialog& page, int mode) {
    const bool adding = mode == EDIT_ADDING_DENSITY;
    for (int w = 1; w <= 4; ++w)
        MOUSE_EDIT.EDIT_PICK(w) = 0;
    SELECTED_DENSITY_POINT = 0;
    POINTS_VIEW = adding ? 1 : 0;
    DISPLAY_MODE = 0;
    MOUSE_EDIT.mode = mode;
    clear_target();
    REDRAW_MODEL();
    if (WORKSPACE_DIALOG) ENABLE_WORKSPACE_BUTTONS(*WORKSPACE_DIALOG);
    ENABLE_GEOMETRY_PAGE(0, page);
    ZOOM_RECT(ZOOM_PICK_STATE) = PICK_WAITING;
    registered_unit = active_graphics_unit();
    if (register_mouse_event(registered_unit, GEOMETRY_MOUSE_MASK, GEOMETRY_MOUSE_CB) != kMouseOk) {
        registered_unit = 0;
        finish_edit(adding);
        return 0;
    }
    MOUSE_EDIT.MOUSE_REGISTRATION = 1;
    worker = start_thread([adding] {
        int key = 0, x = 0, y = 0;
        wait_mouse_event(kMouseRightDown, key, x, y);
        call_on_gui_thread([adding] { finish_edit(adding); });
    });
    const ThreadId id = worker;
    if (id == 0) finish_edit(adding);
    return id;
}

} // namespace

ThreadId mouse_edit_worker() {
    return worker;
}

ThreadId start_move_points(dialogs::Dialog& page) {
    return start_edit(page, EDIT_MOVING_POINTS);
}

ThreadId start_add_density(dialogs::Dialog& page) {
    if (OBJECT_MODEL.DENSITY_POINT_COUNT >= DENSITY_POINT_CAPACITY) {
        message_box(ADDING_DCP_CAPTION, DCP_FULL_AT_START, BoxButtons::Ok, BoxIcon::Warning);
        return 0;
    }
    return start_edit(page, EDIT_ADDING_DENSITY);
}

} // namespace kv

void GEOMETRY_MOUSE_CB(int unit, int event, int key_state, int x, int y) {
    using namespace kv;
    set_active_graphics_unit(unit);
    MOUSE_EDIT.EDIT_PICK(PICK_X) = x;
    MOUSE_EDIT.EDIT_PICK(PICK_Y) = y;
    const int mode = MOUSE_EDIT.mode;
    if (mode == EDIT_DRAGGING && (event & kMouseLeftUp)) {
        MOUSE_EDIT.mode = EDIT_MOVING_POINTS;
        clear_target();
        DISPLAY_MODE = 0;
        redraw(false);
        return;
    }
    if (mode == EDIT_MOVING_POINTS && (key_state & kKeyLeftButton) &&
        (event & (kMouseLeftDown | kMouseMove))) {
        MOUSE_EDIT.mode = EDIT_DRAGGING;
        DISPLAY_MODE = 0;
        redraw(true);
        return;
    }
    if (mode == EDIT_ADDING_DENSITY && (event & kMouseLeftDown)) {
        add_density_point(x, y);
        return;
    }
    if (event & kMouseMove) {
        if (mode == EDIT_ADDING_DENSITY) GEOMETRY_EDIT_STATE.editing = 1;
        DISPLAY_MODE = 0;
        redraw(mode == EDIT_DRAGGING);
    }
}
