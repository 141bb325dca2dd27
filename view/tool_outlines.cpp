// The tool outlines of the result mesh view and their joining. The matches are found through an index
// of the outline points by their rounded position (the cell and its neighbours cover the tolerance),
// rebuilt after every join.
#include "view/tool_outlines.h"

#include "model/weld_task_model.h"
#include "results/result_areas.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kv {

namespace {

constexpr double kTolerance = 0.001;
constexpr double kCell = 0.01;

struct PointRef {
    int outline, point;
};

long long cell_key(long long cx, long long cy) {
    return cx * 2000003LL + cy;
}
long long cell_of(double v) {
    return static_cast<long long>(std::floor(v / kCell));
}

bool close(const WorldPoint& a, const WorldPoint& b) {
    return std::hypot(a.x - b.x, a.y - b.y) < kTolerance;
}

class PointIndex {
  public:
    explicit PointIndex(const std::vector<Outline>& outlines) {
        for (int i = 0; i < static_cast<int>(outlines.size()); ++i)
            for (int p = 0; p < static_cast<int>(outlines[i].size()); ++p)
                cells_[cell_key(cell_of(outlines[i][p].x), cell_of(outlines[i][p].y))].push_back({i, p});
    }
    // Calls f for every indexed point near w.
    template <class F> void near(const WorldPoint& w, const F& f) const {
        const long long cx = cell_of(w.x), cy = cell_of(w.y);
        for (long long dx = -1; dx <= 1; ++dx)
            for (long long dy = -1; dy <= 1; ++dy) {
                const auto it = cells_.find(cell_key(cx + dx, cy + dy));
                if (it == cells_.end()) continue;
                for (const PointRef& r : it->second)
                    f(r);
            }
    }

  private:
    std::unordered_map<long long, std::vector<PointRef>> cells_;
};

// The first match: lowest outline i, its first point p, then the lowest later outline j and its first
// point q whose edge q -> qn runs back along p -> pn.
bool find_match(const std::vector<Outline>& o, int& i, int& p, int& j, int& q) {
    const PointIndex index(o);
    const int m = static_cast<int>(o.size());
    for (i = 0; i < m; ++i) {
        const int n = static_cast<int>(o[i].size());
        for (p = 0; p < n; ++p) {
            const WorldPoint& a = o[i][p];
            const WorldPoint& b = o[i][(p + 1) % n];
            int best_j = m, best_q = 0;
            index.near(b, [&](const PointRef& r) {
                if (r.outline <= i || !close(o[r.outline][r.point], b)) return;
                const Outline& other = o[r.outline];
                const WorldPoint& qn = other[(r.point + 1) % other.size()];
                if (!close(qn, a)) return;
                if (r.outline < best_j || (r.outline == best_j && r.point < best_q)) {
                    best_j = r.outline;
                    best_q = r.point;
                }
            });
            if (best_j < m) {
                j = best_j;
                q = best_q;
                return true;
            }
        }
    }
    return false;
}

Outline mirrored(const Outline& o, int line) {
    Outline r(o.rbegin(), o.rend());
    for (WorldPoint& p : r)
        (line == 1 ? p.x : p.y) = -(line == 1 ? p.x : p.y);
    return r;
}

// The loading kind of result tool t by the model's tool of the same number; 0 for a tool the model
// does not have (drawn).
int loading_kind(int t) {
    const int number = RESULT_TOOL_NUMBER(t);
    if (number < 1 || number > std::min<int>(MACHINE_MODEL.TOOL_COUNT, TOOL_CAPACITY)) return 0;
    return MACHINE_MODEL.TOOL_LOADING.kind(number);
}

} // namespace

std::vector<Outline> join_outlines(std::vector<Outline> o) {
    int i = 0, p = 0, j = 0, q = 0;
    while (find_match(o, i, p, j, q)) {
        const Outline& a = o[i];
        const Outline& b = o[j];
        const int na = static_cast<int>(a.size()), nb = static_cast<int>(b.size());
        const int pn = (p + 1) % na, qn = (q + 1) % nb;
        Outline joined;
        joined.reserve(na + nb);
        for (int k = 0; k < na; ++k)
            joined.push_back(a[(pn + k) % na]);
        if (q == nb - 1 && qn == 0) {
            for (int k = 1; k < nb - 1; ++k)
                joined.push_back(b[k]);
        } else {
            for (int k = 0; k < nb; ++k)
                joined.push_back(b[(qn + k) % nb]);
        }
        o[i] = std::move(joined);
        o.erase(o.begin() + j);
    }
    return o;
}

std::vector<Outline> result_tool_outlines() {
    const int tools = std::clamp<int>(RESULT_TOOL_COUNT, 0, TOOL_CAPACITY);
    const int line = MODEL_HEADER.SYMMETRY_LINES;
    const bool full = RESULT_VIEW_STATE.full_symmetry == 1 && (line == 1 || line == 2);
    std::vector<Outline> o;
    for (int t = 1; t <= tools; ++t) {
        const int kind = loading_kind(t);
        if (kind == 9 || kind == 10) continue;
        const int n = std::clamp<int>(RESULT_TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY);
        Outline outline;
        for (int k = 1; k <= n; ++k) {
            WorldPoint w{RESULT_TOOL_POINTS(k, t).x, RESULT_TOOL_POINTS(k, t).y};
            if (full) {
                double& c = line == 1 ? w.x : w.y;
                c = std::max(c, 0.0);
            }
            outline.push_back(w);
        }
        o.push_back(std::move(outline));
    }
    if (!full) return o;
    const int count = static_cast<int>(o.size());
    for (int k = count - 1; k >= 0; --k)
        o.push_back(mirrored(o[k], line));
    return join_outlines(std::move(o));
}

} // namespace kv
