#include "workspace/object_merging.h"

#include "model/weld_task_model.h"
#include "workspace/geometry_selection.h"
#include "workspace/object_relations.h"
#include "workspace/stack_electrodes.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

// Points match closer than 0.001 mm; the margin keeps outline values of four decimals that lie
// exactly 0.001 apart (such as 2 and 2.001, whose difference in binary falls just short) apart.
constexpr double kMatch = 0.001 - 1e-9;

bool match(const OutlinePoint& a, const OutlinePoint& b) {
    return points_match(a.x, a.y, b.x, b.y);
}

struct SharedEdge {
    int b = 0; // the partner object
    int q = 0; // edge of A: point q to q + 1
    int v = 0; // edge of B: point v to v + 1, point v + 1 on A's point q
};

int entry_count() {
    return std::clamp(SELECTED_COUNT, 0, SELECTION_CAPACITY);
}

bool usable(int k) {
    return is_object(k) && point_count(k) > 0;
}

// The first edge of A, in edge order, that a later entry's object shares.
SharedEdge find_shared_edge(int k, int a) {
    const int pa = point_count(a);
    for (int q = 1; q <= pa; ++q) {
        const OutlinePoint& aq = outline_point(a, q);
        const OutlinePoint& an = outline_point(a, next_point(q, pa));
        for (int w = k + 1; w <= entry_count(); ++w) {
            const int b = SELECTED_ITEMS(w);
            if (b == a || !usable(b)) continue;
            const int pb = point_count(b);
            for (int v = 1; v <= pb; ++v)
                if (match(outline_point(b, next_point(v, pb)), aq) && match(outline_point(b, v), an))
                    return {b, q, v};
        }
    }
    return {};
}

// Work pieces rank above electrodes, electrodes above coatings, coatings above interfaces; A keeps its
// own attributes against a partner of the same rank.
bool takes_partner_attributes(int a, int b) {
    const int ka = OBJECT_MODEL.OBJECT_KIND(a), kb = OBJECT_MODEL.OBJECT_KIND(b);
    if (ka < 0) return kb > 0;
    if (ka == 3) return kb > 0 && kb != 3;
    if (ka == 1) return kb == 2;
    return false;
}

// A gets B's record but keeps its merged outline and the relations the refresh rebuilds.
void take_attributes(int a, int b) {
    auto& om = OBJECT_MODEL;
    const int n = om.OUTLINE_POINT_COUNT(a);
    OutlinePoint outline[OUTLINE_POINT_CAPACITY + 1];
    for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
        outline[j] = om.OBJECT_OUTLINES(j, a);
    const int index = om.OBJECT_MATERIAL_INDEX(a);
    int sides[3] = {0, om.INTERFACE_SIDES(1, a), om.INTERFACE_SIDES(2, a)};
    int hosts[3] = {0, om.COATING_HOST(a, 1), om.COATING_HOST(a, 2)};
    move_object_record(b, a);
    om.OUTLINE_POINT_COUNT(a) = n;
    for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
        om.OBJECT_OUTLINES(j, a) = outline[j];
    om.OBJECT_MATERIAL_INDEX(a) = index;
    for (int s = 1; s <= 2; ++s) {
        om.INTERFACE_SIDES(s, a) = sides[s];
        om.COATING_HOST(a, s) = hosts[s];
    }
}

// Removes object b: the later objects move down one number; the selection, the current object and
// the refinement follow, an entry or current object naming b now naming a.
void delete_partner(int b, int a) {
    auto& om = OBJECT_MODEL;
    const int n = object_count();
    for (int k = b; k < n; ++k)
        move_object_record(k + 1, k);
    om.OBJECT_COUNT = n - 1;
    auto renumber = [&](int e) {
        if (e == b) e = a;
        return e > b ? e - 1 : e;
    };
    for (int i = 1; i <= entry_count(); ++i)
        if (SELECTED_ITEMS(i) >= 1 && SELECTED_ITEMS(i) <= n) SELECTED_ITEMS(i) = renumber(SELECTED_ITEMS(i));
    om.CURRENT_OBJECT = std::clamp(renumber(om.CURRENT_OBJECT), std::min(1, n - 1), n - 1);
    int& refined = om.MESH_REFINEMENT.object;
    if (refined == b)
        refined = 0;
    else if (refined > b)
        --refined;
}

// Joins B into A along the edge; false (nothing changed) when the outline would hold too many points.
bool join(int a, const SharedEdge& e) {
    const int b = e.b, pa = point_count(a), pb = point_count(b);
    const int total = pa + pb - 2;
    if (total > OUTLINE_POINT_CAPACITY) return false;
    OutlinePoint merged[OUTLINE_POINT_CAPACITY * 2 + 1];
    int n = 0;
    // A from the point after the shared edge round to its start, A's point q ...
    for (int i = 0, j = next_point(e.q, pa); i < pa; ++i, j = next_point(j, pa))
        merged[++n] = outline_point(a, j);
    // ... which now leaves along B's edge after the shared one; then B's points up to the one before
    // the shared edge, each keeping its radius.
    const int s = next_point(e.v, pb);
    merged[n].r = outline_point(b, s).r;
    for (int i = 0, j = next_point(s, pb); i < pb - 2; ++i, j = next_point(j, pb))
        merged[++n] = outline_point(b, j);
    auto& om = OBJECT_MODEL;
    om.OUTLINE_POINT_COUNT(a) = n;
    for (int j = 1; j <= OUTLINE_POINT_CAPACITY; ++j)
        om.OBJECT_OUTLINES(j, a) = j <= n ? merged[j] : OutlinePoint{};
    if (takes_partner_attributes(a, b)) take_attributes(a, b);
    delete_partner(b, a);
    return true;
}

} // namespace

bool points_match(double ax, double ay, double bx, double by) {
    return std::hypot(ax - bx, ay - by) < kMatch;
}

} // namespace kv

std::vector<kv::RefusedMerge> MERGE_SELECTED_OBJECTS() {
    using namespace kv;
    std::vector<RefusedMerge> refused;
    for (int k = 1; k <= entry_count(); ++k) {
        // An object keeps absorbing later partners while it shares an edge with one.
        for (;;) {
            const int a = SELECTED_ITEMS(k);
            if (!usable(a)) break;
            const SharedEdge e = find_shared_edge(k, a);
            if (e.b == 0) break;
            if (!join(a, e)) {
                refused.push_back({a, e.b});
                break;
            }
        }
    }
    return refused;
}
