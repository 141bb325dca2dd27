// The zoom control dialog: opening, the step buttons, the bars, Reset, the step size, Set Zoom, the
// Measure box and closing.
#include "view/zoom_control.h"

#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/graphics/drawing.h"
#include "platform/records/control_number.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"
#include "view/view_redraw.h"
#include "view/view_words.h"
#include "view/zoom_geometry.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <cmath>
#include <limits>
#include <string>

namespace kv {

using dialogs::Dialog;
using dialogs::DialogEvent;

namespace {

constexpr int kTopZoom = 4000, kTopPan = 400;
constexpr int kZoomLimit = kTopZoom - 9, kPanLimit = kTopPan - 9;
// The parts of the home window's size that one position of the zoom bar and of a pan bar moves by.
constexpr double kZoomDivisions = 8040.0, kPanDivisions = 810.0;
constexpr RgbWord kMeasureColour = 0xAD00EF;

constexpr int kAllControls[] = {ZC_IN,        ZC_OUT, ZC_RESET,    ZC_UP,     ZC_DOWN,   ZC_LEFT, ZC_RIGHT,
                                ZC_STEP_SIZE, ZC_OK,  ZC_ZOOM_BAR, ZC_X_BAR,  ZC_Y_BAR,  ZC_PICK, ZC_SET_ZOOM,
                                ZC_WINDOW,    ZC_DX,  ZC_DY,       ZC_LENGTH, ZC_MEASURE};

bool result_field_mode(int mode) {
    return mode >= 10 && mode <= 49;
}

std::string fixed(double v, int w) {
    return edit_f(v, w, 3);
}

std::string trimmed(const std::string& s) {
    return std::string(trim_blanks(s));
}

// The text of a window or of the two measured points: x1, y1, x2, y2.
std::string window_text(double x1, double y1, double x2, double y2) {
    return trimmed(fixed(x1, 8) + fixed(y1, 8) + fixed(x2, 9) + fixed(y2, 8));
}

void set_world(const ZoomRect& r) {
    WORLD_WINDOW(RECT_X1) = r.x1;
    WORLD_WINDOW(RECT_Y1) = r.y1;
    WORLD_WINDOW(RECT_X2) = r.x2;
    WORLD_WINDOW(RECT_Y2) = r.y2;
}

void set_world_from(SavedWindow s) {
    for (int w = RECT_X1; w <= RECT_Y2; ++w)
        WORLD_WINDOW(w) = SAVED_WORLD_WINDOWS(w, s);
}

void centre_sliders() {
    ZOOM_SLIDERS(1) = ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = ZOOM_RESET_3;
}

// The Measure box read into its switch, then the view redrawn and the dialog shown.
void refresh(Dialog& d) {
    const int on = d.checked(ZC_MEASURE) ? 1 : 0;
    {
        ViewLock lock;
        ZOOM_MEASURE.on = on;
        redraw_zoomed_view();
    }
    show_zoom_state(d);
}

// Moves the world window for a bar that moved by `positions` (word 1 the zoom bar, 2 the horizontal and
// 3 the vertical pan bar): one position of the zoom bar brings each edge in by 1/kZoomDivisions of the
// home window's size (the whole bar shrinks it to nearly nothing), one position of a pan bar shifts the
// window by 1/kPanDivisions of it (the whole bar about half the window either way); the vertical bar
// counts downwards.
void move_world(int word, int positions, const HomeWindow& h) {
    const double W = h.width(), Hh = h.height(), dv = positions;
    if (word == 1) {
        WORLD_WINDOW(RECT_X1) += W * dv / kZoomDivisions;
        WORLD_WINDOW(RECT_X2) -= W * dv / kZoomDivisions;
        WORLD_WINDOW(RECT_Y1) += Hh * dv / kZoomDivisions;
        WORLD_WINDOW(RECT_Y2) -= Hh * dv / kZoomDivisions;
    } else if (word == 2) {
        WORLD_WINDOW(RECT_X1) += W * dv / kPanDivisions;
        WORLD_WINDOW(RECT_X2) += W * dv / kPanDivisions;
    } else {
        WORLD_WINDOW(RECT_Y1) -= Hh * dv / kPanDivisions;
        WORLD_WINDOW(RECT_Y2) -= Hh * dv / kPanDivisions;
    }
}

void step(Dialog& d, ZoomMove move) {
    const HomeWindow h = home_window();
    int n = 0;
    {
        ViewLock lock;
        n = zoom_step_count(move, ZOOM_STEP, ZOOM_SLIDERS(1));
        int word = 1, position = 0;
        bool refused = false;
        switch (move) {
        case ZoomMove::In:
        case ZoomMove::Out:
            position = ZOOM_SLIDERS(1) + n;
            refused = move == ZoomMove::In ? position > kZoomLimit : position < 9;
            break;
        case ZoomMove::Up:
        case ZoomMove::Down:
            word = 3;
            position = ZOOM_SLIDERS(3) - n;
            refused = move == ZoomMove::Up ? position < 9 : position > kPanLimit;
            break;
        case ZoomMove::Right:
        case ZoomMove::Left:
            word = 2;
            position = ZOOM_SLIDERS(2) + n;
            refused = move == ZoomMove::Right ? position > kPanLimit : position < 9;
            break;
        }
        if (refused) return;
        move_world(word, position - ZOOM_SLIDERS(word), h);
        ZOOM_SLIDERS(word) = position;
    }
    refresh(d);
}

void slider(Dialog& d, int id) {
    const int v = d.position(id);
    const HomeWindow h = home_window();
    const int word = id == ZC_ZOOM_BAR ? 1 : id == ZC_X_BAR ? 2 : 3;
    const int top = word == 1 ? kTopZoom : kTopPan;
    {
        ViewLock lock;
        const int p = ZOOM_SLIDERS(word);
        if (v == p || v >= top - 9 || v <= 9 - top) return;
        move_world(word, v - p, h);
        ZOOM_SLIDERS(word) = v;
    }
    refresh(d);
}

void reset(Dialog& d) {
    ViewHost& h = view_host();
    h.set_frame_size(1, FRAME_SIZE.width, FRAME_SIZE.height);
    const int mode = DISPLAY_MODE;
    {
        ViewLock lock;
        centre_sliders();
        if (mode == 0 && WORKSPACE_PAGE == 2) {
            const PixelRect r = drawing_rect(0, 2);
            gfx::set_viewport(r.x1, r.y1, r.x2, r.y2);
            const int height = std::max(r.y2 - r.y1, 1);
            h.fit_view(static_cast<double>(r.x2 - r.x1) / height, 1);
        } else if (mode == 0) {
            h.set_drawing_area(1);
        } else if (mode == 5) {
            h.fit_electrode_view();
        } else if (mode == 6) {
            h.fit_workpiece_view();
        } else if (result_field_mode(mode)) {
            KEEP_ZOOM = 0;
            h.fit_view(DRAWING_ASPECT, 1);
            set_world_from(SAVED_RESULT_RESET);
        } else {
            const HomeWindow home = home_window();
            set_world({home.xmin, home.ymin, home.xmax, home.ymax});
        }
        const int32_t on = ZOOM_MEASURE.on;
        ZOOM_MEASURE = {};
        ZOOM_MEASURE.on = on;
    }
    d.set_checked(ZC_MEASURE, false);
    d.set_enabled(ZC_MEASURE, false);
    d.set_text(ZC_LENGTH, " ");
    refresh(d);
}

void step_size(Dialog& d) {
    const bool fine = ZOOM_STEP < 0.05;
    ZOOM_STEP = fine ? 0.1 : 0.01;
    d.set_text(ZC_STEP_SIZE, fine ? ">>" : ">");
}

void set_zoom(Dialog& d) {
    const std::string text = d.text(ZC_WINDOW).substr(0, 64);
    if (trim_blanks(text).empty()) return;
    double v[4];
    if (!read_control_numbers(text, v)) return;
    if (std::abs(v[2] - v[0]) < 1e-6 && std::abs(v[1] - v[3]) < 1e-6) {
        // Nothing to zoom to: the dialog shows the window again, the picture stays.
        {
            ViewLock lock;
            ZOOM_MEASURE.on = d.checked(ZC_MEASURE) ? 1 : 0;
        }
        show_zoom_state(d);
        return;
    }
    static ZoomRect previous;
    {
        ViewLock lock;
        ZoomRect r = ordered(v[0], v[1], v[2], v[3]);
        const HomeWindow home = home_window();
        if (!fit_to_home(home, r, previous)) return;
        const ZoomPositions p = zoom_positions(home, r);
        constexpr double kWord = std::numeric_limits<int16_t>::max();
        // The range is tested before any conversion: a window far wider than the home window is
        // refused, never wrapped into the range.
        const bool applies =
            std::abs(p.zoom) <= kZoomLimit && std::abs(p.x) <= kWord && std::abs(p.y) <= kWord;
        if (applies) {
            ZOOM_SLIDERS(1) = static_cast<int32_t>(p.zoom);
            ZOOM_SLIDERS(2) = static_cast<int32_t>(p.x);
            ZOOM_SLIDERS(3) = static_cast<int32_t>(p.y);
            set_world(r);
        }
    }
    refresh(d);
}

void close_zoom(Dialog& d) {
    // The close box reaches here also while a pick waits: the wait ends and nothing is applied.
    if (zoom_pick_running()) end_zoom_pick();
    d.close(ZC_OK);
}

// Opens the dialog, runs it and ends a pick that is still waiting.
bool run_zoom(bool modeless) {
    std::unique_ptr<Dialog> d = dialogs::load_dialog(zoom_template());
    if (!d) return false;
    const int mode = DISPLAY_MODE;
    {
        ViewLock lock;
        ZOOM_RECT(ZOOM_PICK_STATE) = PICK_IDLE;
        ZOOM_MEASURE = {};
        ZOOM_STEP = 0.1;
        ZOOM_RECT(ZOOM_TOP) = kTopZoom;
        ZOOM_RECT(ZOOM_TOP_X) = kTopPan;
        ZOOM_RECT(ZOOM_TOP_Y) = kTopPan;
        if (result_field_mode(mode)) {
            SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED) = SAVED_WORLD_WINDOWS(RECT_X1, SAVED_RESULT_RESET);
            SAVED_WORLD_WINDOWS(FIT_XMAX, SAVED_FITTED) = SAVED_WORLD_WINDOWS(RECT_X2, SAVED_RESULT_RESET);
            SAVED_WORLD_WINDOWS(FIT_YMIN, SAVED_FITTED) = SAVED_WORLD_WINDOWS(RECT_Y1, SAVED_RESULT_RESET);
            SAVED_WORLD_WINDOWS(FIT_YMAX, SAVED_FITTED) = SAVED_WORLD_WINDOWS(RECT_Y2, SAVED_RESULT_RESET);
            set_world_from(SAVED_LAST_FILE);
            for (int w = 1; w <= 3; ++w)
                ZOOM_SLIDERS(w) = ZOOM_SLIDERS(ZOOM_LAST_FILE + w - 1);
        } else {
            centre_sliders();
        }
    }
    if (modeless) {
        BUSY_LEVEL = 2;
        view_host().enable_menus();
    }
    d->set_text(ZC_STEP_SIZE, ">>");
    d->set_range(ZC_ZOOM_BAR, 0, kTopZoom + 9);
    d->set_range(ZC_X_BAR, 0, kTopPan + 9);
    d->set_range(ZC_Y_BAR, 0, kTopPan + 9);
    d->set_checked(ZC_MEASURE, false);
    d->set_enabled(ZC_MEASURE, false);
    show_zoom_state(*d);
    for (int id : kAllControls)
        d->set_callback(id, [](Dialog& dlg, int id, DialogEvent) { ZOOM_CONTROL_CB(dlg, id); });
    if (modeless)
        d->run_modeless();
    else
        d->run_modal();
    end_zoom_pick(); // quitting closes the dialog while a pick may wait
    if (modeless && BUSY_LEVEL == 2) {
        BUSY_LEVEL = 0;
        view_host().enable_menus();
    }
    return true;
}

} // namespace

int zoom_template() {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    if (VIEWPORT.pixels(RECT_X1) < 10) return german ? DLG_ZOOM_SCREEN_DE : DLG_ZOOM_SCREEN;
    return german ? DLG_ZOOM_OWNER_DE : DLG_ZOOM_OWNER;
}

void show_zoom_state(Dialog& d) {
    int32_t positions[3];
    ZoomMeasure m;
    double w[4];
    {
        ViewLock lock;
        for (int i = 0; i < 3; ++i)
            positions[i] = ZOOM_SLIDERS(i + 1);
        m = ZOOM_MEASURE;
        for (int i = 0; i < 4; ++i)
            w[i] = WORLD_WINDOW(i + 1);
    }
    d.set_position(ZC_ZOOM_BAR, positions[0]);
    d.set_position(ZC_X_BAR, positions[1]);
    d.set_position(ZC_Y_BAR, positions[2]);
    if (m.on == 1) {
        d.set_text(ZC_WINDOW, window_text(m.x1, m.y1, m.x2, m.y2));
        d.set_text(ZC_DX, trimmed(fixed(std::abs(m.x2 - m.x1), 8)));
        d.set_text(ZC_DY, trimmed(fixed(std::abs(m.y2 - m.y1), 8)));
        d.set_text(ZC_LENGTH, trimmed(fixed(m.distance, 8)));
    } else {
        d.set_text(ZC_WINDOW, window_text(w[0], w[1], w[2], w[3]));
        d.set_text(ZC_DX, trimmed(fixed(w[2] - w[0], 8)));
        d.set_text(ZC_DY, trimmed(fixed(w[3] - w[1], 8)));
        d.set_text(ZC_LENGTH, " ");
    }
}

void redraw_zoomed_view() {
    const int mode = DISPLAY_MODE;
    if (result_field_mode(mode)) {
        for (int w = RECT_X1; w <= RECT_Y2; ++w)
            SAVED_WORLD_WINDOWS(w, SAVED_LAST_FILE) = WORLD_WINDOW(w);
        for (int w = 1; w <= 3; ++w)
            ZOOM_SLIDERS(ZOOM_LAST_FILE + w - 1) = ZOOM_SLIDERS(w);
    }
    redraw_display_mode_locked(mode, RedrawScope::Zoom);
    const ZoomMeasure& m = ZOOM_MEASURE;
    if (m.on != 1 || m.distance <= 1e-6) return;
    const double s = (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) / 200.0;
    gfx::DrawingScope scope;
    gfx::set_window(true, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                    WORLD_WINDOW(RECT_Y2));
    gfx::set_color_rgb(kMeasureColour);
    for (const auto& [x, y] : {std::pair{m.x1, m.y1}, std::pair{m.x2, m.y2}}) {
        gfx::move_to_w(x - 3 * s, y);
        gfx::line_to_w(x + 3 * s, y);
        gfx::move_to_w(x, y - 3 * s);
        gfx::line_to_w(x, y + 3 * s);
    }
    gfx::move_to_w(m.x1, m.y1);
    gfx::line_to_w(m.x2, m.y2);
}

void enable_zoom_controls(Dialog& d) {
    for (int id : kAllControls)
        if (id != ZC_MEASURE) d.set_enabled(id, true);
    double distance = 0.0;
    int32_t on = 0;
    {
        ViewLock lock;
        distance = ZOOM_MEASURE.distance;
        on = ZOOM_MEASURE.on;
    }
    d.set_checked(ZC_MEASURE, on == 1);
    d.set_enabled(ZC_MEASURE, distance > 1e-6);
}

void ZOOM_CONTROL_CB(Dialog& d, int id) {
    switch (id) {
    case ZC_IN:
        return step(d, ZoomMove::In);
    case ZC_OUT:
        return step(d, ZoomMove::Out);
    case ZC_UP:
        return step(d, ZoomMove::Up);
    case ZC_DOWN:
        return step(d, ZoomMove::Down);
    case ZC_RIGHT:
        return step(d, ZoomMove::Right);
    case ZC_LEFT:
        return step(d, ZoomMove::Left);
    case ZC_ZOOM_BAR:
    case ZC_X_BAR:
    case ZC_Y_BAR:
        return slider(d, id);
    case ZC_RESET:
        return reset(d);
    case ZC_STEP_SIZE:
        return step_size(d);
    case ZC_SET_ZOOM:
        return set_zoom(d);
    case ZC_MEASURE:
        return refresh(d);
    case ZC_PICK:
        start_zoom_pick(d);
        return;
    case ZC_OK:
        return close_zoom(d);
    default:
        return;
    }
}

} // namespace kv

bool OPEN_ZOOM_CONTROL() {
    return kv::run_zoom(true);
}

bool RUN_ZOOM_CONTROL() {
    return kv::run_zoom(false);
}
