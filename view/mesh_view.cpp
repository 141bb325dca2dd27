// The mesh view: tools, elements, numbers, boundary edges, caption and axes.
#include "view/mesh_view.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "view/mesh_colours.h"
#include "view/mesh_parts.h"
#include "view/mirror_pass.h"
#include "view/part_areas.h"
#include "view/view_words.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <array>
#include <vector>

namespace g = kv::gfx;

namespace {
constexpr kv::RgbWord kWhite = 0xFFFFFF;
constexpr kv::RgbWord kBlack = 0x000000;
constexpr kv::RgbWord kSilver = 0xC0C0C0;
constexpr kv::RgbWord kGrey = 0x808080;
constexpr kv::RgbWord kWaterCooled = 0xFFEECC;
constexpr kv::RgbWord kAirCooled = 0xFFEEFF;
constexpr kv::RgbWord kContactDot = 0x0088FF;
constexpr int kWaterKind = 9;
constexpr int kAirKind = 10;

struct Window {
    double xmin, ymin, xmax, ymax;
};

Window world_window() {
    return {WORLD_WINDOW(kv::RECT_X1), WORLD_WINDOW(kv::RECT_Y1), WORLD_WINDOW(kv::RECT_X2),
            WORLD_WINDOW(kv::RECT_Y2)};
}

int node_count() {
    return std::clamp<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
}
int element_count() {
    return std::clamp<int>(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 0, kv::MESH_ELEMENT_CAPACITY);
}
int edge_count() {
    return std::clamp<int>(MESH_COUNTS(kv::MESH_BOUNDARY_COUNT), 0, kv::MESH_BOUNDARY_CAPACITY);
}
bool valid_node(int n, int nodes) {
    return n >= 1 && n <= nodes;
}

void label(int number, double x, double y) {
    g::move_to_w(x, y);
    g::out_text(kv::edit_i(number, 5));
}

void draw_tools(const kv::MirrorPass& mirror) {
    const kv::MachineModel& m = MACHINE_MODEL;
    const int tools = std::clamp<int>(m.TOOL_COUNT, 0, kv::TOOL_CAPACITY);
    std::vector<kv::WorldPoint> points;
    for (int t = 1; t <= tools; ++t) {
        const int kind = m.TOOL_LOADING.kind(t);
        const int n = std::clamp<int>(m.TOOL_POINT_COUNT(t), 0, kv::TOOL_POINT_CAPACITY);
        for (int run = 0; run < mirror.runs(); ++run) {
            points.clear();
            for (int j = 1; j <= n; ++j)
                points.push_back(mirror.at(run, m.TOOL_POINTS(j, t).x, m.TOOL_POINTS(j, t).y));
            g::set_color_rgb(kind == kAirKind ? kAirCooled : kind == kWaterKind ? kWaterCooled : kGrey);
            g::polygon_w(kv::Paint::Filled, points.data(), n);
            if ((kind == kWaterKind || kind == kAirKind) && !mirror.full) {
                g::set_color_rgb(kGrey);
                g::polygon_w(kv::Paint::Outline, points.data(), n);
            }
        }
    }
}

// The element's four corners as drawn in this run; false when a corner names no node.
bool element_corners(int e, int run, const kv::MirrorPass& mirror, int nodes,
                     std::array<kv::WorldPoint, 4>& c) {
    for (int k = 0; k < 4; ++k) {
        const int n = MESH_ELEMENTS(k + 1, e);
        if (!valid_node(n, nodes)) return false;
        c[k] = mirror.at(run, MESH_NODES(1, n), MESH_NODES(2, n));
    }
    return true;
}

bool outside(const std::array<kv::WorldPoint, 4>& c, const Window& w) {
    const auto all = [&](auto test) { return std::all_of(c.begin(), c.end(), test); };
    return all([&](const kv::WorldPoint& p) { return p.x < w.xmin; }) ||
           all([&](const kv::WorldPoint& p) { return p.x > w.xmax; }) ||
           all([&](const kv::WorldPoint& p) { return p.y < w.ymin; }) ||
           all([&](const kv::WorldPoint& p) { return p.y > w.ymax; });
}

} // namespace

void kv::draw_mesh_elements(const kv::MirrorPass& mirror, bool lines) {
    const Window w = world_window();
    const int nodes = node_count();
    std::array<kv::WorldPoint, 4> c;
    for (int e = 1; e <= element_count(); ++e) {
        const kv::RgbWord fill = ELEMENT_COLOUR(e);
        for (int run = 0; run < mirror.runs(); ++run) {
            if (!element_corners(e, run, mirror, nodes, c) || outside(c, w)) continue;
            g::set_color_rgb(fill);
            g::polygon_w(kv::Paint::Filled, c.data(), 4);
            if (lines) {
                g::set_color_rgb(fill == MATERIAL_COLOURS[7] ? kGrey : kSilver);
                g::polygon_w(kv::Paint::Outline, c.data(), 4);
            }
        }
    }
}

void kv::draw_mesh_element_numbers(const kv::MirrorPass& mirror) {
    const int nodes = node_count();
    g::set_font("t'Helv'h12w6");
    std::array<kv::WorldPoint, 4> c;
    for (int e = 1; e <= element_count(); ++e) {
        for (int run = 0; run < mirror.runs(); ++run) {
            if (!element_corners(e, run, mirror, nodes, c)) continue;
            g::set_color_rgb(kBlack);
            label(e, (c[0].x + c[1].x + c[2].x + c[3].x) / 4.0, (c[0].y + c[1].y + c[2].y + c[3].y) / 4.0);
        }
    }
}

void kv::draw_mesh_boundary(const kv::MirrorPass& mirror) {
    const Window w = world_window();
    const int cols = VIEWPORT.pixels(kv::RECT_X2) - VIEWPORT.pixels(kv::RECT_X1);
    const double d = (w.xmax - w.xmin) / std::max(cols, 1);
    for (int i = 1; i <= edge_count(); ++i) {
        const int a = MESH_BOUNDARY(1, i);
        const int b = MESH_BOUNDARY(2, i);
        kv::RgbWord colour = 0;
        if (!BOUNDARY_EDGE_COLOUR(a, b, colour)) continue;
        for (int run = 0; run < mirror.runs(); ++run) {
            const kv::WorldPoint pa = mirror.at(run, MESH_NODES(1, a), MESH_NODES(2, a));
            const kv::WorldPoint pb = mirror.at(run, MESH_NODES(1, b), MESH_NODES(2, b));
            if ((pa.x < w.xmin && pb.x < w.xmin) || (pa.x > w.xmax && pb.x > w.xmax) ||
                (pa.y < w.ymin && pb.y < w.ymin) || (pa.y > w.ymax && pb.y > w.ymax))
                continue;
            g::set_color_rgb(colour);
            g::move_to_w(pa.x, pa.y);
            g::line_to_w(pb.x, pb.y);
            if (NODE_CONTACT_VALUES(a) > 2 && NODE_CONTACT_CODES(2, a) == 3) {
                g::set_color_rgb(kContactDot);
                g::ellipse_w(kv::Paint::Filled, pa.x - d, pa.y + d, pa.x + d, pa.y - d);
            }
        }
    }
}

namespace {
void draw_node_numbers(const kv::MirrorPass& mirror, const Window& w) {
    g::set_font("t'Helv'h12w6");
    for (int n = 1; n <= node_count(); ++n) {
        for (int run = 0; run < mirror.runs(); ++run) {
            const kv::WorldPoint p = mirror.at(run, MESH_NODES(1, n), MESH_NODES(2, n));
            if (p.x < w.xmin || p.x > w.xmax || p.y < w.ymin || p.y > w.ymax) continue;
            g::set_color_rgb(kSilver);
            label(n, p.x, p.y);
        }
    }
}
} // namespace

kv::MirrorPass kv::MirrorPass::current() {
    return {RESULT_VIEW_STATE.full_symmetry == 1, MODEL_HEADER.SYMMETRY_LINES};
}

void DRAW_MESH(const int& mode) {
    (void)mode; // the picture is the same for every caller's display mode
    g::init_fonts();
    const Window w = world_window();
    g::set_window(true, w.xmin, w.ymin, w.xmax, w.ymax);
    if (ZOOM_RECT(kv::ZOOM_PICK_STATE) == kv::PICK_IDLE) {
        g::set_color_rgb(kWhite);
        g::rectangle_w(kv::Paint::Filled, w.xmin, w.ymin, w.xmax, w.ymax);
    } else {
        CLEAR_PART_AREAS();
    }
    const kv::MirrorPass mirror = kv::MirrorPass::current();
    draw_tools(mirror);

    // The overlay word: 1 element outlines, 2 outlines with element and node numbers.
    const bool lines = RESULT_VIEW_STATE.mesh_overlay >= 1;
    const bool numbers = RESULT_VIEW_STATE.mesh_overlay == 2;
    kv::draw_mesh_elements(mirror, lines);
    if (numbers) kv::draw_mesh_element_numbers(mirror);
    kv::draw_mesh_boundary(mirror);
    if (numbers) draw_node_numbers(mirror, w);

    g::set_color_rgb(kBlack);
    g::set_font("t'Helv'h14w7");
    const double width = w.xmax - w.xmin;
    const double height = w.ymax - w.ymin;
    g::move_to_w(w.xmax - kv::f32(0.3) * width, w.ymin + kv::f32(0.02) * height);
    g::out_text("Elements: " + kv::edit_i(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 5) +
                "     Nodes: " + kv::edit_i(MESH_COUNTS(kv::MESH_NODE_COUNT), 5));
    DRAW_AXES();
}
