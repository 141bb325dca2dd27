// The constraints between deformable objects: a node tied to its partner edge by a normal penalty,
// with the tangential term of the contact model.
#include "forming/solver_state.h"
#include "forming/velocity_conditions.h"
#include "geometry/plane_geometry.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

constexpr double SEPARATING = -1e-9;                   // relative normal velocity of a separating node
constexpr double STICKING_PENALTY = 10.0;              // tangential penalty of model 1
constexpr double SHEAR_SLIDING = 0.009999999776482582; // model 2: relative sliding versus node speed
constexpr double SHEAR_SQRT3 = 1.7320507764816284;
constexpr double ARCTAN_FORCE = 19.098594188690186;
constexpr double ARCTAN_SCALE = 0.004999999888241291;
constexpr double ARCTAN_TANGENT = -0.09549296831042513;
constexpr double ARCTAN_SCALE_SQUARED = 2.4999998882412923e-05;
constexpr double ANGLE_FLOOR = 0.10000000149011612;

enum class Model { Sliding, Sticking, Shear, Arctan };

// Elements around each node (CSR: first[n] .. first[n + 1] - 1), in increasing element number.
struct NodeElements {
    std::vector<int> first, elements;
    int nodes = -1;
    int element_count = -1;
};
NodeElements incidence;

// Calls visit(n, e) for every distinct valid node n of every element e, elements in increasing order.
template <class Visit> void for_element_nodes(Visit&& visit) {
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e)
        for (int k = 1; k <= 4; ++k) {
            const int n = st.ELEMENT_NODES(k, e);
            bool repeated = false;
            for (int j = 1; j < k; ++j)
                repeated = repeated || st.ELEMENT_NODES(j, e) == n;
            if (n >= 1 && n <= st.NODE_COUNT && !repeated) visit(n, e);
        }
}

void build_incidence(NodeElements& x) {
    const int N = st.NODE_COUNT;
    x.first.assign(static_cast<std::size_t>(N) + 2, 0);
    for_element_nodes([&](int n, int) { ++x.first[static_cast<std::size_t>(n) + 1]; });
    for (int n = 1; n <= N + 1; ++n)
        x.first[static_cast<std::size_t>(n)] += x.first[static_cast<std::size_t>(n) - 1];
    x.elements.assign(static_cast<std::size_t>(x.first[static_cast<std::size_t>(N) + 1]), 0);
    std::vector<int> fill(x.first.begin(), x.first.end());
    for_element_nodes(
        [&](int n, int e) { x.elements[static_cast<std::size_t>(fill[static_cast<std::size_t>(n)]++)] = e; });
    x.nodes = N;
    x.element_count = st.ELEMENT_COUNT;
}

// Mean flow stress of the elements around node n.
double mean_flow_stress(const NodeElements& x, int n) {
    const int begin = x.first[static_cast<std::size_t>(n)], end = x.first[static_cast<std::size_t>(n) + 1];
    if (end == begin) return 0.0;
    double sum = 0.0;
    for (int k = begin; k < end; ++k)
        sum += st.ELEMENT_STRESS(5, x.elements[static_cast<std::size_t>(k)]);
    return sum / (end - begin);
}

void add_entry(double* a, int row, int column, double value) {
    const int lo = std::min(row, column), hi = std::max(row, column);
    a[st.SKYLINE_DIAGONAL(hi) - (hi - lo) - 1] += value;
}

void object_terms(double* rhs, double* a, double P, Model model) {
    const bool newton = st.ITERATION_METHOD != 0;
    const NodeElements* around = nullptr;
    NodeElements local;
    if (model == Model::Shear) {
        if (incidence.nodes != st.NODE_COUNT || incidence.element_count != st.ELEMENT_COUNT)
            build_incidence(local);
        around = local.nodes >= 0 ? &local : &incidence;
    }
    for (int i = 1; i <= st.NODE_COUNT; ++i) {
        const int code = st.CONTACT_CODES(2, i);
        if (code != 2 && code != 7) continue;
        const int pa = st.CONTACT_PARTNER(1, i), pb = st.CONTACT_PARTNER(2, i);
        // A state read back from a file may name partners that are not nodes of the mesh.
        if (pa < 1 || pa > st.NODE_COUNT || pb < 1 || pb > st.NODE_COUNT) {
            ++st.PARTNER_SKIPS;
            continue;
        }
        if (!GROW_SKYLINE_COLUMNS(i, pa, pb)) {
            ++st.PROFILE_REBUILDS; // the profile check before the iteration prevents this
            continue;
        }
        const double xa = st.NODE_COORDS(1, pa), ya = st.NODE_COORDS(2, pa);
        const double xb = st.NODE_COORDS(1, pb), yb = st.NODE_COORDS(2, pb);
        const double xi = st.NODE_COORDS(1, i), yi = st.NODE_COORDS(2, i);
        const double dx = xb - xa, dy = yb - ya;
        const double q = std::fabs(dy) < 1e-6 ? 1e-6 : dy;
        double tau;
        if (std::fabs(dx) >= 1e-5) {
            double m = q / dx;
            if (std::fabs(m) < 1e-5) m = 1e-5;
            const double h = ((xa - xi) * m + (yi - ya)) / std::sqrt(m * m + 1.0);
            const double rb2 = (xb - xi) * (xb - xi) + (yb - yi) * (yb - yi);
            tau = std::sqrt(std::fabs(rb2 - h * h) / (dx * dx + dy * dy));
        } else {
            tau = std::fabs((yb - yi) / q);
        }
        if (tau < 1e-5) tau = 1e-5;
        double theta = 0.0;
        GET_SEGMENT_ANGLE(xa, ya, xb, yb, theta);
        if (std::fabs(theta) < 1e-6) theta = 1e-6;
        if (std::fabs(theta) < ANGLE_FLOOR) theta = std::copysign(ANGLE_FLOOR, theta);
        const double C = std::cos(theta), S = std::sin(theta);

        const int node[3] = {i, pa, pb};
        const double w[3] = {1.0, -tau, tau - 1.0};
        double vn[3], vt[3];
        for (int k = 0; k < 3; ++k) {
            const double f = st.NODE_VELOCITY(1, node[k]), s = st.NODE_VELOCITY(2, node[k]);
            vn[k] = s * C - f * S;
            vt[k] = f * C + s * S;
        }
        const double g = vn[0] - tau * vn[1] - (1.0 - tau) * vn[2];
        if (g < SEPARATING) continue;
        const double gt = vt[0] - tau * vt[1] - (1.0 - tau) * vt[2];
        int eq[6];
        double N[6], T[6];
        for (int k = 0; k < 3; ++k) {
            eq[2 * k] = 2 * node[k] - 1;
            eq[2 * k + 1] = 2 * node[k];
            N[2 * k] = w[k] * -S;
            N[2 * k + 1] = w[k] * C;
            T[2 * k] = w[k] * C;
            T[2 * k + 1] = w[k] * S;
        }
        double tangent = 0.0; // the coefficient of T T^T
        double tangential_force = 0.0;
        switch (model) {
        case Model::Sliding:
            break;
        case Model::Sticking:
            tangent = STICKING_PENALTY;
            tangential_force = STICKING_PENALTY * gt;
            break;
        case Model::Shear:
            if (std::fabs(gt) > SHEAR_SLIDING * std::fabs(vt[0])) {
                const double k = std::max(std::fabs(mean_flow_stress(*around, i)),
                                          std::fabs(mean_flow_stress(*around, pa))) /
                                 SHEAR_SQRT3;
                tangential_force = gt > 0 ? k : (gt < 0 ? -k : 0.0);
            }
            break;
        case Model::Arctan:
            tangent = ARCTAN_TANGENT / (gt * gt + ARCTAN_SCALE_SQUARED);
            tangential_force = ARCTAN_FORCE * std::atan(gt / ARCTAN_SCALE);
            break;
        }
        // Each unordered pair of the six equations once (a repeated equation sums on its diagonal).
        for (int k = 0; k < 6; ++k)
            for (int l = k; l < 6; ++l) {
                double value = P * N[k] * N[l] + tangent * T[k] * T[l];
                if (l != k && eq[l] == eq[k]) value *= 2.0;
                add_entry(a, eq[k], eq[l], value);
            }
        if (newton)
            for (int k = 0; k < 6; ++k)
                rhs[eq[k] - 1] -= P * g * N[k] + tangential_force * T[k];
    }
}

} // namespace

void build_node_elements() {
    build_incidence(incidence);
}

void release_node_elements() {
    incidence = NodeElements{};
}

void SLIDING_CONTACT(double* rhs, double* a, double P) {
    object_terms(rhs, a, P, Model::Sliding);
}
void STICKING_CONTACT(double* rhs, double* a, double P) {
    object_terms(rhs, a, P, Model::Sticking);
}
void SHEAR_FRICTION_CONTACT(double* rhs, double* a, double P) {
    object_terms(rhs, a, P, Model::Shear);
}
void ARCTAN_FRICTION_CONTACT(double* rhs, double* a, double P) {
    object_terms(rhs, a, P, Model::Arctan);
}

void SWITCHED_CONTACT(double* rhs, double* a, double P) {
    CarriedState& c = SOLVER_CARRIED;
    if (c.CONTACT4_STARTED == 0) {
        bool free_node = false;
        for (int n = 1; n <= st.NODE_COUNT && !free_node; ++n)
            free_node = st.CONTACT_CODES(2, n) != 2 && st.CONTACT_CODES(2, n) != 7;
        if (!free_node) return;
        c.CONTACT4_STARTED = 1;
        if (c.CONTACT4_RATIO <= 0.1)
            c.CONTACT4_SELECTOR = 2;
        else if (c.CONTACT4_RATIO <= 0.95)
            c.CONTACT4_SELECTOR = 1;
        else if (c.CONTACT4_RATIO <= 1.0)
            c.CONTACT4_SELECTOR = 2;
    }
    if (c.CONTACT4_SELECTOR == 1)
        SLIDING_CONTACT(rhs, a, P);
    else if (c.CONTACT4_SELECTOR == 2)
        STICKING_CONTACT(rhs, a, P);
}

} // namespace kv::forming
