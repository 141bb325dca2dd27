// The result field view: viewport and window, background, the nugget and splash evaluations of the
// drawing, the colour field, the nugget and iso lines, overlays, node markers, the nugget table, the
// splash marker and the axes.
#include "view/result_field_view.h"

#include "curves/curve_state.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "view/element_info.h"
#include "view/field_fill.h"
#include "view/iso_lines.h"
#include "view/mesh_view.h"
#include "view/mirror_pass.h"
#include "view/nugget_table.h"
#include "view/part_areas.h"
#include "view/result_view_hooks.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>

namespace g = kv::gfx;

namespace kv {

namespace {

constexpr RgbWord kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlack = 0x000000, kOverlay = 0xC0C0C0;

bool playing() {
    return RESULT_VIEW_STATE.animation_command == 0;
}
int node_count() {
    return std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
}
bool in_window(double x, double y) {
    return x >= WORLD_WINDOW(RECT_X1) && x <= WORLD_WINDOW(RECT_X2) && y >= WORLD_WINDOW(RECT_Y1) &&
           y <= WORLD_WINDOW(RECT_Y2);
}
bool element_corners_valid(int e) {
    for (int c = 1; c <= 4; ++c)
        if (MESH_ELEMENTS(c, e) < 1 || MESH_ELEMENTS(c, e) > node_count()) return false;
    return true;
}
// A node whose element (NODE_ELEMENT_MAP) is drawn; a node without an element is not.
bool node_shown(int n) {
    const int e = NODE_ELEMENT_MAP(n);
    if (e < 1 || e > result_element_count()) return false;
    return !element_hidden(e);
}

// Mode 101: the picture of the report fills the area left of a 120-pixel strip.
void fit_report_window() {
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    VIEWPORT.fit_width = x2 - x1 - 120;
    VIEWPORT.fit_height = y2 - y1;
    if (VIEWPORT.fit_height > 0) view_host().fit_view(VIEWPORT.fit_width / VIEWPORT.fit_height, 1);
    const double w = WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1);
    const double h = WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1);
    WORLD_WINDOW(RECT_X1) += 0.04 * w;
    WORLD_WINDOW(RECT_X2) -= 0.04 * w;
    WORLD_WINDOW(RECT_Y1) += 0.04 * h;
    WORLD_WINDOW(RECT_Y2) -= 0.04 * h;
}

void set_field_viewport(int mode) {
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    if (mode == 101)
        g::set_viewport(x1, y1, x2 - 120, y2);
    else
        g::set_viewport(x1, y1, x2 - 154, y2 - 54);
    g::set_window(true, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                  WORLD_WINDOW(RECT_Y2));
}

void nugget_and_iso_lines(int mode) {
    int fill = 0;
    const int state = VIEW_OPTIONS.nugget_fill;
    if (mode == 10 || mode == 11 || mode == 101) {
        fill = state == 2 ? 2 : state == 1 ? (playing() ? 2 : 1) : 0;
    } else if (mode >= 31 && mode <= 44) {
        fill = state > 0 ? 2 : 0;
    } else {
        return;
    }
    DRAW_ISO_LINE(fill);
}

void mesh_overlay(const MirrorPass& pass) {
    g::set_color_rgb(kOverlay);
    const int elements = result_element_count();
    for (int e = 1; e <= elements; ++e) {
        if (!element_corners_valid(e) || element_hidden(e)) continue;
        for (int run = 0; run < pass.runs(); ++run) {
            WorldPoint p[4];
            for (int c = 1; c <= 4; ++c) {
                const int n = MESH_ELEMENTS(c, e);
                p[c - 1] = pass.at(run, MESH_NODES(1, n), MESH_NODES(2, n));
            }
            g::polygon_w(Paint::Outline, p, 4);
        }
    }
}

void node_numbers(const MirrorPass& pass) {
    g::set_font("t'Helv'h12w6");
    g::set_color_rgb(kOverlay);
    for (int n = 1; n <= node_count(); ++n) {
        if (!node_shown(n)) continue;
        for (int run = 0; run < pass.runs(); ++run) {
            const WorldPoint p = pass.at(run, MESH_NODES(1, n), MESH_NODES(2, n));
            if (!in_window(p.x, p.y)) continue;
            g::move_to_w(p.x, p.y);
            g::out_text(edit_i(n, 5));
        }
    }
}

// The red dot of radius r at each node of ISOTHERM_SETTINGS that is shown and in the window, and its
// text at the offset (dx, dy) times r.
template <class Text>
void node_markers(const char* font, double dx_first, double dx_second, const Text& text) {
    const double r = (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) / 160.0;
    g::set_font(font);
    for (int i = 1; i <= 2; ++i) {
        const int n = ISOTHERM_SETTINGS(i);
        if (n < 1 || n > node_count() || !node_shown(n)) continue;
        const double x = MESH_NODES(1, n), y = MESH_NODES(2, n);
        if (!in_window(x, y)) continue;
        g::set_color_rgb(kRed);
        g::ellipse_w(Paint::Filled, x - r, y + r, x + r, y - r);
        g::set_color_rgb(kBlack);
        g::move_to_w(x + (i == 1 ? dx_first : dx_second) * r, y + 3.6 * r);
        g::out_text(text(n));
    }
}

// The curve quantities whose curves belong to a node pair of the report.
bool report_marks_nodes() {
    const int materials = std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY);
    const int contacts = std::clamp<int>(SIM_CONTROL.CONTACT_LIST(0), 0, INTERFACE_ID_CAPACITY);
    const int b = materials + contacts + (VERSION_TABLE(VERSION_OPEN_FILE) < f32(6.7) ? 10 : 11);
    return CURVE_QUANTITY > b && CURVE_QUANTITY <= b + 10;
}

// The anchor of the splash marker; false when there is none to draw.
bool splash_anchor(WorldPoint& p) {
    const int type = RESULT_VIEW_STATE.splash_kind, where = RESULT_VIEW_STATE.splash_location;
    if (type == 1 || type == 2) {
        if (where < 1 || where > result_element_count() || !element_corners_valid(where)) return false;
        if (type == 1) {
            if (VIEW_OPTIONS.electrodes != 1) return false;
            int best = MESH_ELEMENTS(1, where);
            for (int c = 2; c <= 4; ++c)
                if (RESULT_NODE_VALUES(MESH_ELEMENTS(c, where)) > RESULT_NODE_VALUES(best))
                    best = MESH_ELEMENTS(c, where);
            p = {MESH_NODES(1, best), MESH_NODES(2, best)};
            return true;
        }
        if (VIEW_OPTIONS.workpieces != 1) return false;
        double x = 0.0, y = 0.0;
        for (int c = 1; c <= 4; ++c) {
            const int n = MESH_ELEMENTS(c, where);
            if (std::fabs(MESH_NODES(1, n)) > std::fabs(x)) x = MESH_NODES(1, n);
            y += 0.25 * MESH_NODES(2, n);
        }
        if (MODEL_HEADER.SYMMETRY_LINES == 1 && std::fabs(x) < 1e-6) return false;
        p = {x, y};
        return true;
    }
    if (type == 3) {
        if (VIEW_OPTIONS.workpieces != 1) return false;
        const int edges = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
        if (where < 1 || where > edges) return false;
        const int a = MESH_BOUNDARY(1, where), b = MESH_BOUNDARY(2, where);
        if (a < 1 || b < 1 || a > node_count() || b > node_count()) return false;
        p = {0.5 * (MESH_NODES(1, a) + MESH_NODES(1, b)), 0.5 * (MESH_NODES(2, a) + MESH_NODES(2, b))};
        return true;
    }
    return false;
}

} // namespace

void draw_splash_marker(int mode) {
    if (VIEW_OPTIONS.splash != 1 || !(STEP_TIME > SPLASH_EVALUATION.time - 1e-6)) return;
    WorldPoint p;
    if (!splash_anchor(p)) return;
    const double w =
        SAVED_WORLD_WINDOWS(RECT_X2, SAVED_RESULT_RESET) - SAVED_WORLD_WINDOWS(RECT_X1, SAVED_RESULT_RESET);
    const double h =
        SAVED_WORLD_WINDOWS(RECT_Y2, SAVED_RESULT_RESET) - SAVED_WORLD_WINDOWS(RECT_Y1, SAVED_RESULT_RESET);
    const double d = w / (mode == 101 ? 240.0 : 400.0), e = h / (mode == 101 ? 180.0 : 300.0);
    const double c = p.x + 3.0 * d;
    g::set_color_rgb(kRed);
    const WorldPoint diamond[4] = {{p.x + 2 * d, p.y}, {c, p.y - e}, {p.x + 4 * d, p.y}, {c, p.y + e}};
    g::polygon_w(Paint::Filled, diamond, 4);
    const WorldPoint tips[3] = {{c + 12 * d, p.y}, {c + 6 * d, p.y + 2 * e}, {c + 6 * d, p.y - 2 * e}};
    for (const WorldPoint& tip : tips) {
        const WorldPoint t[3] = {{c, p.y + e}, {c, p.y - e}, tip};
        g::polygon_w(Paint::Filled, t, 3);
    }
}

} // namespace kv

void DRAW_RESULT_FIELD() {
    using namespace kv;
    const int mode = DISPLAY_MODE;
    if (mode == 101) fit_report_window(); // the fit may ask a question: before the drawing scope
    g::DrawingScope scope;
    set_field_viewport(mode);
    if (RESULT_VIEW_STATE.full_redraw == 1) {
        g::set_color_rgb(kWhite);
        g::rectangle_w(Paint::Filled, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                       WORLD_WINDOW(RECT_Y2));
    } else {
        CLEAR_PART_AREAS();
    }

    int32_t kind = 0, grade = 0;
    RESULT_VIEW_STATE.splash_kind = 0;
    RESULT_VIEW_STATE.splash_location = 0;
    EVALUATE_WELD_NUGGET();
    if (mode == 10 || mode == 11 || mode == 101) EVALUATE_SPLASH(kind, grade);

    fill_result_field(field_fill_from_words());
    nugget_and_iso_lines(mode);
    const MirrorPass pass = MirrorPass::current();
    if (RESULT_VIEW_STATE.mesh_overlay >= 1 && !playing()) mesh_overlay(pass);
    if (RESULT_VIEW_STATE.mesh_overlay == 2 && !playing()) node_numbers(pass);
    if (mode == 101 && report_marks_nodes())
        node_markers("t'Helv'h12w6", 0.6, -0.6, [](int n) { return edit_i(n, 5); });
    if (ISOTHERM_KIND == 3)
        node_markers("t'Helv'h14w8", -3.6, -3.6, [](int n) { return edit_f(RESULT_NODE_VALUES(n), 12, 3); });
    TRACE_NUGGET_CONTOUR();
    if (mode == 10 && VIEW_OPTIONS.nugget_sizes > 0) DRAW_NUGGET_TABLE();
    draw_splash_marker(mode);
    if (mode < 100 && !playing()) DRAW_AXES();
}
