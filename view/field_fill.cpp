// The element loop of the field views. Each element is culled against the world window before any
// arithmetic, then drawn as four triangles (corner k, corner k + 1, centre), each as the pieces below the
// scale, above it, in each band and in the molten zone, in that order, so that later pieces cover the
// shared edges of earlier ones. An element whose five values lie strictly inside one band needs none of
// that: the union of its four same-coloured triangles is the element, filled once.
#include "view/field_fill.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "view/element_info.h"
#include "view/field_triangles.h"
#include "view/mirror_pass.h"
#include "view/palettes.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <array>

namespace g = kv::gfx;

namespace kv {

namespace {

constexpr double kEps = 1e-6;
constexpr RgbWord kFront = 0x666666;

int material_count() {
    return std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY);
}

double solidus(int m) {
    return MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS);
}

// The bands for one upper limit: band b spans [low[b], high[b]] in colour[b]; `last` is the band after
// which the loop stops (the band that reaches past U, in colour n).
struct Bands {
    double upper = 0.0;
    int count = 0;
    std::array<double, PALETTE_COLOURS + 1> low{}, high{};
    std::array<RgbWord, PALETTE_COLOURS + 1> colour{};
    std::array<bool, PALETTE_COLOURS + 1> top{}; // the band's colour is colour n: a drawn one ends the loop

    void build(const FieldFill& f, double u) {
        upper = u;
        count = std::max(0, f.colours - 1);
        const RgbWord top_colour = COLOUR_PALETTE.colour(f.colours);
        double lower = f.lower;
        for (int b = 1; b <= count; ++b) {
            double hi = lower + f.width;
            if (lower + f.width > u - kEps) hi = u;
            RgbWord c = COLOUR_PALETTE.colour(b);
            if (lower > u - kEps) {
                hi = u + 100000.0;
                c = top_colour;
            }
            low[b] = lower;
            high[b] = hi;
            colour[b] = c;
            top[b] = c == top_colour;
            lower = hi;
        }
    }
};

class ElementPainter {
  public:
    explicit ElementPainter(const FieldFill& f) : f_(f) {
        lowest_ = f.lower;
        if (f.mode >= 34 && f.mode <= 36) lowest_ = f.lower + f.width - kEps;
        n_ = std::clamp(f.colours, 1, PALETTE_COLOURS);
        temperature_ = f.mode == 10 || f.mode == 11;
        u_ = f.upper;
        bands_.build(f, u_);
    }

    void element(int e, const FieldVertex* c, const FieldVertex& centre, const ElementInfo& info) {
        // The molten level; the upper limit follows it for this element and the ones after, until an
        // element's level is not below the scale's own upper limit.
        double w = 0.0;
        if (temperature_ && f_.molten) {
            w = molten_level(info.material, info.side_material, f_.upper);
            if (!(w < f_.upper + kEps)) {
                set_upper(f_.upper);
                w = 0.0;
            }
        }
        const bool melt = temperature_ && w > f_.lower + kEps;
        if (melt) set_upper(w);
        bool has_level = f_.isotherm_kind == 2;
        double level = f_.isotherm;
        if (f_.isotherm_kind == 1) {
            has_level = info.material >= 1 && info.material <= material_count();
            if (has_level) level = MODEL_MATERIALS.MATERIAL_CONSTANTS(info.material, CONST_HAZ);
        }
        if (f_.merge && single_band(e, c, centre, melt, w, has_level, level)) return;
        for (int k = 1; k <= 4; ++k) {
            const FieldVertex tri[3] = {c[k], c[k % 4 + 1], centre};
            triangle(e, k, tri, melt, w, has_level, level);
        }
    }

  private:
    void set_upper(double u) {
        u_ = u;
        if (bands_.upper != u) bands_.build(f_, u);
    }

    void fill(const WorldPoint* p, int n, RgbWord colour) {
        if (n < 3) return;
        g::set_color_rgb(colour);
        g::polygon_w(Paint::Filled, p, n);
    }
    void fill_between(const FieldVertex* tri, double lo, double hi, RgbWord colour) {
        WorldPoint p[5];
        fill(p, clip_between(tri, lo, hi, p), colour);
    }
    static void whole(const FieldVertex* tri, WorldPoint* p) {
        for (int i = 0; i < 3; ++i)
            p[i] = tri[i].p;
    }

    // The colour of the band that holds every value strictly inside, or false when the values do not
    // lie strictly inside one band (or one of the ranges below or above the scale).
    bool band_of(const double* v, int count, bool melt, double w, RgbWord& colour) const {
        const auto [lo, hi] = std::minmax_element(v, v + count);
        if (melt && *lo > w) { // above U = w, covered by the molten zone
            colour = MOLTEN_COLOUR;
            return true;
        }
        if (*hi < f_.lower) {
            colour = COLOUR_PALETTE.colour(1);
            return true;
        }
        if (*lo > u_) {
            colour = COLOUR_PALETTE.colour(n_);
            return true;
        }
        // The first band that the values reach is the first one a triangle draws (the ones below are
        // skipped, so none of them ends the loop).
        for (int b = 1; b <= bands_.count; ++b) {
            if (*lo > bands_.high[b]) continue;
            if (!(*lo > bands_.low[b] && *hi < bands_.high[b])) return false;
            colour = bands_.colour[b];
            return true;
        }
        return false;
    }

    bool single_band(int e, const FieldVertex* c, const FieldVertex& centre, bool melt, double w,
                     bool has_level, double level) {
        const double v[5] = {c[1].v, c[2].v, c[3].v, c[4].v, centre.v};
        const auto [lo, hi] = std::minmax_element(v, v + 5);
        if (has_level && level >= *lo && level <= *hi) return false;
        if (f_.front)
            for (int s = 1; s <= SIDE_SLOTS; ++s)
                if (ELEMENT_SIDE_VALUES(s, e) > 0.0) return false;
        RgbWord colour = 0;
        if (!band_of(v, 5, melt, w, colour)) return false;
        const WorldPoint quad[4] = {c[1].p, c[2].p, c[3].p, c[4].p};
        fill(quad, 4, colour);
        return true;
    }

    void triangle(int e, int k, const FieldVertex* tri, bool melt, double w, bool has_level, double level) {
        const OrderedTriangle t = order_triangle(tri[0], tri[1], tri[2]);
        const double vmax = t.high->v, vmin = t.low->v;
        WorldPoint p[5];
        // Below the scale.
        if (vmax <= lowest_) {
            whole(tri, p);
            fill(p, 3, COLOUR_PALETTE.colour(1));
            return;
        }
        if (vmin < lowest_) fill_between(tri, vmin - 1.0, lowest_, COLOUR_PALETTE.colour(1));
        // Above the scale.
        const RgbWord top = COLOUR_PALETTE.colour(n_);
        if (vmin > u_ - kEps) {
            whole(tri, p);
            fill(p, 3, top);
        } else if (vmax > u_) {
            fill_between(tri, u_, vmax + 1.0, top);
        }
        // The bands.
        for (int b = 1; b <= bands_.count; ++b) {
            const double lo = bands_.low[b], hi = bands_.high[b];
            if (vmin > hi || lo > vmax) continue;
            if (vmin >= lo && hi >= vmax) {
                whole(tri, p);
                fill(p, 3, bands_.colour[b]);
            } else {
                fill_between(tri, lo, hi, bands_.colour[b]);
            }
            if (bands_.top[b]) break;
        }
        // The molten zone.
        if (melt) {
            if (vmin >= w) {
                whole(tri, p);
                fill(p, 3, MOLTEN_COLOUR);
            } else if (vmax >= w) {
                fill_between(tri, w, vmax + 1.0, MOLTEN_COLOUR);
            }
        }
        if (f_.front) front(e, k, tri);
        if (has_level) isotherm_segment(t, level);
    }

    // The stored melting front of triangle k: codes c1, c2 name vertices A and B (1 corner k, 2 corner
    // k + 1, 3 centre), C is the third.
    void front(int e, int k, const FieldVertex* tri) {
        const double s1 = ELEMENT_SIDE_VALUES(side_slot(k, 1), e);
        const double s2 = ELEMENT_SIDE_VALUES(side_slot(k, 2), e);
        const double s3 = ELEMENT_SIDE_VALUES(side_slot(k, 3), e);
        const int c1 = ELEMENT_SIDE_CODES(side_slot(k, 1), e);
        const int c2 = ELEMENT_SIDE_CODES(side_slot(k, 2), e);
        if (c1 < 1 || c1 > 3 || c2 < 1 || c2 > 3 || c1 == c2) return;
        const WorldPoint A = tri[c1 - 1].p, B = tri[c2 - 1].p, C = tri[6 - c1 - c2 - 1].p;
        const auto toward = [](WorldPoint a, WorldPoint b, double s) {
            return WorldPoint{a.x + s * (b.x - a.x), a.y + s * (b.y - a.y)};
        };
        WorldPoint from, to;
        if (s1 >= 1.0 && s2 < 1.0 && s3 > 0.0) {
            from = toward(B, C, s3);
            to = toward(A, C, s2);
        } else if (s1 < 1.0 && s2 > 0.0) {
            from = toward(A, B, s1);
            to = toward(A, C, s2);
        } else {
            return;
        }
        g::set_color_rgb(kFront);
        g::move_to_w(from.x, from.y);
        g::line_to_w(to.x, to.y);
    }

    const FieldFill& f_;
    double lowest_ = 0.0;
    int n_ = 41;
    bool temperature_ = false;
    double u_ = 0.0;
    Bands bands_;
};

} // namespace

FieldFill field_fill_from_words() {
    FieldFill f;
    f.mode = DISPLAY_MODE;
    f.upper = COLOUR_SCALE(SCALE_UPPER);
    f.lower = COLOUR_SCALE(1);
    f.width = COLOUR_SCALE(2);
    f.colours = std::clamp(COLOUR_PALETTE.count, 1, PALETTE_COLOURS);
    f.molten = RESULT_NODE_VALUES(0) >= COLOUR_SCALE(SCALE_LOWEST_SOLIDUS);
    f.front = f.mode == 11 && RESULT_VIEW_STATE.animation_command == 0 && VIEW_OPTIONS.nugget_fill > 0;
    f.isotherm_kind = ISOTHERM_KIND;
    f.isotherm = ISOTHERM_TEMPERATURE;
    return f;
}

double molten_level(int m, const int side_material[2], double upper) {
    const int materials = material_count();
    if (m > 0) return m <= materials ? solidus(m) : 0.0;
    if (m < 0) {
        const int a = side_material[0], b = side_material[1];
        if (a < 1 || b < 1 || a > materials || b > materials) return upper; // no molten zone
        return 0.5 * (solidus(a) + solidus(b));
    }
    return 0.0;
}

void fill_result_field(const FieldFill& fill) {
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    const int elements = result_element_count();
    const MirrorPass pass = MirrorPass::current();
    const double xmin = WORLD_WINDOW(RECT_X1), ymin = WORLD_WINDOW(RECT_Y1);
    const double xmax = WORLD_WINDOW(RECT_X2), ymax = WORLD_WINDOW(RECT_Y2);
    ElementPainter painter(fill);
    for (int e = 1; e <= elements; ++e)
        for (int run = 0; run < pass.runs(); ++run) {
            bool whole = true;
            for (int c = 1; c <= 4; ++c)
                whole = whole && MESH_ELEMENTS(c, e) >= 1 && MESH_ELEMENTS(c, e) <= nodes;
            if (!whole) continue;
            FieldVertex corner[5];
            bool left = true, right = true, below = true, above = true;
            for (int c = 1; c <= 4; ++c) {
                const int n = MESH_ELEMENTS(c, e);
                corner[c] = {pass.at(run, MESH_NODES(1, n), MESH_NODES(2, n)), RESULT_NODE_VALUES(n)};
                left = left && corner[c].p.x < xmin;
                right = right && corner[c].p.x > xmax;
                below = below && corner[c].p.y < ymin;
                above = above && corner[c].p.y > ymax;
            }
            if (left || right || below || above) continue;
            const ElementInfo info = element_info(e);
            if (element_hidden(info)) continue;
            FieldVertex centre;
            for (int c = 1; c <= 4; ++c) {
                centre.p.x += 0.25 * corner[c].p.x;
                centre.p.y += 0.25 * corner[c].p.y;
                centre.v += 0.25 * corner[c].v;
            }
            painter.element(e, corner, centre, info);
        }
}

} // namespace kv
