#include "residual/solve_step.h"

#include "geometry/skyline_solve.h"
#include "residual/residual.h"
#include "residual/residual_state.h"
#include "residual/stage_times.h"
#include "residual/thermo_element.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace kv::residual {
namespace {

// The diagonal positions with the leading 0 of kv::SOLVE_SKYLINE.
std::vector<int> diagonal_positions() {
    const ResidualState& s = RESIDUAL_STATE;
    std::vector<int> diag(static_cast<std::size_t>(s.RES_EQUATION_COUNT) + 1, 0);
    for (int j = 1; j <= s.RES_EQUATION_COUNT; ++j)
        diag[static_cast<std::size_t>(j)] = s.RES_SKYLINE_DIAGONAL(j);
    return diag;
}

// The three node pairs of the contact node c, or none.
template <class Visit> void contact_pairs(int c, Visit&& visit) {
    const ResidualState& s = RESIDUAL_STATE;
    if (!s.RES_CONTACT_CODES.in_range(2, c) || s.RES_CONTACT_CODES(2, c) != 2) return;
    const int e = s.RES_CONTACT_SEGMENT(1, c), q = s.RES_CONTACT_SEGMENT(2, c);
    const auto valid = [&s](int n) { return n >= 1 && n <= s.RES_NODE_COUNT; };
    if (!valid(e) || !valid(q)) return;
    visit(c, e);
    visit(c, q);
    visit(e, q);
}

ElementRecord gather(int e, const CallWork& w) {
    const ResidualState& s = RESIDUAL_STATE;
    ElementRecord r;
    const std::size_t i = static_cast<std::size_t>(e - 1);
    for (int c = 0; c < 4; ++c) {
        const std::size_t n = static_cast<std::size_t>(w.RES_ELEMENT_NODES[4 * i + c] - 1);
        r.xy[c][0] = w.RES_NODE_POSITIONS[2 * n];
        r.xy[c][1] = w.RES_NODE_POSITIONS[2 * n + 1];
    }
    r.width = s.RES_ELEMENT_WIDTH.in_range(e) ? s.RES_ELEMENT_WIDTH(e) : 0.0;
    r.temperature = w.ELEMENT_TEMPERATURE[i];
    r.stress_free = s.STRESS_FREE_TEMPERATURE;
    r.peak = w.ELEMENT_PEAK_TEMPERATURE[i];
    r.martensite = w.ELEMENT_MARTENSITE[i];
    r.austenite = w.ELEMENT_AUSTENITE[i];
    r.hardness = w.ELEMENT_HARDNESS[i];
    return r;
}

int equation(const CallWork& w, int e, int a) {
    const int n = w.RES_ELEMENT_NODES[4 * static_cast<std::size_t>(e - 1) + static_cast<std::size_t>(a / 2)];
    return 2 * n - 1 + a % 2;
}

bool all_finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

} // namespace

void BUILD_SKYLINE_PROFILE() {
    ResidualState& s = RESIDUAL_STATE;
    const int n = s.RES_EQUATION_COUNT;
    auto& diag = s.RES_SKYLINE_DIAGONAL;
    std::vector<int> height(static_cast<std::size_t>(n) + 1, 0);
    for (int j = 1; j <= n; ++j)
        height[static_cast<std::size_t>(j)] = diag(j) - (j > 1 ? diag(j - 1) : 0);
    bool widened = false;
    for (int c = 1; c <= s.RES_NODE_COUNT; ++c)
        contact_pairs(c, [&](int p, int q) {
            const int a = std::min(p, q), b = std::max(p, q);
            if (a == b) return;
            auto& hx = height[static_cast<std::size_t>(2 * b - 1)];
            auto& hy = height[static_cast<std::size_t>(2 * b)];
            if (hy <= 2 * (b - a)) {
                hx = std::max(hx, 2 * (b - a) + 1);
                hy = 2 * (b - a) + 2;
                widened = true;
            }
        });
    if (!widened) return;
    int sum = 0;
    for (int j = 1; j <= n; ++j)
        diag(j) = sum += height[static_cast<std::size_t>(j)];
    s.RES_SKYLINE_SIZE = sum;
}

void ADD_CONTACT_PENALTY(std::vector<double>& matrix, const std::vector<int>& diag, double penalty) {
    const ResidualState& s = RESIDUAL_STATE;
    for (int p = 1; p <= s.RES_NODE_COUNT; ++p) {
        if (!s.RES_CONTACT_CODES.in_range(2, p) || s.RES_CONTACT_CODES(2, p) != 2) continue;
        const int b = s.RES_CONTACT_SEGMENT(1, p), a = s.RES_CONTACT_SEGMENT(2, p);
        if (a < 1 || b < 1 || a > s.RES_NODE_COUNT || b > s.RES_NODE_COUNT) continue;
        const double dx = s.RES_NODE_XY(1, a) - s.RES_NODE_XY(1, b);
        const double dy = s.RES_NODE_XY(2, a) - s.RES_NODE_XY(2, b);
        const double length = std::max(1e-6, std::hypot(dx, dy));
        double t =
            ((s.RES_NODE_XY(1, p) - s.RES_NODE_XY(1, a)) * (s.RES_NODE_XY(1, b) - s.RES_NODE_XY(1, a)) +
             (s.RES_NODE_XY(2, p) - s.RES_NODE_XY(2, a)) * (s.RES_NODE_XY(2, b) - s.RES_NODE_XY(2, a))) /
            (length * length);
        t = std::clamp(t, 0.0, 1.0);
        const int nodes[3] = {p, a, b};
        const double weight[3] = {1.0, -(1.0 - t), -t};
        const double nn[2][2] = {{dy * dy, -dx * dy}, {-dx * dy, dx * dx}};
        for (int x = 0; x < 3; ++x)
            for (int y = 0; y < 3; ++y)
                for (int i = 0; i < 2; ++i)
                    for (int j = 0; j < 2; ++j) {
                        const int row = 2 * nodes[x] - 1 + i, col = 2 * nodes[y] - 1 + j;
                        if (row > col) continue;
                        const int pos = diag[static_cast<std::size_t>(col)] - (col - row);
                        if (pos <= diag[static_cast<std::size_t>(col) - 1]) continue; // outside the profile
                        matrix[static_cast<std::size_t>(pos - 1)] +=
                            penalty * weight[x] * weight[y] * nn[i][j] / (length * length);
                    }
    }
}

int assemble_residual_system(int mode, CallWork& w, ResidualSystem& system) {
    const ResidualState& s = RESIDUAL_STATE;
    const int n = s.RES_EQUATION_COUNT;
    std::vector<double>& matrix = system.matrix;
    std::vector<double>& rhs = system.rhs;
    try {
        matrix.assign(static_cast<std::size_t>(s.RES_SKYLINE_SIZE), 0.0);
        rhs.assign(static_cast<std::size_t>(n), 0.0);
        system.diag = diagonal_positions();
    } catch (const std::bad_alloc&) {
        return RESIDUAL_OUT_OF_MEMORY;
    }
    const std::vector<int>& diag = system.diag;
    for (int e = 1; e <= s.RES_ELEMENT_COUNT; ++e) {
        ElementRecord r = gather(e, w);
        FORM_THERMO_ELEMENT(mode, e, r, w, true);
        for (int a = 0; a < 8; ++a) {
            const int i = equation(w, e, a);
            rhs[static_cast<std::size_t>(i - 1)] += r.f[a];
            for (int c = 0; c < 8; ++c) {
                const int j = equation(w, e, c);
                if (i > j) continue;
                matrix[static_cast<std::size_t>(diag[static_cast<std::size_t>(j)] - (j - i) - 1)] +=
                    r.k[a][c];
            }
        }
    }
    ADD_CONTACT_PENALTY(matrix, diag, CONTACT_PENALTY);
    for (int node = 1; node <= s.RES_NODE_COUNT; ++node) {
        const int k = w.NODE_FIX_CODES[static_cast<std::size_t>(node - 1)];
        for (int d = 1; d <= 2; ++d) {
            if (!(k == 3 || (k == 1 && d == 1) || (k == 2 && d == 2))) continue;
            const int q = 2 * (node - 1) + d;
            matrix[static_cast<std::size_t>(diag[static_cast<std::size_t>(q)] - 1)] *= FIXED_SCALE;
            rhs[static_cast<std::size_t>(q - 1)] = 0.0;
        }
    }
    return RESIDUAL_DONE;
}

void solve_residual_system(ResidualSystem& system) {
    const int n = static_cast<int>(system.rhs.size());
    if (n > 0) SOLVE_SKYLINE(system.matrix.data(), system.rhs.data(), system.diag.data(), n);
}

int residual_stress_pass(int mode, CallWork& w, const std::vector<double>& u) {
    const ResidualState& s = RESIDUAL_STATE;
    for (int e = 1; e <= s.RES_ELEMENT_COUNT; ++e) {
        ElementRecord r = gather(e, w);
        for (int a = 0; a < 8; ++a)
            r.u[a] = u[static_cast<std::size_t>(equation(w, e, a) - 1)];
        FORM_THERMO_ELEMENT(mode, e, r, w, false);
    }
    for (std::size_t q = 0; q < u.size(); ++q)
        w.RES_NODE_POSITIONS[q] += u[q];
    if (!all_finite(u) || !all_finite(w.ELEMENT_STRESSES) || !all_finite(w.ELEMENT_STRAINS))
        return RESIDUAL_NULL_PIVOT;
    return RESIDUAL_DONE;
}

int SOLVE_RESIDUAL_STEP(int mode, CallWork& w) {
    BUILD_SKYLINE_PROFILE();
    mark_stage(Stage::Profile);
    ResidualSystem system;
    const int assembled = assemble_residual_system(mode, w, system);
    mark_stage(Stage::Assembly);
    if (assembled < 0) return assembled;
    if (RESIDUAL_STAGE_TIMES != nullptr && RESIDUAL_STAGE_TIMES->keep_system)
        RESIDUAL_STAGE_TIMES->system = system;
    solve_residual_system(system);
    mark_stage(Stage::Solve);
    const int passed = residual_stress_pass(mode, w, system.rhs);
    mark_stage(Stage::Stresses);
    return passed;
}

} // namespace kv::residual
