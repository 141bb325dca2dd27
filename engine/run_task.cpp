#include "engine/run_task.h"

#include "model/model_materials.h"
#include "words/status_codes.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <set>

namespace kv {

// The temperature of absolute zero, °C.
constexpr double ABSOLUTE_ZERO_C = -273.15;

namespace {

// Curve k of slot m in the order of its temperatures, values times `scale`.
PropertyCurve model_curve(int m, int k, double scale) {
    const auto mat = model_material(MODEL_MATERIALS, m);
    const int count = std::clamp(mat.curve_count(k), 0, DB_MAX_POINTS);
    std::vector<std::pair<double, double>> points;
    for (int j = 1; j <= count; ++j)
        points.emplace_back(mat.curves().pairs(j, k).t, mat.curves().pairs(j, k).value * scale);
    std::stable_sort(points.begin(), points.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    PropertyCurve c;
    for (const auto& [t, v] : points) {
        c.t.push_back(t);
        c.v.push_back(v);
    }
    return c;
}

bool positive(const PropertyCurve& c) {
    return !c.empty() && std::all_of(c.v.begin(), c.v.end(), [](double v) { return v > 0.0; });
}

bool block_mesh() {
    return MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS && BLOCK_MODEL.BLOCK_COUNT > 0;
}

// The surface factor of the interface layer of index o (OBJECT_SURFACE; the factor of the contact, which
// only interface objects carry: the object analysis sets every other object's to 1): 1 in a block
// model, and for a value that is no factor (not positive or not finite).
double surface_factor(const RunTask& task, int o) {
    if (block_mesh() || o < 0 || o >= static_cast<int>(task.object_number.size())) return 1.0;
    const int number = task.object_number[static_cast<std::size_t>(o)];
    if (number < 1 || number > OBJECT_CAPACITY) return 1.0;
    const double f = OBJECT_MODEL.OBJECT_SURFACE(number);
    return std::isfinite(f) && f > 0.0 ? f : 1.0;
}

// Kind and material slot of object (or block) o; false when o is not one.
bool object_kind_and_slot(int o, int& kind, int& slot) {
    if (block_mesh()) {
        if (o < 1 || o > std::min(BLOCK_MODEL.BLOCK_COUNT, BLOCK_CAPACITY)) return false;
        kind = BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(o);
        slot = BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(o);
        return true;
    }
    if (o < 1 || o > std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY)) return false;
    kind = OBJECT_MODEL.OBJECT_KIND(o);
    slot = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
    return true;
}

using Edge = std::pair<int, int>;
Edge edge_of(const std::array<int, 4>& c, int a) {
    const int p = c[a], q = c[(a + 1) % 4];
    return {std::min(p, q), std::max(p, q)};
}

// Elements that meet at a node without an edge there, and belong to different objects, touch only at
// that point: every such group of elements but the first gets a node of its own (appended), so that the
// objects meet through their contact there and not through a shared unknown.
// Returns the node each appended copy was made from.
std::vector<int> split_touching_points(FeMesh& mesh) {
    std::vector<int> origin;
    const int nodes = mesh.node_count();
    std::vector<std::vector<int>> around(static_cast<std::size_t>(nodes));
    for (int e = 0; e < mesh.element_count(); ++e)
        for (int n : mesh.corners[e])
            around[n].push_back(e);
    auto neighbours = [&](int e, int n, int& p, int& q) {
        const auto& c = mesh.corners[e];
        const int a = static_cast<int>(std::find(c.begin(), c.end(), n) - c.begin());
        p = c[(a + 1) % 4];
        q = c[(a + 3) % 4];
    };
    for (int n = 0; n < nodes; ++n) {
        const std::vector<int>& els = around[n];
        if (els.size() < 2) continue;
        std::vector<int> group(els.size());
        for (std::size_t i = 0; i < els.size(); ++i)
            group[i] = static_cast<int>(i);
        auto root = [&](int i) {
            while (group[i] != i)
                i = group[i] = group[group[i]];
            return i;
        };
        for (std::size_t i = 0; i < els.size(); ++i) {
            int pi, qi;
            neighbours(els[i], n, pi, qi);
            for (std::size_t j = i + 1; j < els.size(); ++j) {
                int pj, qj;
                neighbours(els[j], n, pj, qj);
                const bool edge = pi == pj || pi == qj || qi == pj || qi == qj;
                if (edge || mesh.object[els[i]] == mesh.object[els[j]])
                    group[root(static_cast<int>(j))] = root(static_cast<int>(i));
            }
        }
        std::map<int, int> copy_of_group;
        for (std::size_t i = 0; i < els.size(); ++i) {
            const int g = root(static_cast<int>(i));
            if (g == root(0)) continue;
            auto [it, added] = copy_of_group.emplace(g, mesh.node_count());
            if (added) {
                mesh.x.push_back(mesh.x[n]);
                mesh.y.push_back(mesh.y[n]);
                origin.push_back(n);
            }
            for (int& c : mesh.corners[els[i]])
                if (c == n) c = it->second;
        }
    }
    return origin;
}

// The x range (m) of the face of electrode object o of the contour model: the outline segments that
// leave the point of the electrode nearest the stack (its highest point for an electrode below the
// sheets, else its lowest) and run across rather than along the axis (slope below 1 in 2, so a crowned
// or flat end qualifies and the side of a dome does not). lo > hi when there is none.
std::array<double, 2> electrode_face(int o, bool below) {
    std::array<double, 2> face{1.0, 0.0};
    if (block_mesh() || o < 1 || o > std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY)) return face;
    const int n = std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
    if (n < 2) return face;
    double tip = below ? -INFINITY : INFINITY;
    for (int j = 1; j <= n; ++j)
        tip = below ? std::max(tip, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y)
                    : std::min(tip, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
    double lo = INFINITY, hi = -INFINITY;
    for (int j = 1; j <= n; ++j) {
        const auto& p = OBJECT_MODEL.OBJECT_OUTLINES(j, o);
        const auto& q = OBJECT_MODEL.OBJECT_OUTLINES(j % n + 1, o);
        if (std::fabs(p.y - tip) > 1e-6 && std::fabs(q.y - tip) > 1e-6) continue;
        const double dx = std::fabs(q.x - p.x), dy = std::fabs(q.y - p.y);
        if (!(dx > 1e-9) || dy > 0.5 * dx) continue;
        lo = std::min({lo, p.x, q.x});
        hi = std::max({hi, p.x, q.x});
    }
    if (lo <= hi) face = {lo * 1e-3, hi * 1e-3};
    return face;
}

// The supply face of the highest (upper) or lowest conductor: the mesh boundary edges of that object
// lying at its extreme height. Electrodes are the conductors when the task has any.
std::vector<int> supply_face(const RunTask& task, bool upper) {
    const FeMesh& mesh = task.mesh;
    const bool electrodes = std::count(task.object_kind.begin(), task.object_kind.end(), 1) > 0;
    int best = -1;
    double best_y = 0.0;
    std::vector<double> extreme(task.object_kind.size(), upper ? -INFINITY : INFINITY);
    for (int e = 0; e < mesh.element_count(); ++e) {
        for (int n : mesh.corners[e]) {
            double& v = extreme[mesh.object[e]];
            v = upper ? std::max(v, mesh.y[n]) : std::min(v, mesh.y[n]);
        }
    }
    for (std::size_t o = 0; o < task.object_kind.size(); ++o) {
        const int kind = task.object_kind[o];
        if (kind < 0 || (electrodes && kind != 1) || !std::isfinite(extreme[o])) continue;
        if (best < 0 || (upper ? extreme[o] > best_y : extreme[o] < best_y)) {
            best = static_cast<int>(o);
            best_y = extreme[o];
        }
    }
    if (best < 0) return {};
    double ymin = INFINITY, ymax = -INFINITY;
    for (double y : mesh.y) {
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
    const double tol = 1e-6 * std::max(ymax - ymin, 1e-9);
    std::map<Edge, int> uses;
    for (const auto& c : mesh.corners)
        for (int a = 0; a < 4; ++a)
            ++uses[edge_of(c, a)];
    std::set<int> nodes;
    for (int e = 0; e < mesh.element_count(); ++e) {
        if (mesh.object[e] != best) continue;
        for (int a = 0; a < 4; ++a) {
            const Edge ed = edge_of(mesh.corners[e], a);
            if (uses[ed] != 1) continue;
            if (std::fabs(mesh.y[ed.first] - best_y) <= tol && std::fabs(mesh.y[ed.second] - best_y) <= tol) {
                nodes.insert(ed.first);
                nodes.insert(ed.second);
            }
        }
    }
    return {nodes.begin(), nodes.end()};
}

} // namespace

int material_from_model(int m, Material& out) {
    out = Material{};
    out.conductivity = model_curve(m, CURVE_TC, 1.0);
    out.heat_capacity = model_curve(m, CURVE_HC, 1.0);
    out.density = model_curve(m, CURVE_MD, 1.0);
    out.resistivity = model_curve(m, CURVE_R, 1e-6);
    out.film = model_curve(m, CURVE_RC, 1e-6);
    out.emissivity = model_curve(m, CURVE_RE, 1.0);
    out.modulus = model_curve(m, CURVE_E, 1e9);
    out.poisson = model_curve(m, CURVE_PR, 1.0);
    if (!positive(out.resistivity)) return STATUS_NULL_RESISTIVITY;
    if (!positive(out.conductivity)) return STATUS_NULL_CONDUCTIVITY;
    if (!positive(out.heat_capacity)) return STATUS_NULL_HEAT_CAPACITY;
    if (!positive(out.density)) return STATUS_NULL_DENSITY;
    const auto mat = model_material(MODEL_MATERIALS, m);
    const int flow = std::clamp(mat.curve_count(CURVE_FS), 0, DB_MAX_POINTS);
    for (int j = 1; j <= flow; ++j) {
        const FlowStressPoint& p = mat.curves().flow(j);
        out.flow.push_back({p.t, p.c * 1e6, p.b, p.n});
    }
    std::stable_sort(out.flow.begin(), out.flow.end(),
                     [](const auto& a, const auto& b) { return a.t < b.t; });
    out.solidus = mat.constant(CONST_SOLIDUS);
    out.liquidus = mat.constant(CONST_LIQUIDUS);
    out.latent_heat = mat.constant(CONST_LATENT_HEAT) * 1e3;
    // The liquid of a melting material is stirred by the current (material_properties.h).
    if (out.latent_heat > 0.0)
        out.conductivity = stirred_conductivity(out.conductivity, out.density, out.heat_capacity, out.solidus,
                                                out.liquidus, model_settings().stirred_melt_velocity);
    out.boiling = starter_boiling_point(MODEL_MATERIALS.MATERIAL_IDS(m));
    return out.finish();
}

int build_run_task(RunTask& task) {
    task = RunTask{};
    const int nodes = MESH_COUNTS(MESH_NODE_COUNT), elements = MESH_COUNTS(MESH_ELEMENT_COUNT);
    if (nodes < 1 || elements < 1 || nodes > MESH_NODE_CAPACITY || elements > MESH_ELEMENT_CAPACITY)
        return STATUS_MESH_DAMAGED;
    FeMesh& mesh = task.mesh;
    mesh.axisymmetric = MODEL_HEADER.PROBLEM_TYPE == 1;
    for (int n = 1; n <= nodes; ++n) {
        mesh.x.push_back(MESH_NODES(1, n) * 1e-3);
        mesh.y.push_back(MESH_NODES(2, n) * 1e-3);
    }
    std::map<int, int> index_of; // object number -> object index
    std::vector<int> slot_of;
    for (int e = 1; e <= elements; ++e) {
        std::array<int, 4> c{};
        for (int a = 0; a < 4; ++a) {
            c[a] = MESH_ELEMENTS(a + 1, e) - 1;
            if (c[a] < 0 || c[a] >= nodes) return STATUS_MESH_DAMAGED;
        }
        const int o = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
        auto it = index_of.find(o);
        if (it == index_of.end()) {
            int kind = 0, slot = 0;
            if (!object_kind_and_slot(o, kind, slot)) return STATUS_INVALID_INPUT;
            // A bulk object names a material of the data file: a slot in use with a database id.
            if (kind >= 0 &&
                (slot < 1 || slot > std::min(MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY) ||
                 MODEL_MATERIALS.MATERIAL_IDS(slot) <= 0))
                return object_material_status(o);
            it = index_of.emplace(o, static_cast<int>(task.object_number.size())).first;
            task.object_number.push_back(o);
            task.object_kind.push_back(kind);
            task.object_slot.push_back(slot);
            slot_of.push_back(kind >= 0 ? slot : 0);
        }
        mesh.corners.push_back(c);
        mesh.object.push_back(it->second);
        mesh.width.push_back(MESH_ELEMENT_WIDTH(e) * 1e-3);
    }
    // The objects around each node of the job's mesh, before the touching points are split.
    std::vector<std::set<int>> node_objects(static_cast<std::size_t>(nodes));
    for (int e = 0; e < mesh.element_count(); ++e)
        for (int n : mesh.corners[e])
            node_objects[n].insert(mesh.object[e]);
    task.file_nodes = nodes;
    const std::vector<int> copies = split_touching_points(mesh);
    task.copy_of = copies;
    if (const int s = mesh_geometry(mesh, task.geometry); s != 0) return s;

    // Materials of the bulk objects, each slot once.
    const int objects = static_cast<int>(task.object_number.size());
    std::map<int, int> material_of_slot;
    task.props.objects.assign(static_cast<std::size_t>(objects), ObjectMaterials{});
    for (int o = 0; o < objects; ++o) {
        if (task.object_kind[o] < 0) continue;
        auto it = material_of_slot.find(slot_of[o]);
        if (it == material_of_slot.end()) {
            Material m;
            if (const int s = material_from_model(slot_of[o], m); s != 0) return s;
            it = material_of_slot.emplace(slot_of[o], static_cast<int>(task.props.materials.size())).first;
            task.props.materials.push_back(std::move(m));
            const auto mat = model_material(MODEL_MATERIALS, slot_of[o]);
            MetallurgyData& d = task.metallurgy.emplace_back();
            d.ce = mat.metallurgy(MET_CE);
            d.ac1 = mat.metallurgy(MET_AC1);
            d.ac3 = mat.metallurgy(MET_AC3);
            d.initial_martensite = mat.metallurgy(MET_MARTENSITE);
            d.initial_hardness = mat.metallurgy(MET_HARDNESS);
            d.rate_martensite = mat.metallurgy(MET_RATE_MARTENSITE);
            d.rate_pearlite = mat.metallurgy(MET_RATE_PEARLITE);
            d.h0 = mat.metallurgy(MET_H0);
            d.h1 = mat.metallurgy(MET_H1);
            d.h2 = mat.metallurgy(MET_H2);
        }
        task.props.objects[o].side_a = it->second;
    }
    // An interface lies between the two bulk objects that share the most nodes with it.
    std::vector<std::array<int, 2>> layer_sides(static_cast<std::size_t>(objects), {-1, -1});
    for (int o = 0; o < objects; ++o) {
        if (task.object_kind[o] >= 0) continue;
        std::map<int, int> shared;
        std::set<int> layer_nodes;
        for (int e = 0; e < mesh.element_count(); ++e)
            if (mesh.object[e] == o)
                for (int n : mesh.corners[e])
                    if (n < nodes) layer_nodes.insert(n);
        for (int n : layer_nodes)
            for (int other : node_objects[n])
                if (task.object_kind[other] >= 0) ++shared[other];
        std::vector<std::pair<int, int>> ranked;
        for (const auto& [other, count] : shared)
            ranked.emplace_back(-count, other);
        std::sort(ranked.begin(), ranked.end());
        if (ranked.empty()) return STATUS_INVALID_INPUT;
        const int a = task.props.objects[ranked[0].second].side_a;
        const int b = ranked.size() > 1 ? task.props.objects[ranked[1].second].side_a : a;
        // The layer's mean thickness: its area over its length along the contact (the longer pair of
        // opposite sides of each element).
        double area = 0.0, length = 0.0;
        for (int e = 0; e < mesh.element_count(); ++e) {
            if (mesh.object[e] != o) continue;
            const auto& c = mesh.corners[e];
            auto side = [&](int i, int j) {
                return std::hypot(mesh.x[c[j]] - mesh.x[c[i]], mesh.y[c[j]] - mesh.y[c[i]]);
            };
            const double l02 = 0.5 * (side(0, 1) + side(3, 2)), l13 = 0.5 * (side(1, 2) + side(0, 3));
            const double twice = (mesh.x[c[2]] - mesh.x[c[0]]) * (mesh.y[c[3]] - mesh.y[c[1]]) -
                                 (mesh.x[c[3]] - mesh.x[c[1]]) * (mesh.y[c[2]] - mesh.y[c[0]]);
            area += 0.5 * std::fabs(twice);
            length += std::max(l02, l13);
        }
        layer_sides[o] = {ranked[0].second, ranked.size() > 1 ? ranked[1].second : -1};
        // The film of the contact by the surface condition the layer was given.
        task.props.objects[o] = {a, b, length > 0.0 ? area / length : 0.0, surface_factor(task, o)};
    }
    // A copy of a touching point is in contact where the table says its node is.
    std::vector<int> table_code(static_cast<std::size_t>(nodes), 0);
    for (int n = 1; n <= nodes; ++n)
        table_code[static_cast<std::size_t>(n - 1)] = NODE_CONTACT_CODES(2, n);
    for (int n : copies)
        table_code.push_back(table_code[static_cast<std::size_t>(n)]);
    // The faces of the electrodes, each facing the stack of the work pieces.
    double stack_lo = INFINITY, stack_hi = -INFINITY;
    std::vector<double> object_lo(static_cast<std::size_t>(objects), INFINITY),
        object_hi(static_cast<std::size_t>(objects), -INFINITY);
    for (int e = 0; e < mesh.element_count(); ++e)
        for (int n : mesh.corners[e]) {
            const int o = mesh.object[e];
            object_lo[o] = std::min(object_lo[o], mesh.y[n]);
            object_hi[o] = std::max(object_hi[o], mesh.y[n]);
            if (task.object_kind[o] != 1) {
                stack_lo = std::min(stack_lo, mesh.y[n]);
                stack_hi = std::max(stack_hi, mesh.y[n]);
            }
        }
    std::vector<std::array<double, 2>> faces(static_cast<std::size_t>(objects), {1.0, 0.0});
    for (int o = 0; o < objects; ++o)
        if (task.object_kind[o] == 1)
            faces[o] = electrode_face(task.object_number[o], object_hi[o] <= 0.5 * (stack_lo + stack_hi));
    find_contacts(mesh, task.object_kind, table_code, layer_sides, faces, task.contact);
    task.upper = supply_face(task, true);
    task.lower = supply_face(task, false);
    if (task.upper.empty() || task.lower.empty()) return STATUS_NO_CONDUCTION;

    // Initial temperatures: each node that of a bulk object around it (the last in element order).
    task.initial_temperature.assign(static_cast<std::size_t>(mesh.node_count()), 20.0);
    task.node_material.assign(static_cast<std::size_t>(mesh.node_count()), -1);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const int o = mesh.object[e];
        if (task.object_kind[o] < 0) continue;
        for (int n : mesh.corners[e])
            task.node_material[n] = task.props.objects[o].side_a;
        if (block_mesh()) continue;
        for (int n : mesh.corners[e])
            task.initial_temperature[n] = OBJECT_MODEL.OBJECT_TEMPERATURE(task.object_number[o]);
    }
    // Every object starts solid: a start at or above the solidus is not a weld the run can begin.
    for (int e = 0; e < mesh.element_count(); ++e) {
        const int o = mesh.object[e];
        if (task.object_kind[o] < 0) continue;
        const double solidus = task.props.materials[task.props.objects[o].side_a].solidus;
        for (int n : mesh.corners[e]) {
            const double t = task.initial_temperature[n];
            // Below absolute zero is no temperature at all.
            if (!std::isfinite(t) || t < ABSOLUTE_ZERO_C) return STATUS_INVALID_INPUT;
            if (t >= solidus) return STATUS_START_ABOVE_SOLIDUS;
        }
    }
    return 0;
}

} // namespace kv
