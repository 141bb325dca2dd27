// The planning chart file: the points read by the counts the records carry, the closing criterion,
// records longer than their items, and the damaged and missing files.
#include "planning_chart_fixture.h"
#include "results/planning_chart.h"

#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace kv::test {
namespace {

namespace fs = std::filesystem;

class PlanningChartFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv_wss_" + std::to_string(::getpid()));
        fs::create_directories(dir_);
        path_ = (dir_ / "job.wss").string();
    }
    void TearDown() override { fs::remove_all(dir_); }
    void write_bytes(const std::string& bytes) const { std::ofstream(path_, std::ios::binary) << bytes; }
    fs::path dir_;
    std::string path_;
};

// One framed record of the bytes given.
std::string frame(const std::string& data) {
    const uint32_t n = static_cast<uint32_t>(data.size());
    const std::string len(reinterpret_cast<const char*>(&n), 4);
    return len + data + len;
}
template <typename... T> std::string items(T... v) {
    std::string s;
    ((s += std::string(reinterpret_cast<const char*>(&v), sizeof(v))), ...);
    return s;
}

TEST_F(PlanningChartFile, ReadsTheBytesOfARunWithThreePoints) {
    write_bytes(frame(items(1.0, 2.0, 3.0, int32_t{0}, int32_t{3})) +
                frame(items(7.5, 4.0, 0.0, int32_t{3})) + frame(items(10.0, 6.4, 0.0, int32_t{3})) +
                frame(items(8.5, 5.5, 0.0, int32_t{3})) + frame(items(int32_t{0}, int32_t{2})));
    PlanningChart c;
    ASSERT_EQ(read_planning_chart(path_, c), READ_DONE);
    EXPECT_EQ(c.count, 3);
    ASSERT_EQ(c.points, 3);
    EXPECT_EQ(c.point[0].current, 7.5);
    EXPECT_EQ(c.point[1].size, 6.4);
    EXPECT_EQ(c.point[2].current, 8.5);
    EXPECT_TRUE(c.closed);
    EXPECT_EQ(c.criterion, 2);
    EXPECT_EQ(c.progress(), 3);
}

TEST_F(PlanningChartFile, PointsFollowTheCountsOfTheRecordsBefore) {
    const struct {
        const char* name;
        int32_t count;
        std::vector<ChartPointRecord> points;
        std::optional<int32_t> criterion;
        int read, progress, criterion_read;
        bool closed;
    } cases[] = {
        {"no point, then the closing record", 0, {}, 2, 0, 0, 2, true},
        {"a negative count reads no point", -4, {}, 2, 0, -4, 2, true},
        {"each point read while the count allows", 1, {{5, 4, 2}, {6, 5, 1}}, 0, 2, 1, 0, true},
        {"never past the third point", 9, {{5, 4, 9}, {6, 5, 9}, {7, 6, 9}}, 2, 3, 9, 2, true},
        {"the file ends before the closing record", 2, {{5, 4, 2}, {6, 5, 2}}, std::nullopt, 2, 2, 1, false},
        {"the file ends before a point", 3, {{5, 4, 3}}, std::nullopt, 1, 3, 1, false},
    };
    for (const auto& c : cases) {
        write_planning_chart(path_, c.count, c.points, c.criterion);
        PlanningChart chart;
        EXPECT_EQ(read_planning_chart(path_, chart), READ_DONE) << c.name;
        EXPECT_EQ(chart.points, c.read) << c.name;
        EXPECT_EQ(chart.progress(), c.progress) << c.name;
        EXPECT_EQ(chart.criterion, c.criterion_read) << c.name;
        EXPECT_EQ(chart.closed, c.closed) << c.name;
    }
}

TEST_F(PlanningChartFile, ShortRecordsAreDamageAndLongerOnesAreReadUpToTheirItems) {
    const std::string header = items(1.0, 2.0, 3.0, int32_t{0}, int32_t{1});
    const std::string point = items(7.5, 4.0, 0.0, int32_t{1});
    const std::string closing = frame(items(int32_t{0}, int32_t{2}));
    PlanningChart c;
    write_bytes(frame(header.substr(0, 24)) + frame(point) + closing); // a header of 24 bytes
    EXPECT_EQ(read_planning_chart(path_, c), READ_DAMAGED);
    EXPECT_EQ(c.points, 0);
    write_bytes(frame(header) + frame(point.substr(0, 20)) + closing); // a point of 20 bytes
    EXPECT_EQ(read_planning_chart(path_, c), READ_DAMAGED);
    write_bytes(frame(header) + frame(point) + closing.substr(0, 6)); // a broken frame at the end
    EXPECT_EQ(read_planning_chart(path_, c), READ_DONE);
    EXPECT_EQ(c.points, 1);
    EXPECT_EQ(c.criterion, 1);
    write_bytes(frame(header + items(5.0)) + frame(point + items(int32_t{4}, int32_t{5})) + closing);
    ASSERT_EQ(read_planning_chart(path_, c), READ_DONE); // records of 40 bytes and more
    EXPECT_EQ(c.points, 1);
    EXPECT_EQ(c.point[0].current, 7.5);
    EXPECT_EQ(c.criterion, 2);
    // An empty file holds no point; a missing one is not there at all.
    write_bytes("");
    EXPECT_EQ(read_planning_chart(path_, c), READ_DONE);
    EXPECT_EQ(c.points, 0);
    EXPECT_EQ(read_planning_chart((dir_ / "missing.wss").string(), c), READ_END);
}

// The engine's chart after each stage, byte for byte: every record carries the progress N, N points
// follow the header and the closing record holds the criterion; the chart's reader and the menus'
// progress read back what was written. A count outside 0 .. 3 writes nothing.
TEST_F(PlanningChartFile, WritesEveryStageInTheLayoutItsReadersFix) {
    PlanningChart chart;
    chart.header = {4.5, 95.0, 200.0};
    chart.point[0] = {9.25, 4.52, 31.5, 0};
    chart.point[1] = {11.75, 6.1, 40.0, 0};
    chart.point[2] = {11.1625, 5.8, 38.25, 0};
    chart.criterion = 2;
    for (int32_t n = 0; n <= 3; ++n) {
        chart.count = n;
        ASSERT_EQ(save_planning_chart(path_, chart), IO_OK) << n;
        std::string expected = frame(items(4.5, 95.0, 200.0, int32_t{0}, n));
        for (int k = 0; k < n; ++k) {
            const PlanningChartPoint& p = chart.point[static_cast<size_t>(k)];
            expected += frame(items(p.current, p.size, p.third, n));
        }
        expected += frame(items(int32_t{0}, int32_t{2}));
        std::string bytes;
        ASSERT_EQ(read_whole_file(path_, bytes), IO_OK);
        EXPECT_EQ(bytes, expected) << n;
        PlanningChart back;
        ASSERT_EQ(read_planning_chart(path_, back), READ_DONE) << n;
        EXPECT_EQ(back.points, n);
        EXPECT_TRUE(back.closed);
        EXPECT_EQ(back.criterion, 2);
        for (int k = 0; k < n; ++k) {
            EXPECT_EQ(back.point[static_cast<size_t>(k)].current,
                      chart.point[static_cast<size_t>(k)].current);
            EXPECT_EQ(back.point[static_cast<size_t>(k)].size, chart.point[static_cast<size_t>(k)].size);
        }
        EXPECT_EQ(read_planning_progress(path_), n);
    }
    std::string before;
    ASSERT_EQ(read_whole_file(path_, before), IO_OK);
    chart.count = 4;
    EXPECT_EQ(save_planning_chart(path_, chart), IO_BAD);
    std::string after;
    ASSERT_EQ(read_whole_file(path_, after), IO_OK);
    EXPECT_EQ(after, before);
}

} // namespace
} // namespace kv::test
