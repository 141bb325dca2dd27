// The two seam operations of the front: closing a sharp seam and inserting a transition node.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

namespace {

bool interior(int node) {
    return node > BOUNDARY_NODE_COUNT;
}

// True when the front's corner at x between the sides to `towards` and to `back` (front_angle's) is
// plainly 53 degrees or more and 307 or less, told from its cosine without an arctangent: with both
// sides at least 1e-3 long, DIRECTION_ANGLE (which takes a side less than 1e-5 across as upright) gives
// each side's direction within 0.6 degrees, so a cosine of at most 0.6 means front_angle is above 51.
bool plainly_not_sharp(int x, int towards, int back) {
    const MeshNode& p = MESHER_NODES(x);
    const MeshNode& t = MESHER_NODES(towards);
    const MeshNode& b = MESHER_NODES(back);
    const double ux = t.x - p.x, uy = t.y - p.y, vx = b.x - p.x, vy = b.y - p.y;
    const double uu = ux * ux + uy * uy, vv = vx * vx + vy * vy;
    if (!(uu >= 1e-6 && vv >= 1e-6)) return false;
    return ux * vx + uy * vy <= 0.6 * std::sqrt(uu * vv);
}

// True when edge B -> C of the corner is less than 2.498 times as long as A -> B and as C -> D.
bool plainly_not_long(const FrontCorner& f) {
    const MeshNode& a = MESHER_NODES(f.A);
    const MeshNode& b = MESHER_NODES(f.B);
    const MeshNode& c = MESHER_NODES(f.C);
    const MeshNode& d = MESHER_NODES(f.D);
    auto squared = [](const MeshNode& p, const MeshNode& q) {
        return (q.x - p.x) * (q.x - p.x) + (q.y - p.y) * (q.y - p.y);
    };
    const double l = squared(b, c), limit = 2.498 * 2.498;
    return l < limit * squared(a, b) && l < limit * squared(c, d);
}

bool edge_has(int k, int a, int c) {
    const MeshEdge& g = MESHER_EDGES(k);
    return g.from_node == a || g.from_node == c || g.to_node == a || g.to_node == c;
}

bool element_has(int k, int a, int c) {
    for (const int n : MESHER_ELEMENTS(k).node)
        if (n == a || n == c) return true;
    return false;
}

// The edges and the elements at each node, for the seams, which would otherwise scan both tables for the
// two nodes they merge. A node's lists may hold an item that no longer has the node (and an item more
// than once): what is asked for is checked against the tables. The lists follow the edges and elements
// appended since they were made by the tables' counts, and the seams note every item they give a node
// in place (note_edge, note_element). Any other change of end nodes, a reset or a fill's start makes
// them again from the tables.
class SeamLists {
  public:
    void forget() {
        head_edge_.clear();
        head_element_.clear();
        item_.clear();
        next_.clear();
        edges_ = elements_ = 0;
    }
    // The edges (elements) that have node a or node c, in ascending order, as a scan of the table
    // from 1 meets them.
    const std::vector<int>& edges_at(int a, int c) {
        return listed(head_edge_, a, c, "edges", [&](int k) { return edge_has(k, a, c); });
    }
    const std::vector<int>& elements_at(int a, int c) {
        return listed(head_element_, a, c, "elements", [&](int k) { return element_has(k, a, c); });
    }
    void note_edge(int k, int node) {
        if (k <= edges_) add(head_edge_, node, k);
    }
    void note_element(int k) {
        if (k > elements_) return;
        for (const int n : MESHER_ELEMENTS(k).node)
            add(head_element_, n, k);
    }

  private:
    template <class Has>
    const std::vector<int>& listed(const std::vector<int>& head, int a, int c, const char* what, Has has) {
        sync();
        gather(head, a, c, has);
#ifndef NDEBUG
        check(what, &head == &head_edge_ ? MESHER_EDGES.count() : MESHER_ELEMENTS.count(), has);
#else
        (void)what;
#endif
        return found_;
    }
    void sync() {
        if (generation_ != edge_ends_change_count() || edges_ > MESHER_EDGES.count() ||
            elements_ > MESHER_ELEMENTS.count()) {
            forget();
            generation_ = edge_ends_change_count();
        }
        for (; edges_ < MESHER_EDGES.count(); ++edges_) {
            const MeshEdge& g = MESHER_EDGES(edges_ + 1);
            add(head_edge_, g.from_node, edges_ + 1);
            if (g.to_node != g.from_node) add(head_edge_, g.to_node, edges_ + 1);
        }
        for (; elements_ < MESHER_ELEMENTS.count(); ++elements_) {
            const MeshElement& el = MESHER_ELEMENTS(elements_ + 1);
            for (int i = 0; i < 4; ++i)
                if (std::find(el.node, el.node + i, el.node[i]) == el.node + i)
                    add(head_element_, el.node[i], elements_ + 1);
        }
    }
    void add(std::vector<int>& head, int node, int k) {
        if (node <= 0) return; // a node marked in the clean-up; the seams never ask for one
        const auto at = static_cast<std::size_t>(node);
        if (head.size() <= at) head.resize(at + 1, -1);
        next_.push_back(head[at]);
        item_.push_back(k);
        head[at] = static_cast<int>(item_.size()) - 1;
    }
    template <class Has> void gather(const std::vector<int>& head, int a, int c, Has has) {
        found_.clear();
        for (const int node : {a, c}) {
            if (node <= 0 || static_cast<std::size_t>(node) >= head.size()) continue;
            for (int i = head[static_cast<std::size_t>(node)]; i >= 0; i = next_[static_cast<std::size_t>(i)])
                found_.push_back(item_[static_cast<std::size_t>(i)]);
        }
        std::sort(found_.begin(), found_.end());
        found_.erase(std::unique(found_.begin(), found_.end()), found_.end());
        found_.erase(std::remove_if(found_.begin(), found_.end(), [&](int k) { return !has(k); }),
                     found_.end());
    }
#ifndef NDEBUG
    // The test build compares what the lists give with a scan of the whole table and stops where the two
    // differ.
    template <class Has> void check(const char* what, int count, Has has) const {
        std::vector<int> scan;
        for (int k = 1; k <= count; ++k)
            if (has(k)) scan.push_back(k);
        if (scan != found_) {
            std::fprintf(stderr, "SeamLists: %zu %s listed, %zu in the table\n", found_.size(), what,
                         scan.size());
            std::abort();
        }
    }
#endif
    std::vector<int> head_edge_, head_element_; // per node: its last list item, -1 for none
    std::vector<int> item_, next_;              // the items of all lists and the item before each
    std::vector<int> found_;
    int edges_ = 0, elements_ = 0; // the edges and elements listed
    unsigned long generation_ = 0;
};

SeamLists seam_lists;

// The first element with the side C -> B; its corner index of B, or 0 when there is none.
int element_behind(int c, int b, int& at_b) {
    for (const int k : seam_lists.elements_at(c, c)) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        for (int i = 0; i < 4; ++i) {
            if (el.node[i] == c && el.node[(i + 1) % 4] == b) {
                at_b = (i + 1) % 4;
                return k;
            }
        }
    }
    return 0;
}

} // namespace

void forget_seam_lists() {
    seam_lists.forget();
}

void CLOSE_SHARP_SEAM(int edge, int& done) {
    done = 0;
    const FrontCorner f = front_corner(edge);
    if (!interior(f.A) || !interior(f.B) || !interior(f.C)) return;
    if (plainly_not_sharp(f.B, f.C, f.A) || !(angle_at_start(f) < 45.0)) return;
    const int z = MESHER_EDGES(f.PP).from_node;
    const double mx = (MESHER_NODES(f.A).x + MESHER_NODES(f.C).x) / 2.0;
    const double my = (MESHER_NODES(f.A).y + MESHER_NODES(f.C).y) / 2.0;
    const int nm = FIND_OR_ADD_NODE(mx, my);
    if (nm == 0) return;
    int r = -1;
    SEGMENT_IS_CLEAR(MESHER_NODES(z).x, MESHER_NODES(z).y, mx, my, r);
    if (r != 1) return;
    SEGMENT_IS_CLEAR(mx, my, MESHER_NODES(f.C).x, MESHER_NODES(f.C).y, r);
    if (r != 1) return;
    const int a = f.A, c = f.C;
    // The edges renamed in the order of the table, as edge_ends_renamed keeps the index of pairs.
    for (const int k : seam_lists.edges_at(a, c)) {
        MeshEdge& g = MESHER_EDGES(k);
        const int from = g.from_node, to = g.to_node;
        if (from == a || from == c) g.from_node = nm;
        if (to == a || to == c) g.to_node = nm;
        if (g.from_node != from || g.to_node != to) edge_ends_renamed(k, from, to);
        seam_lists.note_edge(k, nm);
    }
    front_changed();
    for (const int k : seam_lists.elements_at(a, c)) {
        for (int& n : MESHER_ELEMENTS(k).node)
            if (n == a || n == c) n = nm;
        seam_lists.note_element(k);
    }
    const int loop = MESHER_EDGES(edge).loop;
    link_edges(f.PP, f.N);
    retire_edge(f.P);
    retire_edge(f.e);
    if (MESHER_LOOPS.in_use(loop)) MESHER_LOOPS(loop).start_edge = f.N;
    done = 1;
}

void INSERT_TRANSITION_NODE(int edge, int& done) {
    done = 0;
    const FrontCorner f = front_corner(edge);
    if (!interior(f.B) || !interior(f.C)) return;
    // The lengths first: an edge 2.5 times as long as a neighbour is rare, and the angles are dearer.
    // Most edges are refused from the squared lengths: an edge less than 2.498 times as long as each
    // neighbour has neither ratio at 2.5 (the roundings of the roots and quotients lie far inside that).
    if (plainly_not_long(f)) return;
    const double a = node_distance(f.A, f.B), l = node_distance(f.B, f.C), c = node_distance(f.C, f.D);
    const bool b_long = l / a > 2.5, c_long = l / c > 2.5;
    if (!b_long && !c_long) return;
    const double ab = angle_at_start(f), ac = angle_at_end(f);
    const bool b_fits = ab < 120.0 && b_long;
    const bool c_fits = ac < 120.0 && c_long;
    const bool use_c = c_fits && (!b_fits || ab >= ac);
    if (!b_fits && !c_fits) return;
    const MeshNode& nb = MESHER_NODES(f.B);
    const MeshNode& nc = MESHER_NODES(f.C);
    const double qx = use_c ? nc.x - (nc.x - nb.x) * c / l : nb.x + (nc.x - nb.x) * a / l;
    const double qy = use_c ? nc.y - (nc.y - nb.y) * c / l : nb.y + (nc.y - nb.y) * a / l;
    int clear = -1;
    if (use_c)
        SEGMENT_IS_CLEAR(qx, qy, MESHER_NODES(f.D).x, MESHER_NODES(f.D).y, clear);
    else
        SEGMENT_IS_CLEAR(MESHER_NODES(f.A).x, MESHER_NODES(f.A).y, qx, qy, clear);
    if (clear != 1) return;
    // The element behind the edge, (C, B, X1, X2) read from C.
    int at_b = 0;
    const int behind = element_behind(f.C, f.B, at_b);
    if (behind == 0) return;
    const int x1 = MESHER_ELEMENTS(behind).node[(at_b + 1) % 4];
    const int x2 = MESHER_ELEMENTS(behind).node[(at_b + 2) % 4];
    const int nq = FIND_OR_ADD_NODE(qx, qy);
    if (nq == 0) return;
    int created = 0;
    const int loop = MESHER_EDGES(edge).loop;
    if (!use_c) {
        const int anq = FIND_OR_ADD_EDGE(f.A, nq, 0, created);
        if (anq == 0) return;
        MeshElement& el = MESHER_ELEMENTS(behind);
        el.node[0] = x1, el.node[1] = x2, el.node[2] = f.C, el.node[3] = nq;
        seam_lists.note_element(behind);
        if (!form_element(f.A, f.B, x1, nq)) return;
        if (FIND_OR_ADD_EDGE(x1, nq, -1, created) == 0) return;
        const int from = MESHER_EDGES(edge).from_node;
        MESHER_EDGES(edge).from_node = nq;
        edge_ends_renamed(edge, from, MESHER_EDGES(edge).to_node);
        seam_lists.note_edge(edge, nq);
        front_changed();
        MESHER_EDGES(anq).loop = loop;
        link_edges(f.PP, anq);
        link_edges(anq, edge);
        MESHER_EDGES(f.P).state = -1;
        if (MESHER_LOOPS.in_use(loop) && MESHER_LOOPS(loop).start_edge == f.P)
            MESHER_LOOPS(loop).start_edge = anq;
    } else {
        const int nqd = FIND_OR_ADD_EDGE(nq, f.D, 0, created);
        if (nqd == 0) return;
        MeshElement& el = MESHER_ELEMENTS(behind);
        el.node[0] = f.B, el.node[1] = x1, el.node[2] = x2, el.node[3] = nq;
        seam_lists.note_element(behind);
        if (!form_element(nq, x2, f.C, f.D)) return;
        if (FIND_OR_ADD_EDGE(x2, nq, -1, created) == 0) return;
        const int to = MESHER_EDGES(edge).to_node;
        MESHER_EDGES(edge).to_node = nq;
        edge_ends_renamed(edge, MESHER_EDGES(edge).from_node, to);
        seam_lists.note_edge(edge, nq);
        front_changed();
        MESHER_EDGES(nqd).loop = loop;
        link_edges(edge, nqd);
        link_edges(nqd, f.NN);
        MESHER_EDGES(f.N).state = -1;
        if (MESHER_LOOPS.in_use(loop) && MESHER_LOOPS(loop).start_edge == f.N)
            MESHER_LOOPS(loop).start_edge = nqd;
    }
    done = 1;
}

} // namespace kv::mesher
