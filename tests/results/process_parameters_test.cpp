// Process-parameter and totals files: layouts by data version, the 10/11-value probe and the units.
#include "results/process_parameters.h"
#include "results_fixture.h"

#include <vector>

namespace {

using kv_test::ResultsTest;

const kv::ProcessShape kShape{2, 1, 3}; // two materials, one interface, three work pieces

// A table of `rows` rows whose value in column c of row r is 100 r + c.
kv::ProcessTable numbered_table(double version, int rows) {
    kv::ProcessTable t = kv::make_process_table(version, kShape);
    for (int r = 1; r <= rows; ++r) {
        std::vector<double> v, w;
        for (int c = 1; c <= t.width; ++c)
            v.push_back(100.0 * r + c);
        for (int c = 1; c <= t.workpieces; ++c)
            w.push_back(-c);
        kv::add_process_row(t, v, w);
    }
    return t;
}

struct LayoutCase {
    const char* name;
    double version;
    const char* ext;
    int process_values;
    int workpieces;
};

class ProcessLayouts : public ResultsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ProcessLayouts, RoundTripInTheLayoutOfTheVersion) {
    const LayoutCase& c = GetParam();
    const kv::ProcessTable out = numbered_table(c.version, 3);
    EXPECT_EQ(out.process_values, c.process_values);
    EXPECT_EQ(out.workpieces, c.workpieces);
    const std::string path = job_file(c.ext);
    ASSERT_EQ(std::string(c.ext) == "tot" ? kv::write_totals_file(path, out)
                                          : kv::write_process_file(path, out),
              kv::IO_OK);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = c.version;
    MODEL_MATERIALS.MATERIAL_COUNT = kShape.materials;
    SIM_CONTROL.CONTACT_LIST(0) = kShape.interfaces;
    WELD_TASK_INPUT.WORKPIECE_LIST(0) = kShape.workpieces;
    kv::ProcessTable back;
    EXPECT_EQ(kv::read_job_process_values(back), kv::READ_DONE);
    EXPECT_EQ(back.process_values, c.process_values);
    EXPECT_EQ(back.rows(), 3);
    EXPECT_EQ(back.values, out.values);
    EXPECT_EQ(back.workpiece_values, out.workpiece_values);
    EXPECT_EQ(back.at(3, back.width), 300.0 + back.width);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), c.version);
}

INSTANTIATE_TEST_SUITE_P(Versions, ProcessLayouts,
                         ::testing::Values(LayoutCase{"v4_92_reads_totals", 4.92, "tot", 10, 0},
                                           LayoutCase{"v4_93_reads_records", 4.93, "par", 10, 0},
                                           LayoutCase{"v6_69_ten_values", 6.69, "par", 10, 0},
                                           LayoutCase{"v6_7_eleven_values", 6.7, "par", 11, 0},
                                           LayoutCase{"v8_1_without_workpieces", 8.1, "par", 11, 0},
                                           LayoutCase{"v9_0_with_workpieces", 9.0, "par", 11, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ProbeCase {
    const char* name;
    double version;
    int written_values; // process values of the file's records
    int found_values;   // layout the reader finds
    int outcome;
    int rows;
};

class ProcessProbe : public ResultsTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProcessProbe, FindsTheLayoutOfTheFileWithoutChangingTheJob) {
    const ProbeCase& c = GetParam();
    // Records of the written layout: a table of a version that has it.
    const kv::ProcessTable out = numbered_table(c.written_values == 10 ? 6.0 : 7.0, 2);
    ASSERT_EQ(kv::write_process_file(job_file("par"), out), kv::IO_OK);
    kv::ProcessTable back;
    EXPECT_EQ(kv::read_process_file(job_file("par"), c.version, kShape, back), c.outcome);
    EXPECT_EQ(back.process_values, c.found_values);
    EXPECT_EQ(back.rows(), c.rows);
    if (c.rows > 0) {
        EXPECT_EQ(back.at(2, back.width), 200.0 + back.width);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, ProcessProbe,
                         ::testing::Values(ProbeCase{"v7_5_ten_value_file", 7.5, 10, 10, kv::READ_DONE, 2},
                                           ProbeCase{"v7_5_eleven_value_file", 7.5, 11, 11, kv::READ_DONE, 2},
                                           ProbeCase{"v7_98_is_probed", 7.98, 10, 10, kv::READ_DONE, 2},
                                           ProbeCase{"v7_99_short_record_is_damage", 7.99, 10, 11,
                                                     kv::READ_DAMAGED, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, ShortRecordOfACurrentJobStopsTheReadingAndKeepsTheVersion) {
    kv::ProcessTable out = numbered_table(11.6, 2);
    kv::ProcessTable shorter = numbered_table(6.0, 1); // one record of the 10-value layout
    ASSERT_EQ(kv::write_process_file(job_file("par"), out), kv::IO_OK);
    // Append the short record after the two good ones.
    std::string bytes = slurp(job_file("par"));
    ASSERT_EQ(kv::write_process_file(job_file("tmp"), shorter), kv::IO_OK);
    bytes += slurp(job_file("tmp"));
    put(job_file("par"), bytes);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 11.6;
    kv::ProcessTable back;
    EXPECT_EQ(kv::read_process_file(job_file("par"), 11.6, kShape, back), kv::READ_DAMAGED);
    EXPECT_EQ(back.rows(), 2);
    EXPECT_EQ(back.process_values, 11);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 11.6);
}

TEST(ProcessUnits, CurrentPowerAndForcesInTheCurveUnits) {
    std::vector<double> row(11, 0.0);
    row[2] = 8000;   // current, A
    row[3] = 12000;  // power, W
    row[7] = 4448.2; // force on the first tool, N
    row[8] = 2000;
    kv::convert_process_row(row, 11, false);
    EXPECT_EQ(row[2], 8.0);
    EXPECT_EQ(row[3], 12.0);
    EXPECT_DOUBLE_EQ(row[7], 4.4482);
    row[7] = 4448.2;
    kv::convert_process_row(row, 11, true);
    EXPECT_NEAR(row[7], 999.775, 1e-3); // the system's 0.0044492 kN per pound, not 1000
}

TEST_F(ResultsTest, MissingProcessFileHasNoRows) {
    kv::ProcessTable t;
    EXPECT_EQ(kv::read_job_process_values(t), kv::READ_END);
    EXPECT_EQ(t.rows(), 0);
    // A layout beyond the model's capacities is refused before any record is read.
    ASSERT_EQ(kv::write_process_file(job_file("par"), numbered_table(11.6, 1)), kv::IO_OK);
    EXPECT_EQ(kv::read_process_file(job_file("par"), 11.6, kv::ProcessShape{31, 0, 0}, t), kv::READ_DAMAGED);
    EXPECT_EQ(t.rows(), 0);
}

} // namespace
