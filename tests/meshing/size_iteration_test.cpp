// The size iteration driven by a model of the meshing: the element count grows with the square of the
// factor, so the figures of every attempt are known.
#include "meshing/mesher_status.h"
#include "meshing/paving.h"
#include "meshing/remesh.h"
#include "meshing/size_iteration.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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
    // The share of the paved elements that the clean-up keeps, or, when set, the written count of a paved
    // one.
    double kept = 1.0;
    std::function<int(int paved)> written;
    int cleanups = 0, finishes = 0;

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
    bool clean(km::AttemptOutcome& out) override {
        ++cleanups;
        out.elements = written ? written(out.elements) : static_cast<int>(std::lround(out.elements * kept));
        return true;
    }
    bool finish() override {
        ++finishes;
        return sound;
    }
    bool sound = true; // whether a finished mesh passes
};

// The figures of the n-th fill (1-based) from a list; the last entry repeats.
std::function<km::AttemptOutcome(double)> sequence(std::vector<km::AttemptOutcome> list) {
    auto n = std::make_shared<std::size_t>(0);
    return [list, n](double) { return list[std::min((*n)++, list.size() - 1)]; };
}

km::AttemptOutcome grown(double f, double elements_at_1, double nodes_per_element) {
    const int ne = static_cast<int>(std::lround(elements_at_1 * f * f));
    return {km::FILL_DONE, 0, ne, static_cast<int>(std::lround(nodes_per_element * ne))};
}

double error(int ne, int target) {
    return static_cast<double>(ne - target) / target;
}

// Runs the iteration on m and checks that it ends in at most `attempts` attempts, without the final
// pass, with the count as written inside the band of `target`.
void expect_band_within(ModelAttempts& m, int target, int itmax, int attempts, const char* what,
                        km::SizeIterationReport& r) {
    ASSERT_EQ(km::run_size_iteration(m, target, itmax, &r), km::MESHER_OK) << what;
    EXPECT_LE(r.attempts, attempts) << what;
    EXPECT_FALSE(r.final_pass) << what;
    EXPECT_GE(error(r.elements, target), -0.03) << what << ": " << r.elements << " written of " << r.paved;
    EXPECT_LE(error(r.elements, target), 0.05) << what << ": " << r.elements;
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

TEST(SizeIteration, ACountThatGrowsSlowerThanTheSquareIsReachedInFewAttempts) {
    // The paved count of a whole outline grows with a power of the factor below 2 (the boundary rows
    // and the thin layers grow linearly), and the clean-up takes a few per cent of it. Golden steps
    // crawled up to such a band from below in 9 to 13 attempts; steps on the growth the attempts so far
    // show reach it in a few, written inside the band.
    for (const double power : {1.3, 1.6, 2.0})
        for (const int target : {500, 1000, 2000, 4000}) {
            ModelAttempts m;
            m.model = [=](double f) {
                const int ne = static_cast<int>(std::lround(170.0 * target / 500.0 * std::pow(f, power)));
                return km::AttemptOutcome{km::FILL_DONE, 0, ne, static_cast<int>(std::lround(1.15 * ne))};
            };
            m.kept = 0.98;
            km::SizeIterationReport r;
            ASSERT_EQ(km::run_size_iteration(m, target, 100, &r), km::MESHER_OK) << power << " " << target;
            EXPECT_LE(r.attempts, 6) << power << " " << target;
            EXPECT_FALSE(r.final_pass);
            EXPECT_GE(error(r.elements, target), -0.03) << power << " " << target;
            EXPECT_LE(error(r.elements, target), 0.05) << power << " " << target;
        }
}

TEST(SizeIteration, ACountSetMostlyByTheBoundaryIsReachedWithoutOvershooting) {
    // An outline of many short sides: every side keeps at least two divisions, so at coarse sizes the
    // count sits on a floor the boundary sets and grows little with the factor; past it the interior
    // adds the square of the factor. The first two attempts show a growth below linear, and a step on a
    // straight line from them overshot the band threefold (3443 paved for 2000, then 1405 and the band
    // in five attempts; a wavier outline crept back up from such an overshoot in eight). Read as the
    // boundary's share plus the area's, the same two attempts point into the band.
    struct Case {
        const char* what;
        double boundary, area, floor;
        int target;
    };
    const Case cases[] = {
        {"99 sides at 2000", 344.0, 90.7, 430.0, 2000}, {"99 sides at 1500", 344.0, 90.7, 430.0, 1500},
        {"a wave at 2000", 350.0, 54.8, 400.0, 2000},   {"a wave at 1500", 350.0, 54.8, 400.0, 1500},
        {"99 sides at 2500", 344.0, 90.7, 430.0, 2500},
    };
    for (const Case& c : cases) {
        ModelAttempts m;
        m.model = [&](double f) {
            const int ne = static_cast<int>(std::lround(std::max(c.floor, c.boundary + c.area * f * f)));
            return km::AttemptOutcome{km::FILL_DONE, 0, ne, static_cast<int>(std::lround(1.1 * ne))};
        };
        m.kept = 0.99;
        km::SizeIterationReport r;
        expect_band_within(m, c.target, 100, 3, c.what, r);
        // No attempt paved far past the band on the way.
        for (const double f : m.filled_at)
            EXPECT_LE(m.model(f).elements, 1.17 * c.target) << c.what;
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

// Targets the paving cannot meet, whatever the factor, end with the final pass on the best sizes as soon
// as that shows, not after every attempt has been spent (100 attempts took 14 to 18 s on outlines of many
// short sides).
TEST(SizeIteration, AnUnreachableTargetEndsWithTheFinalPassOnTheBestSizes) {
    struct Case {
        const char* what;
        std::function<km::AttemptOutcome(double)> model;
        std::function<int(int)> written;
        int target;
    };
    const Case cases[] = {
        // The count jumps from 300 to 800 past factor 1.5: the brackets close on the jump.
        {"a jump over the band",
         [](double f) {
             const int ne = f < 1.5 ? 300 : 800;
             return km::AttemptOutcome{km::FILL_DONE, 0, ne, ne + 40};
         },
         nullptr, 500},
        // Every boundary segment is down to one division: coarser sizes give the same 100 elements.
        {"a count at its floor",
         [](double) {
             return km::AttemptOutcome{km::FILL_DONE, 0, 100, 200};
         },
         nullptr, 50},
        // Paved just below the band, or above it and written further above by the clean-up: the steps
        // alternate between the two meshes.
        {"two meshes in turn",
         [](double f) {
             const int ne = f < 3.7 ? 167 : 193;
             return km::AttemptOutcome{km::FILL_DONE, 0, ne, ne + 110};
         },
         [](int paved) { return paved > 180 ? paved + 28 : paved; }, 200},
    };
    for (const Case& c : cases) {
        ModelAttempts m;
        m.model = c.model;
        m.written = c.written;
        km::SizeIterationReport r;
        ASSERT_EQ(km::run_size_iteration(m, c.target, 100, &r), km::MESHER_OK) << c.what;
        EXPECT_TRUE(r.stalled) << c.what;
        EXPECT_TRUE(r.final_pass) << c.what;
        EXPECT_EQ(m.restores, 1) << c.what;
        EXPECT_EQ(r.factor, m.best) << c.what;
        EXPECT_EQ(m.filled_at.back(), m.best) << c.what;
        EXPECT_LT(r.attempts, 30) << c.what;

        // The same pass that now fails to fill is not written as a mesh.
        ModelAttempts failing;
        failing.written = c.written;
        failing.model = [&](double f) {
            km::AttemptOutcome o = c.model(f);
            if (failing.restores > 0) o.fill_status = km::FILL_FAILED;
            return o;
        };
        EXPECT_EQ(km::run_size_iteration(failing, c.target, 100), km::MESHER_MESH_FAILED) << c.what;
    }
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

TEST(SizeIteration, AcceptsOnTheCountAsWrittenAfterTheCleanUp) {
    // The clean-up removes 6 % of the elements: a paved count inside the band is written below it, so
    // the count aimed at is raised until the written count lies in the band.
    for (const int target : {500, 2000}) {
        ModelAttempts m;
        m.kept = 0.94;
        m.model = [](double f) { return grown(f, 300, 1.1); };
        km::SizeIterationReport r;
        ASSERT_EQ(km::run_size_iteration(m, target, 100, &r), km::MESHER_OK) << target;
        const double e = error(r.elements, target);
        EXPECT_GE(e, -0.03) << r.elements << " written of " << r.paved << " paved";
        EXPECT_LE(e, 0.05) << r.elements;
        EXPECT_GE(r.target_raises, 1);
        EXPECT_EQ(r.elements, static_cast<int>(std::lround(m.model(r.factor).elements * 0.94)));
        EXPECT_EQ(m.finishes, 1);
    }
}

TEST(SizeIteration, ACountThatJumpsOverTheBandIsFoundInItsNarrowWindow) {
    // The paved count jumps with the factor, and the clean-up removes a tenth below the jump but almost
    // nothing above it: only factors in [3.9, 3.905) are written inside the band of 350 (as a projection
    // dome meshes). A raise of the count aimed at from the share below the jump overshoots above it; such
    // an attempt is paved inside the band of the raised aim and written 12 % and more above the target, and
    // must not be taken.
    ModelAttempts m;
    m.model = [](double f) {
        const int ne = f < 3.9     ? static_cast<int>(std::lround(22.5 * f * f))
                       : f < 3.905 ? 372
                                   : static_cast<int>(std::lround(26.0 * f * f));
        return km::AttemptOutcome{km::FILL_DONE, 0, ne, ne + ne / 2};
    };
    m.written = [](int paved) {
        return paved < 360 ? static_cast<int>(paved * 0.91) : paved < 380 ? 356 : paved - 2;
    };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_size_iteration(m, 350, 100, &r), km::MESHER_OK);
    EXPECT_FALSE(r.final_pass);
    EXPECT_EQ(r.elements, 356) << r.paved << " paved";
    EXPECT_GE(m.filled_at.back(), 3.9);
    EXPECT_LT(m.filled_at.back(), 3.905);
    EXPECT_EQ(m.finishes, 1);
    EXPECT_LT(r.attempts, 60);
}

TEST(SizeIteration, ACountThatFallsBackBelowTheAimPastAJumpIsBracketedAnew) {
    // The paved count of an outline of many short sides is not monotone in the factor: it jumps over the
    // band (2915 to 3352) within 0.1 % of the factor and falls back below it past the jump, where it
    // grows again into the band. The clean-up writes the last count below the jump under the band, the
    // raised aim then steps past the jump to a count below the new aim, above the factor that paved 3352.
    // A secant between those two ends points back into the jump and gave the same factor again until
    // the iteration circled and the final pass wrote 2882 (below the band); the count above is bracketed
    // by the earlier attempt at 4.68 (4185) instead.
    static const double points[][2] = {{1.0, 471},     {2.017, 853},  {3.734, 2345},  {4.07, 2701},
                                       {4.1899, 2915}, {4.19, 3352},  {4.197, 3352},  {4.1971, 2830},
                                       {4.27, 2904},   {4.345, 3010}, {4.3451, 3600}, {4.37, 3600},
                                       {4.3701, 3100}, {4.682, 4185}, {9.0, 20000}};
    ModelAttempts m;
    m.model = [](double f) {
        std::size_t i = 0;
        while (points[i + 1][0] < f)
            ++i;
        const double ne = points[i][1] + (f - points[i][0]) * (points[i + 1][1] - points[i][1]) /
                                             (points[i + 1][0] - points[i][0]);
        return km::AttemptOutcome{km::FILL_DONE, 0, static_cast<int>(std::lround(ne)),
                                  static_cast<int>(std::lround(1.05 * ne))};
    };
    m.kept = 0.99;
    km::SizeIterationReport r;
    expect_band_within(m, 3000, 100, 20, "a jump at 4.19", r);
    EXPECT_FALSE(r.stalled);
    EXPECT_GE(r.target_raises, 1);         // the path passes the raised aim
    EXPECT_GT(m.filled_at.back(), 4.1971); // found past the jump
}

TEST(SizeIteration, ANodeCountOfExactly5400BracketsNothing) {
    // Three attempts below a target of 1000 with a growing error (the third falls back by averaging
    // instead of being accepted at the node limit), then one above it: the secant that follows starts
    // from the third attempt when it had 5399 nodes, and from the second when it had exactly 5400.
    for (const int nodes : {5399, 5400}) {
        ModelAttempts m;
        m.model = sequence({{km::FILL_DONE, 0, 500, 600},
                            {km::FILL_DONE, 0, 400, 500},
                            {km::FILL_DONE, 0, 300, nodes},
                            {km::FILL_DONE, 0, 1200, 1300},
                            {km::FILL_DONE, 0, 1000, 1100}});
        ASSERT_EQ(km::run_size_iteration(m, 1000, 100), km::MESHER_OK);
        ASSERT_EQ(m.filled_at.size(), 5u);
        const double flo = nodes == 5399 ? m.filled_at[2] : m.filled_at[1];
        const double elo = nodes == 5399 ? 300.0 : 400.0;
        const double fhi = m.filled_at[3];
        EXPECT_DOUBLE_EQ(m.filled_at[4], fhi - (1200.0 - 1000.0) * (fhi - flo) / (1200.0 - elo)) << nodes;
    }
}

TEST(SizeIteration, AGrowingErrorAveragesOnlyAfterTwoRegularUpdates) {
    // The error grows from the first attempt to the second and again to the third. After one regular
    // update there is no factor before the last one, so the golden step goes on; after two the factor
    // falls back to (9 x the one before the last + the last) / 10.
    ModelAttempts m;
    m.model = sequence({{km::FILL_DONE, 0, 400, 500},
                        {km::FILL_DONE, 0, 300, 400},
                        {km::FILL_DONE, 0, 200, 300},
                        {km::FILL_DONE, 0, 1000, 1100}});
    ASSERT_EQ(km::run_size_iteration(m, 1000, 100), km::MESHER_OK);
    ASSERT_EQ(m.filled_at.size(), 4u);
    EXPECT_GT(m.filled_at[2], m.filled_at[1]) << "no averaging with one regular update";
    EXPECT_DOUBLE_EQ(m.filled_at[3], (9.0 * m.filled_at[1] + m.filled_at[2]) / 10.0);
}

TEST(SizeIteration, AnOverflowIsNoUpperBracket) {
    // A fill that stops on a full table at a count far beyond its factor's (a paving that ran away) must
    // not cap the factors above it: the iteration still reaches the band past it.
    // The runaway lies at the first factor, far below the band.
    ModelAttempts m;
    m.model = [](double f) {
        if (f > 0.999 && f < 1.001) return km::AttemptOutcome{km::FILL_STOPPED, 1, 4500, 5401};
        return grown(f, 250, 1.1);
    };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_size_iteration(m, 2000, 150, &r), km::MESHER_OK);
    ASSERT_GT(m.filled_at.size(), 1u);
    EXPECT_EQ(m.filled_at.front(), 1.0) << "the iteration starts in the runaway";
    EXPECT_GT(m.filled_at.back(), 2.0);
    EXPECT_FALSE(r.final_pass);
    EXPECT_GE(error(r.elements, 2000), -0.03);
    EXPECT_LE(error(r.elements, 2000), 0.05);
}

TEST(SizeIteration, PavingThatRunsAwayAboveAFewElementsEndsWhenItsReturnsStopRising) {
    // Every factor above 0.5 runs away to the node limit, every one below gives 3 elements: each step up
    // from the few elements overflows and the coarsening comes back below 0.5. Once a return finds no
    // higher lower bracket than the return before, the iteration ends with its final pass.
    ModelAttempts m;
    m.model = [](double f) {
        if (f > 0.5) return km::AttemptOutcome{km::FILL_STOPPED, 1, 4800, 5401};
        return km::AttemptOutcome{km::FILL_DONE, 0, 3, 8};
    };
    km::SizeIterationReport r;
    EXPECT_EQ(km::run_size_iteration(m, 5000, 100, &r), km::MESHER_OK);
    EXPECT_TRUE(r.stalled);
    EXPECT_TRUE(r.final_pass);
    EXPECT_LT(r.attempts, 50);
    EXPECT_LE(m.filled_at.back(), 0.5) << "the final pass meshes the best sizes";
    // Overflows at the node limit of a sound paving, each step coming back higher, reach the band.
    ModelAttempts limited;
    limited.model = [](double f) {
        const km::AttemptOutcome o = grown(f, 40, 1.08);
        return o.nodes > 5400 ? km::AttemptOutcome{km::FILL_STOPPED, 1, 5000, 5401} : o;
    };
    km::SizeIterationReport rl;
    EXPECT_EQ(km::run_size_iteration(limited, 4900, 100, &rl), km::MESHER_OK);
    EXPECT_FALSE(rl.stalled);
    EXPECT_FALSE(rl.final_pass);
}

TEST(SizeIteration, ARefusedMeshThatComesBackUnchangedEndsTheIteration) {
    // The sizes are at their floor: raising the factor gives the same mesh, whose finished form is
    // refused every time.
    ModelAttempts m;
    m.model = [](double) { return km::AttemptOutcome{km::FILL_DONE, 0, 2667, 5336}; };
    m.sound = false;
    km::SizeIterationReport r;
    EXPECT_EQ(km::run_size_iteration(m, 5000, 100, &r), km::MESHER_MESH_FAILED);
    EXPECT_TRUE(r.stalled);
    EXPECT_EQ(r.attempts, 2) << "two refusals; the best of them, refused already, is not meshed again";
    // Refused at the node limit, the raise overflows, and the steps back come to a refusal again below
    // that overflow.
    ModelAttempts cycling;
    cycling.model = [](double f) {
        return f > 1.0 ? km::AttemptOutcome{km::FILL_STOPPED, 1, 4900, 5401} : grown(f, 4800, 1.1);
    };
    cycling.sound = false;
    km::SizeIterationReport ry;
    EXPECT_EQ(km::run_size_iteration(cycling, 5000, 100, &ry), km::MESHER_MESH_FAILED);
    EXPECT_TRUE(ry.stalled);
    EXPECT_LT(ry.attempts, 15);
    // Refused inside the band and raised by 1 % each time, the count moves away from the aim until a
    // fallback takes the factor back to where the run started, and the same run repeats.
    ModelAttempts run;
    run.model = [](double f) { return grown(f, 17, 1.3); };
    run.sound = false;
    km::SizeIterationReport rr;
    EXPECT_EQ(km::run_size_iteration(run, 400, 100, &rr), km::MESHER_MESH_FAILED);
    EXPECT_TRUE(rr.stalled);
    EXPECT_LT(rr.attempts, 30);
    // A refusal whose counts change with the factor goes on raising it.
    ModelAttempts changing;
    changing.model = [](double f) { return grown(f, 2400, 1.1); };
    changing.sound = false;
    km::SizeIterationReport rc;
    km::run_size_iteration(changing, 5000, 100, &rc);
    EXPECT_GT(rc.unsound, 2);
    ASSERT_GE(changing.filled_at.size(), 3u);
    EXPECT_NEAR(changing.filled_at[2], changing.filled_at[1] * 1.01, 1e-6) << "raised, not stalled";
    // Until the refusals reach their limit: then no mesh, without a final pass on the best sizes,
    // whose finished mesh was one of those refused.
    EXPECT_TRUE(rc.stalled);
    EXPECT_EQ(rc.unsound, km::REFUSAL_LIMIT);
    EXPECT_FALSE(rc.final_pass);
    EXPECT_LE(rc.attempts, 2 * km::REFUSAL_LIMIT) << "not the hundred attempts";
}

TEST(SizeIteration, ACountThatWaversOnAFlatStretchIsPassedInFewAttempts) {
    // The paved count of a real outline is not smooth: on a flat stretch below the band it wavers by a
    // few elements from one factor to the next (957, 947, 957, ...), and an error that grows by such a
    // wobble is no sign that the factor went the wrong way. Each case once alternated between two
    // factors a fraction of a per cent apart (20, 22 and 17 attempts); the count still has to be met
    // inside the band, as written.
    auto wavering = [](double elements_at_1, double flat_from, double flat_to, int wobble) {
        return [=](double f) {
            const double g = f < flat_from ? f : (f < flat_to ? flat_from : f - (flat_to - flat_from));
            km::AttemptOutcome o = grown(g, elements_at_1, 1.05);
            // Alternating with the factor's fourth digit, as the rows of a paving come and go.
            o.elements += (static_cast<long>(f * 1e4) % 2 == 0 ? wobble : -wobble);
            return o;
        };
    };
    struct Case {
        const char* what;
        std::function<km::AttemptOutcome(double)> model;
        int target;
    };
    const Case cases[] = {
        {"500 on a stretch 2 % wide", wavering(139, 1.86, 1.90, 3), 500},
        {"1000 on a stretch 4 % wide", wavering(280, 1.83, 1.92, 5), 1000},
        {"5000 on a stretch 1.6 % wide", wavering(135, 6.10, 6.20, 30), 5000},
    };
    for (const Case& c : cases) {
        ModelAttempts m;
        m.model = c.model;
        km::SizeIterationReport r;
        expect_band_within(m, c.target, 150, 15, c.what, r);
    }
}

TEST(SizeIteration, ATargetBeyondTheNodeLimitEndsInTheNodeBandInFewAttempts) {
    // The nodes run out before the element count is reached: a paving past 5400 nodes stops on the
    // full table. The overflow and the fill below it once alternated (the coarsening swept back below
    // the fill every time) until the stall rule gave up on the best attempt; the node band between the
    // two is reached instead.
    for (const double nodes_per_element : {1.1, 1.16}) {
        ModelAttempts m;
        m.model = [=](double f) {
            const km::AttemptOutcome o = grown(f, 1973, nodes_per_element);
            return o.nodes > 5400 ? km::AttemptOutcome{km::FILL_STOPPED, 1, o.elements * 5401 / o.nodes, 5401}
                                  : o;
        };
        km::SizeIterationReport r;
        ASSERT_EQ(km::run_size_iteration(m, 8000, 150, &r), km::MESHER_OK) << nodes_per_element;
        EXPECT_LE(r.attempts, 8) << nodes_per_element;
        EXPECT_FALSE(r.final_pass) << nodes_per_element;
        EXPECT_FALSE(r.stalled) << nodes_per_element;
        EXPECT_GE(r.nodes, 5201) << nodes_per_element;
        EXPECT_LE(r.nodes, 5499) << nodes_per_element;
    }
}

TEST(RemeshIteration, StartsAtItsOwnFactorAndReachesTheBand) {
    ModelAttempts m;
    m.model = [](double f) { return grown(f, 50, 1.1); };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_remesh_iteration(m, 120, &r), km::MESHER_OK);
    EXPECT_DOUBLE_EQ(m.filled_at.front(), static_cast<double>(0.62f));
    EXPECT_GE(error(r.elements, 120), -0.03);
    EXPECT_LE(error(r.elements, 120), 0.05);
    EXPECT_FALSE(r.final_pass);
}

TEST(RemeshIteration, AnOddFrontRaisesTheFactorByATenthWithoutCounting) {
    ModelAttempts m;
    m.model = [](double f) { return grown(f, 300 / (0.62 * 0.62 * 1.4641), 1.1); }; // 300 after two raises
    m.even = [](int n) { return n > 2; };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_remesh_iteration(m, 300, &r), km::MESHER_OK);
    EXPECT_EQ(r.parity_retries, 2);
    ASSERT_EQ(m.filled_at.size(), 1u);
    EXPECT_NEAR(m.filled_at[0], 0.62 * 1.1 * 1.1, 1e-6);
    EXPECT_EQ(r.iterations, 1);

    // A front that stays odd ends with a failure in bounded time.
    ModelAttempts odd;
    odd.model = m.model;
    odd.even = [](int) { return false; };
    EXPECT_EQ(km::run_remesh_iteration(odd, 300), km::MESHER_MESH_FAILED);
    EXPECT_TRUE(odd.filled_at.empty());
    EXPECT_EQ(odd.discretisations, km::REMESH_ITERATION_LIMIT * km::REMESH_PARITY_LIMIT);
}

TEST(RemeshIteration, AnUnreachableCountEndsAfterTwentyAttemptsWithTheFinalPass) {
    ModelAttempts m;
    m.model = [](double f) {
        const int ne = f < 1.0 ? 40 : 90;
        return km::AttemptOutcome{km::FILL_DONE, 0, ne, ne + 10};
    };
    km::SizeIterationReport r;
    ASSERT_EQ(km::run_remesh_iteration(m, 60, &r), km::MESHER_OK);
    EXPECT_TRUE(r.final_pass);
    EXPECT_EQ(m.restores, 1);
    ASSERT_EQ(m.filled_at.size(), 22u) << "20 attempts, the one at the best factor, the final pass";
    EXPECT_EQ(m.filled_at[20], m.best);
    EXPECT_EQ(m.filled_at[21], m.best);

    // Fills that never close leave no best attempt: no remesh.
    ModelAttempts failing;
    failing.model = [](double) { return km::AttemptOutcome{km::FILL_FAILED, 0, 30, 40}; };
    EXPECT_EQ(km::run_remesh_iteration(failing, 60), km::MESHER_MESH_FAILED);
    EXPECT_EQ(failing.restores, 0);
}

} // namespace
