// The result mesh view of display mode 20.
#include "view/result_mesh_view.h"

#include "model/program_state.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "view/mesh_parts.h"
#include "view/mesh_view.h"
#include "view/mirror_pass.h"
#include "view/part_areas.h"
#include "view/tool_outlines.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace g = kv::gfx;

namespace {

constexpr kv::RgbWord kWhite = 0xFFFFFF, kTool = 0x808080, kNode = 0xC0C0C0, kContactNode = 0xF000F0,
                      kSecondNode = 0x0000F0;

bool in_window(double x, double y) {
    return x >= WORLD_WINDOW(kv::RECT_X1) && x <= WORLD_WINDOW(kv::RECT_X2) &&
           y >= WORLD_WINDOW(kv::RECT_Y1) && y <= WORLD_WINDOW(kv::RECT_Y2);
}

void draw_node_numbers(const kv::MirrorPass& mirror) {
    const int nodes = std::clamp<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
    const double height = WORLD_WINDOW(kv::RECT_Y2) - WORLD_WINDOW(kv::RECT_Y1);
    const double r = height / 240.0;
    g::set_font("t'Helv'h12w6");
    for (int n = 1; n <= nodes; ++n)
        for (int run = 0; run < mirror.runs(); ++run) {
            const kv::WorldPoint p = mirror.at(run, MESH_NODES(1, n), MESH_NODES(2, n));
            if (!in_window(p.x, p.y)) continue;
            const bool contact = NODE_CONTACT_CODES(2, n) == 2;
            g::set_color_rgb(contact ? kContactNode : kNode);
            if (contact) g::ellipse_w(kv::Paint::Filled, p.x - r, p.y + r, p.x + r, p.y - r);
            g::move_to_w(p.x, p.y);
            g::out_text(kv::edit_i(n, 5));
        }
    // The two nodes of the isotherm dialog with their coordinates, at the stored positions only.
    const double h = height / 160.0;
    for (int i = 1; i <= 2; ++i) {
        const int n = ISOTHERM_SETTINGS(i);
        if (n < 1 || n > nodes) continue;
        const double x = MESH_NODES(1, n), y = MESH_NODES(2, n);
        if (!in_window(x, y)) continue;
        g::set_color_rgb(i == 1 ? kContactNode : kSecondNode);
        g::ellipse_w(kv::Paint::Filled, x - h, y + h, x + h, y - h);
        g::move_to_w(x, y + 3.6 * h);
        g::out_text(kv::edit_f(x, 12, 3) + kv::edit_f(y, 12, 3));
    }
}

} // namespace

void DRAW_RESULT_MESH() {
    g::DrawingScope scope;
    g::init_fonts();
    const int x1 = VIEWPORT.pixels(kv::RECT_X1), y1 = VIEWPORT.pixels(kv::RECT_Y1);
    const int x2 = VIEWPORT.pixels(kv::RECT_X2), y2 = VIEWPORT.pixels(kv::RECT_Y2);
    g::set_viewport(x1, y1, x2, y2 - 54);
    const double xmin = WORLD_WINDOW(kv::RECT_X1), ymin = WORLD_WINDOW(kv::RECT_Y1);
    const double xmax = WORLD_WINDOW(kv::RECT_X2), ymax = WORLD_WINDOW(kv::RECT_Y2);
    g::set_window(true, xmin, ymin, xmax, ymax);
    if (RESULT_VIEW_STATE.full_redraw == 1) {
        g::set_color_rgb(kWhite);
        g::rectangle_w(kv::Paint::Filled, xmin, ymin, xmax, ymax);
    } else {
        CLEAR_PART_AREAS();
    }
    g::set_color_rgb(kTool);
    for (const kv::Outline& o : kv::result_tool_outlines())
        g::polygon_w(kv::Paint::Outline, o.data(), static_cast<int>(o.size()));

    const kv::MirrorPass mirror = kv::MirrorPass::current();
    const bool numbers = RESULT_VIEW_STATE.mesh_overlay == 2;
    kv::draw_mesh_elements(mirror, RESULT_VIEW_STATE.mesh_overlay >= 1);
    if (numbers) kv::draw_mesh_element_numbers(mirror);
    kv::draw_mesh_boundary(mirror);
    if (numbers) draw_node_numbers(mirror);
    if (DISPLAY_MODE < 100 && RESULT_VIEW_STATE.animation_command != 0) DRAW_AXES();
}
