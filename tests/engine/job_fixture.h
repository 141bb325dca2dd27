#pragma once
// A two-sheet job in a fresh folder that is also its program folder (with the starter databases):
// two 1 mm sheets of the starter low-carbon steel with an interface layer of 0.05 mm between them,
// axisymmetric with a 3 mm radius, meshed as a structured block mesh and saved as data and mesh file.
#include "equipment/equipment_db.h"
#include "gridlet/gridlet.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "words/shell_state.h"
#include "workspace/material_list.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

namespace kv::test {

namespace fs = std::filesystem;

class TwoSheetJob : public ::testing::Test {
  protected:
    static constexpr double RADIUS = 3.0, SHEET = 1.0, LAYER = 0.05; // mm
    static constexpr int NX = 6, NY_SHEET = 4;

    void SetUp() override {
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("kv_engine_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir_); // left by a killed run under a process number now used again
        fs::create_directories(dir_);
        for (const char* db :
             {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"}) {
            const fs::path from = fs::path(KV_PROGRAM_DIR) / db;
            if (fs::exists(from)) fs::copy_file(from, dir_ / db);
        }
        PROGRAM_FOLDER = dir_.string();
        MATERIAL_DB_FOLDER = dir_.string();
        JOB_BASE_NAME = (dir_ / "job").string();
        static const std::unique_ptr<WeldTaskModel> reset = [] {
            RESET_MODEL();
            return std::make_unique<WeldTaskModel>(WELD_TASK_MODEL);
        }();
        WELD_TASK_MODEL = *reset;
        build_model();
        build_mesh();
    }

    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    // Objects 1 lower sheet, 2 interface, 3 upper sheet; a DC current schedule.
    void build_model() {
        MODEL_HEADER.PROBLEM_TYPE = 1;
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
        ObjectModel& om = OBJECT_MODEL;
        om.OBJECT_COUNT = 3;
        const double bottoms[] = {0.0, SHEET, SHEET + LAYER};
        const double tops[] = {SHEET, SHEET + LAYER, 2 * SHEET + LAYER};
        const int kinds[] = {2, -1, 2};
        for (int i = 1; i <= 3; ++i) {
            om.OBJECT_KIND(i) = kinds[i - 1];
            om.OBJECT_MATERIAL(i) = kinds[i - 1] > 0 ? LOW_CARBON_STEEL : 0;
            om.OBJECT_TEMPERATURE(i) = 20.0;
            om.OUTLINE_POINT_COUNT(i) = 4;
            om.OBJECT_OUTLINES(1, i) = {0.0, bottoms[i - 1], 0.0};
            om.OBJECT_OUTLINES(2, i) = {RADIUS, bottoms[i - 1], 0.0};
            om.OBJECT_OUTLINES(3, i) = {RADIUS, tops[i - 1], 0.0};
            om.OBJECT_OUTLINES(4, i) = {0.0, tops[i - 1], 0.0};
        }
        BUILD_MATERIAL_LIST();
        COPY_DB_MATERIALS();
        MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
        MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY) = 0.0;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_CONTROL_MODE) = CONTROL_BY_CURRENT;
        set_single_pulse_schedule({6.0, 20.0, 10.0, 10.0, 2.5});
        SimControl& sim = SIM_CONTROL;
        // No electrodes or press tools: the stack is rigid (the mechanical model off).
        sim.SIM_MODELS.mechanical = 0;
        MACHINE_MODEL.PROCESS_TIMES(4) = 0.0;
        MACHINE_MODEL.PROCESS_TIMES(5) = 0.0;
        sim.SIM_TIME_STEPS(2) = 1.0; // squeeze: 10 steps, saved at 4, 8 and 10
        sim.SIM_SAVE_STEPS(1) = 4;
        sim.SIM_TIME_STEPS(3) = 0.5; // weld: 40 steps, saved every 10
        sim.SIM_SAVE_STEPS(2) = 10;
        sim.SIM_TIME_STEPS(4) = 2.0; // hold: 5 steps, saved at the end
        sim.SIM_SAVE_STEPS(3) = 5;
    }
    // 1 initial step, 3 in the squeeze, 4 in the weld, 1 in the hold.
    static constexpr int SAVED_STEPS = 9;

    // Rows of elements: NY_SHEET in the lower sheet, one in the layer, NY_SHEET in the upper sheet.
    void build_mesh() {
        clear_mesh();
        std::vector<double> ys;
        for (int j = 0; j <= NY_SHEET; ++j)
            ys.push_back(SHEET * j / NY_SHEET);
        for (int j = 0; j <= NY_SHEET; ++j)
            ys.push_back(SHEET + LAYER + SHEET * j / NY_SHEET);
        int n = 0;
        for (double y : ys)
            for (int i = 0; i <= NX; ++i) {
                ++n;
                MESH_NODES(1, n) = RADIUS * i / NX;
                MESH_NODES(2, n) = y;
            }
        int e = 0;
        for (int j = 0; j + 1 < static_cast<int>(ys.size()); ++j)
            for (int i = 0; i < NX; ++i) {
                ++e;
                const int a = j * (NX + 1) + i + 1;
                MESH_ELEMENTS(1, e) = a;
                MESH_ELEMENTS(2, e) = a + 1;
                MESH_ELEMENTS(3, e) = a + NX + 2;
                MESH_ELEMENTS(4, e) = a + NX + 1;
                MESH_ELEMENTS(5, e) = j < NY_SHEET ? 1 : j == NY_SHEET ? 2 : 3;
                MESH_ELEMENT_WIDTH(e) = 1.0;
            }
        MESH_COUNTS(MESH_NODE_COUNT) = n;
        MESH_COUNTS(MESH_ELEMENT_COUNT) = e;
        MESH_COUNTS(MESH_BOUNDARY_COUNT) = 0;
    }

    // The same stack as a block model, block k being object k, meshed by the block mesher: the element
    // object words are then block numbers. Returns the mesher's status.
    static int mesh_with_blocks() {
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
        BlockModel& bm = BLOCK_MODEL;
        bm.BLOCK_COUNT = 3;
        double cx[4 * BLOCK_CAPACITY] = {}, cy[4 * BLOCK_CAPACITY] = {};
        const double bottoms[] = {0.0, SHEET, SHEET + LAYER};
        const double tops[] = {SHEET, SHEET + LAYER, 2 * SHEET + LAYER};
        for (int k = 1; k <= 3; ++k) {
            const PlanePoint corners[] = {
                {0.0, bottoms[k - 1]}, {RADIUS, bottoms[k - 1]}, {RADIUS, tops[k - 1]}, {0.0, tops[k - 1]}};
            for (int c = 1; c <= 4; ++c) {
                bm.BLOCK_CORNERS(c, k) = corners[c - 1];
                cx[(c - 1) + 4 * (k - 1)] = corners[c - 1].x;
                cy[(c - 1) + 4 * (k - 1)] = corners[c - 1].y;
            }
            bm.BLOCK_ATTRIBUTES.thickness(k) = 1.0;
            bm.BLOCK_ATTRIBUTES.material_index(k) = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(k);
            bm.BLOCK_ATTRIBUTES.kind(k) = OBJECT_MODEL.OBJECT_KIND(k);
            // The mesher lays the second count of divisions along the first side (corner 1 to 2).
            bm.BLOCK_ATTRIBUTES.divisions_x(k) = k == 2 ? 1 : NY_SHEET;
            bm.BLOCK_ATTRIBUTES.divisions_y(k) = NX;
        }
        clear_mesh();
        int32_t status = 0, objects = OBJECT_MODEL.OBJECT_COUNT, blocks = 3;
        MESHING(&status, &objects, &blocks, bm.BLOCK_ATTRIBUTES.material_index.data(),
                bm.BLOCK_ATTRIBUTES.divisions_x.data(), bm.BLOCK_ATTRIBUTES.divisions_y.data(), cx, cy,
                bm.BLOCK_ATTRIBUTES.thickness.data(), &MESH_COUNTS(MESH_NODE_COUNT),
                &MESH_COUNTS(MESH_ELEMENT_COUNT), &MESH_COUNTS(MESH_BOUNDARY_COUNT), MESH_NODES.data(),
                MESH_ELEMENTS.data(), MESH_BOUNDARY.data(), MESH_ELEMENT_WIDTH.data(), VERSION_TABLE.data());
        return status;
    }

    // The node at (x, y) mm, 0-based; -1 when there is none.
    static int node_at(double x, double y) {
        for (int n = 1; n <= MESH_COUNTS(MESH_NODE_COUNT); ++n)
            if (std::fabs(MESH_NODES(1, n) - x) < 1e-9 && std::fabs(MESH_NODES(2, n) - y) < 1e-9)
                return n - 1;
        return -1;
    }

    // Gives the upper sheet nodes of its own on its lower face, all of them or all but the one on the
    // axis, so that it no longer shares an element edge with the interface layer.
    static void split_upper_sheet(bool keep_axis_node) {
        int nodes = MESH_COUNTS(MESH_NODE_COUNT);
        const int first = (NY_SHEET + 1) * (NX + 1) + 1; // lower face of the upper sheet
        for (int i = keep_axis_node ? 1 : 0; i <= NX; ++i) {
            ++nodes;
            MESH_NODES(1, nodes) = MESH_NODES(1, first + i);
            MESH_NODES(2, nodes) = MESH_NODES(2, first + i);
            for (int e = 1; e <= MESH_COUNTS(MESH_ELEMENT_COUNT); ++e)
                for (int a = 1; a <= 4; ++a)
                    if (MESH_ELEMENTS(5, e) == 3 && MESH_ELEMENTS(a, e) == first + i)
                        MESH_ELEMENTS(a, e) = nodes;
        }
        MESH_COUNTS(MESH_NODE_COUNT) = nodes;
    }

    // Writes the data and the mesh file of the job as it stands.
    void save_job() {
        int status = 0;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
        WRITE_MESH_FILE(status);
        ASSERT_EQ(status, 0);
    }

    fs::path job(const std::string& ext) const { return dir_ / ("job." + ext); }

    ScopedHeadlessAsk ask_;
    fs::path dir_;
};

} // namespace kv::test
