#pragma once
// A white graphics unit made active with a viewport and world window of 20 pixels per mm, and a small
// mesh builder: rectangles of elements, each with its own counter-clockwise boundary loop.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "view/view_words.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <memory>

namespace kv::test {

class ViewTest : public ::testing::Test {
  protected:
    static constexpr int kWidth = 240, kHeight = 180; // viewport pixels
    static constexpr int kUnit = 31;

    void SetUp() override {
        ensure_gui_application();
        unit_ = open_graphics_unit(kUnit, kWidth + 1, kHeight + 1);
        ASSERT_TRUE(set_active_graphics_unit(kUnit));
        static const auto fresh = std::make_unique<WeldTaskModel>();
        WELD_TASK_MODEL = *fresh;
        clear_mesh();
        NODE_CONTACT_CODES.fill(0);
        NODE_CONTACT_VALUES.fill(0);
        ELECTRODE_PART_FLAG.fill(0);
        ELECTRODE_CONTACT_FLAG.fill(0);
        WORKPIECE_PART_FLAG.fill(0);
        VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
        DISPLAY_MODE = 4;
        WORKSPACE_PAGE = 0;
        RESULT_VIEW_STATE = ResultViewState{};
        VIEW_OPTIONS = ViewOptions{};
        ZOOM_RECT(ZOOM_PICK_STATE) = PICK_IDLE;
        set_window_mm(-2, -2, 10, 7);
        fill(0x000000);
    }
    void TearDown() override { close_graphics_unit(kUnit); }

    // The world window (mm) mapped onto the whole viewport.
    void set_window_mm(double xmin, double ymin, double xmax, double ymax) {
        VIEWPORT.pixels(RECT_X1) = 0, VIEWPORT.pixels(RECT_Y1) = 0;
        VIEWPORT.pixels(RECT_X2) = kWidth, VIEWPORT.pixels(RECT_Y2) = kHeight;
        VIEWPORT.fit_width = kWidth, VIEWPORT.fit_height = kHeight;
        gfx::set_viewport(0, 0, kWidth, kHeight);
        WORLD_WINDOW(RECT_X1) = xmin, WORLD_WINDOW(RECT_Y1) = ymin;
        WORLD_WINDOW(RECT_X2) = xmax, WORLD_WINDOW(RECT_Y2) = ymax;
        gfx::set_window(true, xmin, ymin, xmax, ymax);
    }
    void fill(RgbWord colour) {
        unit_->set_bk_color_rgb(colour);
        unit_->clear();
    }
    // The colour at a world point.
    RgbWord at(double x, double y) const {
        const PixelPoint p = unit_->world_to_viewport(x, y);
        return rgb_word(unit_->image().pixel(p.x, p.y));
    }

    // Appends an nx by ny block of elements over [x0, x1] x [y0, y1] of object `object` with its own
    // nodes and a counter-clockwise boundary loop; returns the number of its first node.
    static int add_block(double x0, double y0, double x1, double y1, int nx, int ny, int object) {
        const int base = MESH_COUNTS(MESH_NODE_COUNT);
        const auto node = [&](int i, int j) { return base + 1 + i + j * (nx + 1); };
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                MESH_NODES(1, node(i, j)) = x0 + (x1 - x0) * i / nx;
                MESH_NODES(2, node(i, j)) = y0 + (y1 - y0) * j / ny;
            }
        MESH_COUNTS(MESH_NODE_COUNT) = base + (nx + 1) * (ny + 1);
        const int ebase = MESH_COUNTS(MESH_ELEMENT_COUNT);
        const auto element = [&](int i, int j) { return ebase + 1 + i + j * nx; };
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                const int e = element(i, j);
                MESH_ELEMENTS(1, e) = node(i, j);
                MESH_ELEMENTS(2, e) = node(i + 1, j);
                MESH_ELEMENTS(3, e) = node(i + 1, j + 1);
                MESH_ELEMENTS(4, e) = node(i, j + 1);
                MESH_ELEMENTS(5, e) = object;
            }
        MESH_COUNTS(MESH_ELEMENT_COUNT) = ebase + nx * ny;
        const auto edge = [](int a, int b, int e) {
            const int k = ++MESH_COUNTS(MESH_BOUNDARY_COUNT);
            MESH_BOUNDARY(1, k) = a, MESH_BOUNDARY(2, k) = b, MESH_BOUNDARY(3, k) = e;
        };
        for (int i = 0; i < nx; ++i)
            edge(node(i, 0), node(i + 1, 0), element(i, 0));
        for (int j = 0; j < ny; ++j)
            edge(node(nx, j), node(nx, j + 1), element(nx - 1, j));
        for (int i = nx; i > 0; --i)
            edge(node(i, ny), node(i - 1, ny), element(i - 1, ny - 1));
        for (int j = ny; j > 0; --j)
            edge(node(0, j), node(0, j - 1), element(0, j - 1));
        return base + 1;
    }
    static void set_objects(std::initializer_list<int> material_indices) {
        int i = 0;
        for (int m : material_indices)
            OBJECT_MODEL.OBJECT_MATERIAL_INDEX(++i) = m;
        OBJECT_MODEL.OBJECT_COUNT = i;
    }

    std::shared_ptr<GraphicsUnit> unit_;
};

} // namespace kv::test
