// "Move P" of the electrode and workpiece editors: the pick armed on the window thread, the mouse
// callback that picks up, drags and drops points, and the worker that waits for the right button and
// hands the end of the pick back to the window thread.
#include "ui/equipment/shape_editor.h"

#include "model/program_state.h"
#include "platform/graphics/graphics_units.h"
#include "platform/graphics/mouse.h"
#include "platform/qt/gui_thread.h"
#include "view/view_lock.h"
#include "view/view_words.h"
#include "workspace/workspace_words.h"

#include <atomic>

namespace kv {

namespace {

constexpr int kPickMask = kMouseLeftDown | kMouseLeftUp | kMouseRightDown | kMouseMove;

// Window thread only: the unit the callback is registered on.
int registered_unit = 0;
// Set by the window thread when a pick starts, cleared when it ends (or by a worker whose wait the
// program's end cancelled); the worker's id is kept for those who wait for it.
std::atomic<bool> picking{false};
std::atomic<ThreadId> worker{0};

void draw(ShapeKind kind) {
    DISPLAY_MODE = shape_view_side(kind).display_mode;
    draw_shape(kind);
}

// The end of a pick, on the window thread after the right button.
void finish_pick(ShapeKind kind) {
    if (registered_unit != 0) unregister_mouse_event(registered_unit, kPickMask);
    registered_unit = 0;
    {
        ViewLock lock;
        MOUSE_EDIT.mode = EDIT_NONE; // the last drawing is a whole one without marks
        MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
        MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
        clear_previous_pick(MOUSE_EDIT);
        SHAPE_PICK_WORDS.point_selected = 0;
        SHAPE_PICK_WORDS.other.fill(0);
        ZOOM_RECT(ZOOM_PICK_STATE) = PICK_IDLE;
    }
    picking = false;
    dialogs::Dialog* d = open_shape_editor_dialog(kind);
    if (d == nullptr) return; // the editor closed meanwhile: neither view nor dialog is touched
    draw(kind);
    refresh_shape_points(kind, 1, *d);
}

} // namespace

ThreadId shape_pick_worker() {
    return picking ? worker.load() : 0;
}

ThreadId start_shape_pick(ShapeKind kind, dialogs::Dialog& d) {
    if (picking) return 0; // one pick at a time
    picking = true;
    {
        ViewLock lock;
        for (int w = 1; w <= 4; ++w)
            MOUSE_EDIT.EDIT_PICK(w) = 0;
        SHAPE_PICK_WORDS.other.fill(0);
        MOUSE_EDIT.mode = EDIT_SHAPE_PICK;
        MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
        MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
    }
    draw(kind);
    refresh_shape_points(kind, 0, d);
    registered_unit = active_graphics_unit();
    const auto callback = [kind](int unit, int event, int keys, int x, int y) {
        shape_mouse_cb(kind, unit, event, keys, x, y);
    };
    if (register_mouse_event(registered_unit, kPickMask, callback) != kMouseOk) {
        registered_unit = 0;
        finish_pick(kind);
        return 0;
    }
    {
        ViewLock lock;
        ZOOM_RECT(ZOOM_PICK_STATE) = PICK_WAITING;
    }
    // the worker only waits: the end of the pick runs on the window thread; a wait ended by the
    // program's end touches nothing
    const ThreadId id = start_thread([kind] {
        int key = 0, x = 0, y = 0;
        if (wait_mouse_event(kMouseRightDown, key, x, y) < 0) {
            picking = false;
            return;
        }
        call_on_gui_thread([kind] { finish_pick(kind); });
    });
    worker = id;
    if (id == 0) finish_pick(kind);
    return id;
}

void shape_mouse_cb(ShapeKind kind, int unit, int event, int key_state, int x, int y) {
    set_active_graphics_unit(unit);
    bool redraw = false;
    {
        ViewLock lock;
        MOUSE_EDIT.EDIT_PICK(PICK_X) = x;
        MOUSE_EDIT.EDIT_PICK(PICK_Y) = y;
        if (MOUSE_EDIT.mode == EDIT_DRAGGING && (event & kMouseLeftUp)) {
            MOUSE_EDIT.mode = EDIT_SHAPE_PICK;
            MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
            MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
            redraw = true;
        } else if (MOUSE_EDIT.mode == EDIT_SHAPE_PICK && (key_state & kKeyLeftButton)) {
            MOUSE_EDIT.mode = EDIT_DRAGGING;
            redraw = true;
        } else {
            redraw = (event & kMouseMove) != 0;
        }
    }
    if (redraw) draw(kind);
}

} // namespace kv

void ELECTRODE_MOUSE_CB(int unit, int event, int key_state, int x, int y) {
    kv::shape_mouse_cb(kv::ShapeKind::Electrode, unit, event, key_state, x, y);
}
void WORKPIECE_MOUSE_CB(int unit, int event, int key_state, int x, int y) {
    kv::shape_mouse_cb(kv::ShapeKind::Workpiece, unit, event, key_state, x, y);
}
