#pragma once
// A job in a folder of its own, a fresh model with empty result areas, and small structured meshes.
#include "../workspace/workspace_test_support.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "words/shell_state.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace kv_test {

// The loaders' drawing and screen as a test watches them: each step runs what the test gave it
// (nothing where it gave none).
class WatchedResultHost : public kv::ResultDrawingHost, public kv::ResultScreenHost {
  public:
    std::function<void(double)> panel;
    std::function<void()> field, clear;
    void draw_result_panel(double time) override {
        if (panel) panel(time);
    }
    void draw_result_field() override {
        if (field) field();
    }
    void clear_screen() override {
        if (clear) clear();
    }
};

class ResultsTest : public JobTest {
  protected:
    void SetUp() override {
        JobTest::SetUp();
        kv::clear_result_areas();
        NODE_CONTACT_CODES.fill(0);
        NODE_CONTACT_VALUES.fill(0);
        DISPLAY_MODE = 10;
        FIELD_COMPONENT = 0;
        REPORT_IN_PROGRESS = 0;
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        kv::result_drawing_slot().install(&results_host_);
        kv::result_screen_slot().install(&results_host_);
    }
    void TearDown() override {
        kv::result_drawing_slot().install(nullptr);
        kv::result_screen_slot().install(nullptr);
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        JobTest::TearDown();
    }

    // A structured mesh of nx × ny square elements of side h from (x0, y0), node (i, j) numbered
    // j (nx + 1) + i + 1, elements counter-clockwise; the object of each element by its column and row.
    static void grid_mesh(int nx, int ny, double h, double x0, double y0,
                          const std::function<int(int, int)>& object_of) {
        const auto node = [nx](int i, int j) { return j * (nx + 1) + i + 1; };
        for (int j = 0; j <= ny; ++j)
            for (int i = 0; i <= nx; ++i) {
                MESH_NODES(1, node(i, j)) = x0 + i * h;
                MESH_NODES(2, node(i, j)) = y0 + j * h;
            }
        int e = 0;
        for (int j = 0; j < ny; ++j)
            for (int i = 0; i < nx; ++i) {
                ++e;
                MESH_ELEMENTS(1, e) = node(i, j);
                MESH_ELEMENTS(2, e) = node(i + 1, j);
                MESH_ELEMENTS(3, e) = node(i + 1, j + 1);
                MESH_ELEMENTS(4, e) = node(i, j + 1);
                MESH_ELEMENTS(5, e) = object_of(i, j);
                MESH_ELEMENT_WIDTH(e) = 1.0;
            }
        int b = 0;
        const auto edge = [&](int a, int c, int el) {
            ++b;
            MESH_BOUNDARY(1, b) = a;
            MESH_BOUNDARY(2, b) = c;
            MESH_BOUNDARY(3, b) = el;
        };
        for (int i = 0; i < nx; ++i)
            edge(node(i, 0), node(i + 1, 0), i + 1);
        for (int j = 0; j < ny; ++j)
            edge(node(nx, j), node(nx, j + 1), j * nx + nx);
        for (int i = nx; i > 0; --i)
            edge(node(i, ny), node(i - 1, ny), (ny - 1) * nx + i);
        for (int j = ny; j > 0; --j)
            edge(node(0, j), node(0, j - 1), (j - 1) * nx + 1);
        MESH_COUNTS(kv::MESH_NODE_COUNT) = (nx + 1) * (ny + 1);
        MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = e;
        MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = b;
    }

    kv::ScopedHeadlessAsk ask_;

    WatchedResultHost results_host_;
};

} // namespace kv_test
