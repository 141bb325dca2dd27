// The nugget fill and outline and the isotherm segments, triangle by triangle: each element is split into
// the four triangles of its sides with the element centre.
#include "view/iso_lines.h"

#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "view/element_info.h"
#include "view/field_triangles.h"
#include "view/mirror_pass.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace g = kv::gfx;

namespace {

constexpr kv::RgbWord kNuggetFill = 0x666666;
constexpr kv::RgbWord kNuggetOutline = 0x888888;

using Vertex = kv::FieldVertex;

// The nugget piece of triangle k of element e (points reflected by `at`).
template <class At> void nugget_piece(int e, int k, int fill_mode, const At& at) {
    const double f1 = ELEMENT_SIDE_VALUES(kv::side_slot(k, 1), e);
    const double f2 = ELEMENT_SIDE_VALUES(kv::side_slot(k, 2), e);
    const double f3 = ELEMENT_SIDE_VALUES(kv::side_slot(k, 3), e);
    double xy[8];
    const int points = kv::molten_piece(e, k, 1.0, xy);
    if (points == 0) return;
    kv::WorldPoint p[4];
    for (int i = 0; i < points; ++i)
        p[i] = at(xy[2 * i], xy[2 * i + 1]);
    const bool whole = f1 >= 1.0 && f2 >= 1.0 && f3 >= 1.0;
    if (fill_mode == 1) {
        g::set_color_rgb(kNuggetFill);
        g::polygon_w(kv::Paint::Filled, p, points);
    } else if (!whole) { // the melting front: the piece's side inside the triangle
        g::set_color_rgb(kNuggetOutline);
        const int a = points == 4 ? 2 : 1;
        g::move_to_w(p[a].x, p[a].y);
        g::line_to_w(p[a + 1].x, p[a + 1].y);
    }
}

} // namespace

void DRAW_ISO_LINE(int& fill_mode) {
    const int nodes = std::clamp<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
    const int elements = kv::result_element_count();
    const kv::MirrorPass pass = kv::MirrorPass::current();
    const int kind = ISOTHERM_KIND;
    const double xmin = WORLD_WINDOW(kv::RECT_X1), ymin = WORLD_WINDOW(kv::RECT_Y1);
    const double xmax = WORLD_WINDOW(kv::RECT_X2), ymax = WORLD_WINDOW(kv::RECT_Y2);
    const int materials = std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, kv::MATERIAL_CAPACITY);
    for (int run = 0; run < pass.runs(); ++run)
        for (int e = 1; e <= elements; ++e) {
            bool whole = true;
            for (int c = 1; c <= 4; ++c)
                whole = whole && MESH_ELEMENTS(c, e) >= 1 && MESH_ELEMENTS(c, e) <= nodes;
            if (!whole) continue;
            const kv::ElementInfo info = kv::element_info(e);
            if (kv::element_hidden(info)) continue;
            const auto at = [&](double x, double y) { return pass.at(run, x, y); };
            Vertex corner[5];
            bool left = true, right = true, below = true, above = true;
            Vertex centre;
            for (int c = 1; c <= 4; ++c) {
                const int n = MESH_ELEMENTS(c, e);
                corner[c] = {at(MESH_NODES(1, n), MESH_NODES(2, n)), RESULT_NODE_VALUES(n)};
                left = left && corner[c].p.x < xmin;
                right = right && corner[c].p.x > xmax;
                below = below && corner[c].p.y < ymin;
                above = above && corner[c].p.y > ymax;
                centre.p.x += corner[c].p.x;
                centre.p.y += corner[c].p.y;
                centre.v += corner[c].v;
            }
            if (left || right || below || above) continue;
            centre = {{centre.p.x * 0.25, centre.p.y * 0.25}, centre.v * 0.25};

            // The level of the isotherm line in this element; none without one.
            bool has_level = kind == 2;
            double level = ISOTHERM_TEMPERATURE;
            if (kind == 1) {
                const int m = info.material;
                has_level = m >= 1 && m <= materials;
                if (has_level) level = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, kv::CONST_HAZ);
            }
            for (int k = 1; k <= 4; ++k) {
                if (fill_mode == 1 || fill_mode == 2) nugget_piece(e, k, fill_mode, at);
                if (!has_level) continue;
                kv::isotherm_segment(kv::order_triangle(corner[k], corner[k % 4 + 1], centre), level);
            }
        }
}
