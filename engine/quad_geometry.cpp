#include "engine/quad_geometry.h"

#include "words/status_codes.h"

#include <cmath>
#include <numbers>

namespace kv {

namespace {

// Reference corners in the order they run round the element.
constexpr double XI[4] = {-1.0, 1.0, 1.0, -1.0};
constexpr double ETA[4] = {-1.0, -1.0, 1.0, 1.0};

} // namespace

int mesh_geometry(const FeMesh& mesh, std::vector<ElementGeometry>& out) {
    out.assign(static_cast<std::size_t>(mesh.element_count()), ElementGeometry{});
    const double g = 1.0 / std::sqrt(3.0);
    const int nn = mesh.node_count();
    for (int e = 0; e < mesh.element_count(); ++e) {
        ElementGeometry& eg = out[e];
        const auto& c = mesh.corners[e];
        for (int a = 0; a < 4; ++a)
            if (c[a] < 0 || c[a] >= nn) return STATUS_NULL_ELEMENT_AREA;
        std::array<double, 4> det{};
        for (int p = 0; p < 4; ++p) {
            const double xi = XI[p] * g, eta = ETA[p] * g;
            GaussPoint& gp = eg.gp[p];
            std::array<double, 4> dxi{}, deta{};
            for (int a = 0; a < 4; ++a) {
                gp.n[a] = 0.25 * (1 + XI[a] * xi) * (1 + ETA[a] * eta);
                dxi[a] = 0.25 * XI[a] * (1 + ETA[a] * eta);
                deta[a] = 0.25 * ETA[a] * (1 + XI[a] * xi);
            }
            double j11 = 0, j12 = 0, j21 = 0, j22 = 0, r = 0;
            for (int a = 0; a < 4; ++a) {
                const double x = mesh.x[c[a]], y = mesh.y[c[a]];
                j11 += dxi[a] * x;
                j12 += dxi[a] * y;
                j21 += deta[a] * x;
                j22 += deta[a] * y;
                r += gp.n[a] * x;
            }
            det[p] = j11 * j22 - j12 * j21;
            if (det[p] == 0.0) return STATUS_NULL_ELEMENT_AREA;
            for (int a = 0; a < 4; ++a) {
                gp.dx[a] = (j22 * dxi[a] - j12 * deta[a]) / det[p];
                gp.dy[a] = (-j21 * dxi[a] + j11 * deta[a]) / det[p];
            }
            const double weight = mesh.axisymmetric ? 2.0 * std::numbers::pi * r : mesh.width[e];
            gp.volume = std::fabs(det[p]) * weight;
        }
        // Corners may run either way round, but one element must not fold over itself.
        const bool positive = det[0] > 0;
        for (int p = 1; p < 4; ++p)
            if ((det[p] > 0) != positive) return STATUS_NULL_ELEMENT_AREA;
        for (int p = 0; p < 4; ++p) {
            if (!(eg.gp[p].volume > 0.0)) return STATUS_NULL_ELEMENT_AREA;
            eg.volume += eg.gp[p].volume;
            for (int a = 0; a < 4; ++a)
                eg.node_volume[a] += eg.gp[p].n[a] * eg.gp[p].volume;
        }
    }
    return 0;
}

} // namespace kv
