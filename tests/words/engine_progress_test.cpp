#include "words/engine_progress.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

namespace kv {
namespace {

TEST(EngineProgress, ReadsTheEnginesStepLines) {
    EngineProgress p;
    ASSERT_TRUE(read_progress_line("step 12 time 3.500 ms phase 2 current 8.0000 kA peak 812.4 C", p));
    EXPECT_TRUE(p.has_step);
    EXPECT_DOUBLE_EQ(p.time, 3.5);
    EXPECT_EQ(p.phase, 2);
    EXPECT_DOUBLE_EQ(p.current, 8.0);
    EXPECT_DOUBLE_EQ(p.peak, 812.4);
    EXPECT_FALSE(p.has_nugget);
    ASSERT_TRUE(read_progress_line("step 13 time 4 ms nugget 4.2 mm", p));
    EXPECT_DOUBLE_EQ(p.time, 4.0);
    EXPECT_DOUBLE_EQ(p.peak, 812.4); // kept from the line before
    EXPECT_TRUE(p.has_nugget);
    EXPECT_DOUBLE_EQ(p.nugget, 4.2);
    // Lines that are not progress lines change nothing.
    for (const char* line :
         {"", "1", "steps 1", "step x time 1", "step 1 time abc ms", "step 1 peak nan C"}) {
        EngineProgress q = p;
        EXPECT_FALSE(read_progress_line(line, q)) << line;
        EXPECT_DOUBLE_EQ(q.time, 4.0) << line;
    }
}

TEST(EngineProgress, ReadsTheSeriesLinesItWrites) {
    SeriesProgress p;
    p.finished = 3;
    p.count = 7;
    p.nugget = 4.21;
    p.running = {8.0, 9.5};
    const std::string line = series_progress_line(p);
    EXPECT_EQ(line, "series 3 of 7 nugget 4.210 mm running 8.0000 9.5000 kA");
    SeriesProgress q;
    ASSERT_TRUE(read_series_line(line, q));
    EXPECT_EQ(q.finished, 3);
    EXPECT_EQ(q.count, 7);
    EXPECT_DOUBLE_EQ(q.nugget, 4.21);
    EXPECT_EQ(q.running, (std::vector<double>{8.0, 9.5}));
    ASSERT_TRUE(read_series_line("series 7 of 7 nugget 0.000 mm running kA", q));
    EXPECT_TRUE(q.running.empty());
    // Not series lines, and neither progress nor status lines.
    for (const char* bad :
         {"series 8 of 7 nugget 1 mm running kA", "series 1 of x nugget 1 mm running kA",
          "series 1 of 7 nugget nan mm running kA", "series 1 of 7 nugget 1 mm running 8 y kA",
          "series 1 of 7", "step 1 time 1 ms"}) {
        SeriesProgress r = q;
        EXPECT_FALSE(read_series_line(bad, r)) << bad;
        EXPECT_EQ(r.finished, 7) << bad;
    }
    EngineProgress e;
    int status = 0;
    EXPECT_FALSE(read_progress_line(line, e));
    EXPECT_FALSE(read_status_line(line, status));
}

TEST(EngineProgress, ReadsTheSplashLinesItWrites) {
    const std::string line = splash_report_line({2, 1, 386.0});
    EXPECT_EQ(line, "splash kind 2 grade 1 time 386.000 ms");
    SplashReport r;
    ASSERT_TRUE(read_splash_line(line, r));
    EXPECT_EQ(r.kind, 2);
    EXPECT_EQ(r.grade, 1);
    EXPECT_DOUBLE_EQ(r.time, 386.0);
    ASSERT_TRUE(read_splash_line(splash_report_line({}), r));
    EXPECT_EQ(r.kind, 0);
    // Not splash lines: a kind, grade or time out of range, a value not a number, a word missing or
    // one too many; nor are they progress, series or status lines.
    for (const char* bad : {"splash kind 3 grade 1 time 1 ms", "splash kind -1 grade 0 time 0 ms",
                            "splash kind 1 grade 4 time 1 ms", "splash kind 1 grade 1 time -2 ms",
                            "splash kind 1 grade 1 time nan ms", "splash kind x grade 1 time 1 ms",
                            "splash kind 1 grade 1 time 1", "splash kind 1 grade 1 time 1 ms more"}) {
        SplashReport kept{1, 2, 3.0};
        EXPECT_FALSE(read_splash_line(bad, kept)) << bad;
        EXPECT_EQ(kept.grade, 2) << bad;
    }
    EngineProgress e;
    SeriesProgress q;
    int status = 0;
    EXPECT_FALSE(read_progress_line(line, e));
    EXPECT_FALSE(read_series_line(line, q));
    EXPECT_FALSE(read_status_line(line, status));
}

TEST(EngineProgress, TheEnergyLineIsNeitherProgressNorStatus) {
    EngineProgress progress;
    int status = 0;
    const std::string line = "energy joule 1179.812 J stored 1160.020 J losses 19.700 J balance -0.000078";
    EXPECT_FALSE(read_progress_line(line, progress));
    EXPECT_FALSE(progress.has_step);
    EXPECT_FALSE(read_status_line(line, status));
}

TEST(EngineProgress, TheStatusComesFromACleanEndWithAStatusLine) {
    struct Case {
        int exit_code;
        const char* last;
        int status;
    };
    const Case cases[] = {
        {0, "1", 1},
        {0, "  -88 ", STATUS_STOPPED_BY_USER},
        {0, "-104", STATUS_NOT_AVAILABLE},
        {0, "step 1 time 2 ms", STATUS_ENGINE_FAILED},
        {0, "", STATUS_ENGINE_FAILED},
        {0, "1 2", STATUS_ENGINE_FAILED},
        {3, "1", STATUS_ENGINE_FAILED},
        {ENGINE_EXIT_NOT_FINISHED, "-88", STATUS_STOPPED_BY_USER},
        {ENGINE_EXIT_NOT_FINISHED, "-115", STATUS_JOB_LOCKED},
        {ENGINE_EXIT_NOT_FINISHED, "1", STATUS_ENGINE_FAILED},
        {ENGINE_EXIT_NOT_FINISHED, "", STATUS_ENGINE_FAILED},
        {1, "-88", STATUS_ENGINE_FAILED},
        {-2, "1", STATUS_ENGINE_FAILED},
        {-1, "", STATUS_ENGINE_FAILED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_run_status(c.exit_code, c.last), c.status) << c.exit_code << " '" << c.last << "'";
}

} // namespace
} // namespace kv
