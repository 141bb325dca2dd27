// The block-model picture of the workspace pages.
#include "report/block_model.h"

#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "report/planned_profiles.h"
#include "report/tool_drawing.h"
#include "view/block_drawing.h"
#include "words/view_state.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <array>
#include <vector>

namespace {

namespace g = kv::gfx;

constexpr kv::RgbWord kWhite = kv::rgb_word(255, 255, 255), kYellow = kv::rgb_word(255, 255, 0),
                      kRed = kv::rgb_word(255, 0, 0);

int block_count() {
    return std::clamp<int>(BLOCK_MODEL.BLOCK_COUNT, 0, kv::BLOCK_CAPACITY);
}

std::array<kv::WorldPoint, 4> corners(int b) {
    std::array<kv::WorldPoint, 4> c;
    for (int n = 1; n <= 4; ++n)
        c[n - 1] = {BLOCK_MODEL.BLOCK_CORNERS(n, b).x, BLOCK_MODEL.BLOCK_CORNERS(n, b).y};
    return c;
}

// The process panel of the machine page below the model; the viewport is left at the model area.
void process_panel() {
    const int x1 = VIEWPORT.pixels(kv::RECT_X1), y1 = VIEWPORT.pixels(kv::RECT_Y1);
    const int x2 = VIEWPORT.pixels(kv::RECT_X2), y2 = VIEWPORT.pixels(kv::RECT_Y2);
    const int p = static_cast<int>(0.618f * static_cast<float>(y2));
    g::set_viewport(x1 + 18, p + 16, x2 - 18, y2 - 18);
    PLOT_PLANNED_FORCE();
    double rms = 0.0, peak_power = 0.0, energy = 0.0;
    PLOT_PLANNED_CURRENT(rms, peak_power, energy);
    g::set_viewport(x1, y1, x2, p - 16);
}

void picked_corner() {
    const int c = GEOMETRY_EDIT_STATE.picked_corner, b = BLOCK_MODEL.CURRENT_BLOCK;
    if (c < 1 || c > 4 || b < 1 || b > block_count()) return;
    MARK_PICKED_POINT(BLOCK_MODEL.BLOCK_CORNERS(c, b).x, BLOCK_MODEL.BLOCK_CORNERS(c, b).y);
}

} // namespace

void DRAW_BLOCK_MODEL(const int& kind) {
    using namespace kv;
    const g::DrawingScope scope;
    const double wx1 = WORLD_WINDOW(RECT_X1), wy1 = WORLD_WINDOW(RECT_Y1);
    const double wx2 = WORLD_WINDOW(RECT_X2), wy2 = WORLD_WINDOW(RECT_Y2);
    g::set_window(true, wx1, wy1, wx2, wy2);
    g::set_color_rgb(kWhite);
    g::rectangle_w(Paint::Filled, wx1, wy1, wx2, wy2);
    if (kind == BLOCKS_MACHINE) {
        DRAW_FILLED_OBJECTS(kind);
        if (PROFILE_PANEL_OFF != 1) process_panel();
        return;
    }
    const bool highlights = kind == BLOCKS_GEOMETRY || kind == BLOCKS_INTERFACES;
    std::vector<int> lit;
    if (highlights)
        for (int b = 1; b <= block_count(); ++b)
            if (block_highlighted(kind, b)) lit.push_back(b);
    g::set_color_rgb(kYellow);
    for (int b : lit)
        g::polygon_w(Paint::Filled, corners(b).data(), 4);
    DRAW_FILLED_OBJECTS(kind);
    FILL_BLOCKS(kind);
    for (int b : lit) {
        g::set_color_rgb(kRed);
        g::polygon_w(Paint::Outline, corners(b).data(), 4);
        LABEL_BLOCK(b, kRed);
    }
    picked_corner();
}
