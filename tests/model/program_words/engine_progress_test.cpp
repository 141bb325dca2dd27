#include "model/program_words/engine_progress.h"
#include "model/program_words/status_codes.h"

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
        {-2, "1", STATUS_ENGINE_FAILED},
        {-1, "", STATUS_ENGINE_FAILED},
    };
    for (const Case& c : cases)
        EXPECT_EQ(engine_run_status(c.exit_code, c.last), c.status) << c.exit_code << " '" << c.last << "'";
}

} // namespace
} // namespace kv
