#include "engine/fe_mesh.h"

#include <cmath>

namespace kv {

void link_weights(const MeshLink& link, int (&nodes)[3], double (&w)[3]) {
    nodes[0] = link.node;
    nodes[1] = link.a;
    nodes[2] = link.b;
    w[0] = 1.0;
    w[1] = -(1.0 - link.s);
    w[2] = -link.s;
}

FeMesh structured_mesh(double x0, double y0, double lx, double ly, int nx, int ny, double width,
                       bool axisymmetric) {
    FeMesh m;
    m.axisymmetric = axisymmetric;
    if (nx < 1 || ny < 1) return m;
    for (int j = 0; j <= ny; ++j) {
        for (int i = 0; i <= nx; ++i) {
            m.x.push_back(x0 + lx * i / nx);
            m.y.push_back(y0 + ly * j / ny);
        }
    }
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            const int a = j * (nx + 1) + i;
            m.corners.push_back({a, a + 1, a + nx + 2, a + nx + 1});
            m.object.push_back(0);
            m.width.push_back(width);
        }
    }
    return m;
}

std::vector<int> nodes_at(const FeMesh& mesh, bool along_y, double value, double tol) {
    std::vector<int> out;
    for (int n = 0; n < mesh.node_count(); ++n) {
        const double c = along_y ? mesh.y[n] : mesh.x[n];
        if (std::fabs(c - value) <= tol) out.push_back(n);
    }
    return out;
}

} // namespace kv
