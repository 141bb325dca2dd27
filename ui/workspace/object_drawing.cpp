#include "ui/workspace/object_drawing.h"

#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "ui/workspace/workspace_shell.h"
#include "view/mesh_colours.h"
#include "view/mesh_view.h"
#include "words/view_state.h"
#include "workspace/geometry_arcs.h"
#include "workspace/geometry_selection.h"
#include "workspace/object_relations.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace kv {

namespace {

namespace g = kv::gfx;

constexpr RgbWord kWhite = rgb_word(255, 255, 255);
constexpr RgbWord kBlack = rgb_word(0, 0, 0);
constexpr RgbWord kYellow = rgb_word(255, 255, 0);
constexpr RgbWord kRed = rgb_word(255, 0, 0);
constexpr RgbWord kGrey = rgb_word(128, 128, 128);
constexpr RgbWord kDarkGrey = rgb_word(68, 68, 68);
constexpr int kArcPieces = 49;
constexpr double kStraight = 1e-6;
constexpr const char* kNumberFont = "t'Arial'h12w8";
constexpr const char* kMaterialFont = "t'Arial'h9w6";
constexpr const char* kValueFont = "t'Arial'h12w7";
constexpr float kPanelShare = 0.618f;

struct Box {
    double xmin = 1e30, xmax = -1e30, ymin = 1e30, ymax = -1e30;
    void widen(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

double wx1() {
    return WORLD_WINDOW(RECT_X1);
}
double wy1() {
    return WORLD_WINDOW(RECT_Y1);
}
double wx2() {
    return WORLD_WINDOW(RECT_X2);
}
double wy2() {
    return WORLD_WINDOW(RECT_Y2);
}
int viewport_width() {
    return VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1);
}
int viewport_height() {
    return VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1);
}
// World lengths of n pixels across and up.
double px(double n) {
    const int w = viewport_width();
    return w != 0 ? n * (wx2() - wx1()) / w : 0.0;
}
double py(double n) {
    const int h = viewport_height();
    return h != 0 ? n * (wy2() - wy1()) / h : 0.0;
}

// The box of the outline points of object k; false without points or outside the world window.
bool visible_box(int k, Box& box) {
    const int n = point_count(k);
    if (n == 0) return false;
    box = {};
    for (int j = 1; j <= n; ++j)
        box.widen(outline_point(k, j).x, outline_point(k, j).y);
    return !(box.ymax < wy1() || box.ymin > wy2() || box.xmax < wx1() || box.xmin > wx2());
}

// The arc from point j of object k to the next point: its centre, |r|, start angle and the step of
// its pieces, counter-clockwise from the point where the drawing starts. False for an arc that its
// chord does not allow.
struct Arc {
    double cx = 0, cy = 0, radius = 0, start = 0, step = 0;
    OutlinePoint from;
};
bool arc_of(const OutlinePoint& p, const OutlinePoint& q, Arc& arc) {
    double c1 = 0, c2 = 0, c3 = 0, c4 = 0;
    int status = 0;
    GET_ARC_GEOMETRY(p.x, p.y, q.x, q.y, p.r, c1, c2, c3, c4, status);
    if (status == -1) return false;
    arc.cx = c1 + p.r;
    arc.cy = c2 - p.r;
    arc.radius = std::fabs(p.r);
    double sweep = 0.0;
    GET_ANGLE_BETWEEN_RAYS(arc.cx, arc.cy, p.x, p.y, q.x, q.y, sweep);
    arc.step = std::fabs(sweep) / kArcPieces;
    arc.from = p.r > 0 ? p : q;
    GET_DIRECTION_ANGLE(arc.cx, arc.cy, arc.from.x, arc.from.y, arc.start);
    return true;
}
WorldPoint arc_point(const Arc& a, int k) {
    const double t = a.start + k * a.step;
    return {a.cx + a.radius * std::cos(t), a.cy + a.radius * std::sin(t)};
}

void draw_outline(int k) {
    const int n = point_count(k);
    for (int j = 1; j <= n; ++j) {
        const OutlinePoint& p = outline_point(k, j);
        const OutlinePoint& q = outline_point(k, next_point(j, n));
        if (std::fabs(p.r) < kStraight) {
            g::move_to_w(p.x, p.y);
            g::line_to_w(q.x, q.y);
            continue;
        }
        Arc a;
        if (!arc_of(p, q, a)) continue;
        g::move_to_w(a.from.x, a.from.y);
        for (int s = 1; s <= kArcPieces; ++s) {
            const WorldPoint w = arc_point(a, s);
            g::line_to_w(w.x, w.y);
        }
    }
}

// The selection of the geometry page as the drawing shows it: the current object when fewer than two
// entries are selected. Entries that name no object (tools, 0) are left to the tool drawing.
std::vector<int> shown_selection() {
    std::vector<int> out;
    const int count = std::clamp(SELECTED_COUNT, 0, OBJECT_CAPACITY);
    if (count < 2) {
        out.push_back(OBJECT_MODEL.CURRENT_OBJECT);
    } else {
        for (int s = 1; s <= count; ++s)
            out.push_back(SELECTED_ITEMS(s));
    }
    return out;
}
bool selected(const std::vector<int>& selection, int k) {
    return std::find(selection.begin(), selection.end(), k) != selection.end();
}

void fill_selection() {
    for (int k : shown_selection()) {
        Box box;
        if (!is_object(k) || !visible_box(k, box)) continue;
        const int n = point_count(k);
        std::vector<WorldPoint> polygon;
        for (int j = 1; j <= n; ++j)
            polygon.push_back({outline_point(k, j).x, outline_point(k, j).y});
        g::set_color_rgb(kYellow);
        g::polygon_w(Paint::Filled, polygon.data(), static_cast<int>(polygon.size()));
        for (int j = 1; j <= n; ++j) {
            const OutlinePoint& p = outline_point(k, j);
            if (std::fabs(p.r) < kStraight) continue;
            Arc a;
            if (!arc_of(p, outline_point(k, next_point(j, n)), a)) continue;
            std::vector<WorldPoint> bulge{{a.from.x, a.from.y}};
            for (int s = 1; s <= kArcPieces; ++s)
                bulge.push_back(arc_point(a, s));
            g::set_color_rgb(p.r > 0 ? kYellow : kWhite);
            g::polygon_w(Paint::Filled, bulge.data(), static_cast<int>(bulge.size()));
        }
    }
}

} // namespace

bool catch_point(const OutlinePoint& w, int skip, int& object, int& point) {
    const double c = 1.5 * mark_size();
    for (int k = 1; k <= object_count(); ++k) {
        if (k == skip) continue;
        for (int j = 1; j <= point_count(k); ++j) {
            const OutlinePoint& p = outline_point(k, j);
            if (std::fabs(p.x - w.x) < c && std::fabs(p.y - w.y) < c) {
                object = k;
                point = j;
                return true;
            }
        }
    }
    return false;
}

namespace {

OutlinePoint cursor_world() {
    return pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_X), MOUSE_EDIT.EDIT_PICK(PICK_Y));
}

void fill_white(double x1, double y1, double x2, double y2) {
    g::set_color_rgb(kWhite);
    g::rectangle_w(Paint::Filled, x1, y1, x2, y2);
}

void drag_point() {
    const OutlinePoint w = cursor_world();
    const double h = mark_size();
    auto& target = MOUSE_EDIT.EDIT_TARGET;
    const int object = target(TARGET_OBJECT), point = target(TARGET_POINT);
    if (is_object(object) && point >= 1 && point <= point_count(object)) {
        OutlinePoint& moved = OBJECT_MODEL.OBJECT_OUTLINES(point, object);
        moved.x = w.x;
        moved.y = w.y;
        int k = 0, j = 0;
        if (catch_point(w, object, k, j)) {
            moved.x = outline_point(k, j).x;
            moved.y = outline_point(k, j).y;
        }
    } else {
        int k = 0, j = 0;
        if (catch_point(w, 0, k, j)) {
            target(TARGET_OBJECT) = k;
            target(TARGET_POINT) = j;
        }
    }
    const int picked = target(TARGET_OBJECT);
    Box box;
    if (!is_object(picked) || point_count(picked) == 0) return;
    const int n = point_count(picked);
    double bulge = 0.0;
    for (int j = 1; j <= n; ++j) {
        const OutlinePoint& p = outline_point(picked, j);
        box.widen(p.x, p.y);
        if (p.r <= 1e-4) continue;
        const OutlinePoint& q = outline_point(picked, next_point(j, n));
        const double half = 0.5 * std::hypot(q.x - p.x, q.y - p.y);
        const double d = p.r * p.r - half * half;
        bulge = std::max(bulge, d > 1e-6 ? p.r - std::sqrt(d) : p.r);
    }
    fill_white(box.xmin - 4 * h - bulge, box.ymin - 4 * h - bulge, box.xmax + 25 * h + bulge,
               box.ymax + 4 * h + bulge);
}

void erase_around_cursor() {
    const OutlinePoint a = cursor_world();
    const OutlinePoint b =
        pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_X), MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y));
    const double h = mark_size();
    fill_white(std::min(a.x, b.x) - 5 * h, std::min(a.y, b.y) - 5 * h, std::max(a.x, b.x) + 36 * h,
               std::max(a.y, b.y) + 5 * h);
}

void write_at(double x, double y, const std::string& text) {
    g::move_to_w(x, y);
    g::out_text(text);
}

void cross(double x, double y, double half) {
    g::move_to_w(x - half, y);
    g::line_to_w(x + half, y);
    g::move_to_w(x, y - half);
    g::line_to_w(x, y + half);
}

void circle(Paint paint, double x, double y, double radius) {
    g::ellipse_w(paint, x - radius, y - radius, x + radius, y + radius);
}

void all_point_circles(double h) {
    for (int k = 1; k <= object_count(); ++k)
        for (int j = 1; j <= point_count(k); ++j)
            circle(Paint::Outline, outline_point(k, j).x, outline_point(k, j).y, h);
}

void density_value(int k) {
    const auto& om = OBJECT_MODEL;
    g::set_font(kValueFont);
    write_at(om.DENSITY_POINTS(k, 1) + px(7), om.DENSITY_POINTS(k, 2) + py(16),
             std::string(trim_blanks(edit_f(om.DENSITY_POINTS(k, 3), 6, 3))));
}

void draw_panel() {
    if (PROFILE_PANEL_OFF != 0) return;
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    const int ys = static_cast<int>(kPanelShare * static_cast<float>(y2));
    g::set_viewport(x1 + 18, ys + 16, x2 - 18, y2 - 18);
    workspace_host().plot_planned_force();
    double scratch = 0.0;
    workspace_host().plot_planned_current(scratch, scratch, scratch);
    g::set_viewport(x1, y1, x2, ys - 16);
}

void draw_filled_objects(int page) {
    workspace_host().draw_filled_objects(page);
}

} // namespace

RgbWord outline_colour(int m) {
    const int entry = static_cast<int>(std::labs(static_cast<long>(m)) % 16);
    return entry == 12 || entry == 15 ? MATERIAL_COLOURS[0] : MATERIAL_COLOURS[entry];
}

std::string cursor_label(const OutlinePoint& c) {
    if (POINTS_VIEW == 1) return field_f(NEW_DENSITY_VALUE, 10, 3);
    return field_f(c.x, 10, 4) + "  " + field_f(c.y, 10, 4);
}

double mark_size() {
    return (wy2() - wy1()) / 200.0;
}

OutlinePoint pixel_to_world(int px_, int py_) {
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    OutlinePoint w;
    w.x = x2 != x1 ? wx1() + (px_ - x1) * (wx2() - wx1()) / (x2 - x1) : wx1();
    w.y = y2 != y1 ? wy1() + (y2 - py_) * (wy2() - wy1()) / (y2 - y1) : wy1();
    const int lines = MODEL_HEADER.SYMMETRY_LINES;
    if ((lines == 1 || lines == 3) && w.x < 0.0) w.x = 0.0;
    if ((lines == 2 || lines == 3) && w.y < 0.0) w.y = 0.0;
    return w;
}

void draw_object_model(int page, bool drag) {
    if (OBJECT_MODEL.OBJECT_COUNT == 0 || OBJECT_MODEL.CURRENT_OBJECT == 0) return;
    const g::DrawingScope scope;
    g::init_fonts();
    g::set_window(true, wx1(), wy1(), wx2(), wy2());
    if (MOUSE_EDIT.mode != EDIT_NONE && MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y) != 0)
        erase_around_cursor();
    else
        fill_white(wx1(), wy1(), wx2(), wy2());
    MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_X) = MOUSE_EDIT.EDIT_PICK(PICK_X);
    MOUSE_EDIT.EDIT_PICK(PICK_PREVIOUS_Y) = MOUSE_EDIT.EDIT_PICK(PICK_Y);
    if (drag && MOUSE_EDIT.mode == EDIT_DRAGGING) drag_point();
    if (page == 2) {
        draw_filled_objects(2);
        DRAW_AXES();
        draw_panel();
        return;
    }
    if (page == 1) fill_selection();
    draw_filled_objects(page);
    DRAW_OBJECT_OUTLINES(page);
    DRAW_EDIT_MARKS(page);
    DRAW_AXES();
}

} // namespace kv

void DRAW_OBJECT_MODEL(const int& page) {
    kv::draw_object_model(page, false);
}

void DRAW_OBJECT_OUTLINES(const int& page) {
    using namespace kv;
    const std::vector<int> selection = page == 1 ? shown_selection() : std::vector<int>{};
    for (int k = 1; k <= object_count(); ++k) {
        Box box;
        if (!visible_box(k, box)) continue;
        if (page == 1 && selected(selection, k)) continue;
        const RgbWord colour = outline_colour(OBJECT_MODEL.OBJECT_MATERIAL_INDEX(k));
        g::set_color_rgb(colour);
        draw_outline(k);
        if (page == 8) continue;
        if (page == 88 && OBJECT_MODEL.OBJECT_KIND(k) != 1 && OBJECT_MODEL.OBJECT_KIND(k) != 2) continue;
        DRAW_OBJECT_LABELS(k, colour, page);
    }
}

void DRAW_OBJECT_LABELS(const int& object, const kv::RgbWord& colour, const int& page) {
    using namespace kv;
    const int n = point_count(object);
    if (n == 0) return;
    double mx = 0.0, my = 0.0;
    for (int j = 1; j <= n; ++j) {
        mx += outline_point(object, j).x;
        my += outline_point(object, j).y;
    }
    mx /= n;
    my /= n;
    double area = 0.0;
    GET_OBJECT_CENTROID(object, area);
    g::set_color_rgb(colour);
    g::set_font(kNumberFont);
    write_at(mx - px(object < 10 ? 4 : 8), my + py(6), field_i(object));
    if (page == 88) return;
    g::set_font(kMaterialFont);
    write_at(mx - px(object < 10 ? 8 : 7), my - py(5),
             area > 1e-9 ? "(" + field_i(OBJECT_MODEL.OBJECT_MATERIAL(object)) + ")" : std::string("ERR"));
}

void DRAW_EDIT_MARKS(const int& page) {
    using namespace kv;
    const auto& om = OBJECT_MODEL;
    const double h = mark_size();
    g::set_color_rgb(kRed);
    if (page == 1) {
        for (int k : shown_selection()) {
            Box box;
            if (!is_object(k) || !visible_box(k, box)) continue;
            g::set_color_rgb(kRed);
            draw_outline(k);
            DRAW_OBJECT_LABELS(k, kRed, page);
        }
    }
    const int densities = std::clamp(om.DENSITY_POINT_COUNT, 0, DENSITY_POINT_CAPACITY);
    if (POINTS_VIEW == 1) {
        g::set_color_rgb(kGrey);
        all_point_circles(h);
        g::set_color_rgb(kBlack);
        for (int k = 1; k <= densities; ++k) {
            const double x = om.DENSITY_POINTS(k, 1), y = om.DENSITY_POINTS(k, 2);
            g::rectangle_w(Paint::Filled, x - h, y - h, x + h, y + h);
            density_value(k);
        }
    }
    const int current = om.CURRENT_OBJECT;
    if (SELECTED_POINT >= 1 && SELECTED_POINT <= point_count(current)) {
        const OutlinePoint& p = outline_point(current, SELECTED_POINT);
        g::set_color_rgb(kBlack);
        cross(p.x, p.y, 3 * h);
        g::set_color_rgb(kRed);
        circle(Paint::Filled, p.x, p.y, h);
    }
    if (SELECTED_DENSITY_POINT >= 1 && SELECTED_DENSITY_POINT <= densities) {
        const double x = om.DENSITY_POINTS(SELECTED_DENSITY_POINT, 1),
                     y = om.DENSITY_POINTS(SELECTED_DENSITY_POINT, 2);
        g::set_color_rgb(kBlack);
        cross(x, y, 3 * h);
        g::set_color_rgb(kRed);
        g::rectangle_w(Paint::Filled, x - h, y - h, x + h, y + h);
        density_value(SELECTED_DENSITY_POINT);
    }
    if (MOUSE_EDIT.mode == EDIT_NONE) return;
    g::set_color_rgb(kDarkGrey);
    g::set_font(kValueFont);
    all_point_circles(h);
    OutlinePoint c = cursor_world();
    const int object = MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT), point = MOUSE_EDIT.EDIT_TARGET(TARGET_POINT);
    if (is_object(object) && point >= 1 && point <= point_count(object)) {
        c = outline_point(object, point);
        g::set_color_rgb(kRed);
    } else {
        int k = 0, j = 0;
        if (catch_point(c, 0, k, j)) {
            c = outline_point(k, j);
            g::set_color_rgb(kRed);
        }
    }
    cross(c.x, c.y, 3 * h);
    write_at(c.x + px(7), c.y + py(16), cursor_label(c));
}
