#pragma once
// The zoom control: the dialog with which the user zooms and pans the picture of the current display
// mode with step buttons and three bars, sets a typed window, zooms to a rectangle picked with two
// clicks in the graphics window and measures the distance of the two points, or returns to the fitted
// view. Every change rewrites WORLD_WINDOW and redraws at once.
//
// Threads: the dialog runs on the GUI thread; the two-point pick waits for its clicks in a worker,
// which converts, fits, applies and redraws under the view lock and hands the controls back to the
// GUI thread. Closing the dialog (the close box also while a pick waits) or quitting ends the wait;
// the worker is joined before the dialog goes.
#include <cstdint>

namespace kv::dialogs {
class Dialog;
}

namespace kv {

// Templates: 219 / 280 (German) placed on the screen, 220 / 278 placed in the owner.
inline constexpr int DLG_ZOOM_SCREEN = 219;
inline constexpr int DLG_ZOOM_SCREEN_DE = 280;
inline constexpr int DLG_ZOOM_OWNER = 220;
inline constexpr int DLG_ZOOM_OWNER_DE = 278;
// The template for VIEWPORT and LANGUAGE.
int zoom_template();

enum ZoomControlId : int {
    ZC_OK = 2,
    ZC_IN = 1192,
    ZC_OUT = 1193,
    ZC_RESET = 1194,
    ZC_STEP_SIZE = 1195,
    ZC_UP = 1196,
    ZC_RIGHT = 1197,
    ZC_DOWN = 1198,
    ZC_LEFT = 1199,
    ZC_X_BAR = 1412,
    ZC_Y_BAR = 1413,
    ZC_ZOOM_BAR = 1542,
    ZC_PICK = 1678,
    ZC_SET_ZOOM = 1679,
    ZC_WINDOW = 1470,
    ZC_DX = 1692,
    ZC_DY = 1693,
    ZC_LENGTH = 1694,
    ZC_MEASURE = 1759,
};

// The registered mouse events of the pick: left down, left up, right down and move.
inline constexpr int ZOOM_PICK_MASK = 75;

// The callback of every control.
void ZOOM_CONTROL_CB(dialogs::Dialog& dialog, int id);
// The pick worker and its mouse callback.
void ZOOM_WINDOW_THREAD();
void ZOOM_MOUSE_CB(int unit, int event, int key_state, int x, int y);

// Starts the pick worker for the dialog; false when it could not be started.
bool start_zoom_pick(dialogs::Dialog& dialog);
// Ends a waiting pick and joins the worker (the dialog closes or the program quits).
void end_zoom_pick();
// True while a pick worker runs.
bool zoom_pick_running();
// The controls that a pick disables, enabled again (Measure only after a pick with a distance).
void enable_zoom_controls(dialogs::Dialog& dialog);
// The window or the measurement in the texts, the bar positions and the Measure box.
void show_zoom_state(dialogs::Dialog& dialog);
// Redraws the picture of the display mode with the measure markers and keeps the result zoom; the
// caller holds the view lock.
void redraw_zoomed_view();

} // namespace kv

// The View menu's modeless control (BUSY_LEVEL 2 while it is open); returns when it has closed. False
// when the template cannot be loaded.
bool OPEN_ZOOM_CONTROL();
// The modal control of the animation control and the editors; returns when it has closed.
bool RUN_ZOOM_CONTROL();
