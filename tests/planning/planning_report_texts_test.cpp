// The head texts of the weld planning report: the version the results are credited to and the
// computation time.
#include "planning/planning_report.h"

#include <gtest/gtest.h>

namespace kv::test {
namespace {

TEST(PlanningReportTexts, VersionOfTheProcessFileLayout) {
    const struct {
        double version;
        int process_values;
        const char* text;
    } cases[] = {
        {11.6, 11, " 11.6"},
        {7.0, 10, "  6.6"}, // a ten-value process file of a newer data file: credited to 6.6
        {7.0, 11, "  7.0"},
        {4.9, 10, "  4.9"}, // ten values are that version's own layout
        {11.46, 11, " 11.4"},
        {7.0, 0, "  7.0"}, // no process file
    };
    for (const auto& c : cases)
        EXPECT_EQ(planning_version_text(c.version, c.process_values), c.text) << c.version;
}

TEST(PlanningReportTexts, ComputationTimeWithTheHoursInThreeCharacters) {
    EXPECT_EQ(planning_computation_time(3725), "  1:02:05");
    EXPECT_EQ(planning_computation_time(3909), "  1:05:09");
    EXPECT_EQ(planning_computation_time(0), "  0:00:00");
    EXPECT_EQ(planning_computation_time(360000), "100:00:00");
}

} // namespace
} // namespace kv::test
