// The part-area pass: boundary loops of the mesh pushed out by one pixel, cleaned, mirrored, joined
// where they share a side, combined into one outline and whitened around it with the even-odd fill.
// Every search that the loops need (loop ends, vertices on sides, repeated vertices, shared sides,
// nearest vertices) goes through node maps or a cell grid, so the pass stays near linear in the
// number of boundary edges.
#include "view/part_areas.h"

#include "geometry/plane_geometry.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "view/mirror_pass.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"
#include "workspace/outline_cleaning.h"
#include "workspace/shape_areas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <new>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace g = kv::gfx;

namespace {
using Point = kv::WorldPoint;

constexpr int kInsufficientMemory = -111;
constexpr double kOnSide = 1e-4;
constexpr double kSameSide = 0.001;

struct Edge {
    int a = 0, b = 0, element = 0; // first node, second node, element (1-based)
};
struct Loop {
    std::vector<Point> v;
    int orientation = -1; // +1 the outline of a region, -1 a hole or no area
};

double dist(const Point& p, const Point& q) {
    return std::hypot(p.x - q.x, p.y - q.y);
}

// A grid of square cells over points or sides, keyed by cell.
class CellGrid {
  public:
    explicit CellGrid(double h) : h_(h > 0 ? h : 1.0) {}
    std::int64_t cell(double v) const { return static_cast<std::int64_t>(std::floor(v / h_)); }
    static std::uint64_t key(std::int64_t i, std::int64_t j) {
        return (static_cast<std::uint64_t>(i) << 32) ^ (static_cast<std::uint64_t>(j) & 0xFFFFFFFFu);
    }
    void add(double x, double y, int id) { cells_[key(cell(x), cell(y))].push_back(id); }
    // Every id in the box (cells around it inclusive).
    void add_box(double x1, double y1, double x2, double y2, int id) {
        for (std::int64_t i = cell(std::min(x1, x2)); i <= cell(std::max(x1, x2)); ++i)
            for (std::int64_t j = cell(std::min(y1, y2)); j <= cell(std::max(y1, y2)); ++j)
                cells_[key(i, j)].push_back(id);
    }
    // Calls f(id) for the ids in the cell of (x, y) and its eight neighbours.
    template <class F> void near(double x, double y, F f) const {
        const std::int64_t ci = cell(x), cj = cell(y);
        for (std::int64_t i = ci - 1; i <= ci + 1; ++i)
            for (std::int64_t j = cj - 1; j <= cj + 1; ++j) {
                const auto it = cells_.find(key(i, j));
                if (it != cells_.end())
                    for (int id : it->second)
                        f(id);
            }
    }
    double size() const { return h_; }

  private:
    double h_;
    std::unordered_map<std::uint64_t, std::vector<int>> cells_;
};

// The points of a list in a dense grid over their bounding box, for nearest-point queries.
class NearestIndex {
  public:
    explicit NearestIndex(const std::vector<Point>& pts) : pts_(pts) {
        if (pts.empty()) return;
        x0_ = x1_ = pts[0].x;
        y0_ = y1_ = pts[0].y;
        for (const Point& p : pts) {
            x0_ = std::min(x0_, p.x), x1_ = std::max(x1_, p.x);
            y0_ = std::min(y0_, p.y), y1_ = std::max(y1_, p.y);
        }
        const int side = std::max(1, static_cast<int>(std::sqrt(static_cast<double>(pts.size()))));
        h_ = std::max({x1_ - x0_, y1_ - y0_, 1e-9}) / side;
        nx_ = static_cast<int>((x1_ - x0_) / h_) + 1;
        ny_ = static_cast<int>((y1_ - y0_) / h_) + 1;
        cells_.resize(static_cast<std::size_t>(nx_) * ny_);
        for (std::size_t k = 0; k < pts.size(); ++k)
            cells_[cell_of(pts[k])].push_back(static_cast<int>(k));
    }
    // The index of the point nearest to q, the lowest index on a tie, and its distance; -1 when empty.
    int nearest(const Point& q, double& best) const {
        best = std::numeric_limits<double>::infinity();
        int found = -1;
        if (pts_.empty()) return found;
        const int ci = std::clamp(static_cast<int>(std::floor((q.x - x0_) / h_)), 0, nx_ - 1);
        const int cj = std::clamp(static_cast<int>(std::floor((q.y - y0_) / h_)), 0, ny_ - 1);
        const int rings = std::max(nx_, ny_);
        for (int r = 0; r <= rings; ++r) {
            for (int i = ci - r; i <= ci + r; ++i) {
                if (i < 0 || i >= nx_) continue;
                const bool edge_column = i == ci - r || i == ci + r;
                for (int j = cj - r; j <= cj + r; j += edge_column ? 1 : std::max(1, 2 * r)) {
                    if (j < 0 || j >= ny_) continue;
                    for (int k : cells_[static_cast<std::size_t>(i) * ny_ + j]) {
                        const double d = dist(pts_[k], q);
                        if (d < best || (d == best && k < found)) best = d, found = k;
                    }
                }
            }
            // Points in cells beyond ring r lie at least r cells away from q's cell.
            if (found >= 0 && best < r * h_) break;
        }
        return found;
    }

  private:
    std::size_t cell_of(const Point& p) const {
        const int i = std::clamp(static_cast<int>((p.x - x0_) / h_), 0, nx_ - 1);
        const int j = std::clamp(static_cast<int>((p.y - y0_) / h_), 0, ny_ - 1);
        return static_cast<std::size_t>(i) * ny_ + j;
    }
    const std::vector<Point>& pts_;
    double x0_ = 0, x1_ = 0, y0_ = 0, y1_ = 0, h_ = 1;
    int nx_ = 1, ny_ = 1;
    std::vector<std::vector<int>> cells_;
};

struct PassInput {
    double px = 0, py = 0; // one pixel in x and y, mm
    double xmin = 0, ymin = 0, xmax = 0, ymax = 0;
};

PassInput pass_input() {
    PassInput in;
    in.xmin = WORLD_WINDOW(kv::RECT_X1), in.ymin = WORLD_WINDOW(kv::RECT_Y1);
    in.xmax = WORLD_WINDOW(kv::RECT_X2), in.ymax = WORLD_WINDOW(kv::RECT_Y2);
    const int cols =
        VIEWPORT.pixels(kv::RECT_X2) - VIEWPORT.pixels(kv::RECT_X1) - (DISPLAY_MODE == 20 ? 0 : 154);
    const int rows = VIEWPORT.pixels(kv::RECT_Y2) - VIEWPORT.pixels(kv::RECT_Y1) - 40;
    in.px = (in.xmax - in.xmin) / std::max(cols, 1);
    in.py = (in.ymax - in.ymin) / std::max(rows, 1);
    return in;
}

bool valid_element(int e) {
    if (e < 1 || e > std::min<int>(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), kv::MESH_ELEMENT_CAPACITY))
        return false;
    const int nodes = std::min<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), kv::MESH_NODE_CAPACITY);
    for (int k = 1; k <= 4; ++k)
        if (MESH_ELEMENTS(k, e) < 1 || MESH_ELEMENTS(k, e) > nodes) return false;
    return true;
}

Point node_point(int n) {
    return {MESH_NODES(1, n), MESH_NODES(2, n)};
}

// Corner k (0 .. 3) of element e moved one pixel away from the element centre in x and in y.
Point pushed_corner(int e, int k, const PassInput& in) {
    double cx = 0, cy = 0;
    for (int c = 1; c <= 4; ++c)
        cx += MESH_NODES(1, MESH_ELEMENTS(c, e)), cy += MESH_NODES(2, MESH_ELEMENTS(c, e));
    cx /= 4.0, cy /= 4.0;
    const Point p = node_point(MESH_ELEMENTS(k + 1, e));
    return {p.x < cx ? p.x - in.px : p.x + in.px, p.y < cy ? p.y - in.py : p.y + in.py};
}

// The pushed start and end of the edge on its element; the plain node positions for an edge that is no
// side of a valid element.
void pushed_edge(const Edge& edge, const PassInput& in, Point& start, Point& end) {
    if (valid_element(edge.element)) {
        for (int k = 0; k < 4; ++k) {
            const int k2 = (k + 1) % 4;
            if (MESH_ELEMENTS(k + 1, edge.element) == edge.a &&
                MESH_ELEMENTS(k2 + 1, edge.element) == edge.b) {
                start = pushed_corner(edge.element, k, in);
                end = pushed_corner(edge.element, k2, in);
                return;
            }
        }
    }
    start = node_point(edge.a);
    end = node_point(edge.b);
}

// B2 to B4 for one closed loop of edges: one vertex per edge at its end node, rounded to 4 decimals.
Loop loop_vertices(const std::vector<Edge>& edges, const std::vector<std::size_t>& ring,
                   const PassInput& in) {
    Loop loop;
    for (std::size_t i = 0; i < ring.size(); ++i) {
        const Edge& edge = edges[ring[i]];
        const Edge& next = edges[ring[(i + 1) % ring.size()]];
        Point s, e;
        pushed_edge(edge, in, s, e);
        Point v = e;
        if (next.element != edge.element) {
            Point ns, ne;
            pushed_edge(next, in, ns, ne);
            v = {0.5 * (e.x + ns.x), 0.5 * (e.y + ns.y)};
        }
        ROUND_DECIMALS(v.x, 4);
        ROUND_DECIMALS(v.y, 4);
        loop.v.push_back(v);
    }
    return loop;
}

// B1 to B4: the loops of the edge list. The edges are followed in list order; a loop closes as soon as
// an edge ends at a node where an edge of the open chain starts, so a loop that passes a node twice
// (a node that starts two edges) splits there into simple loops. Edges left open at the end form none.
std::vector<Loop> build_loops(const std::vector<Edge>& edges, const PassInput& in) {
    std::vector<Loop> loops;
    std::vector<std::size_t> chain;
    std::unordered_map<int, std::size_t> start_at; // start node -> its position in the chain
    for (std::size_t k = 0; k < edges.size(); ++k) {
        chain.push_back(k);
        start_at[edges[k].a] = chain.size() - 1;
        const auto it = start_at.find(edges[k].b);
        if (it == start_at.end()) continue;
        const std::size_t from = it->second;
        const std::vector<std::size_t> ring(chain.begin() + static_cast<std::ptrdiff_t>(from), chain.end());
        for (std::size_t i : ring)
            start_at.erase(edges[i].a);
        chain.resize(from);
        loops.push_back(loop_vertices(edges, ring, in));
    }
    return loops;
}

// B5: a vertex of one loop that lies on a side of another (within 1e-4, away from its ends) is
// inserted into that side; each vertex into the first such side of the first such loop.
void insert_touching_vertices(std::vector<Loop>& loops) {
    struct SideRef {
        int loop, m;
    };
    std::vector<SideRef> sides;
    double extent = 0;
    std::size_t total = 0;
    for (const Loop& l : loops)
        total += l.v.size();
    if (total == 0) return;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (const Loop& l : loops)
        for (const Point& p : l.v)
            x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    extent = std::max(x1 - x0, y1 - y0);
    CellGrid grid(std::max(extent / std::sqrt(static_cast<double>(total)), 10 * kOnSide));
    for (std::size_t u = 0; u < loops.size(); ++u) {
        const auto& v = loops[u].v;
        for (std::size_t m = 0; m < v.size(); ++m) {
            const Point& a = v[m];
            const Point& b = v[(m + 1) % v.size()];
            grid.add_box(a.x - kOnSide, a.y - kOnSide, b.x + kOnSide, b.y + kOnSide,
                         static_cast<int>(sides.size()));
            sides.push_back({static_cast<int>(u), static_cast<int>(m)});
        }
    }
    // Insertions per loop: (side, position along it, point).
    struct Insert {
        int m;
        double t;
        Point q;
    };
    std::vector<std::vector<Insert>> inserts(loops.size());
    for (std::size_t r = 0; r < loops.size(); ++r) {
        for (const Point& q : loops[r].v) {
            int best = -1;
            grid.near(q.x, q.y, [&](int id) {
                const SideRef s = sides[id];
                if (s.loop == static_cast<int>(r)) return;
                if (best >= 0 &&
                    (sides[best].loop < s.loop || (sides[best].loop == s.loop && sides[best].m <= s.m)))
                    return;
                const auto& v = loops[s.loop].v;
                const Point& a = v[s.m];
                const Point& b = v[(s.m + 1) % v.size()];
                const double len = dist(a, b), da = dist(q, a), db = dist(q, b);
                if (da < kOnSide || db < kOnSide || da > len || db > len) return;
                double d = 0;
                GET_LINE_DISTANCE(q.x, q.y, a.x, a.y, b.x, b.y, d);
                if (std::fabs(d) <= kOnSide) best = id;
            });
            if (best < 0) continue;
            const SideRef s = sides[best];
            inserts[s.loop].push_back({s.m, dist(q, loops[s.loop].v[s.m]), q});
        }
    }
    for (std::size_t u = 0; u < loops.size(); ++u) {
        if (inserts[u].empty()) continue;
        auto& ins = inserts[u];
        std::stable_sort(ins.begin(), ins.end(),
                         [](const Insert& a, const Insert& b) { return a.m != b.m ? a.m < b.m : a.t < b.t; });
        std::vector<Point> out;
        std::size_t k = 0;
        for (std::size_t m = 0; m < loops[u].v.size(); ++m) {
            out.push_back(loops[u].v[m]);
            for (; k < ins.size() && ins[k].m == static_cast<int>(m); ++k)
                out.push_back(ins[k].q);
        }
        loops[u].v = std::move(out);
    }
}

// B6 and B7: drop the vertices on a straight run and those that a later vertex repeats within 1e-4.
void simplify(Loop& loop) {
    const std::vector<Point> v = loop.v;
    const std::size_t n = v.size();
    std::vector<Point> kept;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& prev = v[(i + n - 1) % n];
        const Point& next = v[(i + 1) % n];
        double d = 0;
        GET_LINE_DISTANCE(v[i].x, v[i].y, prev.x, prev.y, next.x, next.y, d);
        if (std::fabs(d) >= kOnSide) kept.push_back(v[i]);
    }
    CellGrid grid(kOnSide);
    for (std::size_t i = 0; i < kept.size(); ++i)
        grid.add(kept[i].x, kept[i].y, static_cast<int>(i));
    std::vector<Point> out;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        bool repeated = false;
        grid.near(kept[i].x, kept[i].y, [&](int j) {
            if (j > static_cast<int>(i) && std::fabs(kept[j].x - kept[i].x) < kOnSide &&
                std::fabs(kept[j].y - kept[i].y) < kOnSide)
                repeated = true;
        });
        if (!repeated) out.push_back(kept[i]);
    }
    loop.v = std::move(out);
}

void orient(Loop& loop) {
    std::vector<double> x, y;
    for (const Point& p : loop.v)
        x.push_back(p.x), y.push_back(p.y);
    double area = 0;
    const int n = static_cast<int>(std::min<std::size_t>(loop.v.size(), INT16_MAX));
    POLYGON_AREA(static_cast<int16_t>(n), x.data(), y.data(), area);
    loop.orientation = area > 0 ? 1 : -1;
}

// B9: clamp to the mirror axis and append the mirror images in reverse loop order.
void mirror_loops(std::vector<Loop>& loops, int line) {
    const auto coord = [line](Point& p) -> double& { return line == 1 ? p.x : p.y; };
    for (Loop& l : loops)
        for (Point& p : l.v)
            if (coord(p) < 0) coord(p) = 0;
    const std::size_t r = loops.size();
    for (std::size_t k = 0; k < r; ++k) {
        const Loop& src = loops[r - 1 - k];
        Loop m;
        m.orientation = src.orientation;
        for (std::size_t i = src.v.size(); i-- > 0;) {
            Point p = src.v[i];
            coord(p) = -coord(p);
            m.v.push_back(p);
        }
        loops.push_back(std::move(m));
    }
}

// B10: join outlines that share a side run the other way, until none do.
void join_shared_sides(std::vector<Loop>& loops) {
    for (;;) {
        CellGrid grid(kSameSide);
        struct SideRef {
            int loop, j;
        };
        std::vector<SideRef> refs;
        for (std::size_t b = 0; b < loops.size(); ++b) {
            if (loops[b].orientation != 1) continue;
            for (std::size_t j = 0; j < loops[b].v.size(); ++j) {
                grid.add(loops[b].v[j].x, loops[b].v[j].y, static_cast<int>(refs.size()));
                refs.push_back({static_cast<int>(b), static_cast<int>(j)});
            }
        }
        int fa = -1, fi = -1, fb = -1, fj = -1;
        for (std::size_t a = 0; a < loops.size() && fa < 0; ++a) {
            const auto& va = loops[a].v;
            if (loops[a].orientation != 1 || va.empty()) continue;
            for (std::size_t i = 0; i < va.size() && fa < 0; ++i) {
                const Point& ai = va[i];
                const Point& ai1 = va[(i + 1) % va.size()];
                int bb = -1, bj = -1;
                grid.near(ai1.x, ai1.y, [&](int id) {
                    const SideRef s = refs[id];
                    if (s.loop <= static_cast<int>(a)) return;
                    const auto& vb = loops[s.loop].v;
                    if (dist(vb[s.j], ai1) >= kSameSide || dist(vb[(s.j + 1) % vb.size()], ai) >= kSameSide)
                        return;
                    if (bb < 0 || s.loop < bb || (s.loop == bb && s.j < bj)) bb = s.loop, bj = s.j;
                });
                if (bb >= 0) fa = static_cast<int>(a), fi = static_cast<int>(i), fb = bb, fj = bj;
            }
        }
        if (fa < 0) return;
        const auto& va = loops[fa].v;
        const auto& vb = loops[fb].v;
        std::vector<Point> joined;
        for (std::size_t k = 0; k < va.size(); ++k)
            joined.push_back(va[(fi + 1 + k) % va.size()]);
        for (std::size_t k = 0; k < vb.size(); ++k)
            joined.push_back(vb[(fj + 1 + k) % vb.size()]);
        loops[fa].v = std::move(joined);
        loops.erase(loops.begin() + fb);
    }
}

// B11: every further outline spliced into the first loop by a zero-width cut at the nearest pair of
// vertices (first outline vertex, then first combined vertex on a tie).
std::vector<Point> combine(const std::vector<Loop>& loops) {
    std::vector<Point> c = loops.empty() ? std::vector<Point>{} : loops[0].v;
    for (std::size_t r = 1; r < loops.size(); ++r) {
        const auto& d = loops[r].v;
        if (loops[r].orientation != 1 || d.empty() || c.empty()) continue;
        const NearestIndex index(c);
        double best = std::numeric_limits<double>::infinity();
        int bp = 0, bq = 0;
        for (std::size_t q = 0; q < d.size(); ++q) {
            double dq = 0;
            const int p = index.nearest(d[q], dq);
            if (p >= 0 && dq < best) best = dq, bp = p, bq = static_cast<int>(q);
        }
        std::vector<Point> out(c.begin(), c.begin() + bp + 1);
        out.insert(out.end(), d.begin() + bq, d.end());
        out.insert(out.end(), d.begin(), d.begin() + bq + 1);
        out.insert(out.end(), c.begin() + bp, c.end());
        c = std::move(out);
    }
    return c;
}

void fill(const std::vector<Point>& pts) {
    g::set_color_rgb(0xFFFFFF);
    g::polygon_w(kv::Paint::Filled, pts.data(),
                 static_cast<int>(std::min<std::size_t>(pts.size(), INT16_MAX)));
}

// B12: the window less the inside of the combined outline, bridged from the nearest window corner.
void fill_frame(const std::vector<Point>& c, const PassInput& in) {
    if (c.empty()) {
        g::set_color_rgb(0xFFFFFF);
        g::rectangle_w(kv::Paint::Filled, in.xmin, in.ymin, in.xmax, in.ymax);
        return;
    }
    const Point corners[4] = {{in.xmin, in.ymin}, {in.xmax, in.ymin}, {in.xmax, in.ymax}, {in.xmin, in.ymax}};
    double best = std::numeric_limits<double>::infinity();
    int bc = 0;
    std::size_t bp = 0;
    const NearestIndex index(c);
    for (int k = 0; k < 4; ++k) {
        double d = 0;
        const int p = index.nearest(corners[k], d);
        if (d < best) best = d, bc = k, bp = static_cast<std::size_t>(p);
    }
    const bool left = bc == 0 || bc == 3;
    const double xs = left ? in.xmin : in.xmax;
    std::vector<Point> list{{xs, c[bp].y}};
    if (left)
        list.insert(list.end(),
                    {{in.xmin, in.ymax}, {in.xmax, in.ymax}, {in.xmax, in.ymin}, {in.xmin, in.ymin}});
    else
        list.insert(list.end(),
                    {{in.xmax, in.ymin}, {in.xmin, in.ymin}, {in.xmin, in.ymax}, {in.xmax, in.ymax}});
    list.push_back({xs, c[bp].y});
    list.insert(list.end(), c.begin() + static_cast<std::ptrdiff_t>(bp), c.end());
    list.insert(list.end(), c.begin(), c.begin() + static_cast<std::ptrdiff_t>(bp) + 1);
    fill(list);
}

// B0 to B13 over one list of boundary edges.
void clear_pass(const std::vector<Edge>& edges) {
    const PassInput in = pass_input();
    std::vector<Loop> loops = build_loops(edges, in);
    insert_touching_vertices(loops);
    for (Loop& l : loops)
        simplify(l), orient(l);
    const kv::MirrorPass mirror = kv::MirrorPass::current();
    if (mirror.full && (mirror.line == 1 || mirror.line == 2)) mirror_loops(loops, mirror.line);
    join_shared_sides(loops);
    fill_frame(combine(loops), in);
    for (const Loop& l : loops) {
        if (l.orientation != -1 || l.v.empty()) continue;
        std::vector<Point> hole = l.v;
        hole.push_back(l.v.front());
        fill(hole);
    }
}

// The boundary sides of the selected elements (a side whose reverse belongs to no selected element),
// chained into loops: each loop follows the first unused side that starts where the last one ended
// until it returns to its start node.
std::vector<Edge> part_boundary(bool (*selected)(int object)) {
    const int elements = std::min<int>(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), kv::MESH_ELEMENT_CAPACITY);
    const auto pair = [](int a, int b) {
        return (static_cast<std::uint64_t>(a) << 32) | static_cast<std::uint32_t>(b);
    };
    std::unordered_map<std::uint64_t, int> side_element; // directed side -> last selected element
    std::vector<Edge> sides;
    for (int e = 1; e <= elements; ++e) {
        if (!valid_element(e) || !selected(MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e))) continue;
        for (int k = 1; k <= 4; ++k) {
            const int u = MESH_ELEMENTS(k, e), v = MESH_ELEMENTS(k % 4 + 1, e);
            if (side_element.insert_or_assign(pair(u, v), e).second) sides.push_back({u, v, e});
        }
    }
    std::vector<Edge> boundary;
    for (const Edge& s : sides)
        if (!side_element.count(pair(s.b, s.a))) boundary.push_back({s.a, s.b, side_element[pair(s.a, s.b)]});
    std::unordered_map<int, std::vector<int>> starting; // node -> sides starting there, in list order
    for (std::size_t k = 0; k < boundary.size(); ++k)
        starting[boundary[k].a].push_back(static_cast<int>(k));
    std::unordered_map<int, std::size_t> next_unused;
    std::vector<char> used(boundary.size(), 0);
    std::vector<Edge> chained;
    const auto take_from = [&](int node) {
        auto it = starting.find(node);
        if (it == starting.end()) return -1;
        std::size_t& pos = next_unused[node];
        while (pos < it->second.size() && used[it->second[pos]])
            ++pos;
        return pos < it->second.size() ? it->second[pos] : -1;
    };
    for (std::size_t first = 0; first < boundary.size(); ++first) {
        if (used[first]) continue;
        int k = static_cast<int>(first);
        const int start = boundary[first].a;
        while (k >= 0) {
            used[k] = 1;
            chained.push_back(boundary[k]);
            if (boundary[k].b == start) break;
            k = take_from(boundary[k].b);
        }
    }
    return chained;
}

bool workpiece_side(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, kv::OBJECT_CAPACITY) &&
           ELECTRODE_PART_FLAG(o) == 0 && ELECTRODE_CONTACT_FLAG(o) == 0;
}
bool electrode_side(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, kv::OBJECT_CAPACITY) &&
           WORKPIECE_PART_FLAG(o) == 0 && ELECTRODE_CONTACT_FLAG(o) == 0;
}

void guarded(void (*pass)()) {
    try {
        pass();
    } catch (const std::bad_alloc&) {
        SHOW_STATUS(kInsufficientMemory);
    }
}
} // namespace

void CLEAR_WORKPIECE_AREAS() {
    guarded([] { clear_pass(part_boundary(workpiece_side)); });
}

void CLEAR_ELECTRODE_AREAS() {
    guarded([] { clear_pass(part_boundary(electrode_side)); });
}

void CLEAR_PART_AREAS() {
    if (VIEW_OPTIONS.electrodes == 0) return CLEAR_WORKPIECE_AREAS();
    if (VIEW_OPTIONS.workpieces == 0) return CLEAR_ELECTRODE_AREAS();
    guarded([] {
        const int count = std::min<int>(MESH_COUNTS(kv::MESH_BOUNDARY_COUNT), kv::MESH_BOUNDARY_CAPACITY);
        const int nodes = std::min<int>(MESH_COUNTS(kv::MESH_NODE_COUNT), kv::MESH_NODE_CAPACITY);
        std::vector<Edge> edges;
        for (int i = 1; i <= count; ++i) {
            Edge e{MESH_BOUNDARY(1, i), MESH_BOUNDARY(2, i), MESH_BOUNDARY(3, i)};
            if (e.a < 1 || e.a > nodes || e.b < 1 || e.b > nodes) continue;
            edges.push_back(e);
        }
        clear_pass(edges);
    });
}
