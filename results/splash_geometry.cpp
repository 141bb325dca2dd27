// The electrode measures and the molten widths at the interfaces that the splash evaluation and the
// weld planning use. The f32(...) constants are the system's single-precision values.
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "results/splash.h"
#include "results/splash_parts.h"

#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <vector>

kv::Array1<double, kv::OBJECT_CAPACITY> INTERFACE_MOLTEN_WIDTHS;

namespace kv {

namespace {

int object_count() {
    return std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
}
int point_count(int o) {
    return std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
}
int node_count() {
    return std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
}
bool valid_node(int n) {
    return n >= 1 && n <= node_count();
}
int element_object(int e) {
    const int o = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
    return o >= 1 && o <= object_count() ? o : 0;
}
bool electrode_element(int e) {
    const int o = element_object(e);
    return o != 0 && OBJECT_MODEL.OBJECT_KIND(o) == 1;
}

// One electrode of the measure: its objects' outline x range, the face arc and the shoulder value.
struct Electrode {
    double xmin = 1e10, xmax = -1e10;
    bool has_face = false;
    double face_r = 0.0;
    double face_x = 0.0;     // x of the point where the face arc starts
    double face_end_x = 0.0; // x of the arc's end point (the next point)
    double shoulder = 0.0;
};

Electrode measure_electrode(const std::vector<int>& side_of, int side) {
    Electrode el;
    for (int o = 1; o <= object_count(); ++o) {
        if (side_of[o] != side) continue;
        const int points = point_count(o);
        for (int j = 1; j <= points; ++j) {
            const OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, o);
            el.xmin = std::min(el.xmin, p.x);
            el.xmax = std::max(el.xmax, p.x);
            if (!el.has_face || p.r > el.face_r) {
                el.has_face = true;
                el.face_r = p.r;
                el.face_x = p.x;
                el.face_end_x = OBJECT_MODEL.OBJECT_OUTLINES(j % points + 1, o).x;
            }
        }
    }
    // The shoulder: the last arc start, by the largest x next to it within the middle half of the face.
    const double X = el.xmax;
    const auto within = [X](double x) { return x >= 0.25 * X && x <= 0.75 * X ? x : 0.0; };
    for (int o = 1; o <= object_count(); ++o) {
        if (side_of[o] != side) continue;
        const int points = point_count(o);
        for (int j = 1; j <= points; ++j) {
            if (std::fabs(OBJECT_MODEL.OBJECT_OUTLINES(j, o).r) <= 0.001) continue;
            const double prev = OBJECT_MODEL.OBJECT_OUTLINES(j == 1 ? points : j - 1, o).x;
            const double next = OBJECT_MODEL.OBJECT_OUTLINES(j % points + 1, o).x;
            el.shoulder =
                std::max({within(prev), within(OBJECT_MODEL.OBJECT_OUTLINES(j, o).x), within(next)});
        }
    }
    return el;
}

// The side (+1 above the middle height, -1 below, 0 none) of every object that an electrode tool loads.
std::vector<int> electrode_sides() {
    double lo = 1e10, hi = -1e10;
    for (int o = 1; o <= object_count(); ++o)
        for (int j = 1; j <= point_count(o); ++j) {
            lo = std::min(lo, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
            hi = std::max(hi, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
        }
    if (lo > 1e8) lo = 0.0;
    if (hi < -1e8) hi = 0.0;
    const double ym = (lo + hi) / 2.0;

    const MachineModel& mm = MACHINE_MODEL;
    const int tools = std::clamp(mm.TOOL_COUNT, 0, TOOL_CAPACITY);
    int tool_side[TOOL_CAPACITY + 1] = {};
    int upper = 1, lower = 1;
    for (int t = 1; t <= tools; ++t) {
        const int kind = mm.TOOL_LOADING.kind(t);
        if (kind == 7 || kind == 9 || kind == 10) continue; // gaps and coolant channels
        for (int j = 1; j <= std::clamp(mm.TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY); ++j) {
            const double y = mm.TOOL_POINTS(j, t).y;
            if (y > ym) tool_side[t] = 1;
            if (y < ym) tool_side[t] = -1;
        }
        if (tool_side[t] == 1) upper = t;
        if (tool_side[t] == -1) lower = t;
    }

    // The objects of the elements that hold the highest and the lowest node.
    int top = 0, bottom = 0;
    bool any = false;
    double ytop = 0.0, ybottom = 0.0;
    const int elements = result_element_count();
    for (int e = 1; e <= elements; ++e)
        for (int k = 1; k <= 4; ++k) {
            const int n = MESH_ELEMENTS(k, e);
            if (!valid_node(n)) continue;
            const double y = MESH_NODES(2, n);
            if (!any || y > ytop) {
                ytop = y;
                top = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
            }
            if (!any || y < ybottom) {
                ybottom = y;
                bottom = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
            }
            any = true;
        }
    std::vector<int> side_of(static_cast<std::size_t>(object_count()) + 1, 0);
    if (top >= 1 && top <= object_count()) side_of[top] = tool_side[upper];
    if (bottom >= 1 && bottom <= object_count()) side_of[bottom] = tool_side[lower];
    return side_of;
}

} // namespace

// The x extent of the contact between the electrodes and the stack.
double contact_extent() {
    const int elements = result_element_count();
    const int edges = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
    // Nodes of interface elements, flagged in one pass over the mesh.
    std::vector<char> on_interface(static_cast<std::size_t>(node_count()) + 1, 0);
    for (int e = 1; e <= elements; ++e) {
        const int o = element_object(e);
        if (o == 0 || OBJECT_MODEL.OBJECT_KIND(o) > 0) continue;
        for (int k = 1; k <= 4; ++k)
            if (valid_node(MESH_ELEMENTS(k, e))) on_interface[MESH_ELEMENTS(k, e)] = 1;
    }
    double f = 1e10;
    bool found = false;
    for (int j = 1; j <= edges; ++j) {
        const int n = MESH_BOUNDARY(1, j), e = MESH_BOUNDARY(3, j);
        if (!valid_node(n) || e < 1 || e > elements || !electrode_element(e)) continue;
        if (NODE_CONTACT_CODES(1, n) == 1 || !on_interface[n]) continue;
        f = std::min(f, MESH_NODES(1, n));
        found = true;
    }
    if (!found) f = 0.0;

    double h = 0.0;
    if (LIST_INTERFACE_VALUE >= 1e-6) {
        h = 1000.0 * LIST_INTERFACE_VALUE;
    } else {
        for (int j = 1; j <= edges; ++j) {
            const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j), e = MESH_BOUNDARY(3, j);
            if (!valid_node(a) || !valid_node(b) || e < 1 || e > elements) continue;
            if (NODE_CONTACT_CODES(2, a) != 2 && NODE_CONTACT_CODES(2, b) != 2) continue;
            const int outer = std::fabs(MESH_NODES(1, b)) > std::fabs(MESH_NODES(1, a)) ? b : a;
            if (NODE_CONTACT_CODES(2, outer) != 2 || !electrode_element(e)) continue;
            h = std::max(h, MESH_NODES(1, outer));
        }
    }
    return std::max({1e-6, h, f});
}

double largest_tool_force() {
    const MachineModel& mm = MACHINE_MODEL;
    const bool pounds = mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND;
    double fmax = 0.0;
    for (int t = 1; t <= std::clamp(mm.TOOL_COUNT, 0, TOOL_CAPACITY); ++t) {
        if (mm.TOOL_LOADING.kind(t) != LOADING_BY_FORCE) continue;
        for (int j = 1; j <= std::clamp(mm.TOOL_LOADING.points(t), 0, TOOL_PROFILE_CAPACITY); ++j) {
            const ProfilePoint& p = mm.TOOL_PROFILES(j, t);
            double f = std::sqrt(p.a * p.a + p.b * p.b);
            if (pounds) f *= 0.0044492; // kN per pound, as the program has always converted
            fmax = std::max(fmax, f);
        }
    }
    return fmax;
}

void measure_weld_geometry(double& contact, double& face, double& shoulder) {
    const std::vector<int> side_of = electrode_sides();
    const Electrode up = measure_electrode(side_of, 1), low = measure_electrode(side_of, -1);
    const double sh = std::max(up.shoulder, low.shoulder);
    if (!up.has_face || !low.has_face) {
        shoulder = sh;
        return;
    }
    const double spread = f32(0.39) * ((up.xmax - up.xmin) + (low.xmax - low.xmin)) / 2.0;
    const double fe =
        std::min((std::max(up.face_x, up.face_end_x) + std::max(low.face_x, low.face_end_x)) / 2.0, spread);
    contact = contact_extent();
    if (sh >= 1e-6) {
        face = std::max(1e-6, fe);
        shoulder = sh;
        return;
    }
    // No shoulder: a reference size from the outer sheets, scaled down with the force.
    const WeldTaskInput& in = WELD_TASK_INPUT;
    const int n = std::clamp(in.SHEET_COUNT, 0, SHEET_CAPACITY);
    const double t1 = n >= 1 ? in.SHEET_DIMENSIONS(1, 1) : 0.0, tn = n >= 1 ? in.SHEET_DIMENSIONS(1, n) : 0.0;
    const double tt = 0.618 * std::min(t1, tn) + 0.382 * std::max(t1, tn);
    const double s = tt < 1.0 ? std::sqrt(std::sqrt(tt)) : std::sqrt(tt);
    const double r = f32(0.382) * spread + 3.25 * f32(0.618) * s;
    // Without a force-loaded tool the size is not scaled (the quotient would divide by zero).
    const double fmax = largest_tool_force();
    face = shoulder = fmax > 1e-6 ? r / std::pow(fmax / 3.0, f32(0.3)) : r;
}

double measure_object_spans() {
    const int objects = object_count();
    double lo[OBJECT_CAPACITY + 1], hi[OBJECT_CAPACITY + 1];
    std::fill(std::begin(lo), std::end(lo), 1e10);
    std::fill(std::begin(hi), std::end(hi), -1e10);
    const int elements = result_element_count();
    for (int e = 1; e <= elements; ++e) {
        const int o = element_object(e);
        if (o == 0 || OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o) >= 0) continue;
        for (int k = 1; k <= 4; ++k) {
            const int a = ELEMENT_SIDE_CODES(side_slot(k, 1), e), b = ELEMENT_SIDE_CODES(side_slot(k, 2), e);
            if (a < 1 || a > 3 || b < 1 || b > 3 || a == b) continue; // no molten piece recorded
            double xy[8];
            const int points = molten_piece(e, k, 1.0, xy);
            for (int i = 0; i < points; ++i) {
                lo[o] = std::min(lo[o], xy[2 * i]);
                hi[o] = std::max(hi[o], xy[2 * i]);
            }
        }
    }
    double widest = 0.0;
    for (int o = 1; o <= objects; ++o) {
        if (OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o) >= 0) continue;
        INTERFACE_MOLTEN_WIDTHS(o) = std::max(0.0, hi[o] - lo[o]);
        widest = std::max(widest, INTERFACE_MOLTEN_WIDTHS(o));
    }
    return widest;
}

} // namespace kv

void MEASURE_WELD_GEOMETRY(double& contact, double& face, double& shoulder) {
    kv::measure_weld_geometry(contact, face, shoulder);
}

void MEASURE_OBJECT_SPANS(double& widest) {
    widest = kv::measure_object_spans();
}
