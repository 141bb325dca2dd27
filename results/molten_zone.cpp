// The molten part of every element of a temperature state, and the melting limits of the elements.
#include "results/nugget_parts.h"
#include "results/result_files.h"
#include "results/weld_nugget.h"

#include "model/program_state.h"

#include <algorithm>
#include <cmath>

int32_t QUALITY_SHEET = 0;

namespace kv {

namespace {

constexpr double TWO_PI = 6.283185307179586;

bool is_object(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY);
}

// The material index that gives the solidus of object o: a coating takes that of its host; a coating
// without a (valid) host keeps its own.
int melting_material(int o) {
    int m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
    if (m > 0 && OBJECT_MODEL.OBJECT_KIND(o) == 3) {
        const int host = OBJECT_MODEL.COATING_HOST(o, 1);
        if (is_object(host) && OBJECT_MODEL.OBJECT_MATERIAL_INDEX(host) > 0)
            m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(host);
    }
    return m;
}

bool solidus_of(int m, double& t) {
    if (m < 1 || m > std::min(MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY)) return false;
    t = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS);
    return true;
}

double triangle_area(double ax, double ay, double bx, double by, double cx, double cy) {
    return 0.5 * std::fabs((bx - ax) * (cy - ay) - (cx - ax) * (by - ay));
}

double distance(double ax, double ay, double bx, double by) {
    return std::hypot(bx - ax, by - ay);
}

struct Point {
    double x;
    double y;
};

// The point of the edge from `a` to `b` where the temperature reaches tm: at the fraction
// (tm - Ta) / (Tb - Ta) from a.
Point crossing(const TriangleVertex& a, const TriangleVertex& b, double tm) {
    const double f = (tm - a.t) / (b.t - a.t);
    return Point{a.x + f * (b.x - a.x), a.y + f * (b.y - a.y)};
}

// Stores |from p| / |from to| as side value `slot` of triangle k when it is larger, with the codes of
// H, M and L.
void grow_side(int e, int k, int slot, const TriangleVertex& from, const TriangleVertex& to, Point p,
               const int (&codes)[3]) {
    const double length = distance(from.x, from.y, to.x, to.y);
    if (!(length > 0.0)) return;
    const double f = distance(from.x, from.y, p.x, p.y) / length;
    if (!(f > ELEMENT_SIDE_VALUES(side_slot(k, slot), e))) return;
    ELEMENT_SIDE_VALUES(side_slot(k, slot), e) = f;
    for (int s = 1; s <= 3; ++s)
        ELEMENT_SIDE_CODES(side_slot(k, s), e) = codes[s - 1];
}

// The molten volume of triangle k of element e at limit tm, growing its side record.
double triangle_molten_volume(int e, int k, double tm) {
    TriangleVertex v[3];
    triangle_vertices(e, k, v);
    // H: A or B, whichever is hotter (A on a tie), replaced by C only when C is strictly hotter.
    int h = v[1].t > v[0].t ? 1 : 0;
    int r1 = 1 - h, r2 = 2;
    if (v[2].t > v[h].t) {
        r2 = h;
        h = 2;
        r1 = 1 - r2;
    }
    const int l = v[r2].t <= v[r1].t ? r2 : r1;
    const int m = l == r2 ? r1 : r2;
    const TriangleVertex& H = v[h];
    const TriangleVertex& M = v[m];
    const TriangleVertex& L = v[l];
    const int codes[3] = {h + 1, m + 1, l + 1};
    double area = 0.0, radius = 0.0;
    if (L.t >= tm) {
        for (int s = 1; s <= 3; ++s)
            ELEMENT_SIDE_VALUES(side_slot(k, s), e) = 1.0;
        area = triangle_area(H.x, H.y, M.x, M.y, L.x, L.y);
        radius = (H.x + M.x + L.x) / 3.0;
    } else if (H.t > tm && M.t > tm) {
        ELEMENT_SIDE_VALUES(side_slot(k, 1), e) = 1.0;
        const Point p1 = crossing(L, M, tm), p2 = crossing(L, H, tm);
        grow_side(e, k, 2, H, L, p2, codes);
        grow_side(e, k, 3, M, L, p1, codes);
        // The molten part is the quadrilateral H, M, P1, P2, split along its diagonal H-P1.
        area =
            triangle_area(H.x, H.y, M.x, M.y, p1.x, p1.y) + triangle_area(H.x, H.y, p1.x, p1.y, p2.x, p2.y);
        radius = (H.x + M.x + p1.x + p2.x) / 4.0;
    } else if (H.t > tm && tm > M.t) {
        const Point q1 = crossing(H, M, tm), q2 = crossing(H, L, tm);
        grow_side(e, k, 1, H, M, q1, codes);
        grow_side(e, k, 2, H, L, q2, codes);
        area = triangle_area(H.x, H.y, q1.x, q1.y, q2.x, q2.y);
        radius = (H.x + q1.x + q2.x) / 3.0;
    }
    return MODEL_HEADER.PROBLEM_TYPE == 1 ? area * TWO_PI * radius : area * MESH_ELEMENT_WIDTH(e);
}

bool any_object_size() {
    for (int o = 1; o <= OBJECT_CAPACITY; ++o)
        if (OBJECT_NUGGET_SIZES(1, o) >= 1e-6 || OBJECT_NUGGET_SIZES(2, o) >= 1e-6) return true;
    return false;
}

} // namespace

double element_melting_limit(int element, const NuggetCall& call) {
    const double t0 = call.scale_upper;
    if (!(call.ceiling >= call.lowest_solidus) || (call.display_mode != 10 && call.display_mode != 11))
        return t0;
    const double v = VERSION_TABLE(VERSION_OPEN_FILE);
    const int o = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, element);
    int m = o;
    if (v > RESULTS_V4_8) {
        if (!is_object(o)) return t0;
        m = melting_material(o);
    }
    double t = t0;
    if (m > 0) return solidus_of(m, t) ? t : t0;
    if (m < 0 && v > RESULTS_V4_82 && is_object(o)) {
        const int a = OBJECT_MODEL.INTERFACE_SIDES(1, o), b = OBJECT_MODEL.INTERFACE_SIDES(2, o);
        double ta = 0.0, tb = 0.0;
        if (a > 0 && b > 0 && is_object(a) && is_object(b) && solidus_of(melting_material(a), ta) &&
            solidus_of(melting_material(b), tb))
            return std::min(ta, tb);
    }
    return t0;
}

void evaluate_weld_nugget(const NuggetCall& call) {
    if (call.display_mode != 10 && call.display_mode != 11 && call.display_mode != 101) return;
    const int elements = result_element_count();
    for (int e = 1; e <= elements; ++e) {
        const double tm = element_melting_limit(e, call);
        double volume = 0.0;
        for (int k = 1; k <= 4; ++k)
            volume += triangle_molten_volume(e, k, tm);
        RESULT_ELEMENT_VALUES(e) = std::max(RESULT_ELEMENT_VALUES(e), volume);
    }
    if (VERSION_TABLE(VERSION_OPEN_FILE) < RESULTS_V4_93) {
        double sum = 0.0;
        for (int e = 1; e <= elements; ++e)
            sum += RESULT_ELEMENT_VALUES(e);
        RESULT_ELEMENT_VALUES(0) = sum;
    }
    double largest = RESULT_ELEMENT_VALUES(1);
    for (int e = 2; e <= RESULT_ELEMENT_CAPACITY; ++e)
        largest = std::max(largest, RESULT_ELEMENT_VALUES(e));
    if (!(largest > 1e-6) || any_object_size()) return;
    evaluate_weld_zones(call.read_peak_file);
    NUGGET_SIZE = 0.0;
    for (int o = 1; o <= std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY); ++o)
        NUGGET_SIZE = std::max(NUGGET_SIZE, OBJECT_NUGGET_SIZES(1, o));
    TRACE_NUGGET_CONTOUR();
    if (MODEL_HEADER.SYMMETRY_LINES == 1 && NUGGET_MIN_X < 1e-4) NUGGET_SIZE *= 2.0;
}

} // namespace kv

void EVALUATE_WELD_NUGGET() {
    kv::NuggetCall call;
    call.display_mode = DISPLAY_MODE;
    call.ceiling = RESULT_NODE_VALUES(0);
    call.scale_upper = COLOUR_SCALE(kv::SCALE_UPPER);
    call.lowest_solidus = COLOUR_SCALE(kv::SCALE_LOWEST_SOLIDUS);
    kv::evaluate_weld_nugget(call);
}
