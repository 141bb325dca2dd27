// The two-point pick of the zoom control: the worker that waits for the two clicks, converts, fits,
// applies and redraws, and the mouse callback that marks the first point while the pointer moves.
#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_host.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/system/threads.h"
#include "view/view_lock.h"
#include "view/view_words.h"
#include "view/zoom_control.h"
#include "view/zoom_geometry.h"
#include "words/view_state.h"

#include <atomic>
#include <cmath>

namespace kv {

using dialogs::Dialog;

namespace {

constexpr RgbWord kFirstPointColour = 0x8888FF;
constexpr int kDisabledByPick[] = {ZC_IN,    ZC_OUT,   ZC_RESET,     ZC_UP,     ZC_DOWN,
                                   ZC_LEFT,  ZC_RIGHT, ZC_STEP_SIZE, ZC_OK,     ZC_ZOOM_BAR,
                                   ZC_X_BAR, ZC_Y_BAR, ZC_SET_ZOOM,  ZC_WINDOW, ZC_MEASURE};

// The worker (GUI thread only) and the dialog it picks for, nullptr once that dialog has gone.
ThreadId worker = 0;
Dialog* pick_dialog = nullptr;
// Set when the dialog closes or the program quits: the worker stops waiting, also between two waits.
std::atomic<bool> pick_cancelled{false};
constexpr int kWaitSliceMs = 50;

void set_pick_state(int state) {
    ViewLock lock;
    ZOOM_RECT(ZOOM_PICK_STATE) = state;
}

// On the GUI thread after the worker: the controls back, then the pick state idle.
void finish_pick() {
    if (pick_dialog) {
        enable_zoom_controls(*pick_dialog);
        show_zoom_state(*pick_dialog);
    }
    set_pick_state(PICK_IDLE);
}

// A left-button press; false once the pick is cancelled.
bool wait_click(int& x, int& y) {
    int key_state = 0;
    while (!pick_cancelled.load()) {
        const int rc = wait_mouse_event(kMouseLeftDown, key_state, x, y, kWaitSliceMs);
        if (rc > 0) return true;
        if (rc != kMouseWaitTimedOut) return false;
    }
    return false;
}

// Converts the picked pixels, measures, and zooms to their rectangle when its positions lie within the
// bars' reach. The caller holds the view lock.
void apply_pick() {
    const PixelRect rect = drawing_rect(DISPLAY_MODE, WORKSPACE_PAGE);
    const auto& px = ZOOM_MOUSE_PICK.pixels;
    ZoomMeasure& m = ZOOM_MEASURE;
    pixel_to_world(rect, px(1), px(2), m.x1, m.y1);
    pixel_to_world(rect, px(3), px(4), m.x2, m.y2);
    m.distance = std::hypot(m.x2 - m.x1, m.y2 - m.y1);
    ZOOM_RECT(ZOOM_PICK_STATE) = PICK_DONE;
    static ZoomRect previous;
    ZoomRect r = ordered(m.x1, m.y1, m.x2, m.y2);
    const HomeWindow home = home_window();
    if (fit_to_home(home, r, previous)) {
        const ZoomPositions p = zoom_positions(home, r);
        if (p.zoom <= 4000 && std::abs(p.x) <= 391 && std::abs(p.y) <= 391) {
            WORLD_WINDOW(RECT_X1) = r.x1;
            WORLD_WINDOW(RECT_Y1) = r.y1;
            WORLD_WINDOW(RECT_X2) = r.x2;
            WORLD_WINDOW(RECT_Y2) = r.y2;
            ZOOM_SLIDERS(1) = static_cast<int32_t>(p.zoom);
            ZOOM_SLIDERS(2) = static_cast<int32_t>(p.x);
            ZOOM_SLIDERS(3) = static_cast<int32_t>(p.y);
        }
    }
    redraw_zoomed_view();
}

void post_finish() {
    dialogs::dialog_host().post(finish_pick);
    dialogs::dialog_host().wake();
}

} // namespace

bool zoom_pick_running() {
    return worker != 0 && thread_running(worker);
}

bool start_zoom_pick(Dialog& d) {
    {
        ViewLock lock;
        if (ZOOM_RECT(ZOOM_PICK_STATE) != PICK_IDLE) return false;
        ZOOM_MOUSE_PICK.pixels.fill(0);
        ZOOM_RECT(ZOOM_PICK_STATE) = PICK_WAITING;
    }
    if (worker != 0) join_thread(worker); // the last pick has handed back its controls
    for (int id : kDisabledByPick)
        d.set_enabled(id, false);
    for (int id : {ZC_WINDOW, ZC_DX, ZC_DY, ZC_LENGTH})
        d.set_text(id, "");
    pick_dialog = &d;
    pick_cancelled.store(false);
    worker = start_thread(ZOOM_WINDOW_THREAD);
    if (worker != 0) return true;
    // No worker: the dialog as it was before the click.
    enable_zoom_controls(d);
    show_zoom_state(d);
    set_pick_state(PICK_IDLE);
    return false;
}

void end_zoom_pick() {
    if (worker != 0) {
        pick_cancelled.store(true);
        cancel_all_mouse_waits();
        // Events are served while the worker ends: a drawing it runs may hand calls to this thread.
        // Its end wakes nobody, so the serving goes in short slices.
        const ThreadId id = worker;
        dialogs::DialogHost& host = dialogs::dialog_host();
        while (thread_running(id) && !host.ending())
            host.serve_until([id] { return !thread_running(id); }, std::chrono::milliseconds(20));
        join_thread(id);
        worker = 0;
    }
    pick_dialog = nullptr;
    set_pick_state(PICK_IDLE);
}

void ZOOM_WINDOW_THREAD() {
    const int unit = active_graphics_unit();
    {
        ViewLock lock;
        ZOOM_MOUSE_PICK.unit = unit;
        ZOOM_MOUSE_PICK.mask = ZOOM_PICK_MASK;
    }
    register_mouse_event(unit, ZOOM_PICK_MASK, ZOOM_MOUSE_CB);
    int x = 0, y = 0;
    bool picked = wait_click(x, y);
    if (picked) {
        ViewLock lock;
        ZOOM_MOUSE_PICK.pixels(1) = x;
        ZOOM_MOUSE_PICK.pixels(2) = y;
    }
    picked = picked && wait_click(x, y);
    unregister_mouse_event(unit, ZOOM_PICK_MASK);
    if (picked) {
        ViewLock lock;
        ZOOM_MOUSE_PICK.pixels(3) = x;
        ZOOM_MOUSE_PICK.pixels(4) = y;
        apply_pick();
    }
    post_finish();
}

void ZOOM_MOUSE_CB(int, int event, int, int x, int y) {
    if (event & kMouseRightDown) return;
    const bool release = (event & kMouseLeftUp) != 0, move = (event & kMouseMove) != 0;
    if (!release && !move) return;
    ViewLock lock;
    set_active_graphics_unit(ZOOM_MOUSE_PICK.unit);
    auto& px = ZOOM_MOUSE_PICK.pixels;
    if (px(1) <= 0) return;
    px(3) = x;
    px(4) = y;
    double wx = 0.0, wy = 0.0;
    pixel_to_world(drawing_rect(DISPLAY_MODE, WORKSPACE_PAGE), px(1), px(2), wx, wy);
    const double arm = (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) / 40.0;
    gfx::DrawingScope scope;
    gfx::set_window(true, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                    WORLD_WINDOW(RECT_Y2));
    gfx::set_color_rgb(kFirstPointColour);
    gfx::move_to_w(wx - arm, wy);
    gfx::line_to_w(wx + arm, wy);
    gfx::move_to_w(wx, wy - arm);
    gfx::line_to_w(wx, wy + arm);
}

} // namespace kv
