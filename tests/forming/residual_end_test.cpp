// The end of the pressed schedule of standard task 1 with the residual stresses switched on: the call
// past the hold runs the residual-stress solver itself (not a stand-in) in its final mode on the job's
// files, writes the four residual result files, and takes the residual geometry and stresses into the
// solver's state and its state file. The weld is a hot spot in the peak-temperature field at the
// sheet interface on the axis, cooled to room temperature. The per-increment mode on the job as the
// squeeze leaves it.
#include "forming/forming.h"
#include "forming/solver_state.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "platform/records/text_io.h"
#include "residual/residual.h"
#include "results/deformed_geometry.h"
#include "results/node_fields.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "tests/support/file_bytes.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace kv::forming;
namespace fs = std::filesystem;

class ResidualEnd : public stack_test::StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        ASSERT_TRUE(kv::build_standard_task(1));
        SIM_CONTROL.SIM_MODELS.residuals = 1;
        int status = -1;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
        const fs::path mesh = fs::path(KV_PROGRAM_DIR) / "Work" / "Task1_Steel_2x1.0mm.msh";
        ASSERT_TRUE(fs::exists(mesh)) << "the build meshes the standard tasks";
        fs::copy_file(mesh, job("msh"), fs::copy_options::overwrite_existing);
        base_ = JOB_BASE_NAME;
        base_.resize(256, ' ');
        folder_ = dir_.string();
        folder_.resize(256, ' ');
    }
    int32_t call(int32_t mode) {
        std::vector<double> field(5151, -1.0);
        int32_t status = 0, method = 1, word11 = 0, weld = 1, threads = 0, elements = 5151, nodes = 5501;
        const double hold = 0.0, version = 11.6;
        FORMING(base_.data(), 256, folder_.data(), 256, &mode, &method, &status, &elements, &nodes,
                field.data(), &word11, &weld, &hold, &version, &threads);
        return status;
    }
    // The engine's process list at `time_ms` with every node at 20 degrees.
    void put_list(double time_ms) const {
        kv::ResultsList list;
        kv::size_results_list(list, kv::current_list_shape());
        list.head[0] = time_ms;
        std::fill(list.node_values.begin(), list.node_values.end(), 20.0);
        ASSERT_EQ(kv::write_results_list(job("lst").string(), 11.6, list), kv::IO_OK);
    }
    // The metallurgy fields: peak 1500 degrees within 2 mm of the axis and 0.4 mm of the interface
    // (y = 1), 20 elsewhere; no martensite or austenite left, 150 HV.
    void put_fields() const {
        const SolverState& s = SOLVER_STATE;
        const std::size_t n = static_cast<std::size_t>(s.NODE_COUNT);
        std::vector<double> peak(n, 20.0);
        for (std::size_t k = 0; k < n; ++k) {
            const double x = s.NODE_COORDS(1, static_cast<int>(k) + 1),
                         y = s.NODE_COORDS(2, static_cast<int>(k) + 1);
            if (x < 2.0 && std::fabs(y - 1.0) < 0.4) peak[k] = 1500.0;
        }
        ASSERT_EQ(kv::write_node_field(job("tpk").string(), peak), kv::IO_OK);
        ASSERT_EQ(kv::write_node_field(job("mar").string(), std::vector<double>(n, 0.0)), kv::IO_OK);
        ASSERT_EQ(kv::write_node_field(job("aus").string(), std::vector<double>(n, 0.0)), kv::IO_OK);
        ASSERT_EQ(kv::write_node_field(job("hdv").string(), std::vector<double>(n, 150.0)), kv::IO_OK);
    }
    std::string base_, folder_;
};

TEST_F(ResidualEnd, TheCallPastTheHoldTakesTheResidualStateIntoTheStateFile) {
    ASSERT_EQ(call(FORMING_CONTACT_TABLE), 1);
    SolverState& s = SOLVER_STATE;
    const int nodes = s.NODE_COUNT, elements = s.ELEMENT_COUNT;
    MESH_COUNTS(kv::MESH_NODE_COUNT) = nodes;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = elements;
    put_list(0.0);
    ASSERT_EQ(call(1), 1); // the initial state and the first increment
    const double end = s.PHASE_DURATIONS(1) + s.PHASE_DURATIONS(2) + s.PHASE_DURATIONS(3);
    put_list(1000.0 * end);
    put_fields();
    for (const char* ext : {"rss", "rst", "rsn", "crk"})
        ASSERT_FALSE(fs::exists(job(ext)));
    ASSERT_EQ(call(1), 1);
    ASSERT_GT(s.NEW_TIME, end + 1e-6);

    // The four files, read back by the result readers.
    for (const char* ext : {"rss", "rsn", "crk"}) {
        SCOPED_TRACE(ext);
        kv::TextReader in;
        in.assign(kv_test::read_file(job(ext)));
        std::vector<double> values((std::string(ext) == "crk" ? 1u : 4u) * static_cast<std::size_t>(nodes));
        ASSERT_EQ(kv::read_node_numbers(in, values), kv::READ_DONE);
        for (double v : values)
            ASSERT_TRUE(std::isfinite(v));
    }
    // The state and its file hold the residual geometry: the node positions of the residual table.
    const std::string rst = kv_test::read_file(job("rst"));
    ASSERT_EQ(rst.size(), 92u * static_cast<std::size_t>(nodes));
    kv::ResultFile lsg;
    ASSERT_EQ(lsg.open(job("lsg").string(), true), kv::IO_OK);
    kv::DeformedGeometry g;
    ASSERT_EQ(kv::read_deformed_geometry(lsg, nodes, false, g), kv::READ_DONE);
    for (int n = 1; n <= nodes; ++n) {
        const std::size_t at = 92 * static_cast<std::size_t>(n - 1);
        const double x = std::stod(rst.substr(at + 6, 14)), y = std::stod(rst.substr(at + 20, 14));
        ASSERT_NEAR(s.NODE_COORDS(1, n), x, 1e-5 * (1 + std::fabs(x))) << n;
        ASSERT_NEAR(s.NODE_COORDS(2, n), y, 1e-5 * (1 + std::fabs(y))) << n;
        ASSERT_NEAR(g.xy[2 * static_cast<std::size_t>(n - 1)], x, 1e-5 * (1 + std::fabs(x))) << n;
        ASSERT_NEAR(g.xy[2 * static_cast<std::size_t>(n - 1) + 1], y, 1e-5 * (1 + std::fabs(y))) << n;
    }
    // The cooled spot at the centre of the interface is in radial and hoop tension.
    int centre = 0;
    for (int e = 1; e <= elements; ++e) {
        double x = 0, y = 0;
        for (int c = 1; c <= 4; ++c) {
            x += s.NODE_COORDS(1, s.ELEMENT_NODES(c, e)) / 4;
            y += s.NODE_COORDS(2, s.ELEMENT_NODES(c, e)) / 4;
        }
        if (x > 0.8 || std::fabs(y - 1.0) > 0.2) continue;
        ++centre;
        EXPECT_GT(s.ELEMENT_STRESS(1, e), 20.0) << e;
        EXPECT_GT(s.ELEMENT_STRESS(3, e), 20.0) << e;
    }
    EXPECT_GT(centre, 0);
}

} // namespace

// The per-increment mode on the job as the first increment of the squeeze leaves it, with the weld's
// fields: finite node positions, stresses and strains for the caller, and no result file.
TEST_F(ResidualEnd, ThePerIncrementModeOnThePressedJobReturnsAFiniteState) {
    ASSERT_EQ(call(FORMING_CONTACT_TABLE), 1);
    const SolverState& s = SOLVER_STATE;
    int32_t nodes = s.NODE_COUNT, elements = s.ELEMENT_COUNT;
    MESH_COUNTS(kv::MESH_NODE_COUNT) = nodes;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = elements;
    put_list(0.0);
    ASSERT_EQ(call(1), 1);
    put_list(1000.0 * s.NEW_TIME);
    put_fields();
    std::vector<double> stresses(5 * static_cast<std::size_t>(elements), NAN), strains(stresses),
        xy(2 * static_cast<std::size_t>(nodes), NAN);
    int32_t mode = 0, status = 0, length = 256, word = 0;
    const double version = 11.6;
    RESIDUAL(&mode, base_.data(), &length, folder_.data(), &length, folder_.data(), &length, &word, &status,
             stresses.data(), strains.data(), xy.data(), &elements, &nodes, &version);
    ASSERT_EQ(status, 1);
    for (const auto* v : {&stresses, &strains, &xy})
        for (double x : *v)
            ASSERT_TRUE(std::isfinite(x));
    // The stack stays where the press holds it: no node moves by more than a tenth of a millimetre.
    for (int n = 1; n <= nodes; ++n)
        for (int k = 1; k <= 2; ++k)
            EXPECT_NEAR(xy[2 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(k - 1)],
                        s.NODE_COORDS(k, n), 0.1)
                << n;
    for (const char* ext : {"rss", "rst", "rsn", "crk"})
        EXPECT_FALSE(fs::exists(job(ext))) << ext;
}
