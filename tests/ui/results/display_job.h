#pragma once
// A small job for the result display on an offscreen graphics unit: a 2 × 1 mesh of one steel sheet
// written as <base>.msh, its results list and deformed geometry, and counters of the drawings.
#include "../../results/results_fixture.h"
#include "materials/material_db.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/colour_scale.h"
#include "results/deformed_geometry.h"
#include "results/results_list.h"
#include "ui/results/display_shell.h"
#include "words/view_state.h"
#include "workspace/mesh_files.h"

#include <atomic>
#include <memory>
#include <vector>

namespace kv_test {

class DisplayJobTest : public ResultsTest {
  protected:
    static constexpr int kUnit = 33;
    void SetUp() override {
        ResultsTest::SetUp();
        kv::ensure_gui_application();
        unit_ = kv::open_graphics_unit(kUnit, 400, 300);
        ASSERT_TRUE(kv::set_active_graphics_unit(kUnit));
        VIEWPORT.pixels(kv::RECT_X1) = 0, VIEWPORT.pixels(kv::RECT_Y1) = 0;
        VIEWPORT.pixels(kv::RECT_X2) = 399, VIEWPORT.pixels(kv::RECT_Y2) = 299;
        kv::clear_user_scales();
        kv::display_slot().install(&display_host_);
        MESSAGES_ENABLED = 1;
        DISPLAY_STATUS = 0;
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
        OBJECT_MODEL.OBJECT_COUNT = 1;
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(1) = 1;
        OBJECT_MODEL.OBJECT_TEMPERATURE(1) = 20.0;
        SIM_CONTROL.HEAT_LOSS(2) = 20.0;
        MODEL_MATERIALS.MATERIAL_COUNT = 1;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS) = 1450.0;
        grid_mesh(2, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
        int status = 0;
        WRITE_MESH_FILE(status);
        ASSERT_GE(status, 0);
        drawn = panels = cleared = menus_enabled = 0;
        results_host_.field = [] { ++drawn; };
        results_host_.panel = [](double) { ++panels; };
    }
    void TearDown() override {
        kv::display_slot().install(nullptr);
        kv::close_graphics_unit(kUnit);
        ResultsTest::TearDown();
    }
    // The results list and the deformed geometry of the mesh, in the layout of the job's version.
    // `list_nodes` is the node count the header gives (-1: the mesh's).
    void write_results(double final_temperature = 20.0, int list_nodes = -1) {
        const double v = VERSION_TABLE(kv::VERSION_OPEN_FILE);
        kv::ResultsList list;
        kv::size_results_list(list, kv::current_list_shape());
        list.edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
        if (list_nodes >= 0) list.nodes = list_nodes;
        list.head[0] = 400.0;
        list.node_values.assign(6, final_temperature);
        ASSERT_EQ(kv::write_results_list(job_file("lst"), v, list), kv::IO_OK);
        kv::DeformedGeometry g;
        g.xy = {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1};
        g.node_words.assign(36, 0);
        g.node_reals.assign(6, 0.0);
        ASSERT_EQ(kv::write_deformed_geometry(job_file("lsg"), v, g, 2), kv::IO_OK);
    }
    // The colour of the legend's top band.
    kv::RgbWord legend_top() const { return kv::rgb_word(unit_->image().pixel(399 - 134 + 10, 30 + 21 + 2)); }

    std::shared_ptr<kv::GraphicsUnit> unit_;
    static inline std::atomic<int> drawn = 0, panels = 0, cleared = 0, menus_enabled = 0;
    // The program's side of the display: counts the cleared screens and the enablings of the menus.
    struct CountingDisplayHost : kv::HeadlessDisplayHost {
        void clear_screen() override { ++cleared; }
        void enable_menus() override { ++menus_enabled; }
    };
    CountingDisplayHost display_host_;
};

} // namespace kv_test
