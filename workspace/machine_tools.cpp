#include "workspace/machine_tools.h"

#include "model/weld_task_model.h"
#include "workspace/outline_cleaning.h"
#include "workspace/shape_areas.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {
namespace {

constexpr double EMPTY_AREA = 1e-6;
constexpr double SAME_POINT = 1e-6;
constexpr double BIG = 1e10;

MachineModel& mm() {
    return MACHINE_MODEL;
}
int tool_count() {
    return std::clamp(mm().TOOL_COUNT, 0, TOOL_CAPACITY);
}
bool valid_tool(int t) {
    return t >= 1 && t <= tool_count();
}
int point_count(int t) {
    return std::clamp(mm().TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY);
}
int profile_count(int t) {
    return std::clamp(mm().TOOL_LOADING.points(t), 0, TOOL_PROFILE_CAPACITY);
}
int current_tool() {
    return valid_tool(mm().CURRENT_TOOL) ? mm().CURRENT_TOOL : 0;
}

struct Box {
    double x1 = BIG, y1 = BIG, x2 = -BIG, y2 = -BIG;
    void add(double x, double y) {
        x1 = std::min(x1, x);
        y1 = std::min(y1, y);
        x2 = std::max(x2, x);
        y2 = std::max(y2, y);
    }
    bool empty() const { return x1 > x2; }
};

std::vector<int> valid(const std::vector<int>& tools) {
    std::vector<int> v;
    for (int t : tools)
        if (valid_tool(t) && std::find(v.begin(), v.end(), t) == v.end()) v.push_back(t);
    return v;
}

Box box_of(const std::vector<int>& tools) {
    Box b;
    for (int t : tools)
        for (int j = 1; j <= point_count(t); ++j)
            b.add(mm().TOOL_POINTS(j, t).x, mm().TOOL_POINTS(j, t).y);
    return b;
}

void shift(const std::vector<int>& tools, double dx, double dy) {
    for (int t : tools)
        for (int j = 1; j <= point_count(t); ++j) {
            mm().TOOL_POINTS(j, t).x += dx;
            mm().TOOL_POINTS(j, t).y += dy;
        }
}

void reverse_points(int t) {
    const int n = point_count(t);
    for (int j = 1, k = n; j < k; ++j, --k)
        std::swap(mm().TOOL_POINTS(j, t), mm().TOOL_POINTS(k, t));
}

// Adds the model's objects (or, for a block model, its block corners) to b.
void add_objects(Box& b) {
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS) {
        const auto& om = OBJECT_MODEL;
        for (int i = 1; i <= std::clamp(om.OBJECT_COUNT, 0, OBJECT_CAPACITY); ++i)
            for (int j = 1; j <= std::clamp(om.OUTLINE_POINT_COUNT(i), 0, OUTLINE_POINT_CAPACITY); ++j)
                b.add(om.OBJECT_OUTLINES(j, i).x, om.OBJECT_OUTLINES(j, i).y);
    } else {
        const auto& bm = BLOCK_MODEL;
        for (int k = 1; k <= std::clamp(bm.BLOCK_COUNT, 0, BLOCK_CAPACITY); ++k)
            for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
                b.add(bm.BLOCK_CORNERS(c, k).x, bm.BLOCK_CORNERS(c, k).y);
    }
}

// The extents of the whole model: every tool and the objects (or the block corners).
Box model_box() {
    std::vector<int> all;
    for (int t = 1; t <= tool_count(); ++t)
        all.push_back(t);
    Box b = box_of(all);
    add_objects(b);
    return b;
}

// The lowest and highest y over the model's objects (or block corners); 0 when there are none.
void object_heights(double& lowest, double& highest) {
    Box b;
    add_objects(b);
    lowest = b.empty() ? 0.0 : b.y1;
    highest = b.empty() ? 0.0 : b.y2;
}

// Moves the whole record of tool `from` to tool `to`.
void move_record(int from, int to) {
    MachineModel& m = mm();
    m.TOOL_POINT_COUNT(to) = m.TOOL_POINT_COUNT(from);
    for (int j = 1; j <= TOOL_POINT_CAPACITY; ++j)
        m.TOOL_POINTS(j, to) = m.TOOL_POINTS(j, from);
    m.TOOL_LOADING.kind(to) = m.TOOL_LOADING.kind(from);
    m.TOOL_LOADING.points(to) = m.TOOL_LOADING.points(from);
    for (int j = 1; j <= TOOL_PROFILE_CAPACITY; ++j)
        m.TOOL_PROFILES(j, to) = m.TOOL_PROFILES(j, from);
    for (int n = 1; n <= 3; ++n)
        m.TOOL_COOLING(to, n) = m.TOOL_COOLING(from, n);
    m.TOOL_FRICTION.law(to) = m.TOOL_FRICTION.law(from);
    m.TOOL_FRICTION.value(to) = m.TOOL_FRICTION.value(from);
    m.TOOL_FRICTION.second(to) = m.TOOL_FRICTION.second(from);
}

bool same(double a, double b) {
    return std::fabs(a - b) <= SAME_POINT;
}

} // namespace

double tool_outline_area(int t) {
    if (!valid_tool(t)) return 0.0;
    const int n = point_count(t);
    std::vector<double> x(static_cast<size_t>(n)), y(static_cast<size_t>(n));
    for (int j = 1; j <= n; ++j) {
        x[static_cast<size_t>(j - 1)] = mm().TOOL_POINTS(j, t).x;
        y[static_cast<size_t>(j - 1)] = mm().TOOL_POINTS(j, t).y;
    }
    double area = 0.0;
    if (n > 0) POLYGON_AREA(static_cast<int16_t>(n), x.data(), y.data(), area);
    return area;
}

bool tool_is_empty(int t) {
    return std::fabs(tool_outline_area(t)) < EMPTY_AREA;
}

bool insert_tool(const ToolInsert& r) {
    if (r.kind == ToolInsert::Cancelled || r.place == ToolInsert::NoPlace) return false;
    if (tool_count() >= TOOL_CAPACITY) return false;
    if (r.kind == ToolInsert::FromFile && (r.points.empty() || r.points.size() > TOOL_POINT_CAPACITY))
        return false;
    const Box model = model_box();
    const double xmin = model.empty() ? 0.0 : model.x1, ymin = model.empty() ? 0.0 : model.y1;
    const double ymax = model.empty() ? 0.0 : model.y2;
    const int source = current_tool();
    int slot = 0;
    for (int t = 1; t <= tool_count() && slot == 0; ++t)
        if (tool_is_empty(t)) slot = t;
    if (slot == 0) slot = ++mm().TOOL_COUNT;

    std::vector<PlanePoint> pts;
    switch (r.kind) {
    case ToolInsert::Duplicate:
        if (source != 0)
            for (int j = 1; j <= point_count(source); ++j)
                pts.push_back(mm().TOOL_POINTS(j, source));
        break;
    case ToolInsert::Rectangle:
        pts = {{0.0, r.height}, {0.0, 0.0}, {r.width, 0.0}, {r.width, r.height}};
        break;
    case ToolInsert::New:
        pts = {{0.0, 0.0}};
        break;
    default:
        pts = r.points;
    }
    Box own;
    for (const PlanePoint& p : pts)
        own.add(p.x, p.y);
    double dx = 0.0, dy = 0.0;
    if (!own.empty()) {
        if (r.place == ToolInsert::OnTop) {
            dx = xmin - own.x1;
            dy = ymax - own.y1;
        } else if (r.place == ToolInsert::UnderBottom) {
            dx = xmin - own.x1;
            dy = ymin - own.y2;
        } else {
            dx = r.x - own.x1;
            dy = r.y - own.y1;
        }
    }
    mm().TOOL_POINT_COUNT(slot) = static_cast<int32_t>(pts.size());
    for (size_t j = 0; j < pts.size(); ++j)
        mm().TOOL_POINTS(static_cast<int>(j) + 1, slot) = {pts[j].x + dx, pts[j].y + dy};
    mm().CURRENT_TOOL = slot;
    return true;
}

bool delete_current_tool() {
    const int n = tool_count();
    const int c = current_tool();
    if (n <= 2 || c == 0) return false;
    for (int t = c; t < n; ++t)
        move_record(t + 1, t);
    mm().TOOL_POINT_COUNT(n) = 0;
    mm().TOOL_LOADING.points(n) = 0;
    mm().TOOL_COUNT = n - 1;
    mm().CURRENT_TOOL = std::min(c, n - 1);
    return true;
}

void size_tools(double w0, double h0, double W, double H, const std::vector<int>& selected) {
    const int c = current_tool();
    if (w0 < EMPTY_AREA || h0 < EMPTY_AREA) {
        if (c == 0) return;
        mm().TOOL_POINT_COUNT(c) = 4;
        mm().TOOL_POINTS(1, c) = {0.0, H};
        mm().TOOL_POINTS(2, c) = {0.0, 0.0};
        mm().TOOL_POINTS(3, c) = {W, 0.0};
        mm().TOOL_POINTS(4, c) = {W, H};
        return;
    }
    const std::vector<int> tools = valid(selected);
    const Box before = box_of(tools);
    if (before.empty()) return;
    for (int t : tools)
        for (int j = 1; j <= point_count(t); ++j) {
            mm().TOOL_POINTS(j, t).x *= W / w0;
            mm().TOOL_POINTS(j, t).y *= H / h0;
        }
    const Box after = box_of(tools);
    shift(tools, before.x1 - after.x1, before.y1 - after.y1);
}

void move_tools(const ToolMove& m, const std::vector<int>& selected) {
    const std::vector<int> tools = valid(selected);
    const Box before = box_of(tools);
    if (before.empty()) return;
    double lowest = 0.0, highest = 0.0;
    switch (m.operation) {
    case ToolMove::ByDisplacement:
        shift(tools, m.dx, m.dy);
        break;
    case ToolMove::ToPoint:
        shift(tools, m.dx - before.x1, m.dy - before.y1);
        break;
    case ToolMove::OnTop:
        object_heights(lowest, highest);
        shift(tools, 0.0, highest - before.y1);
        break;
    case ToolMove::UnderBottom:
        object_heights(lowest, highest);
        shift(tools, 0.0, lowest - before.y2);
        break;
    case ToolMove::FlipX:
    case ToolMove::FlipY: {
        const bool in_x = m.operation == ToolMove::FlipX;
        for (int t : tools) {
            for (int j = 1; j <= point_count(t); ++j) {
                PlanePoint& p = mm().TOOL_POINTS(j, t);
                (in_x ? p.x : p.y) = -(in_x ? p.x : p.y);
            }
            reverse_points(t);
        }
        const Box after = box_of(tools);
        shift(tools, in_x ? before.x1 - after.x1 : 0.0, in_x ? 0.0 : before.y1 - after.y1);
        break;
    }
    case ToolMove::Rotate: {
        const double a = m.angle * std::numbers::pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        for (int t : tools)
            for (int j = 1; j <= point_count(t); ++j) {
                PlanePoint& p = mm().TOOL_POINTS(j, t);
                p = {p.x * c - p.y * s, p.x * s + p.y * c};
            }
        const Box after = box_of(tools);
        shift(tools, before.x1 - after.x1, before.y1 - after.y1);
        break;
    }
    default:
        break;
    }
}

ToolPointEdit add_tool_point(PlanePoint p, int selected) {
    const int t = current_tool();
    if (t == 0) return ToolPointEdit::Unchanged;
    ROUND_DECIMALS(p.x, 4);
    ROUND_DECIMALS(p.y, 4);
    const int n = point_count(t);
    if (n >= TOOL_POINT_CAPACITY) return ToolPointEdit::ListFull;
    for (int j = 1; j <= n; ++j)
        if (same(mm().TOOL_POINTS(j, t).x, p.x) && same(mm().TOOL_POINTS(j, t).y, p.y))
            return ToolPointEdit::Duplicate;
    const int at = n == 0 ? 1 : (selected >= 1 && selected <= n ? selected + 1 : n + 1);
    for (int j = n; j >= at; --j)
        mm().TOOL_POINTS(j + 1, t) = mm().TOOL_POINTS(j, t);
    mm().TOOL_POINTS(at, t) = p;
    mm().TOOL_POINT_COUNT(t) = n + 1;
    return ToolPointEdit::Changed;
}

bool replace_tool_point(PlanePoint p, int selected) {
    const int t = current_tool();
    if (t == 0 || selected < 1 || selected > point_count(t)) return false;
    ROUND_DECIMALS(p.x, 4);
    ROUND_DECIMALS(p.y, 4);
    mm().TOOL_POINTS(selected, t) = p;
    return true;
}

bool delete_tool_point(int selected, bool& changed) {
    changed = false;
    const int t = current_tool();
    if (t == 0) return false;
    const int n = point_count(t);
    if (n <= 1) {
        mm().TOOL_POINT_COUNT(t) = 1;
        mm().TOOL_POINTS(1, t) = {0.0, 0.0};
        changed = true;
        return false;
    }
    if (selected < 1 || selected > n) return true;
    for (int j = selected; j < n; ++j)
        mm().TOOL_POINTS(j, t) = mm().TOOL_POINTS(j + 1, t);
    mm().TOOL_POINT_COUNT(t) = n - 1;
    changed = true;
    return true;
}

ToolPointEdit add_profile_point(ProfilePoint p) {
    const int t = current_tool();
    if (t == 0) return ToolPointEdit::Unchanged;
    ROUND_DECIMALS(p.t, 3);
    ROUND_DECIMALS(p.a, 4);
    ROUND_DECIMALS(p.b, 4);
    const int n = profile_count(t);
    if (n >= TOOL_PROFILE_CAPACITY) return ToolPointEdit::ListFull;
    int at = n + 1;
    for (int j = 1; j <= n; ++j) {
        if (same(mm().TOOL_PROFILES(j, t).t, p.t)) {
            mm().TOOL_PROFILES(j, t) = p;
            return ToolPointEdit::Changed;
        }
        if (mm().TOOL_PROFILES(j, t).t > p.t) {
            at = j;
            break;
        }
    }
    for (int j = n; j >= at; --j)
        mm().TOOL_PROFILES(j + 1, t) = mm().TOOL_PROFILES(j, t);
    mm().TOOL_PROFILES(at, t) = p;
    mm().TOOL_LOADING.points(t) = n + 1;
    return ToolPointEdit::Changed;
}

bool replace_profile_point(ProfilePoint p, int selected) {
    const int t = current_tool();
    const int n = t == 0 ? 0 : profile_count(t);
    if (selected < 1 || selected > n) return false;
    ROUND_DECIMALS(p.t, 3);
    ROUND_DECIMALS(p.a, 4);
    ROUND_DECIMALS(p.b, 4);
    const double t_old = mm().TOOL_PROFILES(selected, t).t;
    mm().TOOL_PROFILES(selected, t) = p;
    // Back into time order; a later point takes the place only when it is earlier by 1e-6 or more.
    for (int k = 1; k <= n; ++k) {
        int m = k;
        double least = 1e15;
        for (int j = k; j <= n; ++j)
            if (mm().TOOL_PROFILES(j, t).t <= least - SAME_POINT) {
                least = mm().TOOL_PROFILES(j, t).t;
                m = j;
            }
        if (m != k) std::swap(mm().TOOL_PROFILES(k, t), mm().TOOL_PROFILES(m, t));
    }
    // Two points at one time: the one that was there before gives way.
    int c = 0;
    for (int k = 1; k < n; ++k)
        if (std::fabs(mm().TOOL_PROFILES(k, t).t - mm().TOOL_PROFILES(k + 1, t).t) <= SAME_POINT) c = k;
    if (c != 0) {
        if (t_old - mm().TOOL_PROFILES(c, t).t < SAME_POINT) ++c;
        for (int j = c; j < n; ++j)
            mm().TOOL_PROFILES(j, t) = mm().TOOL_PROFILES(j + 1, t);
        mm().TOOL_LOADING.points(t) = n - 1;
    }
    return true;
}

bool delete_profile_point(int selected, bool& changed) {
    changed = false;
    const int t = current_tool();
    if (t == 0) return false;
    const int n = profile_count(t);
    if (selected < 1 || selected > std::max(n, 1)) return n > 1;
    if (n <= 1) {
        mm().TOOL_LOADING.points(t) = 1;
        mm().TOOL_PROFILES(1, t) = {};
        changed = true;
        return false;
    }
    for (int j = selected; j < n; ++j)
        mm().TOOL_PROFILES(j, t) = mm().TOOL_PROFILES(j + 1, t);
    mm().TOOL_LOADING.points(t) = n - 1;
    changed = true;
    return true;
}

std::vector<int> tools_with_role(int kind) {
    std::vector<int> v;
    for (int t = 1; t <= tool_count(); ++t)
        if (mm().TOOL_LOADING.kind(t) == kind) v.push_back(t);
    return v;
}

bool force_role_allowed(int t) {
    const std::vector<int> by_force = tools_with_role(LOADING_BY_FORCE);
    if (by_force.size() < 2) return true;
    return t == by_force[0] || t == by_force[1];
}

bool free_role_allowed(int t) {
    const std::vector<int> free = tools_with_role(8);
    if (static_cast<int>(free.size()) < tool_count() - 2) return true;
    return (!free.empty() && t == free[0]) || (free.size() > 1 && t == free[1]);
}

} // namespace kv
