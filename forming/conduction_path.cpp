// The conduction path: the electrode bodies of tools 1 and 2, their closing onto the stack at time 0
// and their opening after the hold.
#include "forming/conduction_path.h"

#include "forming/contact.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

constexpr double PRE_SHIFT = 0.01;  // mm, of the upper and lower bodies and tools at time 0
constexpr double NEGLIGIBLE = 1e-6; // direction values and times
// The closing loop searches the reach again after this many single steps without a new contact.
constexpr long long REACH_RENEWAL = 64;

struct Direction {
    double x = 0.0, y = 0.0;
};

int edge_count() {
    return std::clamp(st.BOUNDARY_EDGE_COUNT, 0, BOUNDARY_EDGE_CAPACITY);
}

int node_count() {
    return std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY);
}

bool is_node(int n) {
    return n >= 1 && n <= node_count();
}

bool is_object(int o) {
    return o >= 1 && o <= OBJECT_CAPACITY;
}

// The object of the element of boundary edge i, 0 when it has none.
int edge_object(int i) {
    const int e = st.BOUNDARY_EDGES(3, i);
    if (e < 1 || e > std::min(st.ELEMENT_COUNT, ELEMENT_CAPACITY)) return 0;
    const int o = st.ELEMENT_NODES(5, e);
    return is_object(o) ? o : 0;
}

int node_object(int n) {
    const int o = st.NODE_OBJECT(n);
    return is_object(o) ? o : 0;
}

int mark_of(const ObjectMarks& mark, int o) {
    return o == 0 ? 0 : mark[static_cast<std::size_t>(o)];
}

double sign(double v) {
    return v < 0.0 ? -1.0 : 1.0;
}

// Walks the closed boundary chains in stored order for `tool`: a chain with an object marked by the tool
// and no workpiece, not holding every object, is the tool's body. Every chain walked up to the found one
// adds `side` to the OBJECT_SIDE of each of its objects.
void walk_chains(ObjectMarks& mark, int tool, int side) {
    std::vector<int> listed;
    bool open = false, flagged = false;
    int start = 0;
    for (int i = 1; i <= edge_count(); ++i) {
        if (!open) {
            open = true;
            flagged = false;
            start = st.BOUNDARY_EDGES(1, i);
            listed.clear();
        }
        const int o = edge_object(i);
        if (o != 0) {
            if (mark[static_cast<std::size_t>(o)] == tool) flagged = true;
            if (std::find(listed.begin(), listed.end(), o) == listed.end()) {
                listed.push_back(o);
                st.OBJECT_SIDE(o) += side;
            }
        }
        if (st.BOUNDARY_EDGES(2, i) != start) continue;
        open = false;
        const bool workpiece =
            std::any_of(listed.begin(), listed.end(), [](int k) { return st.OBJECT_KIND(k) == 2; });
        if (!flagged || workpiece || static_cast<int>(listed.size()) == st.OBJECT_COUNT) continue;
        st.CONDUCTION_GROUP_FOUND(tool) = 1;
        for (const int k : listed)
            mark[static_cast<std::size_t>(k)] = tool;
        return;
    }
}

// The largest x and y values of a tool's loading schedule (the first of equal magnitudes).
Direction schedule_direction(int tool) {
    Direction d;
    const int points = std::clamp(st.TOOL_PROFILE_COUNT(tool), 0, PROFILE_POINT_CAPACITY);
    for (int k = 1; k <= points; ++k) {
        if (std::fabs(st.TOOL_PROFILES(2, k, tool)) > std::fabs(d.x)) d.x = st.TOOL_PROFILES(2, k, tool);
        if (std::fabs(st.TOOL_PROFILES(3, k, tool)) > std::fabs(d.y)) d.y = st.TOOL_PROFILES(3, k, tool);
    }
    return d;
}

// Two bodies that face each other along the direction in which the schedules act are driven towards
// each other, with opposite directions of equal size. A body without a boundary node makes no change.
void face_groups(const ObjectMarks& mark, Direction& p1, Direction& p2) {
    double sx[3] = {}, sy[3] = {};
    int count[3] = {};
    for (int i = 1; i <= edge_count(); ++i) {
        const int n = st.BOUNDARY_EDGES(1, i);
        if (!is_node(n)) continue;
        const int g = mark_of(mark, node_object(n));
        if (g != 1 && g != 2) continue;
        sx[g] += st.NODE_COORDS(1, n);
        sy[g] += st.NODE_COORDS(2, n);
        ++count[g];
    }
    if (count[1] == 0 || count[2] == 0) return;
    const double dx = std::fabs(sx[1] / count[1] - sx[2] / count[2]);
    const double dy = std::fabs(sy[1] / count[1] - sy[2] / count[2]);
    const double ax = std::max(std::fabs(p1.x), std::fabs(p2.x));
    double ay = std::max(std::fabs(p1.y), std::fabs(p2.y));
    if (ay > ax && dy > dx) {
        p1.y = 0.5 * (p1.y - p2.y);
        p2.y = -p1.y;
        ay = std::fabs(p1.y);
    }
    if (ax > ay && dx > dy) {
        p1.x = 0.5 * (p1.x - p2.x);
        p2.x = -p1.x;
    }
}

// The step of a group along its direction: `size` in each direction whose value is not negligible.
void set_step(GroupSteps& steps, int g, const Direction& p, double size) {
    steps.x[g] = std::fabs(p.x) > NEGLIGIBLE ? size * sign(p.x) : 0.0;
    steps.y[g] = std::fabs(p.y) > NEGLIGIBLE ? size * sign(p.y) : 0.0;
}

void move_contour(int tool, double dx, double dy) {
    const int points = std::clamp(st.TOOL_POINT_COUNT(tool), 0, TOOL_POINT_CAPACITY);
    for (int k = 1; k <= points; ++k) {
        if (dx != 0.0) st.TOOL_CONTOUR_X(k, tool) += dx;
        if (dy != 0.0) st.TOOL_CONTOUR_Y(k, tool) += dy;
    }
}

// Every node of group g and the contour of tool g by the group's step.
void move_group(const ObjectMarks& mark, const GroupSteps& steps, int g) {
    const double dx = steps.x[g], dy = steps.y[g];
    for (int n = 1; n <= node_count(); ++n) {
        if (mark_of(mark, node_object(n)) != g) continue;
        if (dx != 0.0) st.NODE_COORDS(1, n) += dx;
        if (dy != 0.0) st.NODE_COORDS(2, n) += dy;
    }
    move_contour(g, dx, dy);
}

bool some_single_side() {
    for (int o = 1; o <= std::clamp(st.OBJECT_COUNT, 0, OBJECT_CAPACITY); ++o)
        if (std::abs(st.OBJECT_SIDE(o)) == 1) return true;
    return false;
}

// The nodes of the upper objects by -dy and of the lower ones by +dy (`tools`: the tools of a side too).
void shift_sides(double dy, bool tools) {
    for (int n = 1; n <= node_count(); ++n) {
        const int o = node_object(n);
        if (o == 0 || st.OBJECT_SIDE(o) == 0) continue;
        st.NODE_COORDS(2, n) += st.OBJECT_SIDE(o) > 0 ? -dy : dy;
    }
    if (!tools) return;
    for (int t = 1; t <= std::clamp(st.TOOL_COUNT, 0, TOOL_CAPACITY); ++t)
        if (st.TOOL_SIDE(t) != 0) move_contour(t, 0.0, st.TOOL_SIDE(t) > 0 ? -dy : dy);
}

// Groups whose body has made an object contact.
void touch_test(const ObjectMarks& mark, bool done[3]) {
    for (int i = 1; i <= edge_count(); ++i) {
        const int n = st.BOUNDARY_EDGES(1, i);
        if (!is_node(n) || (st.CONTACT_CODES(1, n) != 2 && st.CONTACT_CODES(2, n) != 2)) continue;
        const int g = mark_of(mark, edge_object(i));
        if (g == 1 || g == 2) done[g] = true;
    }
}

// Moves the bodies of the groups still moving until each touches another object, at most
// CLOSING_ITERATIONS steps of CLOSING_STEP. The jumping loop applies the steps in which no contact can
// arise as the same additions, without the searches.
void close_groups(const ObjectMarks& mark, GroupSteps steps, ClosingLoop loop) {
    bool done[3] = {false, st.CONDUCTION_GROUP_FOUND(1) != 1, st.CONDUCTION_GROUP_FOUND(2) != 1};
    // A body with nothing along its direction stays where it is.
    for (int g = 1; g <= 2; ++g) {
        if (done[g] || !steps.moves(g)) continue;
        GroupSteps alone;
        alone.x[g] = steps.x[g];
        alone.y[g] = steps.y[g];
        constexpr long long unbounded = 1LL << 50;
        if (free_closing_steps(mark, alone, unbounded) == unbounded) steps.x[g] = steps.y[g] = 0.0;
    }
    long long count = 0, since_reach = 0;
    bool reach_due = false;
    const auto step_all = [&] {
        for (int g = 1; g <= 2; ++g) {
            if (done[g]) continue;
            if (!steps.moves(g))
                done[g] = true;
            else
                move_group(mark, steps, g);
        }
    };
    for (;;) {
        if (loop == ClosingLoop::Jumping && reach_due) {
            GroupSteps moving;
            for (int g = 1; g <= 2; ++g)
                if (!done[g]) {
                    moving.x[g] = steps.x[g];
                    moving.y[g] = steps.y[g];
                }
            const long long skip = free_closing_steps(mark, moving, CLOSING_ITERATIONS - count);
            for (long long k = 0; k < skip; ++k)
                step_all();
            count += skip;
            reach_due = false;
            since_reach = 0;
            if (count >= CLOSING_ITERATIONS) break;
        }
        const bool before[3] = {done[0], done[1], done[2]};
        step_all();
        DETECT_OBJECT_CONTACT();
        touch_test(mark, done);
        if (done[1] && done[2]) break;
        if (++count >= CLOSING_ITERATIONS) break;
        if (before[1] != done[1] || before[2] != done[2] || ++since_reach >= REACH_RENEWAL || count == 1)
            reach_due = true;
    }
}

// After the hold: every found body and its tool move back by s, and with both found the upper and lower
// objects part by s while the tools follow once more.
void open_groups(const ObjectMarks& mark, const Direction& p1, const Direction& p2, double s) {
    GroupSteps back;
    set_step(back, 1, p1, -s);
    set_step(back, 2, p2, -s);
    for (int g = 1; g <= 2; ++g)
        if (st.CONDUCTION_GROUP_FOUND(g) == 1) move_group(mark, back, g);
    if (st.CONDUCTION_GROUP_FOUND(1) != 1 || st.CONDUCTION_GROUP_FOUND(2) != 1 || !some_single_side()) return;
    shift_sides(-s, false);
    for (int g = 1; g <= 2; ++g)
        move_contour(g, back.x[g], back.y[g]);
}

} // namespace

void check_conduction_path(ClosingLoop loop) {
    st.CONDUCTION_GROUP_FOUND(1) = 0;
    st.CONDUCTION_GROUP_FOUND(2) = 0;
    const int objects = std::clamp(st.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    int electrodes = 0;
    for (int o = 1; o <= objects; ++o)
        if (st.OBJECT_KIND(o) == 1) ++electrodes;
    if (st.OBJECT_COUNT <= 1 || electrodes <= 1) return;

    UPDATE_CONTACT(0);
    ObjectMarks mark{};
    for (int i = 1; i <= edge_count(); ++i) {
        const int n = st.BOUNDARY_EDGES(1, i), o = edge_object(i);
        if (is_node(n) && o != 0 && st.CONTACT_CODES(2, n) == 3)
            mark[static_cast<std::size_t>(o)] = st.CONTACT_TOOL(n);
    }
    walk_chains(mark, 1, +1);
    walk_chains(mark, 2, -1);

    Direction p1 = schedule_direction(1), p2 = schedule_direction(2);
    if (st.CONDUCTION_GROUP_FOUND(1) == 1 && st.CONDUCTION_GROUP_FOUND(2) == 1) face_groups(mark, p1, p2);

    if (st.CURRENT_TIME < NEGLIGIBLE) {
        if (some_single_side() && st.PHASE_DURATIONS(4) > NEGLIGIBLE) shift_sides(PRE_SHIFT, true);
        GroupSteps steps;
        set_step(steps, 1, p1, CLOSING_STEP);
        set_step(steps, 2, p2, CLOSING_STEP);
        close_groups(mark, steps, loop);
    }

    // The opening window after the hold; the load raises a save count below 1 to 1.
    const double end = st.PHASE_DURATIONS(1) + st.PHASE_DURATIONS(2) + st.PHASE_DURATIONS(3);
    const int saves = std::max(st.PHASE_SAVE_STEPS(3), 1);
    const double window = 5.0 * st.PHASE_TIME_STEPS(3) * saves;
    if (end + NEGLIGIBLE < st.CURRENT_TIME && st.CURRENT_TIME < end + window - NEGLIGIBLE)
        open_groups(mark, p1, p2, 0.5 * f32(0.3) / saves);

    UPDATE_CONTACT(0);
}

void CHECK_CONDUCTION_PATH() {
    check_conduction_path(ClosingLoop::Jumping);
}

} // namespace kv::forming
