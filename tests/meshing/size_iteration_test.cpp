// The size iteration driven by a model of the meshing: the element count grows with the square of the
// factor, so the figures of every attempt are known.
#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "meshing/size_iteration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace km = kv::mesher;

namespace {

struct ModelAttempts : km::SizeAttempts {
    // The figures of an attempt at factor f, and the parity of the discretisation number n (1-based).
    std::function<km::AttemptOutcome(double f)> model;
    std::function<bool(int n)> even = [](int) { return true; };
    double factor = 0.0, best = 0.0;
    int discretisations = 0, restores = 0;
    std::vector<double> filled_at; // the factor of every fill

    void scale_sizes(double f) override { factor = f; }
    void save_best_sizes() override { best = factor; }
    void restore_best_sizes() override {
        factor = best;
        ++restores;
    }
    int discretise(bool& is_even) override {
        is_even = even(++discretisations);
        return 0;
    }
    km::AttemptOutcome fill() override {
        filled_at.push_back(factor);
        return model(factor);
    }
};

km::AttemptOutcome grown(double f, double elements_at_1, double nodes_per_element) {
    const int ne = static_cast<int>(std::lround(elements_at_1 * f * f));
    return {km::FILL_DONE, 0, ne, static_cast<int>(std::lround(nodes_per_element * ne))};
}

double error(int ne, int target) {
    return static_cast<double>(ne - target) / target;
}

TEST(SizeIteration, ReachesTheBandFromBelowAndAbove) {
    struct Case {
        double at_1;
        int target;
    };
    for (const Case c : {Case{120, 500}, Case{300, 2000}, Case{9000, 2000}, Case{40, 5000}}) {
        ModelAttempts m;
        m.model = [&](double f) { return grown(f, c.at_1, 1.05); };
        km::SizeIterationReport r;
        ASSERT_EQ(km::run_size_iteration(m, c.target, 100, &r), km::MESHER_OK) << c.target;
        const km::AttemptOutcome last = m.model(m.filled_at.back());
        EXPECT_EQ(r.elements, last.elements);
        const double e = error(last.elements, c.target);
        EXPECT_TRUE((e >= -0.03 && e <= 0.05) || (last.elements < c.target && last.nodes >= 5201))
            << c.at_1 << " -> " << last.elements << " of " << c.target;
        EXPECT_FALSE(r.final_pass);
        EXPECT_LT(r.attempts, 30) << c.at_1 << " " << c.target;
        EXPECT_EQ(r.factor, m.filled_at.back());
    }
}

TEST(SizeIteration, AnOddFrontRaisesTheFactorWithoutCountingAnAttempt) {
    ModelAttempts m;
    m.model = [](double f) { return grown(f, 480, 1.1); }; // 510 elements after the raises: in the band
    m.even = [](int n) { return n > 3; };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_size_iteration(m, 500, 100, &r), km::MESHER_OK);
    EXPECT_EQ(r.parity_retries, 3);
    EXPECT_EQ(r.attempts, 1);
    EXPECT_EQ(r.iterations, 1);
    ASSERT_EQ(m.filled_at.size(), 1u);
    EXPECT_DOUBLE_EQ(m.filled_at[0], std::pow(static_cast<double>(1.01f), 3));
}

TEST(SizeIteration, AFrontThatStaysOddEndsWithAFailureInBoundedTime) {
    ModelAttempts m;
    m.model = [](double f) { return grown(f, 500, 1.1); };
    m.even = [](int) { return false; };
    EXPECT_EQ(km::run_size_iteration(m, 500, 100), km::MESHER_MESH_FAILED);
    EXPECT_TRUE(m.filled_at.empty());
    EXPECT_EQ(m.discretisations, 100 * km::PARITY_RETRY_LIMIT);
}

TEST(SizeIteration, FillsThatAlwaysFailRunTheLimitAndWriteNoMesh) {
    // No attempt qualifies as the best one, so no final pass runs on sizes of another call.
    for (const int points : {9, 10}) {
        for (const int fill_status : {km::FILL_FAILED, km::FILL_STOPPED}) {
            ModelAttempts m;
            m.model = [&](double f) {
                km::AttemptOutcome o = grown(f, 500, 1.1);
                o.fill_status = fill_status;
                o.overflow = fill_status == km::FILL_STOPPED ? 1 : 0;
                return o;
            };
            const int itmax = km::iteration_limit(points);
            EXPECT_EQ(km::run_size_iteration(m, 500, itmax), km::MESHER_MESH_FAILED);
            EXPECT_EQ(static_cast<int>(m.filled_at.size()), (points >= 10 ? 150 : 100) + 1);
            EXPECT_EQ(m.restores, 0);
            // A failed fill refines by 1 %, an overflow coarsens by 15 %.
            EXPECT_EQ(m.filled_at[1] > m.filled_at[0], fill_status == km::FILL_FAILED);
        }
    }
}

TEST(SizeIteration, AnUnreachableTargetEndsWithTheFinalPassOnTheBestSizes) {
    // The count jumps from 300 to 800 past factor 1.5; a target of 500 is never in the band.
    auto jump = [](double f) {
        const int ne = f < 1.5 ? 300 : 800;
        return km::AttemptOutcome{km::FILL_DONE, 0, ne, ne + 40};
    };
    ModelAttempts m;
    m.model = jump;
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_size_iteration(m, 500, 100, &r), km::MESHER_OK);
    EXPECT_TRUE(r.final_pass);
    EXPECT_EQ(m.restores, 1);
    EXPECT_EQ(r.factor, m.best);
    EXPECT_EQ(m.filled_at.back(), m.best);
    EXPECT_EQ(static_cast<int>(m.filled_at.size()), 102)
        << "100 attempts, the one after them, the final pass";

    // The same pass that now fails to fill is not written as a mesh.
    ModelAttempts failing;
    int fills = 0;
    failing.model = [&](double f) {
        km::AttemptOutcome o = jump(f);
        if (++fills == 102) o.fill_status = km::FILL_FAILED;
        return o;
    };
    EXPECT_EQ(km::run_size_iteration(failing, 500, 100), km::MESHER_MESH_FAILED);
}

TEST(SizeIteration, NodeLimitDecidesBesideTheElementBand) {
    // Ten nodes per element: 530 elements below a target of 1000 stop at 5300 nodes, outside the band.
    ModelAttempts below;
    below.model = [](double f) { return grown(f, 530, 10); };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_size_iteration(below, 1000, 100, &r), km::MESHER_OK);
    EXPECT_EQ(r.attempts, 1);

    // Inside the band with 6000 nodes the attempt is not accepted; the iteration goes on until the node
    // count lies in 5201 .. 5499.
    ModelAttempts above;
    above.model = [](double f) { return grown(f, 600, 10); };
    ASSERT_EQ(km::run_size_iteration(above, 600, 100, &r), km::MESHER_OK);
    EXPECT_GT(r.attempts, 1);
    const km::AttemptOutcome last = above.model(above.filled_at.back());
    EXPECT_GE(last.nodes, 5201);
    EXPECT_LE(last.nodes, 5499);
}

} // namespace
