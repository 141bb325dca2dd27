// The tool drawing of the workspace pages and the reports.
#include "report/tool_drawing.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "view/block_drawing.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

namespace g = kv::gfx;

constexpr RgbWord kFill = rgb_word(192, 192, 192), kWaterFill = rgb_word(204, 238, 255),
                  kAirFill = rgb_word(255, 238, 255), kGrey = rgb_word(128, 128, 128),
                  kYellow = rgb_word(255, 255, 0), kRed = rgb_word(255, 0, 0), kBlack = rgb_word(0, 0, 0);

bool valid_tool(int c) {
    return c >= 1 && c <= std::clamp(MACHINE_MODEL.TOOL_COUNT, 0, TOOL_CAPACITY);
}
int point_count(int c) {
    return valid_tool(c) ? std::clamp(MACHINE_MODEL.TOOL_POINT_COUNT(c), 0, TOOL_POINT_CAPACITY) : 0;
}
std::vector<WorldPoint> points(int c) {
    std::vector<WorldPoint> p;
    for (int j = 1; j <= point_count(c); ++j)
        p.push_back({MACHINE_MODEL.TOOL_POINTS(j, c).x, MACHINE_MODEL.TOOL_POINTS(j, c).y});
    return p;
}
double px() {
    return VIEWPORT.fit_width > 0 ? (WORLD_WINDOW(RECT_X2) - WORLD_WINDOW(RECT_X1)) / VIEWPORT.fit_width
                                  : 0.0;
}
double py() {
    return VIEWPORT.fit_height > 0 ? (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) / VIEWPORT.fit_height
                                   : 0.0;
}
double y_range() {
    return WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1);
}

struct Contour {
    WorldPoint mean;
    double area = 0.0;
};
Contour contour(int c) {
    Contour out;
    const std::vector<WorldPoint> p = points(c);
    const size_t n = p.size();
    if (n == 0) return out;
    for (const WorldPoint& q : p)
        out.mean.x += q.x, out.mean.y += q.y;
    out.mean.x /= static_cast<double>(n);
    out.mean.y /= static_cast<double>(n);
    if (n == 1) out.mean.x += 8.0 * px();
    const WorldPoint& m = out.mean;
    for (size_t i = 0; i < n; ++i) {
        const WorldPoint& a = p[i];
        const WorldPoint& b = p[(i + 1) % n];
        out.area += 0.5 * (a.x * (b.y - m.y) + b.x * (m.y - a.y) + m.x * (a.y - b.y));
    }
    return out;
}

// The picture of a contour of fewer than three points: a line to the second point and a dot at the
// first; a one-point tool is the dot alone.
void draw_short(const std::vector<WorldPoint>& p, RgbWord colour) {
    g::set_color_rgb(colour);
    if (p.size() >= 2) {
        g::move_to_w(p[0].x, p[0].y);
        g::line_to_w(p[1].x, p[1].y);
    }
    const double r = y_range() / 300.0;
    g::ellipse_w(Paint::Filled, p[0].x - r, p[0].y - r, p[0].x + r, p[0].y + r);
}

bool visible(const std::vector<WorldPoint>& p) {
    if (p.empty()) return false;
    const auto [lo, hi] = std::minmax_element(p.begin(), p.end(), [](auto& a, auto& b) { return a.y < b.y; });
    return !(hi->y < WORLD_WINDOW(RECT_Y1) || lo->y > WORLD_WINDOW(RECT_Y2));
}

RgbWord fill_of(int c) {
    const int kind = MACHINE_MODEL.TOOL_LOADING.kind(c);
    return kind == 9 ? kWaterFill : kind == 10 ? kAirFill : kFill;
}

// The selected tools of the mode, each a valid tool number.
std::vector<int> selected_tools(int mode) {
    std::vector<int> tools;
    const int count = std::clamp(SELECTED_COUNT, 0, OBJECT_CAPACITY);
    const int objects = OBJECT_MODEL.OBJECT_COUNT;
    if (mode == 2) {
        for (int i = 1; i <= count; ++i)
            if (valid_tool(SELECTED_ITEMS(i))) tools.push_back(SELECTED_ITEMS(i));
    } else if (mode == 1 && count >= 1 && SELECTED_ITEMS(count) > objects) {
        for (int i = 1; i <= count; ++i)
            if (SELECTED_ITEMS(i) > objects && valid_tool(SELECTED_ITEMS(i) - objects))
                tools.push_back(SELECTED_ITEMS(i) - objects);
    }
    return tools;
}

} // namespace

HostSlot<ToolDrawingHost>& tool_drawing_slot() {
    static HeadlessToolDrawingHost headless;
    static HostSlot<ToolDrawingHost> slot(headless);
    return slot;
}

} // namespace kv

void COMPUTE_OUTLINE_AREA(const int& tool, double& area) {
    area = kv::contour(tool).area;
}

void WRITE_OBJECT_NUMBER(const int& tool, const kv::RgbWord& colour) {
    using namespace kv;
    if (point_count(tool) == 0) return;
    const Contour k = contour(tool);
    g::set_color_rgb(colour);
    g::set_font("t'Arial'h12w8");
    const std::string text = std::to_string(tool);
    const double x = k.mean.x - (tool <= 9 ? 4.0 : 8.0) * px(), y = k.mean.y + 5.0 * py();
    g::move_to_w(x, y);
    g::out_text(text);
    if (k.area <= 1e-6) {
        g::set_font("t'Arial'h9w6");
        g::move_to_w(x - px(), y - 11.0 * py());
        g::out_text("ERR");
    }
}

void DRAW_FILLED_OBJECTS(const int& mode) {
    using namespace kv;
    if (WIZARD_STEP < 4) return;
    const g::DrawingScope scope;
    tool_drawing_host().post_set_frame_size();
    if (mode == 2 && SELECTED_COUNT <= 1 && WIZARD_STEP != 6) {
        SELECTED_COUNT = 1;
        SELECTED_ITEMS(1) = MACHINE_MODEL.CURRENT_TOOL;
    }
    const std::vector<int> selected = selected_tools(mode);
    for (int c = 1; c <= std::clamp(MACHINE_MODEL.TOOL_COUNT, 0, TOOL_CAPACITY); ++c) {
        const std::vector<WorldPoint> p = points(c);
        if (!visible(p)) continue;
        if (mode == 2 && std::find(selected.begin(), selected.end(), c) != selected.end()) continue;
        if (p.size() <= 2) {
            draw_short(p, kGrey);
        } else {
            g::set_color_rgb(fill_of(c));
            g::polygon_w(Paint::Filled, p.data(), static_cast<int>(p.size()));
            g::set_color_rgb(kGrey);
            g::polygon_w(Paint::Outline, p.data(), static_cast<int>(p.size()));
        }
        if (mode != 8) WRITE_OBJECT_NUMBER(c, kGrey);
    }
    for (int c : selected) {
        const std::vector<WorldPoint> p = points(c);
        if (p.size() < 3) continue;
        g::set_color_rgb(kYellow);
        g::polygon_w(Paint::Filled, p.data(), static_cast<int>(p.size()));
    }
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS) {
        FILL_BLOCKS(mode);
    } else {
        tool_drawing_host().draw_object_outlines(mode);
    }
    for (int c : selected) {
        const std::vector<WorldPoint> p = points(c);
        if (p.empty()) continue;
        if (p.size() >= 3) {
            g::set_color_rgb(kRed);
            g::polygon_w(Paint::Outline, p.data(), static_cast<int>(p.size()));
        } else {
            draw_short(p, kRed);
        }
        WRITE_OBJECT_NUMBER(c, kRed);
    }
    if (mode == 1 && !selected.empty()) return;
    const int t = MACHINE_MODEL.CURRENT_TOOL, j = SELECTED_TOOL_POINT;
    if (j < 1 || j > point_count(t)) return;
    MARK_PICKED_POINT(MACHINE_MODEL.TOOL_POINTS(j, t).x, MACHINE_MODEL.TOOL_POINTS(j, t).y);
}

void MARK_PICKED_POINT(double x, double y) {
    using namespace kv;
    const double r = y_range() / 200.0;
    g::set_color_rgb(kBlack);
    g::move_to_w(x - 3 * r, y);
    g::line_to_w(x + 3 * r, y);
    g::move_to_w(x, y - 3 * r);
    g::line_to_w(x, y + 3 * r);
    g::set_color_rgb(kRed);
    g::ellipse_w(Paint::Filled, x - r, y - r, x + r, y + r);
}
