// The results list: every header layout through the writer and the reader, the readings of the solver
// and of the report, and the final-results loader on a small job.
#include "results/deformed_geometry.h"
#include "results/results_list.h"
#include "results_fixture.h"

#include "platform/records/paths.h"

#include <filesystem>
#include <thread>

namespace {

using kv_test::ResultsTest;

kv::ListShape small_shape() {
    kv::ListShape s;
    s.nodes = 4;
    s.elements = 2;
    s.objects = 3;
    s.interfaces = 2;
    s.workpieces = 2;
    return s;
}

// A list of the shape with distinct values in every item.
kv::ResultsList sample_list(const kv::ListShape& shape) {
    kv::ResultsList l;
    kv::size_results_list(l, shape);
    l.edges = 5;
    for (std::size_t i = 0; i < l.head.size(); ++i)
        l.head[i] = 1000.5 + static_cast<double>(i);
    for (std::size_t i = 0; i < l.middle.size(); ++i)
        l.middle[i] = 0.25 * static_cast<double>(i + 1);
    l.interface_values = {7.5, -3.25};
    l.interface_value = 7.5;
    l.value20 = 20.125;
    l.weld_number = 3;
    l.words = {22, 23, 24, 25};
    l.workpiece_values = {1.5, 2.5};
    for (std::size_t i = 0; i < l.node_values.size(); ++i)
        l.node_values[i] = 1500.0 + 0.1 * static_cast<double>(i);
    for (std::size_t i = 0; i < l.side_codes.size(); ++i) {
        l.side_codes[i] = static_cast<int>(i % 3) + 1;
        l.side_values[i] = 1.0 / static_cast<double>(i + 1);
    }
    l.object_sizes = {0, 0, 5.5, 1.25, 4.75, 0.5};
    l.element_values = {12.5, 0.001};
    l.first_list = {1, 2};
    l.middle_list = {7, 8};
    l.last_list = {3, 4};
    l.splash = {123.5, 1, 0.75};
    return l;
}

struct LayoutCase {
    const char* name;
    double version;
    kv::ListLayout layout;
    int body_items;
};

class ListLayouts : public ResultsTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ListLayouts, RoundTripThroughWriterAndReader) {
    const LayoutCase& c = GetParam();
    const double v = c.version; // as the data file states it: 8.1 lies below the threshold 8.1f
    EXPECT_EQ(kv::list_layout(v), c.layout);
    const kv::ListShape shape = small_shape();
    kv::ResultsList out = sample_list(shape);
    out.body_items = c.body_items;
    ASSERT_EQ(kv::write_results_list(job_file("lst"), v, out), kv::IO_OK);

    kv::TextReader in;
    ASSERT_EQ(in.open(job_file("lst")), kv::IO_OK);
    kv::ResultsList back;
    const int rc = kv::read_results_list(in, v, shape, back);
    EXPECT_EQ(rc, c.body_items == kv::LIST_SPLASH ? kv::READ_DONE : kv::READ_END);
    EXPECT_EQ(back.body_items, c.body_items);
    EXPECT_EQ(back.head, out.head);
    EXPECT_EQ(back.nodes, 4);
    EXPECT_EQ(back.elements, 2);
    EXPECT_EQ(back.edges, 5);
    EXPECT_EQ(back.middle, out.middle);
    EXPECT_EQ(back.node_values, out.node_values);
    if (c.layout == kv::ListLayout::A) {
        EXPECT_EQ(back.interface_values, out.interface_values);
    } else {
        EXPECT_EQ(back.interface_value, 7.5);
        EXPECT_EQ(back.workpiece_values, out.workpiece_values);
        EXPECT_EQ(back.value20, c.layout == kv::ListLayout::B ? 0.0 : 20.125);
        EXPECT_EQ(back.weld_number, c.layout == kv::ListLayout::D ? 3 : 0);
    }
    if (c.body_items >= kv::LIST_LAST_LIST) {
        EXPECT_EQ(back.side_codes, out.side_codes);
        EXPECT_EQ(back.side_values, out.side_values);
        EXPECT_EQ(back.object_sizes, out.object_sizes);
        EXPECT_EQ(back.element_values, out.element_values);
        EXPECT_EQ(back.middle_list, out.middle_list);
        EXPECT_EQ(back.last_list, out.last_list);
    }
    if (c.body_items == kv::LIST_SPLASH) {
        EXPECT_EQ(back.splash.time, 123.5);
        EXPECT_EQ(back.splash.flag, 1);
        EXPECT_EQ(back.splash.value, 0.75);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, ListLayouts,
    ::testing::Values(LayoutCase{"v8_1_is_layout_A", 8.1, kv::ListLayout::A, kv::LIST_SPLASH},
                      LayoutCase{"v8_2_is_layout_B", 8.2, kv::ListLayout::B, kv::LIST_SPLASH},
                      LayoutCase{"v8_32_is_layout_C", 8.32, kv::ListLayout::C, kv::LIST_SPLASH},
                      LayoutCase{"v9_671_is_layout_D", 9.671, kv::ListLayout::D, kv::LIST_SPLASH},
                      LayoutCase{"without_splash_record", 11.6, kv::ListLayout::D, kv::LIST_LAST_LIST},
                      LayoutCase{"ends_after_node_values", 9.671, kv::ListLayout::D, kv::LIST_NODE_VALUES}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultsTest, ListReadsAsTheDeformationSolverAndTheReportReadIt) {
    const kv::ListShape shape = small_shape();
    const double v = kv::PROGRAM_VERSION;
    ASSERT_EQ(kv::write_results_list(job_file("lst"), v, sample_list(shape)), kv::IO_OK);

    // The solver: six reals, N reals, 12 E integers, 12 E reals, 2 per object, E reals, E reals, E integers,
    // E reals and the reference time, each read on a new line.
    kv::TextReader in;
    ASSERT_EQ(in.open(job_file("lst")), kv::IO_OK);
    double six[6];
    std::vector<double> temps(4), side_values(24), sizes(6), e1(2), e2(2), e4(2);
    std::vector<int> codes(24), e3(2);
    double reference = 0.0;
    ASSERT_EQ(in.read({std::span<double>(six)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<double>(temps)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<int>(codes)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<double>(side_values)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<double>(sizes)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<double>(e1)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<double>(e2)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<int>(e3)}), kv::IO_OK);
    ASSERT_EQ(in.read({std::span<double>(e4)}), kv::IO_OK);
    ASSERT_EQ(in.read({reference}), kv::IO_OK);
    EXPECT_EQ(six[0], 1000.5);
    EXPECT_EQ(temps[3], 1500.3);
    EXPECT_EQ(e3, (std::vector<int>{7, 8}));
    EXPECT_EQ(reference, 123.5); // the splash time, ms

    // The report: 6 reals, 3 integers, 11 reals and 5 integers, the 25th a whole number.
    kv::TextReader report;
    ASSERT_EQ(report.open(job_file("lst")), kv::IO_OK);
    double r1[6], r2[11];
    int i1[3], i2[5];
    ASSERT_EQ(
        report.read({std::span<double>(r1), std::span<int>(i1), std::span<double>(r2), std::span<int>(i2)}),
        kv::IO_OK);
    EXPECT_EQ(i2[4], 25);
}

TEST_F(ResultsTest, IntegerItemWrittenWithDecimalsIsDamage) {
    const kv::ListShape shape = small_shape();
    put(job_file("lst"),
        "1 2 3 4 5 6 2 4 5 0 0 0 0 0 0 0 0 1 0 0\r\n1 2 3 4\r\n1.5 2 3 1 2 3 1 2 3 1 2 3\r\n");
    kv::TextReader in;
    ASSERT_EQ(in.open(job_file("lst")), kv::IO_OK);
    kv::ResultsList back;
    EXPECT_EQ(kv::read_results_list(in, kv::f32(8.0), shape, back), kv::READ_DAMAGED);
    EXPECT_EQ(back.body_items, kv::LIST_NODE_VALUES);
}

// A job of two elements with its list and deformed geometry; the mesh of the test is 2 × 1 elements.
class FinalResultsTest : public ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        grid_mesh(2, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
        OBJECT_MODEL.OBJECT_COUNT = 3;
        SIM_CONTROL.CONTACT_LIST(0) = 2;
        SIM_CONTROL.CONTACT_LIST(2) = -2;
        SIM_CONTROL.CONTACT_LIST(3) = -1;
        WELD_TASK_INPUT.WORKPIECE_LIST(0) = 2;
        shape_ = kv::current_list_shape();
        list_ = sample_list(shape_);
        list_.nodes = 6;
        list_.node_values = {1, 2, 3, 4, 5, 6};
        list_.edges = 6;
        kv::DeformedGeometry g;
        g.xy = {0, 0, 1, 0, 2, 0, 0, 1.5, 1, 1.5, 2, 1.5};
        g.tools = {kv::DeformedTool{7, {0, 2, 1, 2}}};
        g.first_tool = 7;
        g.second_tool = 9;
        g.node_words.assign(36, 0);
        g.node_words[6 * 4 + 1] = 1; // node 5: condition 1, kind 2, value 3, partners 4 and 6
        g.node_words[6 * 4 + 2] = 2;
        g.node_words[6 * 4 + 3] = 3;
        g.node_words[6 * 4 + 4] = 4;
        g.node_words[6 * 4 + 5] = 6;
        geometry_ = g;
    }
    void write_job(double version) {
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = version;
        ASSERT_EQ(kv::write_results_list(job_file("lst"), version, list_), kv::IO_OK);
        ASSERT_EQ(kv::write_deformed_geometry(job_file("lsg"), version, geometry_, 2), kv::IO_OK);
    }
    kv::ListShape shape_;
    kv::ResultsList list_;
    kv::DeformedGeometry geometry_;
};

TEST_F(FinalResultsTest, LoadsListAndGeometryIntoResultCopiesAndKeepsTheModelTools) {
    write_job(8.0);
    MACHINE_MODEL.TOOL_COUNT = 2;
    MACHINE_MODEL.TOOL_POINT_COUNT(1) = 5;
    static int drawn = 0;
    drawn = 0;
    results_host_.field = [] { ++drawn; };
    int draw = 1, status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(STEP_TIME, 1000.5);
    EXPECT_EQ(FINAL_PROCESS_TIME, 1000.5);
    EXPECT_EQ(NUGGET_SIZE, 2.25);
    EXPECT_EQ(LIST_INTERFACE_VALUE, -3.25); // layout A: the value of interface id -1
    EXPECT_EQ(RESULT_NODE_VALUES(6), 6.0);
    EXPECT_EQ(RESULT_ELEMENT_VALUES(0), 1004.5);
    EXPECT_EQ(RESULT_ELEMENT_VALUES(1), 12.5);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 2), 5.5);
    EXPECT_EQ(ELEMENT_SIDE_CODES(kv::side_slot(4, 3), 2), list_.side_codes[23]);
    EXPECT_EQ(SPLASH_RESULT.time, 123.5);
    EXPECT_EQ(MESH_NODES(2, 5), 1.5);
    EXPECT_EQ(NODE_CONTACT_CODES(2, 5), 2);
    EXPECT_EQ(NODE_CONTACT_VALUES(5), 3);
    EXPECT_EQ(NODE_CONTACT_PARTNERS(2, 5), 6);
    EXPECT_EQ(RESULT_TOOL_COUNT, 1);
    EXPECT_EQ(RESULT_TOOL_POINT_COUNT(1), 2);
    EXPECT_EQ(RESULT_CURVE_TOOLS(2), 9);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 2);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(1), 5);
    EXPECT_TRUE(ask_->shown().empty());
}

TEST_F(FinalResultsTest, StateFileCarriesThePressValuesAfterTheToolNumbers) {
    // The solver's state file goes on after the two tool numbers with the two press values; a file
    // without them still gives its tools and contacts.
    for (bool press : {true, false}) {
        geometry_.has_press_values = press;
        geometry_.press_first = 2450.5;
        geometry_.press_second = -2400.25;
        write_job(8.0);
        kv::ResultFile file;
        ASSERT_EQ(file.open(job_file("lsg"), true), kv::IO_OK);
        kv::DeformedGeometry g;
        ASSERT_EQ(kv::read_deformed_geometry(file, 6, true, g), kv::READ_DONE);
        EXPECT_EQ(g.has_press_values, press);
        EXPECT_EQ(g.press_first, press ? 2450.5 : 0.0);
        EXPECT_EQ(g.press_second, press ? -2400.25 : 0.0);
        EXPECT_EQ(g.second_tool, 9);
        ASSERT_TRUE(g.has_contacts);
        EXPECT_EQ(g.node_words[6 * 4 + 5], 6);
    }
}

TEST_F(FinalResultsTest, ShortListAndMissingSplashLeaveNothingOfAnEarlierJob) {
    list_.body_items = kv::LIST_NODE_VALUES;
    write_job(kv::PROGRAM_VERSION);
    ELEMENT_SIDE_VALUES(1, 1) = 0.5;
    RESULT_ELEMENT_VALUES(2) = 9.0;
    SPLASH_RESULT = {50.0, 1, 2.0};
    OBJECT_NUGGET_SIZES(1, 1) = 4.0;
    int draw = 0, status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(RESULT_NODE_VALUES(3), 3.0);
    EXPECT_EQ(ELEMENT_SIDE_VALUES(1, 1), 0.0);
    EXPECT_EQ(RESULT_ELEMENT_VALUES(2), 0.0);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 1), 0.0);
    EXPECT_EQ(SPLASH_RESULT.time, 0.0);
    EXPECT_EQ(SPLASH_RESULT.flag, 0);
}

TEST_F(FinalResultsTest, ChangedMeshAndMissingListGiveTheirMessagesOrSilentStatus) {
    write_job(kv::PROGRAM_VERSION);
    RESULT_NODE_VALUES(1) = 77.0;
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = 5;
    int draw = 1, status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, "Mesh data was modified. Cannot display distribution of results!");
    EXPECT_EQ(status, -1); // the caller's command ends: nothing of another mesh is shown
    EXPECT_EQ(RESULT_NODE_VALUES(1), 77.0);

    std::filesystem::remove(job_file("lst"));
    ask_->clear();
    status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, "Result files do not exist. Cannot display results!");
    EXPECT_EQ(status, -1);
    ask_->clear();
    DISPLAY_MODE = 97;
    kv::LOAD_FINAL_RESULTS(draw, status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(ask_->shown().empty());

    // The load-only path without the geometry file: status -1, the tables cleared, no message.
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = 6;
    write_job(kv::PROGRAM_VERSION);
    std::filesystem::remove(job_file("lsg"));
    DISPLAY_MODE = 40;
    status = 0;
    OBJECT_NUGGET_SIZES(1, 2) = 9.0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 2), 0.0);
    EXPECT_TRUE(ask_->shown().empty());
}

TEST_F(FinalResultsTest, DamagedListInTheViewGivesTheMessageAndNoCoordinateFile) {
    write_job(kv::PROGRAM_VERSION);
    std::string text = slurp(job_file("lst"));
    text.replace(text.find("\r\n1 2 3"), 5, "\r\n1 x");
    put(job_file("lst"), text);
    int drawn = 0;
    static int* counter = nullptr;
    counter = &drawn;
    results_host_.field = [] { ++*counter; };
    results_host_.clear = [] { *counter += 100; };
    int draw = 1, status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].caption, "Results Display Error");
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(drawn, 100); // cleared, not drawn
    EXPECT_FALSE(std::filesystem::exists(job_file("lxy")));
}

TEST_F(FinalResultsTest, CoordinateFileIsRewrittenOnlyWhenTheGeometryIsNewer) {
    write_job(kv::PROGRAM_VERSION);
    int draw = 0, status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status);
    const std::string first = slurp(job_file("lxy"));
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(first.substr(0, 38), "  0.0000000000D+00  0.0000000000D+00\r\n");
    EXPECT_NE(first.find("  0.1500000000D+01\r\n"), std::string::npos);

    // Up to date: left alone even though the mesh in memory changed.
    put(job_file("lxy"), "kept\r\n");
    const auto lsg_time = std::filesystem::last_write_time(job_file("lsg"));
    std::filesystem::last_write_time(job_file("lxy"), lsg_time + std::chrono::seconds(5));
    kv::LOAD_FINAL_RESULTS(draw, status);
    EXPECT_EQ(slurp(job_file("lxy")), "kept\r\n");

    // A newer simulation: rewritten.
    std::filesystem::last_write_time(job_file("lsg"), lsg_time + std::chrono::seconds(10));
    kv::LOAD_FINAL_RESULTS(draw, status);
    EXPECT_EQ(slurp(job_file("lxy")), first);
}

TEST_F(FinalResultsTest, HeaderReaderClearsWhatTheListDoesNotHold) {
    list_.body_items = kv::LIST_NODE_VALUES;
    write_job(kv::f32(9.0));
    FINAL_PROCESS_TIME = 5.0;
    ELEMENT_SIDE_CODES(2, 2) = 3;
    OBJECT_NUGGET_SIZES(2, 3) = 1.0;
    STEP_TIME = 42.0;
    kv::READ_LST_HEADER();
    EXPECT_EQ(FINAL_PROCESS_TIME, 1000.5);
    EXPECT_EQ(STEP_TIME, 42.0);
    EXPECT_EQ(RESULT_NODE_VALUES(2), 2.0);
    EXPECT_EQ(LIST_INTERFACE_VALUE, 7.5);
    EXPECT_EQ(ELEMENT_SIDE_CODES(2, 2), 0);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(2, 3), 0.0);
    EXPECT_TRUE(ask_->shown().empty());
}

} // namespace
