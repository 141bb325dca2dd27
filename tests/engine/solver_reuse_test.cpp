// The speed paths of a run: the conduction systems solved on an earlier factorisation, and the
// results list written from a thread of its own.
#include "engine/electric_field.h"
#include "engine/latest_file_writer.h"
#include "engine/quad_geometry.h"

#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>

namespace kv {
namespace {

// A bar whose conductivity varies along it, as a weld's does with temperature.
struct Bar {
    FeMesh mesh = structured_mesh(0, 0, 2e-3, 6e-3, 4, 12, 1e-3);
    std::vector<ElementGeometry> geometry;
    std::vector<int> top = nodes_at(mesh, true, 6e-3), bottom = nodes_at(mesh, true, 0.0);
    Bar() { EXPECT_EQ(mesh_geometry(mesh, geometry), 0); }
    // 1/rho of steel, raised by `factor` over the lower half of the bar and graded along it.
    std::vector<double> sigma(double factor) const {
        std::vector<double> s(4 * mesh.corners.size());
        for (int e = 0; e < mesh.element_count(); ++e) {
            const double y = mesh.y[mesh.corners[e][0]];
            for (int p = 0; p < 4; ++p)
                s[4 * e + p] = (1.0 + 0.3 * std::sin(1e3 * y + p)) * (y < 3e-3 ? factor : 1.0) / 1.4e-7;
        }
        return s;
    }
};

// The field of a solver that has only ever factored the matrix it solves.
ElectricField fresh_field(const Bar& bar, const std::vector<double>& sigma) {
    ElectricSolver solver;
    EXPECT_EQ(solver.setup(bar.mesh, bar.geometry, bar.top, bar.bottom), 0);
    ElectricField f;
    EXPECT_EQ(solver.solve(sigma, f), 0);
    EXPECT_EQ(solver.factorisations(), 1);
    return f;
}

TEST(SolverReuse, ChangedConductivitiesSolveAsIfFactoredAnew) {
    const Bar bar;
    const struct {
        const char* name;
        double factor;  // the lower half's conductivity against the first solve
        bool refactors; // a change this large needs a factorisation of its own
    } cases[] = {{"one per cent", 1.01, false}, {"a tenth", 1.1, false}, {"a hundredfold", 100.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ElectricSolver solver;
        ASSERT_EQ(solver.setup(bar.mesh, bar.geometry, bar.top, bar.bottom), 0);
        ElectricField first, f;
        ASSERT_EQ(solver.solve(bar.sigma(1.0), first), 0);
        ASSERT_EQ(solver.factorisations(), 1);
        // Two solves of the changed matrix: a solve that needed many iterations has the next one
        // factor the matrix.
        for (int k = 0; k < 2; ++k)
            ASSERT_EQ(solver.solve(bar.sigma(c.factor), f), 0);
        const ElectricField exact = fresh_field(bar, bar.sigma(c.factor));
        EXPECT_NEAR(f.conductance / exact.conductance, 1.0, 1e-12);
        double worst = 0.0;
        for (std::size_t n = 0; n < f.phi.size(); ++n)
            worst = std::max(worst, std::fabs(f.phi[n] - exact.phi[n]));
        EXPECT_LT(worst, 1e-7); // volts at a unit voltage
        if (c.refactors) {
            EXPECT_EQ(solver.factorisations(), 2);
        } else {
            EXPECT_EQ(solver.factorisations(), 1);
            EXPECT_GT(solver.solver_iterations(), 0);
        }
    }
}

// A setup on the pattern of the last one (the same held nodes: contacts that opened and closed
// again) keeps its symbolic analysis and factors anew, so its field is the fresh solver's bit for
// bit; another pattern (another supply face) is analysed again.
TEST(SolverReuse, ASetupOnTheLastPatternKeepsItsAnalysis) {
    const Bar bar;
    const std::vector<double> sigma = bar.sigma(1.0);
    ElectricSolver solver;
    ElectricField f;
    ASSERT_EQ(solver.setup(bar.mesh, bar.geometry, bar.top, bar.bottom), 0);
    ASSERT_EQ(solver.solve(bar.sigma(3.0), f), 0);
    ASSERT_EQ(solver.setup(bar.mesh, bar.geometry, bar.top, bar.bottom), 0);
    ASSERT_EQ(solver.solve(sigma, f), 0);
    EXPECT_EQ(solver.analyses(), 1);
    EXPECT_EQ(solver.factorisations(), 1); // counted from the last setup
    const ElectricField exact = fresh_field(bar, sigma);
    EXPECT_EQ(f.conductance, exact.conductance);
    EXPECT_EQ(f.phi, exact.phi);
    // Half the upper face: more free nodes, another pattern.
    const std::vector<int> half(bar.top.begin(), bar.top.begin() + static_cast<long>(bar.top.size() / 2));
    ASSERT_EQ(solver.setup(bar.mesh, bar.geometry, half, bar.bottom), 0);
    ASSERT_EQ(solver.solve(sigma, f), 0);
    EXPECT_EQ(solver.analyses(), 2);
    ElectricSolver other;
    ElectricField g;
    ASSERT_EQ(other.setup(bar.mesh, bar.geometry, half, bar.bottom), 0);
    ASSERT_EQ(other.solve(sigma, g), 0);
    EXPECT_EQ(f.phi, g.phi);
}

class LatestFile : public ::testing::Test {
  protected:
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("kv_latest_file_" + std::to_string(::getpid()) + ".txt");
    void TearDown() override { std::filesystem::remove(path); }
    std::string contents() const {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A write of `text` that takes a while, as a file on a disk does.
    std::function<int()> slow_write(std::string text, std::atomic<int>& writes) {
        return [this, text, &writes] {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            std::ofstream(path) << text;
            ++writes;
            return 0;
        };
    }
    // A write of `text` that cannot finish before `gate` opens: a disk that is busy for as long as the
    // test needs, whatever the machine's load.
    std::function<int()> gated_write(std::string text, std::atomic<int>& writes,
                                     std::shared_future<void> gate) {
        return [this, text, &writes, gate] {
            gate.wait();
            std::ofstream(path) << text;
            ++writes;
            return 0;
        };
    }
};

TEST_F(LatestFile, NewerVersionsReplaceTheWaitingOneAndTheLastIsWritten) {
    std::atomic<int> writes = 0;
    LatestFileWriter writer;
    std::promise<void> disk_free;
    const std::shared_future<void> gate = disk_free.get_future().share();
    for (int k = 1; k <= 40; ++k)
        writer.post(gated_write("version " + std::to_string(k), writes, gate));
    disk_free.set_value();
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(contents(), "version 40");
    // At most the one write under way when the others came, and the last: every version handed over
    // while one was being written replaced the one waiting.
    EXPECT_GE(writes.load(), 1);
    EXPECT_LE(writes.load(), 2);
    // The writer goes on after a wait.
    writer.post(slow_write("version 41", writes));
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(contents(), "version 41");
}

// A caller about to write a newer version itself drops the one waiting and waits only for the write
// under way: the dropped version is never written, and the writer goes on after.
TEST_F(LatestFile, DroppingTheWaitingVersionWaitsOnlyForTheWriteUnderWay) {
    std::atomic<int> writes = 0;
    LatestFileWriter writer;
    std::promise<void> under_way, disk_free;
    const std::shared_future<void> gate = disk_free.get_future().share();
    const std::function<int()> gated = gated_write("under way", writes, gate);
    writer.post([&under_way, gated] {
        under_way.set_value();
        return gated();
    });
    under_way.get_future().wait();
    writer.post(slow_write("waiting", writes));
    auto dropped = std::async(std::launch::async, [&writer] { return writer.drop_waiting(); });
    EXPECT_EQ(dropped.wait_for(std::chrono::milliseconds(20)), std::future_status::timeout);
    disk_free.set_value();
    EXPECT_EQ(dropped.get(), 0);
    EXPECT_EQ(writes.load(), 1);
    EXPECT_EQ(contents(), "under way");
    writer.post(slow_write("after", writes));
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(contents(), "after");
}

TEST_F(LatestFile, AFailedWriteIsReportedOnce) {
    LatestFileWriter writer;
    writer.post([] { return STATUS_RESULT_FILES_WRITE; });
    EXPECT_EQ(writer.wait(), STATUS_RESULT_FILES_WRITE);
    EXPECT_EQ(writer.failure(), 0);
    std::atomic<int> writes = 0;
    writer.post(slow_write("after", writes));
    EXPECT_EQ(writer.wait(), 0);
    EXPECT_EQ(contents(), "after");
}

} // namespace
} // namespace kv
