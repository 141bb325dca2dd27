// The most distorted element: the bilinear quadrilateral's Jacobian determinant (u + xi d + eta t) / 8,
// evaluated at the 2 x 2 Gauss points (+-1/sqrt(3)).
#include "view/mesh_quality.h"

#include "workspace/mesh_model.h"

#include <algorithm>

void FIND_WORST_ELEMENT(int& worst) {
    const double g = 0.5773502691896258; // 1 / sqrt(3)
    const int nodes = std::clamp<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), 0, kv::MESH_NODE_CAPACITY);
    const int elements = std::clamp<int>(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 0, kv::MESH_ELEMENT_CAPACITY);
    double lowest = 1e15;
    for (int e = 1; e <= elements; ++e) {
        double x[5], y[5];
        bool whole = true;
        for (int k = 1; k <= 4; ++k) {
            const int n = MESH_ELEMENTS(k, e);
            whole = whole && n >= 1 && n <= nodes;
            x[k] = whole ? MESH_NODES(1, n) : 0.0;
            y[k] = whole ? MESH_NODES(2, n) : 0.0;
        }
        if (!whole) continue;
        const auto dx = [&](int i, int j) { return x[i] - x[j]; };
        const auto dy = [&](int i, int j) { return y[i] - y[j]; };
        const double u = dx(1, 3) * dy(2, 4) - dx(2, 4) * dy(1, 3);
        const double d = dx(3, 4) * dy(1, 2) - dx(1, 2) * dy(3, 4);
        const double t = dx(2, 3) * dy(1, 4) - dx(1, 4) * dy(2, 3);
        const double points[4][2] = {{-g, -g}, {-g, g}, {g, -g}, {g, g}};
        for (const auto& p : points) {
            const double j = (u + p[0] * d + p[1] * t) / 8.0;
            if (j < lowest) {
                lowest = j;
                worst = e;
            }
        }
    }
}
