// Tool friction on element sides: the friction stress of the tool's law, smoothed in the sliding
// velocity by an arctangent and integrated along the side with Simpson's rule on four intervals.
#include "forming/assembly.h"
#include "forming/element.h"
#include "forming/flow_stress.h"
#include "forming/solver_state.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

constexpr double SLIDING_SCALE = 0.0005;      // u0, mm/s
constexpr double SECANT_THRESHOLD = 1e-5;     // below it direct iteration takes the tangent
constexpr double SQRT3 = 1.7320508075688772;  // friction stress of a shear factor: m S / sqrt 3
constexpr double LARGEST_VALUE = 0.999999999; // friction values of 1 or more act as this

// Friction stress C of the law of tool t at contact pressure p and flow stress S. The value is kept
// in [0, LARGEST_VALUE] (the roots of the general law need 1 - v > 0) and a zero pressure or flow
// stress gives no friction where the law would divide by it or raise 0 to a power.
double friction_stress(int t, double p, double S) {
    double& stored = st.TOOL_FRICTION_VALUE(t);
    if (stored >= 1.0) stored = LARGEST_VALUE;
    const double v = std::clamp(stored, 0.0, LARGEST_VALUE);
    switch (st.TOOL_FRICTION_LAW(t)) {
    case 1:
        return v * p;
    case 2:
        return v * S / SQRT3;
    case 3: {
        if (S == 0.0) return 0.0;
        const double P = p / S;
        const double a0 = 1.0 - std::sqrt(1.0 - v);
        const double L = (std::acos(v) + 2.5707963267948966 + std::sqrt(1.0 - v * v)) /
                         ((1.0 + std::sqrt(1.0 - v)) * SQRT3);
        if (L >= P) return S / SQRT3 * P * a0 / L;
        const double d = v - a0;
        const double x = d < 1e-9 ? 1e-9 : (L - P) * a0 / L / d;
        return S / SQRT3 * (a0 + d * (1.0 - std::exp(x)));
    }
    default:
        if (p == 0.0) return 0.0;
        return v * std::pow(p, st.TOOL_FRICTION_EXPONENT(t));
    }
}

} // namespace

double side_friction_stress(int t, double p, double S) {
    return friction_stress(t, p, S);
}

void add_side_friction(int e, const int nodes[4], const double xy[8], ElementMatrix& K, ElementVector& r) {
    const bool newton = st.ITERATION_METHOD != 0;
    const bool axisymmetric = st.PROBLEM_TYPE == 1;
    static constexpr double N2[5] = {1.0, 0.75, 0.5, 0.25, 0.0};
    static constexpr double SIMPSON[5] = {1.0, 4.0, 2.0, 4.0, 1.0};
    bool have_stress = false;
    double stress[5] = {};
    double S = 0.0;
    for (int side = 0; side < 4; ++side) {
        const int a1 = side, a2 = (side + 1) % 4;
        const int n1 = nodes[a1], n2 = nodes[a2];
        if (st.CONTACT_CODES(2, n1) != 3 || st.CONTACT_CODES(2, n2) != 3) continue;
        const int t = st.CONTACT_TOOL(n2);
        if (t <= 0 || t > TOOL_CAPACITY) continue;

        // The element's stresses, as the update computes them, give the contact pressure.
        if (!have_stress) {
            STRESS_FROM_STRAIN_RATE(e, stress, S, element_temperature(e));
            for (int k = 0; k < 5; ++k)
                st.ELEMENT_STRESS(k + 1, e) = stress[k];
            have_stress = true;
        }
        const double C = friction_stress(t, std::fabs(stress[1]), S);

        const double length = std::hypot(xy[2 * a2] - xy[2 * a1], xy[2 * a2 + 1] - xy[2 * a1 + 1]);
        const double F = C * 2.0 / std::numbers::pi * length / 12.0;
        const double u2 = st.CONTACT_SLIDING_VELOCITY(n2), u1 = st.CONTACT_SLIDING_VELOCITY(n1);
        const double x2 = xy[2 * a2], x1 = xy[2 * a1];
        double r1 = 0, r2 = 0, k11 = 0, k22 = 0, k12 = 0;
        for (int i = 0; i < 5; ++i) {
            const double w2 = N2[i], w1 = 1.0 - N2[i];
            const double u = w2 * u2 + w1 * u1;
            const double rho = axisymmetric ? w2 * x2 + w1 * x1 : 1.0;
            const double M = F * SIMPSON[i] * rho;
            const double tangent = M * SLIDING_SCALE / (SLIDING_SCALE * SLIDING_SCALE + u * u);
            double f = 0.0, k = tangent;
            if (newton)
                f = M * std::atan(u / SLIDING_SCALE);
            else if (std::fabs(u) > SECANT_THRESHOLD)
                k = M * std::atan(u / SLIDING_SCALE) / u;
            r2 -= w2 * f;
            r1 -= w1 * f;
            k22 += w2 * w2 * k;
            k11 += w1 * w1 * k;
            k12 += w1 * w2 * k;
        }
        const int d1 = 2 * a1, d2 = 2 * a2; // the tangential degrees of freedom
        r[d1] += r1;
        r[d2] += r2;
        K[d1][d1] += k11;
        K[d2][d2] += k22;
        K[d1][d2] += k12;
        K[d2][d1] += k12;
    }
}

} // namespace kv::forming
