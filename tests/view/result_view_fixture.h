#pragma once
// A result view on a four-object stack (x 0 .. 4 mm): a sheet of material 1 (y 0 .. 2), an interface
// between it and a sheet of material 2 (y 2 .. 3), that sheet (y 3 .. 5) and an electrode of material 1
// (y 5 .. 6), 1 mm elements, with the rainbow palette and the scale 0 .. 1000 in 40 bands. The field is
// set per node by a function of x and y. The unit is large enough for the legend and panel strips.
#include "view_fixture.h"

#include "materials/material_db.h"
#include "results/result_areas.h"
#include "results/splash.h"
#include "view/palettes.h"
#include "words/shell_state.h"

#include <functional>

namespace kv::test {

class ResultViewTest : public ViewTest {
  protected:
    static constexpr int kPixelsX = 600, kPixelsY = 440;

    void SetUp() override {
        ViewTest::SetUp();
        close_graphics_unit(kUnit);
        unit_ = open_graphics_unit(kUnit, kPixelsX + 1, kPixelsY + 1);
        ASSERT_TRUE(set_active_graphics_unit(kUnit));
        VIEWPORT.pixels(RECT_X1) = 0, VIEWPORT.pixels(RECT_Y1) = 0;
        VIEWPORT.pixels(RECT_X2) = kPixelsX, VIEWPORT.pixels(RECT_Y2) = kPixelsY;
        // The field viewport is 446 x 386 pixels: 50 pixels per mm.
        set_world(-1.0, -0.5, 7.92, 7.2);
        clear_result_areas();
        JOB_BASE_NAME = ::testing::TempDir() + "no_such_job";
        add_block(0.0, 0.0, 4.0, 2.0, 4, 2, 1);
        add_block(0.0, 2.0, 4.0, 3.0, 4, 1, 2);
        add_block(0.0, 3.0, 4.0, 5.0, 4, 2, 3);
        add_block(0.0, 5.0, 4.0, 6.0, 4, 1, 4);
        set_objects({1, -1, 2, 1});
        ObjectModel& o = OBJECT_MODEL;
        o.OBJECT_KIND(1) = 2, o.OBJECT_KIND(2) = -1, o.OBJECT_KIND(3) = 2, o.OBJECT_KIND(4) = 1;
        o.INTERFACE_SIDES(1, 2) = 3, o.INTERFACE_SIDES(2, 2) = 1;
        WORKPIECE_PART_FLAG(1) = WORKPIECE_PART_FLAG(2) = WORKPIECE_PART_FLAG(3) = 1;
        ELECTRODE_PART_FLAG(4) = 1;
        MODEL_MATERIALS.MATERIAL_COUNT = 2;
        MODEL_MATERIALS.MATERIAL_IDS(1) = 6, MODEL_MATERIALS.MATERIAL_IDS(2) = 25;
        MODEL_MATERIALS.MATERIAL_NAMES(1) = "Steel";
        MODEL_MATERIALS.MATERIAL_NAMES(2) = "Copper alloy";
        solidus(1, 1400.0), solidus(2, 1400.0);
        MODEL_MATERIALS.MATERIAL_CONSTANTS(1, CONST_HAZ) = 720.0;
        SET_RAINBOW_PALETTE();
        COLOUR_SCALE(SCALE_UPPER) = 1000.0, COLOUR_SCALE(1) = 0.0, COLOUR_SCALE(2) = 25.0;
        COLOUR_SCALE(SCALE_LOWEST_SOLIDUS) = 1400.0;
        RESULT_NODE_VALUES(0) = 0.0; // no molten zone unless a test raises the ceiling
        DISPLAY_MODE = 12;
        ISOTHERM_KIND = 0;
        RESULT_VIEW_STATE.full_redraw = 1;
        VIEW_OPTIONS.nugget_sizes = 0;
        SPLASH_EVALUATION = {};
        SAVED_WORLD_WINDOWS(RECT_X1, SAVED_RESULT_RESET) = -1.0;
        SAVED_WORLD_WINDOWS(RECT_X2, SAVED_RESULT_RESET) = 7.0;
        SAVED_WORLD_WINDOWS(RECT_Y1, SAVED_RESULT_RESET) = -0.5;
        SAVED_WORLD_WINDOWS(RECT_Y2, SAVED_RESULT_RESET) = 6.5;
        fill(0x000000);
    }

    static void solidus(int m, double t) { MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS) = t; }
    void set_world(double xmin, double ymin, double xmax, double ymax) {
        WORLD_WINDOW(RECT_X1) = xmin, WORLD_WINDOW(RECT_Y1) = ymin;
        WORLD_WINDOW(RECT_X2) = xmax, WORLD_WINDOW(RECT_Y2) = ymax;
    }
    static void set_field(const std::function<double(double, double)>& f) {
        for (int n = 1; n <= MESH_COUNTS(MESH_NODE_COUNT); ++n)
            RESULT_NODE_VALUES(n) = f(MESH_NODES(1, n), MESH_NODES(2, n));
    }
    // The colour at a world point of the field viewport (its top-left corner is the image's).
    RgbWord field_at(double x, double y) const {
        const double xmin = WORLD_WINDOW(RECT_X1), xmax = WORLD_WINDOW(RECT_X2);
        const double ymin = WORLD_WINDOW(RECT_Y1), ymax = WORLD_WINDOW(RECT_Y2);
        const int w = kPixelsX - 154, h = kPixelsY - 54;
        const int px = static_cast<int>(std::lround((x - xmin) / (xmax - xmin) * w));
        const int py = static_cast<int>(std::lround((ymax - y) / (ymax - ymin) * h));
        return rgb_word(unit_->image().pixel(px, py));
    }
    static RgbWord band(int b) { return COLOUR_PALETTE.colour(b); }
    void save(const char* name) const {
        unit_->image().save(QString::fromStdString(::testing::TempDir() + name));
    }
};

} // namespace kv::test
