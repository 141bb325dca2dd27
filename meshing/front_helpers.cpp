// Small helpers of the paving routines on the front loops.
#include "meshing/front_helpers.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace kv::mesher {

namespace {
// Degrees per radian as the front angles use it (the single-precision value).
constexpr double DEGREES = 57.2957763671875;
} // namespace

FrontCorner front_corner(int e) {
    // The corners of the whole front are asked for at every visit: each of the three edges is looked up
    // once (an index outside the table reads its scratch entry, all zeros, as every lookup does).
    const MeshEdge& g = MESHER_EDGES(e);
    const int prev = g.prev, next = g.next, from = g.from_node, to = g.to_node;
    const MeshEdge& p = MESHER_EDGES(prev);
    const int pp = p.prev, a = p.from_node;
    const MeshEdge& x = MESHER_EDGES(next);
    FrontCorner f;
    f.e = e;
    f.P = prev;
    f.N = next;
    f.PP = pp;
    f.NN = x.next;
    f.A = a;
    f.B = from;
    f.C = to;
    f.D = x.to_node;
    return f;
}

namespace {
// The angles asked for lately, by the bits of the six coordinates they come from: the row, the corner
// passes and the closure ranking ask for each corner of the front again and again (the angle at the end
// of an edge is the angle at the start of the next), and two arc tangents were most of each answer.
struct AngleMemo {
    std::array<uint64_t, 6> bits;
    double angle;
    bool known;
};
std::vector<AngleMemo> angle_memo;
} // namespace

double front_angle(int x, int towards, int back) {
    const MeshNode& p = MESHER_NODES(x);
    const MeshNode& t = MESHER_NODES(towards);
    const MeshNode& b = MESHER_NODES(back);
    const std::array<uint64_t, 6> bits = {std::bit_cast<uint64_t>(p.x), std::bit_cast<uint64_t>(p.y),
                                          std::bit_cast<uint64_t>(t.x), std::bit_cast<uint64_t>(t.y),
                                          std::bit_cast<uint64_t>(b.x), std::bit_cast<uint64_t>(b.y)};
    uint64_t h = 0;
    for (const uint64_t v : bits)
        h = (h ^ v) * 0x9E3779B97F4A7C15ull;
    if (angle_memo.empty()) angle_memo.assign(4096, AngleMemo{});
    AngleMemo& m = angle_memo[static_cast<std::size_t>(h >> 52)];
    if (m.known && m.bits == bits) return m.angle;
    double a = (DIRECTION_ANGLE(p.x, p.y, b.x, b.y) - DIRECTION_ANGLE(p.x, p.y, t.x, t.y)) * DEGREES;
    if (a <= 0.0) a += 360.0;
    m = AngleMemo{bits, a, true};
    return a;
}

double angle_at_start(const FrontCorner& f) {
    return front_angle(f.B, f.C, f.A);
}
double angle_at_end(const FrontCorner& f) {
    return front_angle(f.C, f.D, f.B);
}

double node_distance(int a, int b) {
    const MeshNode& p = MESHER_NODES(a);
    const MeshNode& q = MESHER_NODES(b);
    return std::sqrt((q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y));
}

int list_region(int first_loop) {
    REGION_EDGE_COUNT = LIST_REGION_EDGES(first_loop);
    return REGION_EDGE_COUNT;
}

int shortest_edge(int first, double& length) {
    int best = 0;
    walk_loop(first, [&](int k) {
        const double len = node_distance(MESHER_EDGES(k).from_node, MESHER_EDGES(k).to_node);
        if (len < length) {
            length = len;
            best = k;
        }
        return true;
    });
    return best;
}

void start_at_shortest_edge(int loop) {
    if (!MESHER_LOOPS.in_use(loop)) return;
    const int start = MESHER_LOOPS(loop).start_edge;
    if (!MESHER_EDGES.in_use(start)) return;
    double length = 9999999.0;
    const int best = shortest_edge(MESHER_EDGES(start).next, length);
    if (best != 0) MESHER_LOOPS(loop).start_edge = best;
}

void stamp_loop(int start, int loop) {
    walk_loop(start, [&](int k) {
        MeshEdge& g = MESHER_EDGES(k);
        g.loop = loop;
        MESHER_NODES(g.from_node).tag = loop;
        MESHER_NODES(g.to_node).tag = loop;
        return true;
    });
}

bool segments_cross(double ax1, double ay1, double ax2, double ay2, double bx1, double by1, double bx2,
                    double by2) {
    double xi = 0.0, yi = 0.0;
    int hit = -1;
    SEGMENT_INTERSECTION(ax1, ay1, ax2, ay2, bx1, by1, bx2, by2, xi, yi, hit);
    return hit == 1;
}

bool diagonal_crosses_front(const FrontCorner& f) {
    const MeshNode& a = MESHER_NODES(f.A);
    const MeshNode& d = MESHER_NODES(f.D);
    for (int i = 1; i <= REGION_EDGE_COUNT; ++i) {
        const MeshEdge& g = MESHER_EDGES(REGION_EDGE_LIST(i));
        const int ends[2] = {g.from_node, g.to_node};
        bool touches = false;
        for (int n : ends)
            touches = touches || n == f.A || n == f.B || n == f.C || n == f.D;
        if (touches) continue;
        const MeshNode& p = MESHER_NODES(g.from_node);
        const MeshNode& q = MESHER_NODES(g.to_node);
        if (segments_cross(a.x, a.y, d.x, d.y, p.x, p.y, q.x, q.y)) return true;
    }
    return false;
}

double note_node_size(int node) {
    MeshNode& n = MESHER_NODES(node);
    n.fixed = node_element_size(node);
    return n.fixed;
}

void link_edges(int a, int b) {
    front_changed();
    MESHER_EDGES(a).next = b;
    MESHER_EDGES(b).prev = a;
}

void retire_edge(int e) {
    front_changed();
    MESHER_EDGES(e).loop = -std::abs(MESHER_EDGES(e).loop);
    MESHER_EDGES(e).state = -1;
}

bool form_element(int n1, int n2, int n3, int n4) {
    ADD_ELEMENT(n1, n2, n3, n4, FILL_OBJECT, FILL_ELEMENT_VALUE);
    return MESHER_OVERFLOW == 0;
}

} // namespace kv::mesher
