// The nugget fill and outline and the isotherm segments, triangle by triangle: each element is split into
// the four triangles of its sides with the element centre.
#include "view/iso_lines.h"

#include "model/program_words/view_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "view/mesh_colours.h"
#include "view/mirror_pass.h"
#include "workspace/geometry_analysis.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace g = kv::gfx;

namespace {

constexpr kv::RgbWord kNuggetFill = 0x666666;
constexpr kv::RgbWord kNuggetOutline = 0x888888;
constexpr kv::RgbWord kIsotherm = 0x222222;

bool valid_object(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, kv::OBJECT_CAPACITY);
}

// The object a coating lies on, for the electrode test of an interface's sides.
int carrier(int o) {
    if (!valid_object(o) || OBJECT_MODEL.OBJECT_KIND(o) != 3) return o;
    const int host = OBJECT_MODEL.COATING_HOST(o, 1);
    return valid_object(host) ? host : o;
}

// True when the element of object o is not drawn because its part of the model is hidden.
bool hidden(int o) {
    if (!valid_object(o)) return false;
    if (VIEW_OPTIONS.electrodes == 0) {
        if (ELECTRODE_PART_FLAG(o) != 0 || ELECTRODE_CONTACT_FLAG(o) == 1) return true;
        if (OBJECT_MODEL.OBJECT_KIND(o) < 0)
            for (int s = 1; s <= 2; ++s) {
                const int side = carrier(OBJECT_MODEL.INTERFACE_SIDES(s, o));
                if (valid_object(side) &&
                    (ELECTRODE_PART_FLAG(side) != 0 || OBJECT_MODEL.OBJECT_KIND(side) == 1))
                    return true;
            }
    }
    if (VIEW_OPTIONS.workpieces == 0 && (WORKPIECE_PART_FLAG(o) == 1 || ELECTRODE_CONTACT_FLAG(o) == 1))
        return true;
    return false;
}

struct Vertex {
    kv::WorldPoint p;
    double v = 0.0;
};

kv::WorldPoint toward(const kv::WorldPoint& a, const kv::WorldPoint& b, double f) {
    return {a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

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

// The isotherm segment at level L through a triangle ordered into highest, middle and lowest vertex.
void isotherm_segment(const Vertex& h, const Vertex& m, const Vertex& w, double level) {
    if (level > h.v || level < w.v) return;
    g::set_color_rgb(kIsotherm);
    if (!(level < h.v)) return;
    const kv::WorldPoint first = level >= m.v ? toward(m.p, h.p, (level - m.v) / (h.v - m.v))
                                              : toward(m.p, w.p, (level - m.v) / (w.v - m.v));
    const kv::WorldPoint second = toward(w.p, h.p, (level - w.v) / (h.v - w.v));
    g::move_to_w(first.x, first.y);
    g::line_to_w(second.x, second.y);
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
            const int o = MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e);
            if (!whole || hidden(o)) continue;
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
                const int m = kv::object_material_index(o);
                has_level = m >= 1 && m <= materials;
                if (has_level) level = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, kv::CONST_HAZ);
            }
            for (int k = 1; k <= 4; ++k) {
                if (fill_mode == 1 || fill_mode == 2) nugget_piece(e, k, fill_mode, at);
                if (!has_level) continue;
                // Highest: the larger value, a corner before the centre and corner k before k + 1 on
                // ties; of the other two the smaller is the lowest, the centre (or corner k) on ties.
                const Vertex* v[3] = {&corner[k], &corner[k % 4 + 1], &centre};
                int hi = 0;
                for (int i = 1; i < 3; ++i)
                    if (v[i]->v > v[hi]->v) hi = i;
                const int a = hi == 0 ? 1 : 0, b = hi == 2 ? 1 : 2;
                int lo = v[a]->v < v[b]->v ? a : v[b]->v < v[a]->v ? b : (b == 2 ? b : a);
                const int mid = 3 - hi - lo;
                isotherm_segment(*v[hi], *v[mid], *v[lo], level);
            }
        }
}
