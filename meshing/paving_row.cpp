// The row of the paving: one pass over the listed front that forms an element on each base edge.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"
#include "meshing/paving_region.h"

namespace kv::mesher {

namespace {

// Stores the node's coordinates in the frame of the base edge.
void express_node_in(const double to_local[3][3], int node) {
    MeshNode& n = MESHER_NODES(node);
    n.u = to_local[0][0] * n.x + to_local[0][1] * n.y + to_local[0][2];
    n.v = to_local[1][0] * n.x + to_local[1][1] * n.y + to_local[1][2];
}

// The target size V of the element on the base edge B -> C of length len (sizes at B and C noted).
double target_size(int b, int c, double len) {
    const double sb = note_node_size(b), sc = note_node_size(c);
    const MeshNode& nb = MESHER_NODES(b);
    const MeshNode& nc = MESHER_NODES(c);
    const double mean = (sb + sc) / 2.0;
    const double mx = (nb.x + nc.x) / 2.0, my = (nb.y + nc.y) / 2.0;
    double px = 0.0, py = 0.0;
    if (std::fabs(nc.x - nb.x) > 1e-4) {
        const double r = (nc.y - nb.y) / (nc.x - nb.x);
        const double s = std::sqrt(r * r + 1.0);
        px = mx - r * 0.866 * mean / s;
        py = my + 0.866 * mean / s;
    } else {
        px = mx + 0.866 * mean;
        py = my;
    }
    const double sp = GET_ELEMENT_SIZE(px, py);
    const double blended = sp >= mean ? (3.0 * mean + sp) / 4.0 : (mean + 3.0 * sp) / 4.0;
    if (blended > 2.0 * len) return std::fmax(2.0 * len, 0.67 * blended);
    return std::fmax(0.67 * len, blended);
}

// Whether node lies within the squared distance reach of (cx, cy); nodes holds the node table's entries
// 1 .. node_count.
inline bool within(int node, const MeshNode* nodes, int node_count, double cx, double cy, double reach) {
    const MeshNode& n = node >= 1 && node <= node_count ? nodes[node - 1] : MESHER_NODES(node);
    return !((n.x - cx) * (n.x - cx) + (n.y - cy) * (n.y - cy) > reach);
}

bool in_box(const MeshNode& n, double r, double h) {
    return n.u >= -r && n.u <= r && n.v >= h - r && n.v <= h + r;
}

// Collects the front edges and nodes of the region near the base edge e (B -> C) into the near lists,
// expressing their end nodes in the frame of e. The element on e reads the frame coordinates of the near
// nodes and of A, B, C and D only, so no other node needs them. A node of the box lies within r √2 of
// the box's centre; an edge whose two ends lie well beyond that is passed over without its frame
// coordinates.
//
// Every base edge of a row walks the whole front of its region, so this walk is most of the paving's
// time. It reads the edge and node storage directly (nothing is added to either table meanwhile) and goes
// through the tables' checked access only for a number outside them, which reads the scratch entry and
// counts the miss as every access does. The walk is that of walk_loop: it ends at an edge number outside
// the table, at an edge taken out of the front, back at the start edge, or after as many steps as there
// are edges.
// Which nodes and edges a walk has listed already, by the walk's stamp: ADD_NEAR_NODE and ADD_NEAR_EDGE
// search the list for a duplicate, which made the lists' appends grow with their length.
struct NearMarks {
    std::vector<unsigned> node, edge;
    unsigned stamp = 0;
    void start(int nodes, int edges) {
        if (++stamp == 0) {
            std::fill(node.begin(), node.end(), 0u);
            std::fill(edge.begin(), edge.end(), 0u);
            stamp = 1;
        }
        if (node.size() <= static_cast<std::size_t>(nodes))
            node.resize(static_cast<std::size_t>(nodes) + 1, 0u);
        if (edge.size() <= static_cast<std::size_t>(edges))
            edge.resize(static_cast<std::size_t>(edges) + 1, 0u);
    }
    // True the first time the walk meets k (in 1 .. count of its table).
    static bool first(std::vector<unsigned>& marks, unsigned stamp, int k) {
        unsigned& m = marks[static_cast<std::size_t>(k)];
        if (m == stamp) return false;
        m = stamp;
        return true;
    }
};

// Appends to a near list as ADD_NEAR_NODE and ADD_NEAR_EDGE do, the duplicates known from the marks; a
// number outside the tables goes through the search.
[[gnu::always_inline]] inline void add_near(MeshTable<int32_t, NEAR_CAPACITY>& list, int (*add)(int),
                                            std::vector<unsigned>& marks, unsigned stamp, int k, int count) {
    if (k < 1 || k > count) {
        add(k);
        return;
    }
    if (!NearMarks::first(marks, stamp, k)) return;
    if (list.append(k) == 0) MESHER_OVERFLOW = 1;
}

NearMarks near_marks;

// What the walk of the front near the base edge e (B -> C) looks for: the box of half-width r at height
// h in the frame of e, and the squared reach from its centre (cx, cy) within which an edge end is near.
struct NearQuery {
    int e = 0, b = 0, c = 0;
    double r = 0.0, h = 0.0, cx = 0.0, cy = 0.0, reach = 0.0;
    const double (*to_local)[3] = nullptr;
    unsigned stamp = 0;
    int edge_count = 0, node_count = 0;
    // The end node (of the tables) last given its frame coordinates by this walk, and whether it lies in
    // the box: a near edge's start is mostly the end of the near edge before it.
    mutable int expressed = 0;
    mutable bool expressed_in_box = false;
};

// Gives the end node its frame coordinates; whether it lies in the box.
[[gnu::always_inline]] inline bool end_in_box(const NearQuery& q, int node) {
    if (node == q.expressed) return q.expressed_in_box;
    express_node_in(q.to_local, node);
    const bool in = in_box(MESHER_NODES(node), q.r, q.h);
    if (node >= 1 && node <= q.node_count) {
        q.expressed = node;
        q.expressed_in_box = in;
    }
    return in;
}

// The edge k (from -> to) has an end within the reach: its ends get their frame coordinates, and it and
// its ends other than B and C are listed when an end lies in the box. False on a full near list.
bool take_near_edge(const NearQuery& q, int k, int from, int to) {
    const bool from_in = end_in_box(q, from);
    const bool to_in = end_in_box(q, to);
    if (from_in || to_in) {
        add_near(NEAR_EDGES, ADD_NEAR_EDGE, near_marks.edge, q.stamp, k, q.edge_count);
        if (from != q.b && from != q.c)
            add_near(NEAR_NODES, ADD_NEAR_NODE, near_marks.node, q.stamp, from, q.node_count);
        if (to != q.b && to != q.c)
            add_near(NEAR_NODES, ADD_NEAR_NODE, near_marks.node, q.stamp, to, q.node_count);
        if (MESHER_OVERFLOW != 0) return false;
    }
    return true;
}

bool walk_near(const NearQuery& q, int first_loop, int loops) {
    const int b = q.b, c = q.c, e = q.e, edge_count = q.edge_count, node_count = q.node_count;
    const double cx = q.cx, cy = q.cy, reach = q.reach;
    const MeshEdge* const edges = &MESHER_EDGES(1);
    const MeshNode* const nodes = node_count > 0 ? &MESHER_NODES(1) : nullptr;
    for (int l = first_loop; l < first_loop + loops; ++l) {
        if (!MESHER_LOOPS.in_use(l) || MESHER_LOOPS(l).start_edge <= 0) continue;
        const int start = MESHER_LOOPS(l).start_edge;
        int k = start;
        // The last end node tested and its answer (0: none; a node number outside the table is never
        // kept, its test going through the table's checked access every time).
        int tested = 0;
        bool tested_near = false;
        for (int steps = 0; steps < edge_count && k >= 1 && k <= edge_count; ++steps) {
            const MeshEdge& g = edges[k - 1];
            if (g.loop <= 0) break;
            const bool skip = k == e || (g.from_node == c && g.to_node == b);
            // Either end within the reach (the second end is read only when the first lies beyond it).
            // An edge's end is mostly the next edge's start, whose test is then known.
            bool near_end = false;
            if (!skip) {
                const bool from_near = tested != 0 && g.from_node == tested
                                           ? tested_near
                                           : within(g.from_node, nodes, node_count, cx, cy, reach);
                near_end = from_near;
                if (!from_near) {
                    near_end = within(g.to_node, nodes, node_count, cx, cy, reach);
                    const bool kept = g.to_node >= 1 && g.to_node <= node_count;
                    tested = kept ? g.to_node : 0;
                    tested_near = near_end;
                }
            }
            if (near_end && !take_near_edge(q, k, g.from_node, g.to_node)) return false;
            k = g.next;
            if (k == start) break;
        }
        if (MESHER_OVERFLOW != 0) return false;
    }
    return true;
}

// The front's loops of a region as one walk of each read them: every edge with its end nodes and their
// positions, loop after loop in walk order. Most base edges of a row form no element (a row on a front
// of many short edges passes most of them), so the front stands unchanged for several walks; while it
// does (front_change_count() has not moved and the tables have not shrunk), the walk near a base edge
// is a pass over these arrays in the same order, with the same tests on the same values, and finds
// what the walk of the loops finds. Only a front whose loops each close on their start with every edge
// and node in the tables, and no edge in two loops, is copied: any other is walked.
class FrontCopy {
  public:
    // 1 collected, 0 a near list filled up (MESHER_OVERFLOW), -1 no copy stands for this front.
    int collect(const NearQuery& q, int first_loop, int loops) {
        const unsigned long now = front_change_count();
        if (!(made_ && now == changes_ && first_loop == first_loop_ && loops == loops_ &&
              q.edge_count >= edge_count_ && q.node_count >= node_count_)) {
            // A copy is made at the second walk of one front: after most changes comes another at once.
            const bool again = now == seen_ && first_loop == seen_first_ && loops == seen_loops_;
            seen_ = now;
            seen_first_ = first_loop;
            seen_loops_ = loops;
            made_ = again && make(first_loop, loops, q.edge_count, q.node_count);
            changes_ = now;
            if (!made_) return -1;
        }
        // The starts of the loops may have moved along them: each walk begins where its loop starts now.
        for (int l = first_loop, i = 0; l < first_loop + loops; ++l, ++i) {
            const int start = MESHER_LOOPS.in_use(l) ? MESHER_LOOPS(l).start_edge : 0;
            const Span& s = spans_[static_cast<std::size_t>(i)];
            if ((start > 0) != (s.end > s.begin)) return -1;
            if (start > 0 && place_of(start, s) < 0) return -1;
        }
        for (int l = first_loop, i = 0; l < first_loop + loops; ++l, ++i) {
            const Span& s = spans_[static_cast<std::size_t>(i)];
            if (s.end == s.begin) continue;
            const int at = place_of(MESHER_LOOPS(l).start_edge, s);
            if (!pass(q, at, s.end) || !pass(q, s.begin, at)) return 0;
            if (MESHER_OVERFLOW != 0) return 0; // as the walk ends after a loop
        }
        return 1;
    }

  private:
    struct Span {
        int begin = 0, end = 0; // entries of one loop; empty for a loop the walk passes over
    };

    int place_of(int k, const Span& s) const {
        if (k < 1 || static_cast<std::size_t>(k) >= place_.size()) return -1;
        const int at = place_[static_cast<std::size_t>(k)];
        return at >= s.begin && at < s.end && edge_[static_cast<std::size_t>(at)] == k ? at : -1;
    }

    bool make(int first_loop, int loops, int edge_count, int node_count) {
        if (loops <= 0) return false;
        first_loop_ = first_loop;
        loops_ = loops;
        edge_count_ = edge_count;
        node_count_ = node_count;
        spans_.assign(static_cast<std::size_t>(loops), Span{});
        edge_.clear();
        from_.clear();
        to_.clear();
        xy_.clear();
        place_.resize(static_cast<std::size_t>(edge_count) + 1, -1);
        const MeshEdge* const edges = &MESHER_EDGES(1);
        for (int l = first_loop, i = 0; l < first_loop + loops; ++l, ++i) {
            if (!MESHER_LOOPS.in_use(l) || MESHER_LOOPS(l).start_edge <= 0) continue;
            const int start = MESHER_LOOPS(l).start_edge;
            Span& s = spans_[static_cast<std::size_t>(i)];
            s.begin = static_cast<int>(edge_.size());
            bool closed = false;
            int k = start;
            for (int steps = 0; steps < edge_count && k >= 1 && k <= edge_count; ++steps) {
                const MeshEdge& g = edges[k - 1];
                const int at = place_[static_cast<std::size_t>(k)];
                const bool listed = at >= 0 && at < static_cast<int>(edge_.size()) &&
                                    edge_[static_cast<std::size_t>(at)] == k;
                if (g.loop <= 0 || listed || g.from_node < 1 || g.from_node > node_count || g.to_node < 1 ||
                    g.to_node > node_count)
                    return false;
                place_[static_cast<std::size_t>(k)] = static_cast<int32_t>(edge_.size());
                edge_.push_back(k);
                from_.push_back(g.from_node);
                to_.push_back(g.to_node);
                const MeshNode& f = MESHER_NODES(g.from_node);
                const MeshNode& t = MESHER_NODES(g.to_node);
                // A position that is no number is near in every test (the boxes would pass it over).
                if (!(std::isfinite(f.x) && std::isfinite(f.y) && std::isfinite(t.x) && std::isfinite(t.y)))
                    return false;
                xy_.insert(xy_.end(), {f.x, f.y, t.x, t.y});
                k = g.next;
                if (k == start) {
                    closed = true;
                    break;
                }
            }
            if (!closed) return false;
            s.end = static_cast<int>(edge_.size());
        }
        make_boxes();
        return true;
    }

    // The walk's tests on the entries begin .. end - 1. A block of entries whose box lies beyond the reach
    // with a margin far above the rounding of the distances holds no end the test would find near.
    bool pass(const NearQuery& q, int begin, int end) const {
        const double limit = q.reach * (1.0 + 1e-9);
        for (int i = begin; i < end;) {
            const int block = i / BLOCK, stop = std::min(end, (block + 1) * BLOCK);
            const double* box = &boxes_[4 * static_cast<std::size_t>(block)];
            // (The positions are numbers, so the plain maximum serves.)
            const double dx = std::max({0.0, box[0] - q.cx, q.cx - box[2]});
            const double dy = std::max({0.0, box[1] - q.cy, q.cy - box[3]});
            if (dx * dx + dy * dy > limit) {
                i = stop;
                continue;
            }
            for (; i < stop; ++i) {
                const std::size_t u = static_cast<std::size_t>(i);
                const int k = edge_[u], from = from_[u], to = to_[u];
                if (k == q.e || (from == q.c && to == q.b)) continue;
                const double* p = &xy_[4 * u];
                if ((beyond(p[0], p[1], q) && beyond(p[2], p[3], q)) || take_near_edge(q, k, from, to))
                    continue;
                return false;
            }
        }
        return true;
    }

    // The boxes of the end positions of every BLOCK entries.
    static constexpr int BLOCK = 16;
    void make_boxes() {
        const std::size_t n = edge_.size();
        boxes_.assign(4 * ((n + BLOCK - 1) / BLOCK), 0.0);
        for (std::size_t i = 0; i < n; ++i) {
            double* box = &boxes_[4 * (i / BLOCK)];
            for (int end = 0; end < 2; ++end) {
                const double x = xy_[4 * i + 2 * static_cast<std::size_t>(end)];
                const double y = xy_[4 * i + 2 * static_cast<std::size_t>(end) + 1];
                const bool first = i % BLOCK == 0 && end == 0;
                box[0] = first ? x : std::min(box[0], x);
                box[1] = first ? y : std::min(box[1], y);
                box[2] = first ? x : std::max(box[2], x);
                box[3] = first ? y : std::max(box[3], y);
            }
        }
    }

    static bool beyond(double x, double y, const NearQuery& q) {
        return (x - q.cx) * (x - q.cx) + (y - q.cy) * (y - q.cy) > q.reach;
    }

    bool made_ = false;
    unsigned long changes_ = 0, seen_ = ~0ul;
    int first_loop_ = 0, loops_ = 0, edge_count_ = 0, node_count_ = 0;
    int seen_first_ = 0, seen_loops_ = 0;
    std::vector<Span> spans_;
    std::vector<int32_t> edge_, from_, to_, place_;
    std::vector<double> xy_, boxes_;
};

FrontCopy front_copy;

bool collect_near(int e, int first_loop, int loops, double size, double len, const double to_world[3][3],
                  const double to_local[3][3]) {
    NEAR_NODES.clear();
    NEAR_EDGES.clear();
    NearQuery q;
    q.e = e;
    q.b = MESHER_EDGES(e).from_node;
    q.c = MESHER_EDGES(e).to_node;
    q.r = 2.5 * size;
    q.h = 0.866 * len;
    q.cx = to_world[0][1] * q.h + to_world[0][2];
    q.cy = to_world[1][1] * q.h + to_world[1][2];
    q.reach = 2.0 * q.r * q.r * (1.0 + 1e-6) + 1e-12;
    q.to_local = to_local;
    q.edge_count = MESHER_EDGES.count();
    q.node_count = MESHER_NODES.count();
    if (q.edge_count == 0) return true;
    near_marks.start(q.node_count, q.edge_count);
    q.stamp = near_marks.stamp;
    const int copied = front_copy.collect(q, first_loop, loops);
    if (copied < 0) return walk_near(q, first_loop, loops);
#ifndef NDEBUG
    // The test build walks the loops as well and stops where the two differ.
    if (copied == 1) {
        auto listed = [](MeshTable<int32_t, NEAR_CAPACITY>& list) {
            std::vector<int32_t> v;
            for (int i = 1; i <= list.count(); ++i)
                v.push_back(list(i));
            return v;
        };
        const std::vector<int32_t> nodes = listed(NEAR_NODES), edges = listed(NEAR_EDGES);
        NEAR_NODES.clear();
        NEAR_EDGES.clear();
        near_marks.start(q.node_count, q.edge_count);
        q.stamp = near_marks.stamp;
        q.expressed = 0;
        const bool walked = walk_near(q, first_loop, loops);
        if (!walked || nodes != listed(NEAR_NODES) || edges != listed(NEAR_EDGES)) {
            std::fprintf(stderr, "collect_near: the copy of the front differs from its walk at edge %d\n", e);
            std::abort();
        }
    }
#endif
    return copied == 1;
}

// True when the loop has 4 edges or fewer; the walk stops at the fifth edge, which decides it.
bool at_most_four_edges(int loop) {
    int n = 0;
    if (MESHER_LOOPS(loop).start_edge > 0)
        walk_loop(MESHER_LOOPS(loop).start_edge, [&](int) { return ++n <= 4; });
    return n <= 4;
}

// The near lists stay as the last base edge of a row left them, and the corner pass after the row reads
// them. An edge passed without its walk leaves the walk to the end of the row: when no later edge walked
// the front, the lists are collected for it there, as they would have been on the edge (the front has not
// changed since).
struct PassedEdge {
    bool pending = false;
    int e = 0;
    double size = 0.0, len = 0.0;
    double to_world[3][3] = {}, to_local[3][3] = {};
};

Visit end_row(const PassedEdge& passed, int first_loop, int loops) {
    if (passed.pending &&
        !collect_near(passed.e, first_loop, loops, passed.size, passed.len, passed.to_world, passed.to_local))
        return Visit::full;
    return Visit::again;
}

// The share of a graded row's edges that the coarsening is to take on front edges of length len where the
// wanted size is size: none for edges at the wanted size or longer, all of them for edges shorter than the
// wanted size divided by TRANSITION_RATIO, and in proportion in between.
double coarsening_share(double len, double size) {
    return std::clamp((1.0 - len / size) / (1.0 - 1.0 / TRANSITION_RATIO), 0.0, 1.0);
}

// The mean over the listed front of an edge's length divided by the wanted size at its ends (the smaller).
double mean_edge_to_size(int listed) {
    double sum = 0.0;
    for (int pos = 1; pos <= listed; ++pos) {
        const MeshEdge& g = MESHER_EDGES(REGION_EDGE_LIST(pos));
        sum += node_distance(g.from_node, g.to_node) /
               std::fmin(note_node_size(g.from_node), note_node_size(g.to_node));
    }
    return listed > 0 ? sum / listed : 1.0;
}

} // namespace

Visit run_row(int first_loop, int loops) {
    const int listed = REGION_EDGE_COUNT;
    PassedEdge passed;
    // A front whose edges lie well below the wanted size on the whole is coarsened in proportion (see
    // TRANSITION_GRADED_BELOW): what the row owes the coarsening, in edges, grows by each base edge's
    // share, and a coarsening, which takes three edges (four where it halves them, see
    // TRANSITION_HALVING_ABOVE), is tried once the share of its edges is owed (never more than one
    // coarsening is owed).
    const double mean_ratio = mean_edge_to_size(listed);
    const bool graded = mean_ratio < TRANSITION_GRADED_BELOW;
    const bool halving_row = graded && mean_ratio >= TRANSITION_HALVING_ABOVE;
    double owed = 0.0;
    for (int pos = 1; pos <= listed; ++pos) {
        const int e = REGION_EDGE_LIST(pos);
        if (MESHER_EDGES(e).state == -1) continue;
        double to_world[3][3], to_local[3][3];
        EDGE_FRAME(e, to_world, to_local);
        const FrontCorner f = front_corner(e);
        for (int node : {f.A, f.B, f.C, f.D})
            express_node_in(to_local, node);
        const int b = MESHER_EDGES(e).from_node, c = MESHER_EDGES(e).to_node;
        const double len = node_distance(b, c);
        const double size = target_size(b, c, len);
        const int hole = MESHER_EDGES(e).loop;
        const bool on_hole = hole > first_loop && hole < first_loop + loops;
        // Edges far shorter than the wanted size, on which the row's elements leave gaps or cannot take
        // their shape at all, are coarsened three to one, with this edge in the middle or as the first of
        // the three; in a row of halvings four become two, with this edge the second or the first. A
        // halving removes two edges of four where the coarsening removes two of three: its share is a
        // third larger for the same count.
        const bool may_form = on_hole || EDGE_ELEMENT_MAY_FORM(e, len, size);
        const double edge_share = graded ? coarsening_share(len, size) : 1.0;
        const bool halve = halving_row && edge_share < TRANSITION_HALVING_SHARE;
        const double span = halve ? 4.0 : 3.0;
        const double share = halve ? edge_share * 4.0 / 3.0 : edge_share;
        owed = std::fmin(owed + share, span);
        const bool coarsen = !graded || (share > 0.0 && owed >= span - (span - 1.0) * share - 1e-9);
        const double ratio = graded ? 1.0 : TRANSITION_RATIO;
        if (coarsen && (halve ? FORM_HALVING(f.P) || FORM_HALVING(e)
                              : FORM_TRANSITION(e, ratio) || FORM_TRANSITION(f.N, ratio))) {
            if (graded) owed += (span - 1.0) * share - span;
            if (MESHER_OVERFLOW != 0) return Visit::full;
            passed.pending = false;
            NEAR_NODES.clear();
            NEAR_EDGES.clear();
            if (at_most_four_edges(first_loop)) return Visit::again;
            continue;
        }
        // An edge on which no element can take its shape is passed without the walk of the front near
        // it (a front of many edges far shorter than the wanted size repeats such rows visit after
        // visit). On a hole the failed element's near edges decide a bridge, so they are collected.
        if (!may_form) {
            passed.pending = true;
            passed.e = e;
            passed.size = size;
            passed.len = len;
            std::copy(&to_world[0][0], &to_world[0][0] + 9, &passed.to_world[0][0]);
            std::copy(&to_local[0][0], &to_local[0][0] + 9, &passed.to_local[0][0]);
            if (at_most_four_edges(first_loop)) return end_row(passed, first_loop, loops);
            continue;
        }
        passed.pending = false;
        if (!collect_near(e, first_loop, loops, size, len, to_world, to_local)) return Visit::full;
        int formed = 1, kind = 0;
        FORM_EDGE_ELEMENT(e, len, size, to_world, formed, kind);
        if (MESHER_OVERFLOW != 0) return Visit::full;
        if (formed == 1 && kind == -4 && on_hole) {
            bool all_on_hole = true;
            for (int i = 1; i <= NEAR_EDGES.count(); ++i)
                all_on_hole = all_on_hole && MESHER_EDGES(NEAR_EDGES(i)).loop == hole;
            if (!all_on_hole) {
                int found = -1, other = 0;
                FIND_BRIDGE_EDGE(e, found, other);
                if (found == 1) bridge_loops(e, other);
                if (MESHER_OVERFLOW != 0) return Visit::full;
            }
        }
        if (at_most_four_edges(first_loop)) return Visit::again;
    }
    return end_row(passed, first_loop, loops);
}

} // namespace kv::mesher
