// The marker classes, the weld window and the labels of the growth plot over hand-set entry tables.
#include "curves/growth_marks.h"
#include "curves/growth_state.h"
#include "results/joint_strength.h"
#include "workspace/derived_relations.h"

#include <gtest/gtest.h>

namespace {

using kv::GrowthLimits;
using kv::GrowthSeries;

class GrowthMarks : public ::testing::Test {
  protected:
    void SetUp() override {
        kv::clear_growth_entries();
        for (int k = 1; k <= 11; ++k) {
            ENTRY_LOADED(k) = 1;
            ENTRY_HEIGHT_FRACTIONS(k) = 0.5;
        }
    }
    // 11 entries from 4 to 14 kA with the values y.
    static GrowthSeries series(const std::vector<double>& y) {
        GrowthSeries s;
        s.Imin = 4.0;
        s.Imax = 14.0;
        s.dI = 1.0;
        for (std::size_t k = 0; k < y.size(); ++k)
            s.I.push_back(4.0 + static_cast<double>(k));
        s.y = y;
        return s;
    }
    static GrowthLimits limits(double lower, double upper, bool nugget = true, double thin = 0.0) {
        GrowthLimits q;
        q.lower = lower;
        q.upper = upper;
        q.nugget = nugget;
        q.thin = thin;
        return q;
    }
};

TEST_F(GrowthMarks, ClassesLookAheadToTheSplash) {
    const GrowthLimits q = limits(3.0, 8.0);
    const struct {
        const char* what;
        int kind6;   // the splash kind of entry 6
        double y5;   // the value of entry 5
        int want[7]; // classes of entries 1 .. 7
    } cases[] = {
        {"weld splash at 6, inside the range", 2, 5.0, {2, 2, 13, 12, 11, 3, 2}},
        {"electrode splash at 6, 5 above the limit", 1, 9.0, {2, 2, 13, 12, 11, 4, 2}},
        {"weld splash at 6, 5 above the limit", 2, 9.0, {2, 2, 13, 12, 3, 3, 2}},
    };
    for (const auto& c : cases) {
        ENTRY_SPLASH_KINDS.fill(0);
        ENTRY_SPLASH_KINDS(6) = c.kind6;
        for (int k = 1; k <= 7; ++k)
            EXPECT_EQ(kv::growth_marker_class(k, k == 5 ? c.y5 : 5.0, q), c.want[k - 1])
                << c.what << ", entry " << k;
    }
    // Beyond the last entry the look-ahead reads no splash.
    ENTRY_SPLASH_KINDS.fill(0);
    ENTRY_LOADED(kv::BATCH_CAPACITY) = 1;
    EXPECT_EQ(kv::growth_marker_class(kv::BATCH_CAPACITY, 5.0, q), kv::CLASS_GOOD);
}

TEST_F(GrowthMarks, LowShallowFailedAndOversized) {
    // Nominal 20 %: a nugget whose height is 15 % of the thinnest sheet is too shallow, whatever its size.
    ENTRY_HEIGHT_FRACTIONS(2) = 0.15;
    const GrowthLimits q = limits(3.0, 8.0, true, 0.20);
    EXPECT_EQ(kv::growth_marker_class(2, 5.0, q), kv::CLASS_LOW);
    EXPECT_EQ(kv::growth_marker_class(3, 2.9, q), kv::CLASS_LOW);
    EXPECT_EQ(kv::growth_marker_class(3, 8.1, q), kv::CLASS_SPLASH);
    EXPECT_EQ(kv::growth_marker_class(3, 5.0, q), kv::CLASS_GOOD);
    // Strength curves know no height.
    EXPECT_EQ(kv::growth_marker_class(2, 5.0, limits(3.0, 8.0, false, 0.20)), kv::CLASS_GOOD);
    ENTRY_LOADED(4) = 0;
    EXPECT_EQ(kv::growth_marker_class(4, 0.0, q), kv::CLASS_FAILED);
}

TEST_F(GrowthMarks, UpperLimitBelowTheFloorIsDrawnAs99AndLeftAsTyped) {
    QUALITY_RANGE = kv::QualityRange{};
    QUALITY_RANGE.lower = 4.0;
    QUALITY_RANGE.upper = 0.0;
    const GrowthLimits q = kv::growth_limits();
    EXPECT_EQ(q.upper, 99.0);
    EXPECT_EQ(QUALITY_RANGE.upper, 0.0);
    // No splash: beyond the last current, at the limit.
    const GrowthSeries s = series({3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    kv::WindowPoint p = kv::growth_splash_point(s, q);
    EXPECT_DOUBLE_EQ(p.x, 14.1);
    EXPECT_EQ(p.y, 99.0);
    // With a splash at entry 8 the point is that entry.
    ENTRY_SPLASH_KINDS(8) = 2;
    p = kv::growth_splash_point(s, q);
    EXPECT_EQ(p.x, 11.0);
    EXPECT_EQ(p.y, 10.0);
}

TEST_F(GrowthMarks, WindowEnds) {
    const struct {
        const char* what;
        std::vector<double> y;
        std::vector<int> splash; // entries with a kind-2 splash
        int failed;              // an entry without result, 0 none
        bool nugget;
        double sx, sy, lx, ly;
    } cases[] = {
        // The upper limit 8 is crossed between 8 kA (7) and 9 kA (9): 8.5 kA. The lower limit 4 between
        // 4 kA (3) and 5 kA (5): 4.5 kA.
        {"crossings", {3, 5, 6, 6.5, 7, 9, 10, 11, 12, 13, 14}, {}, 0, true, 8.5, 8, 4.5, 4},
        {"splash before the crossing",
         {3, 5, 6, 6.5, 7, 7.5, 7.8, 9, 12, 13, 14},
         {5},
         0,
         true,
         8,
         7,
         4.5,
         4},
        // Entries 1 and 4 splash: the splash point is entry 1, and the lower point moves to its current.
        {"first entry splashed", {3, 5, 6, 6.5, 7, 7.5, 7.8, 9, 12, 13, 14}, {1, 4}, 0, true, 4, 3, 4, 4},
        // Entry 2 failed: the lower crossing runs from 4 kA (3) to 6 kA (6): 4 + 2/3 kA.
        {"failed entry", {3, 0, 6, 6.5, 7, 9, 10, 11, 12, 13, 14}, {}, 2, true, 8.5, 8, 4 + 2.0 / 3, 4},
        // Strengths: the lower limit is at least the first value.
        {"strength above the limit",
         {5, 6, 7, 7.5, 7.8, 9, 10, 11, 12, 13, 14},
         {},
         0,
         false,
         8 + 0.2 / 1.2,
         8,
         4,
         5},
        // No value reaches the upper limit: the splash point lies beyond Imax.
        {"no crossing",
         {3, 4.5, 5, 5.5, 6, 6.5, 7, 7.1, 7.2, 7.3, 7.4},
         {},
         0,
         true,
         14.1,
         8,
         4 + 2.0 / 3,
         4},
    };
    for (const auto& c : cases) {
        SetUp();
        for (const int k : c.splash)
            ENTRY_SPLASH_KINDS(k) = 2;
        if (c.failed) ENTRY_LOADED(c.failed) = 0;
        const GrowthSeries s = series(c.y);
        const GrowthLimits q = limits(4.0, 8.0, c.nugget, 0.1);
        const kv::WindowPoint sp = kv::growth_splash_point(s, q);
        const kv::WindowPoint lo = kv::growth_lower_point(s, q, sp);
        EXPECT_NEAR(sp.x, c.sx, 1e-12) << c.what;
        EXPECT_NEAR(sp.y, c.sy, 1e-12) << c.what;
        EXPECT_NEAR(lo.x, c.lx, 1e-12) << c.what;
        EXPECT_NEAR(lo.y, c.ly, 1e-12) << c.what;
    }
}

TEST_F(GrowthMarks, LowerPointOfTheNuggetWaitsForItsHeight) {
    // The size passes 4 mm at 4.5 kA, the height passes 40 % between 6 kA (0.3) and 7 kA (0.5): 6.5 kA,
    // where the size is 6.25.
    const double h[] = {0.1, 0.2, 0.3, 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1, 1};
    for (int k = 1; k <= 11; ++k)
        ENTRY_HEIGHT_FRACTIONS(k) = h[k - 1];
    const GrowthSeries s = series({3, 5, 6, 6.5, 7, 7.5, 7.6, 7.7, 7.8, 7.9, 7.95});
    const GrowthLimits q = limits(4.0, 8.0, true, 0.4);
    const kv::WindowPoint lo = kv::growth_lower_point(s, q, kv::growth_splash_point(s, q));
    EXPECT_NEAR(lo.x, 6.5, 1e-12);
    EXPECT_NEAR(lo.y, 6.25, 1e-12);
}

TEST(GrowthLabels, InterfacesAndSheets) {
    INTERFACE_ORDER.fill(0);
    INTERFACE_ORDER(0) = 2;
    INTERFACE_LETTERS(1) = "AB";
    INTERFACE_LETTERS(2) = "BC";
    EXPECT_EQ(kv::interface_label(1), "(A--BC)");
    EXPECT_EQ(kv::interface_label(2), "(AB--C)");
    EXPECT_EQ(kv::interface_label(3), ""); // an item beyond this job's interfaces
    EXPECT_EQ(kv::interface_label(0), "");
    EXPECT_EQ(kv::sheet_label(2, true), "(2¯ )");
    EXPECT_EQ(kv::sheet_label(-2, true), "(2_ )");
    EXPECT_EQ(kv::sheet_label(2, false), "( 2 )");
    EXPECT_EQ(kv::sheet_label(-12, false), "( 12 )");
}

} // namespace
