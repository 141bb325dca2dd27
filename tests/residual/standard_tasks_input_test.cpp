// The files of the standard weld tasks as the program writes them (data file in text and in binary,
// the mesh with its tool section, a process list of the engine's writer) read by the solver, with the
// model's values and the martensite temperatures derived from the starter materials' compositions.
#include "model/save_data_file.h"
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"
#include "results/results_list.h"
#include "tests/support/damaged_files.h"
#include "tests/support/file_bytes.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "workspace/standard_tasks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

using namespace kv::residual;
namespace fs = std::filesystem;

struct TaskForm {
    int task;
    bool binary;
};

// Ms and Mf of the starter steels by database id; every other material has none.
const std::map<int, std::pair<double, double>> MARTENSITE = {
    {25, {515.404, 300.404}}, // DC04
    {26, {490.433, 275.433}}, // HC340LA
    {27, {448.156, 233.156}}, // DP600
    {28, {406.611, 191.611}}, // 22MnB5
};

class StandardTaskInput : public stack_test::StackTest, public ::testing::WithParamInterface<TaskForm> {
  protected:
    // The task's data file saved by the program, its mesh as the build meshes it, a list at time 0.
    void put_task() {
        ASSERT_TRUE(kv::build_standard_task(GetParam().task));
        const kv::ModelMaterials& mat = MODEL_MATERIALS;
        for (int m = 1; m <= mat.MATERIAL_COUNT; ++m)
            ids_.push_back(mat.MATERIAL_IDS(m));
        // The binary form is chosen by a material id from 9000 on, which the solver does not read.
        if (GetParam().binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9001;
        int status = -1;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
        const fs::path work = fs::path(KV_PROGRAM_DIR) / "Work";
        const fs::path mesh = work / (std::string(kv::standard_task_name(GetParam().task)) + ".msh");
        ASSERT_TRUE(fs::exists(mesh)) << "the build meshes the standard tasks into " << work;
        fs::copy_file(mesh, job("msh"), fs::copy_options::overwrite_existing);
    }
    int32_t read_input() {
        clear_residual_state();
        base_ = JOB_BASE_NAME;
        base_.resize(256, ' ');
        int32_t method = 1, status = 0;
        READ_RESIDUAL_INPUT(base_.data(), method, status, 11.6);
        return status;
    }
    std::string base_;
    std::vector<int> ids_;
};

TEST_P(StandardTaskInput, ReadsTheProgramsFilesWithTheModelsValues) {
    put_task();
    // The mesh's counts are known once the mesh is read; the list follows them.
    {
        clear_residual_state();
        std::string b = JOB_BASE_NAME;
        b.resize(256, ' ');
        int32_t method = 1, status = 0;
        READ_RESIDUAL_DAT(b.data(), method, status, 11.6);
        ASSERT_EQ(status, RESIDUAL_DONE);
        READ_RESIDUAL_MESH(b.data(), status);
        ASSERT_EQ(status, RESIDUAL_DONE);
        kv::ResultsList list;
        kv::ListShape shape;
        shape.nodes = RESIDUAL_STATE.RES_NODE_COUNT;
        shape.elements = RESIDUAL_STATE.RES_ELEMENT_COUNT;
        shape.objects = RESIDUAL_STATE.RES_OBJECT_COUNT;
        shape.workpieces = WELD_TASK_INPUT.WORKPIECE_LIST(0);
        kv::size_results_list(list, shape);
        list.head[0] = 0.0;
        list.head[4] = 1.0;
        for (double& v : list.node_values)
            v = 20.0;
        ASSERT_EQ(kv::write_results_list(job("lst").string(), 11.6, list), kv::IO_OK);
    }
    ASSERT_EQ(read_input(), RESIDUAL_DONE);
    const ResidualState& s = RESIDUAL_STATE;
    const kv::ObjectModel& om = WELD_TASK_MODEL.OBJECT_MODEL;
    ASSERT_EQ(s.RES_OBJECT_COUNT, om.OBJECT_COUNT);
    for (int i = 1; i <= om.OBJECT_COUNT; ++i) {
        EXPECT_EQ(s.RES_OBJECT_KIND(i), om.OBJECT_KIND(i)) << i;
        EXPECT_EQ(s.RES_OBJECT_MATERIAL(i), om.OBJECT_MATERIAL_INDEX(i)) << i;
        EXPECT_EQ(s.RES_COATING_HOST(i), om.COATING_HOST(i, 1)) << i;
    }
    EXPECT_GT(s.RES_NODE_COUNT, 100);
    EXPECT_GT(s.RES_TOOL_COUNT, 0);
    EXPECT_EQ(s.RES_PROBLEM_TYPE, WELD_TASK_MODEL.MODEL_HEADER.PROBLEM_TYPE);
    ASSERT_EQ(s.RES_MATERIAL_COUNT, static_cast<int>(ids_.size()));
    bool steel = false;
    for (int m = 1; m <= s.RES_MATERIAL_COUNT; ++m) {
        const auto it = MARTENSITE.find(ids_[static_cast<std::size_t>(m - 1)]);
        const double ms = it == MARTENSITE.end() ? 0.0 : it->second.first;
        const double mf = it == MARTENSITE.end() ? 0.0 : it->second.second;
        steel = steel || it != MARTENSITE.end();
        EXPECT_NEAR(s.MS_TEMPERATURE(m), ms, 1e-9) << ids_[static_cast<std::size_t>(m - 1)];
        EXPECT_NEAR(s.MF_TEMPERATURE(m), mf, 1e-9) << ids_[static_cast<std::size_t>(m - 1)];
        EXPECT_GT(s.YOUNG_TABLE(m).size(), 0) << m;
        EXPECT_GT(s.FLOW_TABLE(m).size(), 0) << m;
    }
    EXPECT_TRUE(steel) << "every standard task welds a starter steel";
    // At time 0 no restart state is read: the mesh's nodes and zero element state.
    EXPECT_EQ(s.PROCESS_TIME, 0.0);
    EXPECT_EQ(s.NODE_TEMPERATURE(s.RES_NODE_COUNT), 20.0);
    EXPECT_EQ(s.RESTART_ELEMENT_STRESSES(1, s.RES_ELEMENT_COUNT), 0.0);
}

// Storage touched outside its items by any reader (every access through the checked arrays).
int misses(const ResidualState& s) {
    int n = s.RES_NODE_XY.misses() + s.RES_ELEMENTS.misses() + s.RES_ELEMENT_WIDTH.misses() +
            s.RES_BOUNDARY_EDGES.misses() + s.RES_OBJECT_MATERIAL.misses() + s.RES_OBJECT_KIND.misses() +
            s.RES_INTERFACE_SIDES.misses() + s.RES_COATING_HOST.misses() + s.RES_TOOL_POINT_COUNT.misses() +
            s.RES_TOOL_PROFILES.misses() + s.RES_TOOL_POINTS.misses() + s.RES_MATERIAL_COMPOSITION.misses();
    for (int t = 1; t <= TOOL_CAPACITY; ++t)
        n += s.RES_TOOL_POINTS(t).misses();
    for (int m = 1; m <= MATERIAL_CAPACITY; ++m)
        n += s.YOUNG_TABLE(m).misses() + s.POISSON_TABLE(m).misses() + s.EXPANSION_TABLE(m).misses() +
             s.FLOW_TABLE(m).misses();
    return n;
}

TEST_P(StandardTaskInput, DamagedCopiesAreRefusedOrReadWithinTheStorage) {
    put_task();
    std::string b = JOB_BASE_NAME;
    b.resize(256, ' ');
    const auto read = [&b](bool mesh) {
        clear_residual_state();
        int32_t method = 1, status = 0;
        READ_RESIDUAL_DAT(b.data(), method, status, 11.6);
        if (mesh && status == RESIDUAL_DONE) READ_RESIDUAL_MESH(b.data(), status);
        return status;
    };
    // The data file in its form; the mesh, which is text in both, with the text form.
    std::vector<bool> meshes = {false};
    if (!GetParam().binary) meshes.push_back(true);
    for (const bool mesh : meshes) {
        const fs::path file = job(mesh ? "msh" : "dat");
        const std::string valid = kv_test::read_file(file);
        const auto cases = GetParam().binary && !mesh
                               ? kv_test::damaged_binary(valid, kv_test::slowest_reader())
                               : kv_test::damaged_text(valid, kv_test::slowest_reader());
        int refused = 0;
        for (const kv_test::DamagedFile& d : cases) {
            kv_test::write_file(file, d.bytes);
            const int32_t status = read(mesh);
            EXPECT_TRUE(status == RESIDUAL_DONE || status == RESIDUAL_DATA_FILE_UNREADABLE ||
                        status == RESIDUAL_DATA_FILE_TOO_OLD || status == RESIDUAL_MESH_UNREADABLE)
                << d.what << ": " << status;
            refused += status != RESIDUAL_DONE;
            EXPECT_EQ(misses(RESIDUAL_STATE), 0) << d.what;
        }
        EXPECT_GT(refused, static_cast<int>(cases.size()) / 4) << (mesh ? "mesh" : "data file");
        kv_test::write_file(file, valid);
    }
}

INSTANTIATE_TEST_SUITE_P(Tasks, StandardTaskInput,
                         ::testing::Values(TaskForm{1, false}, TaskForm{1, true}, TaskForm{2, false},
                                           TaskForm{2, true}, TaskForm{3, false}, TaskForm{3, true}),
                         [](const auto& info) {
                             return "Task" + std::to_string(info.param.task) +
                                    (info.param.binary ? "Binary" : "Text");
                         });

} // namespace
