// The electrode and workpiece shape views: fit, outlines and arcs, the current object, cooling fills,
// the selected point and the marks and drag of "Move P".
#include "ui/equipment/shape_view.h"

#include "equipment/shape_edit.h"
#include "model/program_state.h"
#include "platform/graphics/colour.h"
#include "platform/graphics/drawing.h"
#include "platform/qt/gui_thread.h"
#include "platform/system/threads.h"
#include "ui/equipment/shape_editor_shell.h"
#include "view/mesh_view.h"
#include "view/view_lock.h"
#include "words/view_state.h"
#include "workspace/geometry_arcs.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <cmath>
#include <vector>

kv::ShapePickWords SHAPE_PICK_WORDS;

namespace kv {

namespace {

constexpr RgbWord kWhite = rgb_word(255, 255, 255);
constexpr RgbWord kBlue = rgb_word(0, 0, 255);
constexpr RgbWord kYellow = rgb_word(255, 255, 0);
constexpr RgbWord kRed = rgb_word(255, 0, 0);
constexpr RgbWord kBlack = rgb_word(0, 0, 0);
constexpr RgbWord kGrey = rgb_word(68, 68, 68);
constexpr RgbWord kWater = rgb_word(204, 238, 255);
constexpr RgbWord kAir = rgb_word(255, 238, 255);
constexpr int kArcPoints = 50;
constexpr double kStraight = 1e-6;

const ShapeViewSide kSides[2] = {
    {&ELECTRODE_DB, 5, true, 0.05, false},
    {&WORKPIECE_DB, 6, false, 0.1, true},
};

// The entry drawn, nullptr when the store holds none.
const ShapeEntry* drawn_entry(const ShapeDb& db) {
    if (db.count < 1 || db.count > SHAPE_ENTRY_CAPACITY || db.current < 1 || db.current > db.count)
        return nullptr;
    return &db.entry(db.current);
}

int objects_of(const ShapeEntry& e) {
    return std::clamp<int32_t>(e.object_count, 0, SHAPE_OBJECT_CAPACITY);
}

int points_of(const ShapeEntry& e, int k) {
    return std::clamp<int32_t>(e.point_count(k), 0, SHAPE_POINT_CAPACITY);
}

void clear_pick_state() {
    SHAPE_PICK_WORDS.point_selected = 0;
    SHAPE_PICK_WORDS.other.fill(0);
    MOUSE_EDIT.mode = EDIT_NONE;
    MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
    MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
}

// The arc of the segment from p with radius r to q as 50 points running counter-clockwise from its
// start point; false when the arc geometry refuses the radius.
bool arc_points(const OutlinePoint& p, const OutlinePoint& q, std::vector<WorldPoint>& out) {
    double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int status = 0;
    GET_ARC_GEOMETRY(p.x, p.y, q.x, q.y, p.r, c1, c2, c3, c4, status);
    if (status < 0) return false;
    const double cx = c1 + p.r, cy = c2 - p.r;
    double between = 0.0;
    GET_ANGLE_BETWEEN_RAYS(cx, cy, p.x, p.y, q.x, q.y, between);
    const double sweep = std::fabs(between) / (kArcPoints - 1);
    const OutlinePoint& s = p.r > 0 ? p : q;
    double start = 0.0;
    GET_DIRECTION_ANGLE(cx, cy, s.x, s.y, start);
    const double radius = std::fabs(p.r);
    out.clear();
    out.push_back({s.x, s.y});
    for (int i = 1; i < kArcPoints; ++i) {
        const double t = start + i * sweep;
        out.push_back({cx + radius * std::cos(t), cy + radius * std::sin(t)});
    }
    return true;
}

void draw_segments(const ShapeEntry& e, int k, RgbWord colour) {
    gfx::set_color_rgb(colour);
    const int n = points_of(e, k);
    std::vector<WorldPoint> arc;
    for (int j = 1; j <= n; ++j) {
        const OutlinePoint& p = e.points(j, k);
        const OutlinePoint& q = e.points(j % n + 1, k);
        if (std::fabs(p.r) < kStraight) {
            gfx::move_to_w(p.x, p.y);
            gfx::line_to_w(q.x, q.y);
        } else if (arc_points(p, q, arc)) {
            gfx::move_to_w(arc[0].x, arc[0].y);
            for (std::size_t i = 1; i < arc.size(); ++i)
                gfx::line_to_w(arc[i].x, arc[i].y);
        }
    }
}

std::vector<WorldPoint> chord_polygon(const ShapeEntry& e, int k) {
    std::vector<WorldPoint> out;
    for (int j = 1; j <= points_of(e, k); ++j)
        out.push_back({e.points(j, k).x, e.points(j, k).y});
    return out;
}

void fill_polygon(const std::vector<WorldPoint>& pts, RgbWord colour, Paint paint = Paint::Filled) {
    gfx::set_color_rgb(colour);
    gfx::polygon_w(paint, pts.data(), static_cast<int>(pts.size())); // refuses fewer than three points
}

void draw_current_object(const ShapeEntry& e, int k) {
    const std::vector<WorldPoint> chords = chord_polygon(e, k);
    fill_polygon(chords, kYellow);
    fill_polygon(chords, kWhite, Paint::Outline);
    const int n = points_of(e, k);
    std::vector<WorldPoint> arc;
    for (int j = 1; j <= n; ++j) {
        const OutlinePoint& p = e.points(j, k);
        if (std::fabs(p.r) < kStraight || !arc_points(p, e.points(j % n + 1, k), arc)) continue;
        fill_polygon(arc, p.r > 0 ? kYellow : kWhite);
    }
    draw_segments(e, k, kRed);
}

void cross(double x, double y, double s, RgbWord colour) {
    gfx::set_color_rgb(colour);
    gfx::move_to_w(x - 3 * s, y);
    gfx::line_to_w(x + 3 * s, y);
    gfx::move_to_w(x, y - 3 * s);
    gfx::line_to_w(x, y + 3 * s);
}

void circle(double x, double y, double radius, Paint paint) {
    gfx::ellipse_w(paint, x - radius, y + radius, x + radius, y - radius);
}

// The white rectangle around the held object, widened by its largest arc sagitta.
void erase_held_object(const ShapeEntry& e, int k, double s) {
    const int n = points_of(e, k);
    if (n == 0) return;
    double xmin = 1e10, ymin = 1e10, xmax = -1e10, ymax = -1e10, b = 0.0;
    for (int j = 1; j <= n; ++j) {
        const OutlinePoint& p = e.points(j, k);
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
        if (p.r > 1e-4) {
            const OutlinePoint& q = e.points(j % n + 1, k);
            const double c = 0.5 * std::hypot(q.x - p.x, q.y - p.y);
            const double d = p.r * p.r - c * c;
            b = std::max(b, d > 1e-6 ? p.r - std::sqrt(d) : p.r);
        }
    }
    gfx::set_color_rgb(kWhite);
    gfx::rectangle_w(Paint::Filled, xmin - 4 * s - b, ymin - 4 * s - b, xmax + 25 * s + b, ymax + 4 * s + b);
}

// The drag of "Move P" with the left button down: the first point near the cursor is picked up, a held
// point follows the cursor and snaps onto points of the other objects. The rectangles around the held
// object before and after the move are cleared.
void drag(ShapeDb& db, ShapeEntry& e, double s) {
    double x = 0, y = 0;
    shape_pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_X), MOUSE_EDIT.EDIT_PICK(PICK_Y), x, y);
    int& held_object = MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT);
    int& held_point = MOUSE_EDIT.EDIT_TARGET(TARGET_POINT);
    const bool holding = held_object >= 1 && held_object <= objects_of(e) && held_point >= 1 &&
                         held_point <= points_of(e, held_object);
    if (!holding) {
        held_object = held_point = 0;
        int k = 0, j = 0;
        if (find_near_shape_point(db, x, y, 1.5 * s, 0, k, j)) {
            held_object = k;
            held_point = j;
            db.current_object = k;
        }
    } else {
        // where the object stood is cleared too, so that no part of its old outline stays behind
        erase_held_object(e, held_object, s);
        OutlinePoint& p = e.points(held_point, held_object);
        p.x = x;
        p.y = y;
        int k = 0, j = 0;
        if (find_near_shape_point(db, x, y, 1.5 * s, held_object, k, j)) {
            p.x = e.points(j, k).x;
            p.y = e.points(j, k).y;
        }
    }
    if (held_object != 0) erase_held_object(e, held_object, s);
}

void pick_marks(const ShapeDb& db, const ShapeEntry& e, double s) {
    gfx::set_color_rgb(kGrey);
    for (int k = 1; k <= objects_of(e); ++k)
        for (int j = 1; j <= points_of(e, k); ++j)
            circle(e.points(j, k).x, e.points(j, k).y, s, Paint::Outline);
    gfx::set_font("t'Arial'h12w7");
    double x = 0, y = 0;
    shape_pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_X), MOUSE_EDIT.EDIT_PICK(PICK_Y), x, y);
    const int ho = MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT), hp = MOUSE_EDIT.EDIT_TARGET(TARGET_POINT);
    bool on_point = false;
    if (ho >= 1 && ho <= objects_of(e) && hp >= 1 && hp <= points_of(e, ho)) {
        x = e.points(hp, ho).x;
        y = e.points(hp, ho).y;
        on_point = true;
    } else {
        int k = 0, j = 0;
        if (find_near_shape_point(db, x, y, 1.5 * s, 0, k, j)) {
            x = e.points(j, k).x;
            y = e.points(j, k).y;
            on_point = true;
        }
    }
    cross(x, y, s, on_point ? kRed : kGrey);
    const double w = VIEWPORT.fit_width > 0 ? VIEWPORT.fit_width : 1.0;
    const double h = VIEWPORT.fit_height > 0 ? VIEWPORT.fit_height : 1.0;
    gfx::move_to_w(x + 7 * (WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1)) / w,
                   y + 16 * (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) / h);
    gfx::out_text(pick_label(x, y));
}

// The background: during a pick with a previous cursor position only the rectangle around both cursor
// marks is cleared, else the whole window.
void background(double s) {
    const bool partial = MOUSE_EDIT.mode != EDIT_NONE && MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y) != 0;
    if (!partial) {
        gfx::set_window(true, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                        WORLD_WINDOW(RECT_Y2));
        gfx::set_color_rgb(kWhite);
        gfx::rectangle_w(Paint::Filled, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                         WORLD_WINDOW(RECT_Y2));
        return;
    }
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    shape_pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_X), MOUSE_EDIT.EDIT_PICK(PICK_Y), x1, y1);
    shape_pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_X), MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y), x2,
                         y2);
    gfx::set_color_rgb(kWhite);
    gfx::rectangle_w(Paint::Filled, std::min(x1, x2) - 5 * s, std::min(y1, y2) - 5 * s,
                     std::max(x1, x2) + 36 * s, std::max(y1, y2) + 5 * s);
}

} // namespace

const ShapeViewSide& shape_view_side(ShapeKind kind) {
    return kSides[kind == ShapeKind::Electrode ? 0 : 1];
}

double shape_view_step() {
    return (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) / 200.0;
}

void shape_pixel_to_world(int px, int py, double& x, double& y) {
    const double x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const double x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    const double wx = WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1);
    const double wy = WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1);
    x = WORLD_WINDOW(RECT_X1) + (x2 != x1 ? (px - x1) * wx / (x2 - x1) : 0.0);
    y = WORLD_WINDOW(RECT_Y1) + (y2 != y1 ? (y2 - py) * wy / (y2 - y1) : 0.0);
}

namespace {

// The aspect of the drawing area, with the fit's width and height stored in VIEWPORT.
double fit_aspect() {
    const double w = VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1) - 8.0;
    const double h = VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1) - 8.0;
    VIEWPORT.fit_width = w;
    VIEWPORT.fit_height = h;
    return w > 0 && h > 0 ? w / h : 1.0;
}

void fit_locked(const ShapeViewSide& side, double a) {
    clear_pick_state();

    double xmin = 1e10, ymin = 1e10, xmax = -1e10, ymax = -1e10;
    if (const ShapeEntry* e = drawn_entry(*side.db))
        for (int k = 1; k <= objects_of(*e); ++k)
            for (int j = 1; j <= points_of(*e, k); ++j) {
                xmin = std::min(xmin, e->points(j, k).x);
                xmax = std::max(xmax, e->points(j, k).x);
                ymin = std::min(ymin, e->points(j, k).y);
                ymax = std::max(ymax, e->points(j, k).y);
            }
    if (xmax < xmin) xmin = xmax = ymin = ymax = 0.0; // no point: a box at the origin
    double dx = xmax - xmin, dy = ymax - ymin;
    if (dx <= 1e-11) {
        xmax = xmin + 1.0;
        dx = 1.0;
    }
    if (dy <= 1e-11) {
        ymax = ymin + 1.0;
        dy = 1.0;
    }
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    if (dx / dy > a) {
        const double H = dx / a, c = 0.5 * (ymin + ymax);
        x1 = xmin - 0.1 * H;
        x2 = xmax + 0.1 * H;
        y1 = c - H / 2 - side.wide_margin * H;
        y2 = c + H / 2 + side.wide_margin * H;
    } else {
        const double W = a * dy, m = 0.5 * (xmin + xmax);
        x1 = m - W / 2 - 0.1 * dy;
        x2 = m + W / 2 + 0.1 * dy;
        y1 = ymin - 0.1 * dy;
        y2 = ymax + 0.1 * dy;
    }
    SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED) = x1;
    SAVED_WORLD_WINDOWS(FIT_XMAX, SAVED_FITTED) = x2;
    SAVED_WORLD_WINDOWS(FIT_YMIN, SAVED_FITTED) = y1;
    SAVED_WORLD_WINDOWS(FIT_YMAX, SAVED_FITTED) = y2;
    WORLD_WINDOW(RECT_X1) = x1;
    WORLD_WINDOW(RECT_Y1) = y1;
    WORLD_WINDOW(RECT_X2) = x2;
    WORLD_WINDOW(RECT_Y2) = y2;
    ZOOM_SLIDERS(1) = ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = ZOOM_RESET_3;
}

// The fit once the frame is placed: the model's fit gives the reset view of the other views, the
// entry's fit replaces it.
void fit_placed(const ShapeViewSide& side) {
    const double a = fit_aspect();
    if (side.fit_view_first) shape_editor_host().fit_view(a, 1);
    fit_locked(side, a);
}

} // namespace

void fit_shape_view(ShapeKind kind) {
    // the frame is placed before the lock: placing it may wait for the window thread
    shape_editor_host().set_frame_size();
    ViewLock lock;
    fit_placed(shape_view_side(kind));
}

void fit_shape_view_locked(ShapeKind kind) {
    fit_placed(shape_view_side(kind));
}

void draw_shape(ShapeKind kind) {
    if (DISPLAY_MODE == 0) shape_editor_host().set_frame_size();
    // the partial redraw of a move waits a little off the window thread, which serves the mouse
    if (MOUSE_EDIT.mode != EDIT_NONE && MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y) != 0 && !on_gui_thread())
        sleep_ms(10);
    ViewLock lock;
    draw_shape_locked(kind);
}

void draw_shape_locked(ShapeKind kind) {
    const ShapeViewSide& side = shape_view_side(kind);
    if (DISPLAY_MODE == 0) fit_placed(side);
    gfx::DrawingScope scope;
    ShapeDb& db = *side.db;
    const double s = shape_view_step();
    background(s);
    MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_X) = MOUSE_EDIT.EDIT_PICK(PICK_X);
    MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y) = MOUSE_EDIT.EDIT_PICK(PICK_Y);
    ShapeEntry* e = const_cast<ShapeEntry*>(drawn_entry(db));
    if (e) {
        if (MOUSE_EDIT.mode == EDIT_DRAGGING) drag(db, *e, s);
        const int objects = objects_of(*e);
        if (side.cooled)
            for (int k = 1; k <= objects; ++k)
                if (e->cooling(k) == COOLING_WATER || e->cooling(k) == COOLING_AIR)
                    fill_polygon(chord_polygon(*e, k), e->cooling(k) == COOLING_WATER ? kWater : kAir);
        const int current = db.current_object;
        for (int k = 1; k <= objects; ++k)
            if (k != current) draw_segments(*e, k, kBlue);
        if (current >= 1 && current <= objects) {
            draw_current_object(*e, current);
            const int j = db.selected_point;
            if (SHAPE_PICK_WORDS.point_selected == 1 && j >= 1 && j <= points_of(*e, current)) {
                const OutlinePoint& p = e->points(j, current);
                cross(p.x, p.y, s, kBlack);
                gfx::set_color_rgb(kRed);
                circle(p.x, p.y, s, Paint::Filled);
            }
        }
        if (MOUSE_EDIT.mode != EDIT_NONE) pick_marks(db, *e, s);
    }
    DRAW_AXES();
}

} // namespace kv

void FIT_ELECTRODE_VIEW() {
    kv::fit_shape_view(kv::ShapeKind::Electrode);
}
void DRAW_ELECTRODE_SHAPE() {
    kv::draw_shape(kv::ShapeKind::Electrode);
}
void FIT_WORKPIECE_VIEW() {
    kv::fit_shape_view(kv::ShapeKind::Workpiece);
}
void DRAW_WORKPIECE_SHAPE() {
    kv::draw_shape(kv::ShapeKind::Workpiece);
}
