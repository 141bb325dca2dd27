// The paving driver: region after region, each visited until its front is closed.
#include <cmath>

#include "meshing/front_helpers.h"
#include "meshing/geo_objects.h"
#include "meshing/paving.h"
#include "meshing/paving_region.h"

namespace kv::mesher {

namespace {

// What a region keeps between its visits.
struct RegionState {
    int first_loop = 0;
    int loops = 1;
    bool rowed = false;
    int progress_mark = -1; // the element count seen at the last visit
};

int listed_from(int pos) {
    return MESHER_EDGES(REGION_EDGE_LIST(pos)).from_node;
}

// Every loop walked from its start edge: edges and their end nodes carry the loop number; the loop then
// starts at its shortest edge.
void prepare_loops() {
    for (int k = 1; k <= MESHER_LOOPS.count(); ++k) {
        const int start = MESHER_LOOPS(k).start_edge;
        if (start <= 0) continue;
        stamp_loop(start, k);
        start_at_shortest_edge(k);
    }
}

Visit element_of_four() {
    if (!form_element(listed_from(1), listed_from(2), listed_from(3), listed_from(4))) return Visit::full;
    return Visit::finished;
}

// A thin layer is filled one element across at a time from its start pair (a, b). A front on which the
// pair is no longer found has not been closed: that is a failed fill, not a finished region.
Visit fill_strip(int object) {
    int a = LAYER_START_NODES(object).first, b = LAYER_START_NODES(object).second;
    while (true) {
        const int n = REGION_EDGE_COUNT;
        if (n == 4) return element_of_four();
        if (n < 4) return Visit::failed;
        int e = 0;
        for (int i = 1; i <= n && e == 0; ++i) {
            const MeshEdge& g = MESHER_EDGES(REGION_EDGE_LIST(i));
            if (g.from_node == a && g.to_node == b) e = REGION_EDGE_LIST(i);
        }
        if (e == 0) return Visit::failed;
        const FrontCorner f = front_corner(e);
        if (!form_element(f.A, a, b, f.D)) return Visit::full;
        FRONT_UPDATE(1, e, 0, 0);
        if (MESHER_OVERFLOW != 0) return Visit::full;
        list_region(object);
        if (MESHER_OVERFLOW != 0) return Visit::full;
        a = f.A;
        b = f.D;
    }
}

// Applies op (a seam operation) to the listed edges in list order until it applies once; true when it did.
bool apply_once(void (*op)(int, int&), Visit& v) {
    for (int i = 1; i <= REGION_EDGE_COUNT; ++i) {
        int done = 0;
        op(REGION_EDGE_LIST(i), done);
        if (MESHER_OVERFLOW != 0) {
            v = Visit::full;
            return false;
        }
        if (done == 1) return true;
    }
    return false;
}
bool close_a_seam(Visit& v) {
    return apply_once(CLOSE_SHARP_SEAM, v);
}
bool insert_a_transition(Visit& v) {
    return apply_once(INSERT_TRANSITION_NODE, v);
}

// The worst corner of the three elements (a[o], a[o+1], a[o+2], c), ... around the centre (cx, cy).
double six_closure_departure(const int a[6], int o, double cx, double cy) {
    double worst = 0.0;
    for (int i = 0; i < 3; ++i) {
        double x[4] = {0.0, 0.0, 0.0, cx}, y[4] = {0.0, 0.0, 0.0, cy};
        for (int j = 0; j < 3; ++j) {
            const MeshNode& n = MESHER_NODES(a[(o + 2 * i + j) % 6]);
            x[j] = n.x;
            y[j] = n.y;
        }
        worst = std::fmax(worst, worst_corner_departure(x, y));
    }
    return worst;
}

// The last six edges: a seam if one closes, else three elements around the mean point, the two-element
// corners going to the odd or even nodes, whichever are used by fewer elements (the odd ones on a tie).
// A front corner that is nearly straight must be a two-element corner, or its element gets a straight
// corner: when the choice by use gives a straight corner and the other choice gives a better one, the
// other is taken.
Visit close_six() {
    Visit v = Visit::again;
    if (close_a_seam(v)) return Visit::again;
    if (v == Visit::full) return v;
    int a[6];
    double mx = 0.0, my = 0.0;
    for (int i = 0; i < 6; ++i) {
        a[i] = listed_from(i + 1);
        MESHER_NODES(a[i]).tag = 0;
    }
    for (int k = 1; k <= MESHER_ELEMENTS.count(); ++k) {
        const MeshElement& el = MESHER_ELEMENTS(k);
        for (int i = 0; i < 6; ++i)
            if (el.node[0] == a[i] || el.node[1] == a[i] || el.node[2] == a[i] || el.node[3] == a[i])
                MESHER_NODES(a[i]).tag += 1.0;
    }
    for (int i = 0; i < 6; ++i) {
        mx += MESHER_NODES(a[i]).x;
        my += MESHER_NODES(a[i]).y;
    }
    const int c = FIND_OR_ADD_NODE(mx / 6.0, my / 6.0);
    if (c == 0) return Visit::full;
    const double s1 = MESHER_NODES(a[0]).tag + MESHER_NODES(a[2]).tag + MESHER_NODES(a[4]).tag;
    const double s2 = MESHER_NODES(a[1]).tag + MESHER_NODES(a[3]).tag + MESHER_NODES(a[5]).tag;
    int o = s1 <= s2 ? 0 : 1;
    const double chosen = six_closure_departure(a, o, mx / 6.0, my / 6.0);
    if (chosen >= STRAIGHT_CORNER - 90.0 && six_closure_departure(a, 1 - o, mx / 6.0, my / 6.0) < chosen)
        o = 1 - o;
    for (int i = 0; i < 3; ++i)
        if (!form_element(a[(o + 2 * i) % 6], a[(o + 2 * i + 1) % 6], a[(o + 2 * i + 2) % 6], c))
            return Visit::full;
    return Visit::finished;
}

// Before the first row: every corner sharper than 45 degrees is cut off with a new node, the pass
// restarting after each cut; then the row.
Visit sharp_corner_pass(RegionState& rs) {
    bool cut = true;
    while (cut) {
        cut = false;
        for (int i = 1; i <= REGION_EDGE_COUNT && !cut; ++i) {
            const FrontCorner f = front_corner(REGION_EDGE_LIST(i));
            const double sa = node_element_size(f.A);
            const double sb = node_element_size(f.B);
            const double sc = node_element_size(f.C);
            if (!(angle_at_start(f) < 45.0)) continue;
            const MeshNode &na = MESHER_NODES(f.A), &nb = MESHER_NODES(f.B), &nc = MESHER_NODES(f.C);
            int count = 0;
            double x = 0.0, y = 0.0;
            PLACE_FRONT_NODE(na.x, na.y, sa, nb.x, nb.y, sb, nc.x, nc.y, sc, count, x, y);
            const int n = FIND_OR_ADD_NODE(x, y);
            if (n == 0 || !form_element(f.A, f.B, f.C, n)) return Visit::full;
            FRONT_UPDATE(2, f.e, 0, n);
            list_region(rs.first_loop);
            if (MESHER_OVERFLOW != 0) return Visit::full;
            cut = true;
        }
    }
    rs.rowed = true;
    return run_row(rs.first_loop, rs.loops);
}

// Later visits: at most one corner whose two angles add up to less than 210 degrees is closed, then one
// transition node and the sharp seams; then the row.
Visit corner_pass(RegionState& rs) {
    while (true) {
        if (list_region(rs.first_loop) <= 4) return MESHER_OVERFLOW != 0 ? Visit::full : Visit::again;
        for (int i = 1; i <= REGION_EDGE_COUNT; ++i) {
            const FrontCorner f = front_corner(REGION_EDGE_LIST(i));
            if (!(angle_at_start(f) + angle_at_end(f) < 210.0)) continue;
            if (diagonal_crosses_front(f)) continue;
            int clear = -1;
            SEGMENT_IS_CLEAR(MESHER_NODES(f.A).x, MESHER_NODES(f.A).y, MESHER_NODES(f.D).x,
                             MESHER_NODES(f.D).y, clear);
            if (clear != 1) continue;
            if (!form_element(f.A, f.B, f.C, f.D)) return Visit::full;
            FRONT_UPDATE(1, f.e, 0, 0);
            if (MESHER_OVERFLOW != 0) return Visit::full;
            break;
        }
        Visit v = Visit::again;
        if (list_region(rs.first_loop) <= 4) return MESHER_OVERFLOW != 0 ? Visit::full : Visit::again;
        insert_a_transition(v);
        if (v == Visit::full) return v;
        if (list_region(rs.first_loop) <= 4) return MESHER_OVERFLOW != 0 ? Visit::full : Visit::again;
        if (close_a_seam(v)) continue;
        if (v == Visit::full) return v;
        rs.rowed = true;
        return run_row(rs.first_loop, rs.loops);
    }
}

// The fallback of a region on which the last visit formed nothing: the best-ranked corner, a transition
// node and the sharp seams, round after round. A round that changes nothing would be repeated exactly
// for ever, so it ends the fill as failed.
Visit fallback(RegionState& rs) {
    while (true) {
        const int elements = MESHER_ELEMENTS.count();
        const int edges = REGION_EDGE_COUNT;
        int closed = -1;
        RANK_FRONT_EDGES(closed);
        if (MESHER_OVERFLOW != 0) return Visit::full;
        bool changed = closed == 1;
        while (true) {
            if (list_region(rs.first_loop) <= 4) return MESHER_OVERFLOW != 0 ? Visit::full : Visit::again;
            Visit v = Visit::again;
            changed = insert_a_transition(v) || changed;
            if (v == Visit::full) return v;
            list_region(rs.first_loop);
            if (MESHER_OVERFLOW != 0) return Visit::full;
            if (!close_a_seam(v)) {
                if (v == Visit::full) return v;
                break;
            }
            changed = true;
        }
        if (!changed && MESHER_ELEMENTS.count() == elements && REGION_EDGE_COUNT >= edges)
            return Visit::failed;
    }
}

Visit visit_region(RegionState& rs) {
    const int l = rs.first_loop;
    // a. The first loop starts at its shortest edge again.
    if (MESHER_LOOPS(l).start_edge > 0) {
        walk_loop(MESHER_LOOPS(l).start_edge, [&](int e) {
            MESHER_EDGES(e).loop = l;
            return true;
        });
        start_at_shortest_edge(l);
    }
    list_region(l);
    if (MESHER_OVERFLOW != 0) return Visit::full;
    if (THIN_LAYERS.in_use(l) && THIN_LAYERS(l).flag == 1) return fill_strip(l);
    const int n = list_region(l);
    if (n <= 3) return Visit::failed;
    if (n == 4) return element_of_four();
    if (n == 6) return close_six();
    if (rs.rowed && MESHER_ELEMENTS.count() == rs.progress_mark) return fallback(rs);
    rs.progress_mark = MESHER_ELEMENTS.count();
    return rs.rowed ? corner_pass(rs) : sharp_corner_pass(rs);
}

} // namespace

void PICK_LOOP_START(int loop, double& length) {
    length = 9999.0;
    if (!MESHER_LOOPS.in_use(loop) || MESHER_LOOPS(loop).start_edge <= 0) return;
    const int best = shortest_edge(MESHER_LOOPS(loop).start_edge, length);
    if (best != 0) MESHER_LOOPS(loop).start_edge = best;
}

void FILL_FRONT_LOOPS(int& status) {
    status = 0;
    // The size points may have been rescaled since the sizes at the nodes were noted.
    forget_node_sizes();
    forget_transition_nodes();
    forget_seam_lists();
    prepare_loops();
    int l = 1;
    while (true) {
        if (!MESHER_LOOPS.in_use(l)) {
            status = FILL_FAILED;
            return;
        }
        FILL_REGION = l;
        FILL_OBJECT = GEO_OBJECTS.in_use(l) ? GEO_OBJECTS(l).number : 0;
        FILL_ELEMENT_VALUE = GEO_OBJECTS.in_use(l) ? GEO_OBJECTS(l).bulk_thickness : 0.0;
        RegionState rs;
        rs.first_loop = l;
        rs.loops = MESHER_LOOPS(l).count;
        Visit v = Visit::again;
        while (v == Visit::again)
            v = visit_region(rs);
        if (v == Visit::failed) {
            status = FILL_FAILED;
            return;
        }
        if (v == Visit::full || MESHER_OVERFLOW != 0) {
            status = FILL_STOPPED;
            return;
        }
        const int link = MESHER_LOOPS(l).link;
        if (link <= 0) {
            status = FILL_DONE;
            return;
        }
        MESHER_LOOPS(l).start_edge = -MESHER_LOOPS(l).start_edge;
        // The chain runs forward through the loops; a link back would visit a finished region again.
        if (link <= l) {
            status = FILL_FAILED;
            return;
        }
        l = link;
    }
}

} // namespace kv::mesher
