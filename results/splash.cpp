// The splash decision of the result state in memory: electrode melting, interface splash where the
// molten zone straddles an interface's molten width too far out, surface splash where it reaches a free
// sheet surface, the recorded splash of the engine, the splash time and the grade.
#include "results/splash.h"

#include "model/program_state.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "results/side_map.h"
#include "results/splash_parts.h"
#include "results/stack_numbers.h"
#include "results/weld_nugget.h"
#include "words/shell_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

kv::SplashEvaluation SPLASH_EVALUATION;

namespace kv {

namespace {

// The mesh and model of one call, with the per-object "inside the sheet stack" flag.
struct CallState {
    int objects = 0, elements = 0, nodes = 0, edges = 0;
    std::vector<char> inside; // (object): no outline point outside the workpieces' y range
};

int kind_of(const CallState& cs, int o) {
    return o >= 1 && o <= cs.objects ? OBJECT_MODEL.OBJECT_KIND(o) : 1000;
}
int object_of(const CallState& cs, int e) {
    const int o = e >= 1 && e <= cs.elements ? MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e) : 0;
    return o >= 1 && o <= cs.objects ? o : 0;
}
bool valid_node(const CallState& cs, int n) {
    return n >= 1 && n <= cs.nodes;
}
bool interface_kind(int kind) {
    return kind <= 0;
}
double centre_x(int e) {
    double x = 0.0;
    for (int k = 1; k <= 4; ++k)
        x += MESH_NODES(1, MESH_ELEMENTS(k, e));
    return x / 4.0;
}
bool any_side_value(int e, double above) {
    for (int k = 1; k <= SIDE_SLOTS; ++k)
        if (ELEMENT_SIDE_VALUES(k, e) > above) return true;
    return false;
}
// An element whose corners are all nodes of the mesh.
bool whole_element(const CallState& cs, int e) {
    for (int k = 1; k <= 4; ++k)
        if (!valid_node(cs, MESH_ELEMENTS(k, e))) return false;
    return true;
}

// Step 4: the molten electrode elements and the one furthest out.
void electrode_melting(const CallState& cs, int& count, int& outermost) {
    count = outermost = 0;
    double best = 0.0;
    for (int e = 1; e <= cs.elements; ++e) {
        const int o = object_of(cs, e);
        if (o == 0 || OBJECT_MODEL.OBJECT_KIND(o) != 1 || !any_side_value(e, 1e-6) || !whole_element(cs, e))
            continue;
        ++count;
        const double x = centre_x(e);
        if (x > best) {
            best = x;
            outermost = e;
        }
    }
}

// Step 9: the molten interface element furthest out, into SPLASH_LOCATION.
void location_scan(const CallState& cs) {
    double best = 0.0;
    for (int e = 1; e <= cs.elements; ++e) {
        const int o = object_of(cs, e);
        if (o == 0 || !interface_kind(OBJECT_MODEL.OBJECT_KIND(o)) || !cs.inside[o] || !whole_element(cs, e))
            continue;
        if (!any_side_value(e, 1e-6)) continue;
        const double x = centre_x(e);
        if (x > best) {
            best = x;
            SPLASH_LOCATION = e;
        }
    }
}

// Step 7: the interface element that straddles its object's molten width furthest out; 0 none.
int interface_splash(const CallState& cs, const SplashLimit& l) {
    int found = 0;
    double widest = 0.0;
    for (int e = 1; e <= cs.elements; ++e) {
        const int o = object_of(cs, e);
        if (o == 0 || !interface_kind(OBJECT_MODEL.OBJECT_KIND(o)) || !cs.inside[o] || !whole_element(cs, e))
            continue;
        if (std::fabs(centre_x(e)) > f32(0.8) * (l.C2 + l.Lim)) continue;
        double lo = 1e300, hi = -1e300;
        for (int k = 1; k <= 4; ++k) {
            lo = std::min(lo, MESH_NODES(1, MESH_ELEMENTS(k, e)));
            hi = std::max(hi, MESH_NODES(1, MESH_ELEMENTS(k, e)));
        }
        const double w = INTERFACE_MOLTEN_WIDTHS(o);
        if (std::fabs(lo) < 1e-6 || !(lo <= w && w < hi)) continue;
        if (w > widest) {
            widest = w;
            found = e;
        }
    }
    return widest > 1e-4 ? found : 0;
}

std::vector<char> hot_nodes(const CallState& cs, bool have_peaks) {
    std::vector<char> hot(static_cast<std::size_t>(cs.nodes) + 1, 0);
    if (!have_peaks) return hot;
    const int materials = std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY);
    for (int n = 1; n <= cs.nodes; ++n) {
        const int node_object = NODE_OBJECT_MAP(n);
        if (node_object < 1 || node_object > cs.objects) continue;
        const int o = melting_object(node_object);
        if (o == 0) continue;
        const int m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
        if (m < 1 || m > materials) continue;
        hot[n] = PEAK_TEMPERATURES(n) >= MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS);
    }
    return hot;
}

// Step 8: the boundary edge where the molten zone reaches a free sheet surface too far out; 0 none.
int surface_splash(const CallState& cs, const SplashLimit& l, bool read_peak_file) {
    const SideMap sides(cs.elements);
    const std::vector<char> hot = hot_nodes(cs, splash_peaks(read_peak_file));
    const TouchMap touching;
    double best_candidate = 0.0, best_hot = 0.0;
    int candidate_edge = 0, hot_edge = 0;
    for (int j = 1; j <= cs.edges; ++j) {
        const int a = MESH_BOUNDARY(1, j), b = MESH_BOUNDARY(2, j), e0 = MESH_BOUNDARY(3, j);
        const int o = object_of(cs, e0);
        if (o == 0 || !valid_node(cs, a) || !valid_node(cs, b) || !cs.inside[o]) continue;
        if (NODE_CONTACT_CODES(1, a) != 0 || NODE_CONTACT_CODES(1, b) != 0) continue;
        int e1 = 0, e2 = 0;
        inward_elements(sides, j, e1, e2);
        const int kind = OBJECT_MODEL.OBJECT_KIND(o);
        const auto workpiece = [&](int e) { return e != 0 && kind_of(cs, object_of(cs, e)) == 2; };
        int w = 0;
        if (kind == 2)
            w = e0;
        else if (kind == 3 && workpiece(e1))
            w = e1;
        else if (interface_kind(kind) && workpiece(e1))
            w = e1;
        else if (interface_kind(kind) && e1 != 0 && kind_of(cs, object_of(cs, e1)) == 3 && workpiece(e2))
            w = e2;
        if (w == 0 || !whole_element(cs, w)) continue;

        const double xa = MESH_NODES(1, a), xb = MESH_NODES(1, b);
        const int outer = std::fabs(xa) > std::fabs(xb) ? a : b, inner = outer == a ? b : a;
        if (NODE_CONTACT_CODES(2, outer) != 0) continue;
        // An edge that a touching node further out covers is no free surface.
        const int cover = touching.node(a, b);
        if (cover != 0 && std::fabs(MESH_NODES(1, cover)) > std::fabs(MESH_NODES(1, inner))) continue;

        const auto nearest_corner = [&](double x) {
            int best = 1;
            for (int k = 2; k <= 4; ++k)
                if (std::fabs(MESH_NODES(1, MESH_ELEMENTS(k, w)) - x) <
                    std::fabs(MESH_NODES(1, MESH_ELEMENTS(best, w)) - x))
                    best = k;
            return best;
        };
        const int s = std::min(nearest_corner(xa), nearest_corner(xb));
        for (int k = 1; k <= 3; ++k) {
            const double v = ELEMENT_SIDE_VALUES(side_slot(s, k), w);
            if (v <= f32(0.382)) continue;
            const double candidate = std::min(xa, xb) + std::fabs(xa - xb) * v;
            if (candidate > best_candidate) {
                best_candidate = candidate;
                candidate_edge = j;
            }
        }
        for (int k = 1; k <= 4; ++k) {
            const int n = MESH_ELEMENTS(k, w);
            if (!hot[n] || !(MESH_NODES(1, n) > best_hot)) continue;
            best_hot = MESH_NODES(1, n);
            hot_edge = j;
        }
    }
    const double m2 = std::min(l.C2, l.Lim);
    if (candidate_edge != 0 && best_candidate > m2) return candidate_edge;
    if (hot_edge != 0 && best_hot > m2) return hot_edge;
    return 0;
}

// Steps 4 to 9 of a call that evaluates: true when a splash was decided (the splash time follows).
bool decide_splash(const SplashCall& call, CallState& cs, int melt_count, int outermost,
                   SplashEvaluation& ev) {
    const auto& times = MACHINE_MODEL.PROCESS_TIMES;
    // 4. Electrode melting.
    if (melt_count >= electrode_melt_threshold(cs.elements) ||
        (melt_count >= 7 && FINAL_PROCESS_TIME < times(1) + times(2) - 0.001)) {
        SPLASH_KIND = 1;
        SPLASH_LOCATION = outermost;
        ev.kind_result = SPLASH_ELECTRODE;
        return true;
    }
    // 5. Geometry (the measures start at 0: an electrode that is not measured counts as none).
    double C = 0.0, Fa = 0.0, Sh = 0.0;
    measure_weld_geometry(C, Fa, Sh);
    const double m = std::max(Fa, Sh);
    C = f32(0.7) * std::max(C, m) + f32(0.3) * std::min(C, m);
    const WeldTaskInput& in = WELD_TASK_INPUT;
    const int n = std::clamp(in.SHEET_COUNT, 0, SHEET_CAPACITY);
    if (n < 2) return false;
    double ymin = 1e10, ymax = -1e10;
    for (int o = 1; o <= cs.objects; ++o)
        if (OBJECT_MODEL.OBJECT_KIND(o) == 2)
            for (int j = 1; j <= std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
                 ++j) {
                ymin = std::min(ymin, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
                ymax = std::max(ymax, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
            }
    for (int o = 1; o <= cs.objects; ++o) {
        bool inside = true;
        for (int j = 1; j <= std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
             ++j) {
            const double y = OBJECT_MODEL.OBJECT_OUTLINES(j, o).y;
            if (y > ymax + 1e-6 || y < ymin - 1e-6) inside = false;
        }
        cs.inside[o] = inside;
    }
    SplashLimitInputs li;
    double tsum = 0.0;
    for (int i = 1; i <= n; ++i)
        tsum += in.SHEET_DIMENSIONS(1, i);
    const double tmean = tsum / n, t1 = in.SHEET_DIMENSIONS(1, 1), tn = in.SHEET_DIMENSIONS(1, n);
    double tb = 0.0;
    if (n == 2)
        tb = 0.618 * std::min(t1, tn) + 0.382 * std::max(t1, tn);
    else
        tb = t1 > tn ? (t1 + in.SHEET_DIMENSIONS(1, 2)) / 2.0 : (in.SHEET_DIMENSIONS(1, n - 1) + tn) / 2.0;
    li.thickness = 0.382 * tmean + 0.618 * tb;
    measure_object_spans();
    for (int o = 1; o <= cs.objects; ++o) {
        if (OBJECT_MODEL.OBJECT_KIND(o) != 2) continue;
        li.nugget = std::max(li.nugget, OBJECT_NUGGET_SIZES(1, o));
        if (o != TOP_SHEET && o != BOTTOM_SHEET) li.nugget = std::max(li.nugget, OBJECT_NUGGET_SIZES(2, o));
    }
    li.force = largest_tool_force();
    li.contact = C;
    li.face = Fa;
    li.shoulder = Sh;
    li.sheets = n;
    const int pulses = std::clamp(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), 0, PULSE_CAPACITY);
    for (int p = 1; p <= pulses; ++p)
        li.current = std::max(li.current, MACHINE_MODEL.WELD_PULSES.set_value(p));
    for (int i = 1; i <= n; ++i) // the gaps of the sheets of the stack
        li.gap = std::max(li.gap, in.SHEET_GAPS(i));
    li.splash_factor = SPLASH_FACTOR;
    // Without a force-loaded tool or a measured electrode there is no limit: no splash is decided here.
    if (li.force > 1e-6 && C > 1e-6 && Fa > 1e-6) {
        const SplashLimit l = splash_limit(li);
        // 7. Interface splash.
        if (li.nugget > l.C2 && li.nugget > l.Lim) {
            const int e = interface_splash(cs, l);
            if (e != 0) {
                SPLASH_KIND = 2;
                SPLASH_LOCATION = e;
                ev.kind_result = SPLASH_WELD;
                return true;
            }
        }
        // 8. Surface splash.
        if (!(f32(0.85) * std::max(l.C2, l.Lim) > li.nugget)) {
            const int edge = surface_splash(cs, l, call.read_peak_file);
            if (edge != 0) {
                SPLASH_KIND = 3;
                SPLASH_LOCATION = edge;
                ev.kind_result = SPLASH_WELD;
                return true;
            }
        }
    }
    // 9. The molten interface element furthest out.
    location_scan(cs);
    return false;
}

// Step 12: the grade of a splash after the squeeze time.
int splash_grade(int melt_count, double value) {
    const double tgov = stack_numbers(WELD_TASK_MODEL).governing_thickness;
    double C = 0.0, Fa = 0.0, Sh = 0.0;
    measure_weld_geometry(C, Fa, Sh);
    const double S = measure_object_spans();
    const int n = std::clamp(WELD_TASK_INPUT.SHEET_COUNT, 0, SHEET_CAPACITY);
    // Without a shoulder (or a stack) the size term has no measure and counts as nothing.
    double term = std::pow(S / Sh, f32(1.618)) * value / (n * tgov);
    if (!std::isfinite(term)) term = 0.0;
    const double g = std::trunc((term + 1.0) / 3.0);
    const long long whole = g > 1e15    ? 1000000000000000LL
                            : g < -1e15 ? -1000000000000000LL
                                        : static_cast<long long>(g);
    int grade = static_cast<int16_t>(static_cast<uint16_t>(whole & 0xFFFF));
    if (grade <= 0) grade = 1;
    if (melt_count > 6) return 3;
    grade = std::min(grade, 3);
    return melt_count > 1 ? std::max(grade, 2) : grade;
}

} // namespace

int melting_object(int o) {
    const int objects = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    const auto valid = [objects](int x) { return x >= 1 && x <= objects; };
    if (!valid(o)) return 0;
    const auto host = [&](int c) {
        const int h = OBJECT_MODEL.COATING_HOST(c, 1);
        return valid(h) ? h : c; // a coating without host stands for itself
    };
    const int kind = OBJECT_MODEL.OBJECT_KIND(o);
    if (kind == 3) return host(o);
    if (!interface_kind(kind)) return o;
    int s[2];
    for (int i = 0; i < 2; ++i)
        s[i] = valid(OBJECT_MODEL.INTERFACE_SIDES(i + 1, o)) ? OBJECT_MODEL.INTERFACE_SIDES(i + 1, o) : 0;
    for (int i = 0; i < 2; ++i)
        if (s[i] != 0 && OBJECT_MODEL.OBJECT_KIND(s[i]) == 3) return host(s[i]);
    for (int i = 0; i < 2; ++i)
        if (s[i] != 0 && OBJECT_MODEL.OBJECT_KIND(s[i]) == 2) return s[i];
    return s[0];
}

TouchMap::TouchMap() {
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    const int edges = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
    const auto valid = [nodes](int n) { return n >= 1 && n <= nodes; };
    map_.reserve(static_cast<std::size_t>(edges));
    for (int j = 1; j <= edges; ++j) {
        const int n = MESH_BOUNDARY(1, j);
        if (!valid(n) || NODE_CONTACT_CODES(2, n) <= 0) continue;
        const int p1 = NODE_CONTACT_PARTNERS(1, n), p2 = NODE_CONTACT_PARTNERS(2, n);
        if (!valid(p1) || !valid(p2)) continue;
        map_.emplace(key(p1, p2), n); // the first edge in order keeps its place
    }
}

int TouchMap::node(int a, int b) const {
    const auto it = map_.find(key(a, b));
    return it == map_.end() ? 0 : it->second;
}

void inward_elements(const SideMap& sides, int edge, int& e1, int& e2) {
    e1 = e2 = 0;
    const int elements = std::clamp<int>(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
    const int a = MESH_BOUNDARY(1, edge), b = MESH_BOUNDARY(2, edge), e0 = MESH_BOUNDARY(3, edge);
    if (e0 < 1 || e0 > elements) return;
    int p = 0, q = 0;
    for (int k = 1; k <= 4 && p == 0; ++k) {
        const int u = MESH_ELEMENTS(k, e0), v = MESH_ELEMENTS(k % 4 + 1, e0);
        if (u != a && u != b && v != a && v != b) {
            p = u;
            q = v;
        }
    }
    if (p == 0) return;
    e1 = sides.first_other(q, p, e0);
    if (e1 == 0) return;
    for (int k = 1; k <= 4; ++k) {
        if (MESH_ELEMENTS(k, e1) != q || MESH_ELEMENTS(k % 4 + 1, e1) != p) continue;
        const int opposite = (k + 1) % 4 + 1;
        const int r = MESH_ELEMENTS(opposite, e1), s = MESH_ELEMENTS(opposite % 4 + 1, e1);
        e2 = sides.first_other(s, r, e0, e1);
        return;
    }
}

void evaluate_splash(const SplashCall& call, int32_t& kind, int32_t& grade) {
    const SplashResult loaded = SPLASH_RESULT;
    SplashEvaluation ev{SPLASH_NONE, 0, loaded.time, loaded.flag};
    if (OBJECT_MODEL.OBJECT_COUNT <= 2) {
        SPLASH_EVALUATION = ev; // nothing evaluated: the loaded record as it is
        return;
    }
    SPLASH_KIND = SPLASH_LOCATION = 0;
    kind = grade = 0;
    CallState cs;
    cs.objects = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    cs.elements = result_element_count();
    cs.nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    cs.edges = std::clamp<int>(MESH_COUNTS(MESH_BOUNDARY_COUNT), 0, MESH_BOUNDARY_CAPACITY);
    cs.inside.assign(static_cast<std::size_t>(cs.objects) + 1, 1);
    const double squeeze = MACHINE_MODEL.PROCESS_TIMES(1), weld = MACHINE_MODEL.PROCESS_TIMES(2);

    int melt_count = 0, outermost = 0;
    bool decided = false;
    const int mode = call.display_mode;
    if (mode == 10 || mode == 11 || mode >= 96) {
        if (mode == 10) SPLASH_FACTOR = series_splash_factor(call.job_base);
        electrode_melting(cs, melt_count, outermost);
        decided = decide_splash(call, cs, melt_count, outermost, ev);
    }
    if (!decided && SPLASH_LOCATION != 0) {
        // 10. A molten interface element but no decided splash: the recorded splash stands only with
        // many molten electrode elements.
        if (!(ev.time > squeeze)) {
            SPLASH_EVALUATION = ev;
            return;
        }
        if (melt_count > 9) {
            SPLASH_KIND = 2;
            ev.kind_result = SPLASH_WELD;
            decided = true;
        } else {
            SPLASH_KIND = SPLASH_LOCATION = 0;
            ev.flag = 0;
            ev.time = 0.0;
        }
    }
    // 11. A splash decided without a recorded time happens at the end of the weld time.
    if (decided && squeeze > ev.time) {
        ev.time = squeeze + weld;
        ev.grade = 1;
    }
    // 12. The grade.
    if (ev.time > squeeze) ev.grade = splash_grade(melt_count, loaded.value);
    kind = ev.kind_result;
    grade = ev.grade;
    SPLASH_EVALUATION = ev;
}

} // namespace kv

void EVALUATE_SPLASH(int32_t& kind, int32_t& grade) {
    kv::SplashCall call;
    call.display_mode = DISPLAY_MODE;
    call.job_base = JOB_BASE_NAME;
    kv::evaluate_splash(call, kind, grade);
}

int kv::evaluate_final_splash(int32_t& kind, int32_t& grade) {
    int draw = 0, status = -1;
    LOAD_FINAL_RESULTS(draw, status);
    if (status < 0) return status;
    TRACE_NUGGET_CONTOUR();
    EVALUATE_SPLASH(kind, grade);
    return 0;
}
