// Element triangles and their molten pieces.
#include "results/nugget_parts.h"

#include <algorithm>

namespace kv {

int result_element_count() {
    return std::clamp<int>(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
}

void triangle_vertices(int e, int k, TriangleVertex (&v)[3]) {
    TriangleVertex centre;
    for (int c = 1; c <= 4; ++c) {
        const int n = MESH_ELEMENTS(c, e);
        centre.x += MESH_NODES(1, n);
        centre.y += MESH_NODES(2, n);
        centre.t += RESULT_NODE_VALUES(n);
    }
    centre.x /= 4.0;
    centre.y /= 4.0;
    centre.t /= 4.0;
    const int a = MESH_ELEMENTS(k, e);
    const int b = MESH_ELEMENTS(k % 4 + 1, e);
    v[0] = TriangleVertex{MESH_NODES(1, a), MESH_NODES(2, a), RESULT_NODE_VALUES(a)};
    v[1] = TriangleVertex{MESH_NODES(1, b), MESH_NODES(2, b), RESULT_NODE_VALUES(b)};
    v[2] = centre;
}

int molten_piece(int e, int k, double full, double (&xy)[8]) {
    const double s1 = ELEMENT_SIDE_VALUES(side_slot(k, 1), e);
    const double s2 = ELEMENT_SIDE_VALUES(side_slot(k, 2), e);
    const double s3 = ELEMENT_SIDE_VALUES(side_slot(k, 3), e);
    int ch = ELEMENT_SIDE_CODES(side_slot(k, 1), e);
    int cm = ELEMENT_SIDE_CODES(side_slot(k, 2), e);
    // Codes that are no pair of distinct vertices (a record molten whole at once keeps none) name the
    // vertices in their own order.
    if (ch < 1 || ch > 3 || cm < 1 || cm > 3 || ch == cm) {
        ch = 1;
        cm = 2;
    }
    const int cl = 6 - ch - cm;
    TriangleVertex v[3];
    triangle_vertices(e, k, v);
    const TriangleVertex& h = v[ch - 1];
    const TriangleVertex& m = v[cm - 1];
    const TriangleVertex& l = v[cl - 1];
    const auto put = [&](int i, double x, double y) {
        xy[2 * i] = x;
        xy[2 * i + 1] = y;
    };
    if (s1 >= full && s2 >= full && s3 >= full) {
        put(0, h.x, h.y);
        put(1, m.x, m.y);
        put(2, l.x, l.y);
        return 3;
    }
    if (s1 >= full && s2 < 1.0 && s3 > 0.0) {
        put(0, h.x, h.y);
        put(1, m.x, m.y);
        put(2, m.x + s3 * (l.x - m.x), m.y + s3 * (l.y - m.y));
        put(3, h.x + s2 * (l.x - h.x), h.y + s2 * (l.y - h.y));
        return 4;
    }
    if (s1 < 1.0 && s2 > 0.0) {
        put(0, h.x, h.y);
        put(1, h.x + s1 * (m.x - h.x), h.y + s1 * (m.y - h.y));
        put(2, h.x + s2 * (l.x - h.x), h.y + s2 * (l.y - h.y));
        return 3;
    }
    return 0;
}

} // namespace kv
