#include "ui/workspace/object_list.h"

#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/object_relations.h"
#include "workspace/selection_transforms.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace kv {

namespace {

constexpr int kMachinePage = 2;
constexpr double kStatic = 1e-6;

bool block_model() {
    return MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS;
}

int block_count() {
    return std::clamp(BLOCK_MODEL.BLOCK_COUNT, 0, BLOCK_CAPACITY);
}

// A tool whose profile moves nothing: every force or velocity below 1e-6, or no profile at all.
bool static_tool(int t) {
    const int n = std::clamp(MACHINE_MODEL.TOOL_LOADING.points(t), 0, TOOL_PROFILE_CAPACITY);
    for (int j = 1; j <= n; ++j) {
        const ProfilePoint& p = MACHINE_MODEL.TOOL_PROFILES(j, t);
        if (std::abs(p.a) >= kStatic || std::abs(p.b) >= kStatic) return false;
    }
    return true;
}

struct Box {
    double xmin = 1e10, xmax = -1e10, ymin = 1e10, ymax = -1e10;
    void add(double x, double y) {
        xmin = std::min(xmin, x);
        xmax = std::max(xmax, x);
        ymin = std::min(ymin, y);
        ymax = std::max(ymax, y);
    }
};

void add_object(Box& b, int k) {
    for (int j = 1; j <= point_count(k); ++j)
        b.add(outline_point(k, j).x, outline_point(k, j).y);
}
void add_block(Box& b, int k) {
    if (k < 1 || k > block_count()) return;
    for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
        b.add(BLOCK_MODEL.BLOCK_CORNERS(c, k).x, BLOCK_MODEL.BLOCK_CORNERS(c, k).y);
}
void add_tool(Box& b, int t) {
    if (t < 1 || t > tool_count()) return;
    for (int j = 1; j <= tool_point_count(t); ++j)
        b.add(MACHINE_MODEL.TOOL_POINTS(j, t).x, MACHINE_MODEL.TOOL_POINTS(j, t).y);
}
void add_entity(Box& b, int e) {
    if (list_of_tools())
        add_tool(b, e);
    else if (block_model())
        add_block(b, e);
    else if (is_object(e))
        add_object(b, e);
}

int current_entity() {
    if (list_of_tools()) return MACHINE_MODEL.CURRENT_TOOL;
    return block_model() ? BLOCK_MODEL.CURRENT_BLOCK : OBJECT_MODEL.CURRENT_OBJECT;
}

} // namespace

std::string object_kind_label(int kind, bool german) {
    switch (kind) {
    case 1:
        return german ? "Elektrode" : "Electrode";
    case 2:
        return german ? "Werkstück" : "Workpiece";
    case 3:
        return german ? "Beschichtung" : "Coating";
    default:
        return kind <= 0 ? (german ? "Fügeebene" : "Interface") : "";
    }
}

std::string tool_label(int t, bool german) {
    switch (MACHINE_MODEL.TOOL_LOADING.kind(t)) {
    case 1:
        if (static_tool(t)) return german ? "Werkzeug (statisch)" : "Tool     (static)";
        return german ? "Werkzeug   (Kraft)" : "Tool     (force)";
    case 2:
        if (static_tool(t)) return german ? "Werkzeug (statisch)" : "Tool     (static)";
        return german ? "Werkzeug (Geschwindigkeit)" : "Tool     (velocity)";
    case 7:
        return german ? "Werkzeug    (Spalt)" : "Tool     (gap)";
    case 8:
        return german ? "Werkzeug     (frei)" : "Tool     (free)";
    case 9:
        return german ? "Wasser" : "Water";
    case 10:
        return german ? "Luft" : "Air";
    default:
        return "Tool";
    }
}

std::string object_list_line(int number, const std::string& label) {
    std::string line = (number <= 9 ? "    " : "  ") + std::to_string(number) + "   -  " + label;
    return std::string(trim_right(line));
}

bool list_of_tools() {
    return WORKSPACE_PAGE == kMachinePage;
}

int listed_entities() {
    if (list_of_tools()) return 0;
    return block_model() ? block_count() : object_count();
}

void fill_object_list(dialogs::Dialog& d, int id, bool with_tools) {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    std::vector<std::string> lines;
    const int n = listed_entities();
    for (int k = 1; k <= n; ++k) {
        const int kind = block_model() ? BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(k) : OBJECT_MODEL.OBJECT_KIND(k);
        lines.push_back(object_list_line(k, object_kind_label(kind, german)));
    }
    if (with_tools || list_of_tools())
        for (int t = 1; t <= tool_count(); ++t)
            lines.push_back(object_list_line(t, tool_label(t, german)));
    d.set_items(id, std::move(lines));
}

bool read_object_selection(dialogs::Dialog& d, int id) {
    const int lines = std::min(d.item_count(id), SELECTION_CAPACITY);
    clear_selection();
    for (int k = 1; k <= lines; ++k) {
        const int e = d.selected_item(id, k);
        if (e == 0) break;
        SELECTED_ITEMS(k) = e;
        SELECTED_COUNT = k;
    }
    if (!list_of_tools() && SELECTED_COUNT > 0 && SELECTED_ITEMS(1) > listed_entities()) {
        clear_selection();
        return false;
    }
    if (SELECTED_COUNT == 1) {
        const int e = SELECTED_ITEMS(1);
        if (list_of_tools())
            MACHINE_MODEL.CURRENT_TOOL = e;
        else if (block_model())
            BLOCK_MODEL.CURRENT_BLOCK = e;
        else
            OBJECT_MODEL.CURRENT_OBJECT = e;
    }
    return true;
}

void select_current_entity() {
    clear_selection();
    if (list_of_tools()) return; // the machine page's selection starts empty
    const int e = current_entity();
    if (e < 1 || e > listed_entities()) return;
    SELECTED_ITEMS(1) = e;
    SELECTED_COUNT = 1;
}

Measure measure_selection(bool current) {
    Box b;
    if (current) {
        add_entity(b, current_entity());
    } else {
        const int n = listed_entities();
        for (int i = 1; i <= std::clamp(SELECTED_COUNT, 0, SELECTION_CAPACITY); ++i) {
            const int e = SELECTED_ITEMS(i);
            if (e < 1 || (!list_of_tools() && e > n)) continue;
            add_entity(b, e);
        }
    }
    return {b.ymax - b.ymin, b.xmax - b.xmin};
}

} // namespace kv
