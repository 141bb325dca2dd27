// The block pass and the block labels of the block-model drawing.
#include "view/block_drawing.h"

#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/shape_areas.h"

#include <algorithm>
#include <array>
#include <string>

namespace g = kv::gfx;

namespace {
int block_count() {
    return std::clamp<int>(BLOCK_MODEL.BLOCK_COUNT, 0, kv::BLOCK_CAPACITY);
}

// The material id of the interface selected on the simulation-control page; false when none is.
bool selected_interface_id(int& id) {
    const kv::SimControl& sim = SIM_CONTROL;
    const int n = sim.CONTACT_LIST(1);
    const int count = std::min<int>(sim.CONTACT_LIST(0), kv::INTERFACE_ID_CAPACITY);
    if (n < 1 || n > count) return false;
    id = sim.CONTACT_LIST(n + 1);
    return true;
}

std::array<kv::WorldPoint, 4> corners(int k) {
    std::array<kv::WorldPoint, 4> c;
    for (int n = 1; n <= 4; ++n)
        c[n - 1] = {BLOCK_MODEL.BLOCK_CORNERS(n, k).x, BLOCK_MODEL.BLOCK_CORNERS(n, k).y};
    return c;
}

// One pixel in world units from the pixel size kept with VIEWPORT, or from its rectangle.
double pixel(double world, double kept, int a, int b) {
    const double size = kept > 0 ? kept : static_cast<double>(std::abs(b - a));
    return world / std::max(size, 1.0);
}
} // namespace

bool kv::block_highlighted(int kind, int k) {
    if (kind == BLOCKS_GEOMETRY) {
        const int current = BLOCK_MODEL.CURRENT_BLOCK;
        if (SELECTED_COUNT <= 0 && current >= 1 && current <= block_count()) {
            SELECTED_COUNT = 1;
            SELECTED_ITEMS(1) = current;
        }
        // Entries beyond the blocks name tools, which this pass does not draw.
        const int n = std::clamp<int>(SELECTED_COUNT, 0, kv::SELECTION_CAPACITY);
        for (int i = 1; i <= n; ++i)
            if (SELECTED_ITEMS(i) == k && k <= block_count()) return true;
        return false;
    }
    int id = 0;
    if (kind == BLOCKS_INTERFACES && selected_interface_id(id))
        return BLOCK_MODEL.BLOCK_ATTRIBUTES.material(k) == id;
    return false;
}

void FILL_BLOCKS(const int& kind) {
    for (int b = 1; b <= block_count(); ++b) {
        if (kv::block_highlighted(kind, b)) continue;
        const kv::RgbWord c = BLOCK_COLOUR(b);
        const auto pts = corners(b);
        g::set_color_rgb(c);
        g::polygon_w(kv::Paint::Outline, pts.data(), 4);
        if (kind != kv::BLOCKS_PLAIN) LABEL_BLOCK(b, c);
    }
}

void LABEL_BLOCK(const int& block, const kv::RgbWord& colour) {
    if (block < 1 || block > block_count()) return;
    g::set_color_rgb(colour);
    const auto c = corners(block);
    const double xc = (c[0].x + c[1].x + c[2].x + c[3].x) / 4.0;
    const double yc = (c[0].y + c[1].y + c[2].y + c[3].y) / 4.0;
    double area = 0.0;
    BLOCK_AREA(block, area);
    const double px = pixel(WORLD_WINDOW(kv::RECT_X2) - WORLD_WINDOW(kv::RECT_X1), VIEWPORT.fit_width,
                            VIEWPORT.pixels(kv::RECT_X1), VIEWPORT.pixels(kv::RECT_X2));
    const double py = pixel(WORLD_WINDOW(kv::RECT_Y2) - WORLD_WINDOW(kv::RECT_Y1), VIEWPORT.fit_height,
                            VIEWPORT.pixels(kv::RECT_Y1), VIEWPORT.pixels(kv::RECT_Y2));
    const bool one_digit = block <= 9;
    g::set_font("t'Arial'h12w8");
    g::move_to_w(xc - (one_digit ? 4 : 8) * px, yc + 6 * py);
    g::out_text(std::to_string(block));
    g::set_font("t'Arial'h9w6");
    g::move_to_w(xc - (one_digit ? 8 : 7) * px, yc - 5 * py);
    g::out_text(area > 1e-6 ? "(" + std::to_string(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(block)) + ")"
                            : "ERR");
}
