// The fallback closure of a front: the corner whose two angles add up to the least is closed first.
#include <utility>
#include <vector>

#include "meshing/front_helpers.h"
#include "meshing/paving.h"

namespace kv::mesher {

void RANK_FRONT_EDGES(int& closed) {
    closed = -1;
    const int n = REGION_EDGE_COUNT;
    std::vector<std::pair<double, int>> ranked;
    ranked.reserve(static_cast<std::size_t>(n));
    for (int i = 1; i <= n; ++i) {
        const FrontCorner f = front_corner(REGION_EDGE_LIST(i));
        ranked.emplace_back(angle_at_start(f) + angle_at_end(f) - 180.0, f.e);
    }
    // Exchange sort: the order it leaves equal scores in is part of the result. Its pass i settles entry
    // i for good, so each pass runs only when the entries before it have all been passed over: a long
    // front costs one pass per corner tried, not the whole sort.
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        for (std::size_t j = i + 1; j < ranked.size(); ++j)
            if (ranked[i].first > ranked[j].first) std::swap(ranked[i], ranked[j]);
        const int e = ranked[i].second;
        const FrontCorner f = front_corner(e);
        if (diagonal_crosses_front(f)) continue;
        if (!form_element(f.A, f.B, f.C, f.D)) return;
        FRONT_UPDATE(1, e, 0, 0);
        closed = 1;
        return;
    }
}

} // namespace kv::mesher
