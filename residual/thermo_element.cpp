#include "residual/thermo_element.h"

#include "residual/material_functions.h"
#include "residual/residual_state.h"

#include <algorithm>
#include <cmath>

namespace kv::residual {
namespace {

constexpr double GAUSS = 0.57735026918963;
constexpr double TWO_PI = 6.2831853071796;

struct Elastic {
    double young = 0, poisson = 0, alpha = 0; // alpha in 1/K
};

// The material an object's strength comes from: a coating its host's.
int host_object(int object) {
    const ResidualState& s = RESIDUAL_STATE;
    return s.RES_OBJECT_KIND(object) == KIND_COATING ? s.RES_COATING_HOST(object) : object;
}

bool valid_material(int m) {
    return m >= 1 && m <= RESIDUAL_STATE.RES_MATERIAL_COUNT;
}

Elastic plain_values(int material, double t, double tp, Elastic v) {
    if (!valid_material(material)) return v;
    YOUNG_MODULUS_AT(material, t, v.young);
    POISSON_RATIO_AT(material, t, v.poisson);
    EXPANSION_COEFF_AT(material, tp, v.alpha);
    v.alpha *= 1e-6;
    return v;
}

// The two side objects of an interface, the first replaced by its host when it is a coating, else the
// second so replaced.
void interface_sides(int object, int& a, int& b) {
    const ResidualState& s = RESIDUAL_STATE;
    a = s.RES_INTERFACE_SIDES(1, object);
    b = s.RES_INTERFACE_SIDES(2, object);
    if (a >= 1 && s.RES_OBJECT_KIND(a) == KIND_COATING)
        a = s.RES_COATING_HOST(a);
    else if (b >= 1 && s.RES_OBJECT_KIND(b) == KIND_COATING)
        b = s.RES_COATING_HOST(b);
}

// E, nu and alpha of element e by the kind of its object; an object of another kind (0 or above 3)
// takes its own material's values as a workpiece does, without the mixture.
Elastic element_values(int e, double t, double tp) {
    ResidualState& s = RESIDUAL_STATE;
    const int object = s.RES_ELEMENTS(5, e);
    const int kind = s.RES_OBJECT_KIND(object);
    Elastic v{s.CURRENT_YOUNG, s.CURRENT_POISSON, 0.0};
    if (kind == KIND_WORKPIECE) {
        const int m = s.RES_OBJECT_MATERIAL(object);
        if (valid_material(m)) {
            ELASTIC_PROPERTIES_MIXED(m, t, tp, v.young, v.poisson, v.alpha, e);
            v.alpha *= 1e-6;
        }
    } else if (is_interface(kind)) {
        int a = 0, b = 0;
        interface_sides(object, a, b);
        const Elastic va = plain_values(s.RES_OBJECT_MATERIAL(a), t, tp, v);
        const Elastic vb = plain_values(s.RES_OBJECT_MATERIAL(b), t, tp, v);
        v = {(va.young + vb.young) / 2, (va.poisson + vb.poisson) / 2, (va.alpha + vb.alpha) / 2};
    } else {
        v = plain_values(s.RES_OBJECT_MATERIAL(host_object(object)), t, tp, v);
    }
    s.CURRENT_YOUNG = v.young;
    s.CURRENT_POISSON = v.poisson;
    return v;
}

void elasticity(const Elastic& v, double d[4][4]) {
    const double c = v.young / ((1 + v.poisson) * (1 - 2 * v.poisson));
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            d[i][j] = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            d[i][j] = i == j ? c * (1 - v.poisson) : c * v.poisson;
    d[3][3] = v.young / (2 * (1 + v.poisson));
}

constexpr double POINTS[4][2] = {{-GAUSS, -GAUSS}, {-GAUSS, GAUSS}, {GAUSS, -GAUSS}, {GAUSS, GAUSS}};

double principal_equivalent(double p1, double p2, double p3, double nu) {
    const double q = p1 * p1 + p2 * p2 + p3 * p3 - 2 * nu * (p1 * p2 + p2 * p3 + p3 * p1);
    return std::sqrt(std::max(0.0, q));
}

void assembly_pass(int mode, int e, ElementRecord& r, CallWork& w, const Elastic& v) {
    const ResidualState& s = RESIDUAL_STATE;
    double* stress = &w.ELEMENT_STRESSES[6 * (e - 1)];
    const int kind = s.RES_OBJECT_KIND(s.RES_ELEMENTS(5, e));
    double d = 0.0;
    if (mode == 0) {
        std::copy(stress, stress + 4, &w.PREVIOUS_STRESSES[4 * (e - 1)]);
        std::fill(stress, stress + 4, 0.0);
        d = v.alpha * (r.temperature - r.stress_free);
        if (kind != KIND_ELECTRODE && !is_interface(kind)) d += KM * r.martensite + KA * r.austenite;
        for (int k = 0; k < 3; ++k)
            stress[k] -= v.young * d / (1 - 2 * v.poisson);
    } else {
        // The final state is measured from the peak: d is the shrinkage of the cooling from Tp (and the
        // growth of the martensite), so the restrained stress it leaves is a tension for d > 0. The
        // stress change is that of the per-increment mode with its sign turned.
        d = v.alpha * (r.peak - r.temperature);
        if (!is_interface(kind)) d += KM * r.martensite;
        double magnitude = std::abs(d), removed = 0.0;
        RESTRAINED_FLOW_STRESS_AT(removed, magnitude, 0.0, r.temperature, e);
        constexpr double FINAL_SIGN = -1.0;
        for (int k = 0; k < 3; ++k)
            stress[k] -= FINAL_SIGN * (d < 0 ? -1.0 : 1.0) * removed;
    }
    double dm[4][4];
    elasticity(v, dm);
    for (auto& row : r.k)
        std::fill(row, row + 8, 0.0);
    std::fill(r.f, r.f + 8, 0.0);
    for (const auto& p : POINTS) {
        double b[4][8], det = 0, pos[2];
        QUAD_STRAIN_MATRIX(b, det, r.xy, pos, p[1], p[0]);
        double weight = det;
        weight *= s.RES_GEOMETRY_KIND == 2 ? r.width : TWO_PI * pos[0];
        double db[4][8];
        for (int i = 0; i < 4; ++i)
            for (int a = 0; a < 8; ++a) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += dm[i][k] * b[k][a];
                db[i][a] = sum;
            }
        for (int a = 0; a < 8; ++a) {
            for (int c = 0; c < 8; ++c) {
                double sum = 0;
                for (int k = 0; k < 4; ++k)
                    sum += b[k][a] * db[k][c];
                r.k[a][c] += weight * sum;
            }
            double load = 0;
            for (int k = 0; k < 4; ++k)
                load += b[k][a] * stress[k];
            r.f[a] -= weight * load;
        }
    }
}

// The strength scaling of the final mode by the kind of the element's object.
double kind_factor(int e, double z, double tp) {
    const ResidualState& s = RESIDUAL_STATE;
    const int object = s.RES_ELEMENTS(5, e);
    const int kind = s.RES_OBJECT_KIND(object), m = s.RES_OBJECT_MATERIAL(object);
    if (!valid_material(m)) return z;
    if (kind == KIND_WORKPIECE && tp > 0) {
        // A material without a solidus temperature is not scaled: q = 0 would divide the stresses by 0.
        const double q = s.RES_SOLIDUS_TEMPERATURE(m) / tp;
        if (q > 0 && q < 1) z *= q * q;
    } else if (kind == KIND_ELECTRODE && s.FLOW_C_MAX > 0 && s.FLOW_TABLE(m).size() > 0) {
        const double a = s.FLOW_TABLE(m)(2, 1) / s.FLOW_C_MAX;
        double g = 0.38199999928474426 * a * a + 1;
        if (a >= 1)
            g = (g + (1 - a) * 1.6180000305175781) * a * a;
        else
            g -= (1 - a) * 0.09019999951124191;
        z *= std::max(1.0, g);
    }
    return z;
}

double ductility(int e, double previous) {
    const ResidualState& s = RESIDUAL_STATE;
    const int object = s.RES_ELEMENTS(5, e);
    const int kind = s.RES_OBJECT_KIND(object);
    double u = previous;
    if (is_interface(kind)) {
        int a = 0, b = 0;
        interface_sides(object, a, b);
        double ua = 0, ub = 0;
        if (valid_material(s.RES_OBJECT_MATERIAL(a))) DUCTILITY_VALUE(s.RES_OBJECT_MATERIAL(a), ua, e);
        if (valid_material(s.RES_OBJECT_MATERIAL(b))) DUCTILITY_VALUE(s.RES_OBJECT_MATERIAL(b), ub, e);
        u = (ua + ub) / 2;
    } else {
        const int m = s.RES_OBJECT_MATERIAL(host_object(object));
        if (valid_material(m)) DUCTILITY_VALUE(m, u, e);
    }
    return u;
}

void stress_pass(int mode, int e, ElementRecord& r, CallWork& w, const Elastic& v) {
    const ResidualState& s = RESIDUAL_STATE;
    double* stress = &w.ELEMENT_STRESSES[6 * (e - 1)];
    double* strain = &w.ELEMENT_STRAINS[5 * (e - 1)];
    double dm[4][4];
    elasticity(v, dm);
    // The strain of the displacements, the mean over the four points.
    double eps[4] = {0, 0, 0, 0};
    for (const auto& p : POINTS) {
        double b[4][8], det = 0, pos[2];
        QUAD_STRAIN_MATRIX(b, det, r.xy, pos, p[1], p[0]);
        for (int k = 0; k < 4; ++k)
            for (int a = 0; a < 8; ++a)
                eps[k] += 0.25 * b[k][a] * r.u[a];
    }
    for (int k = 0; k < 4; ++k) {
        double sig = 0;
        for (int j = 0; j < 4; ++j)
            sig += dm[k][j] * eps[j];
        stress[k] += sig + (mode == 0 ? w.PREVIOUS_STRESSES[4 * (e - 1) + k] : 0.0);
        strain[k] += eps[k];
    }
    const double e1 = strain[0], e2 = strain[1], e3 = strain[2], e4 = strain[3];
    const double eq =
        0.6666666865348816 *
        std::sqrt(0.5 * ((e1 - e2) * (e1 - e2) + (e1 - e3) * (e1 - e3) + (e2 - e3) * (e2 - e3)) +
                  0.75 * e4 * e4);
    strain[4] = eq;
    if (mode != 0 && v.alpha != 0.0) {
        const double lim = 0.0020000000949949026;
        const double wt = r.stress_free + 0.10000000149011612 * std::abs(lim / v.alpha);
        if (s.MAX_PEAK_TEMPERATURE > 1.100000023841858 * wt) {
            if (wt <= r.peak)
                strain[4] = std::max(lim, eq);
            else
                strain[4] = std::max({0.0, (1 - (wt - r.peak) / (wt - r.stress_free)) * lim, eq});
        }
    }
    // The strength is the flow curve's: the elastic cap of the flow-stress function would measure an
    // elastic state against E times its own equivalent strain and scale down stresses far below it.
    strain[4] = std::max(strain[4], 1e-4);
    const double flow = flow_curve_stress(strain[4], r.temperature, e);
    const double s1 = stress[0], s2 = stress[1], t = stress[3];
    const double rad = std::sqrt(std::abs(s1 * (s1 - 2 * s2) + 4 * t * t + s2 * s2));
    const double p1 = (s1 + s2 + rad) / 2, p2 = (s1 + s2 - rad) / 2, p3 = stress[2];
    const double sb = principal_equivalent(p1, p2, p3, v.poisson);
    double z = flow > 0 ? std::max(1.0, sb / flow) : 1.0;
    if (mode != 0) z = kind_factor(e, z, r.peak);
    for (int k = 0; k < 4; ++k)
        stress[k] /= z;
    stress[5] = (stress[0] + stress[1] + stress[2]) / 3;
    stress[4] = principal_equivalent(p1 / z, p2 / z, p3 / z, v.poisson);
    if (mode == 0) return;

    static double previous_u = 0;
    const double u = ductility(e, previous_u);
    previous_u = u;
    const double fm = r.martensite;
    const double strength = std::max(0.0, stress[4] * (1 - fm) + 3.2690000534057617 * r.hardness * fm);
    const int kind = s.RES_OBJECT_KIND(s.RES_ELEMENTS(5, e));
    const DuctilityLimits lim = ductility_limits(u, kind == KIND_ELECTRODE);
    double risk = 0.0;
    const double denominator = ((1 - fm) * lim.eu + fm * lim.x1) * 1.6487212707001282;
    if (stress[0] > 0 && strength > 0 && denominator > 0)
        risk = std::exp(3 * stress[5] / (2 * strength)) * strain[4] / denominator;
    w.CRACKING_RISK[static_cast<std::size_t>(e - 1)] = risk;
}

} // namespace

void QUAD_STRAIN_MATRIX(double b[4][8], double& det, const double xy[4][2], double position[2], double eta,
                        double xi) {
    const double sx[4] = {-1, 1, 1, -1}, sy[4] = {-1, -1, 1, 1};
    double n[4], dxi[4], deta[4];
    for (int i = 0; i < 4; ++i) {
        n[i] = (1 + sx[i] * xi) * (1 + sy[i] * eta) / 4;
        dxi[i] = sx[i] * (1 + sy[i] * eta) / 4;
        deta[i] = sy[i] * (1 + sx[i] * xi) / 4;
    }
    double j11 = 0, j12 = 0, j21 = 0, j22 = 0;
    position[0] = position[1] = 0;
    for (int i = 0; i < 4; ++i) {
        j11 += dxi[i] * xy[i][0];
        j12 += dxi[i] * xy[i][1];
        j21 += deta[i] * xy[i][0];
        j22 += deta[i] * xy[i][1];
        position[0] += n[i] * xy[i][0];
        position[1] += n[i] * xy[i][1];
    }
    const double signed_det = j11 * j22 - j12 * j21;
    det = std::max(1e-6, std::abs(signed_det));
    // The inverse with the floored magnitude, keeping the orientation's sign.
    const double inv = (signed_det < 0 ? -1.0 : 1.0) / det;
    if (std::abs(position[0]) < 1e-300) position[0] = 1e-5;
    const bool axisymmetric = RESIDUAL_STATE.RES_GEOMETRY_KIND != 2;
    for (int i = 0; i < 4; ++i) {
        const double dx = inv * (j22 * dxi[i] - j12 * deta[i]);
        const double dy = inv * (-j21 * dxi[i] + j11 * deta[i]);
        b[0][2 * i] = dx;
        b[1][2 * i] = 0;
        b[2][2 * i] = axisymmetric ? n[i] / position[0] : 0.0;
        b[3][2 * i] = dy;
        b[0][2 * i + 1] = 0;
        b[1][2 * i + 1] = dy;
        b[2][2 * i + 1] = 0;
        b[3][2 * i + 1] = dx;
    }
}

void FORM_THERMO_ELEMENT(int mode, int e, ElementRecord& r, CallWork& work, bool assembly) {
    const Elastic v = element_values(e, r.temperature, r.peak);
    if (assembly)
        assembly_pass(mode, e, r, work, v);
    else
        stress_pass(mode, e, r, work, v);
}

} // namespace kv::residual
