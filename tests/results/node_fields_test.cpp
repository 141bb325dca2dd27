// Node fields, the residual loader and the peak temperatures.
#include "results/deformed_geometry.h"
#include "results/node_fields.h"
#include "results/peak_temperatures.h"
#include "results_fixture.h"

#include <filesystem>
#include <vector>

namespace {

using kv_test::ResultsTest;

// A 2 × 1 mesh (6 nodes) with its deformed geometry written in the layout of `version`.
class NodeFieldTest : public ResultsTest {
  protected:
    void job(double version) {
        grid_mesh(2, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = version;
        kv::DeformedGeometry g;
        g.xy = {0, 0, 1, 0, 2, 0, 0, 0.75, 1, 0.75, 2, 0.75};
        g.tools = {kv::DeformedTool{1, {0, 1, 1, 1, 2, 1}}};
        g.node_words.assign(36, 0);
        ASSERT_EQ(kv::write_deformed_geometry(job_file("lsg"), version, g, 2), kv::IO_OK);
        RESULT_ELEMENT_VALUES(1) = 3.0;
        NUGGET_SIZE = 4.0;
        drawn = panels = cleared = 0;
        results_host_.field = [] { ++drawn; };
        results_host_.panel = [](double) { ++panels; };
        results_host_.clear = [] { ++cleared; };
    }
    static inline int drawn = 0, panels = 0, cleared = 0;
};

struct LoaderCase {
    const char* name;
    void (*loader)();
    const char* ext;
    int mode;
    double version;
};

class NodeFieldLoaders : public NodeFieldTest, public ::testing::WithParamInterface<LoaderCase> {};

TEST_P(NodeFieldLoaders, ReadFieldAndDeformedGeometry) {
    const LoaderCase& c = GetParam();
    job(c.version);
    ASSERT_EQ(kv::write_node_field(job_file(c.ext), std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}), kv::IO_OK);
    DISPLAY_MODE = c.mode;
    c.loader();
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(RESULT_NODE_VALUES(6), 6.0);
    EXPECT_EQ(RESULT_NODE_VALUES(7), 0.0); // beyond the mesh: not read
    EXPECT_EQ(MESH_NODES(2, 5), 0.75);
    EXPECT_EQ(RESULT_TOOL_POINT_COUNT(1), c.version > 5 ? 3 : 0);
    EXPECT_EQ(RESULT_ELEMENT_VALUES(1), 0.0);
    EXPECT_EQ(NUGGET_SIZE, 0.0);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(panels, c.mode < 100 ? 1 : 0);
    EXPECT_TRUE(ask_->shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Fields, NodeFieldLoaders,
    ::testing::Values(LoaderCase{"cr7", LOAD_CR7_FIELD, "cr7", 32, 11.6},
                      LoaderCase{"t85", LOAD_T85_FIELD, "t85", 33, 11.6},
                      LoaderCase{"aus", LOAD_AUS_FIELD, "aus", 34, 11.6},
                      LoaderCase{"mar", LOAD_MAR_FIELD, "mar", 35, 11.6},
                      LoaderCase{"hdv", LOAD_HDV_FIELD, "hdv", 36, 11.6},
                      LoaderCase{"bai", LOAD_BAI_FIELD, "bai", 41, 11.6},
                      LoaderCase{"pel", LOAD_PEL_FIELD, "pel", 42, 11.6},
                      LoaderCase{"text_geometry_of_v4_5", LOAD_CR7_FIELD, "cr7", 32, 4.5},
                      LoaderCase{"cracking_risk", [] { LOAD_NODE_FIELD(kv::NodeField::CrackingRisk); }, "crk",
                                 39, 11.6},
                      LoaderCase{"report_view_opens_its_files", LOAD_HDV_FIELD, "hdv", 101, 11.6}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamagedCase {
    const char* name;
    const char* content;
};

class DamagedNodeFields : public NodeFieldTest, public ::testing::WithParamInterface<DamagedCase> {};

TEST_P(DamagedNodeFields, GiveTheMessageAndKeepNoPartOfTheFile) {
    job(11.6);
    put(job_file("hdv"), GetParam().content);
    RESULT_NODE_VALUES(1) = 99.0;
    DISPLAY_MODE = 36;
    LOAD_HDV_FIELD();
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].caption, "Results Display Error");
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(drawn, 0);
    EXPECT_EQ(RESULT_NODE_VALUES(1), 99.0);
    EXPECT_EQ(RESULT_ELEMENT_VALUES(1), 0.0);
    EXPECT_FALSE(FIELD_FILE.is_open());
}

INSTANTIATE_TEST_SUITE_P(Files, DamagedNodeFields,
                         ::testing::Values(DamagedCase{"letter_among_numbers",
                                                       "100 200\r\n3O0 400 500 600\r\n"},
                                           DamagedCase{"fewer_numbers_than_nodes", "100 200 300\r\n"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeFieldTest, MissingFieldFileIsTheDamagedPath) {
    job(11.6);
    DISPLAY_MODE = 34;
    LOAD_AUS_FIELD();
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(ask_->shown().size(), 1u);
}

struct ResidualCase {
    const char* name;
    int component;
    double node2;
};

class ResidualComponents : public NodeFieldTest, public ::testing::WithParamInterface<ResidualCase> {};

TEST_P(ResidualComponents, KeepTheChosenNumber) {
    job(11.6);
    std::vector<double> four;
    for (int n = 1; n <= 6; ++n)
        for (int k = 1; k <= 4; ++k)
            four.push_back(10.0 * n + k);
    ASSERT_EQ(kv::write_residual_field(job_file("rss"), four), kv::IO_OK);
    RESULT_NODE_VALUES(2) = -5.0;
    ASSERT_EQ(FIELD_FILE.open(job_file("rss"), false), kv::IO_OK);
    ASSERT_EQ(GEOMETRY_FILE.open(job_file("lsg"), true), kv::IO_OK);
    FIELD_COMPONENT = GetParam().component;
    DISPLAY_MODE = 37;
    LOAD_RESIDUAL_FIELD();
    EXPECT_EQ(RESULT_NODE_VALUES(2), GetParam().node2);
    EXPECT_EQ(MESH_NODES(2, 4), 0.75);
    EXPECT_EQ(drawn, 1);
}

INSTANTIATE_TEST_SUITE_P(Components, ResidualComponents,
                         ::testing::Values(ResidualCase{"effective", 0, 21}, ResidualCase{"ring", 3, 24},
                                           ResidualCase{"other_word_shows_the_effective_value", 4, 21}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(NodeFieldTest, PeakTemperaturesOfTheJobOrNone) {
    job(11.6);
    ASSERT_EQ(kv::write_node_field(job_file("tpk"), std::vector<double>{1500, 1400, 1300, 1200, 1100, 1000}),
              kv::IO_OK);
    READ_PEAK_TEMPERATURES();
    EXPECT_EQ(PEAK_TEMPERATURES(1), 1500.0);
    EXPECT_EQ(PEAK_TEMPERATURES(6), 1000.0);
    EXPECT_EQ(DISPLAY_STATUS, 1);

    std::filesystem::remove(job_file("tpk"));
    READ_PEAK_TEMPERATURES();
    EXPECT_EQ(PEAK_TEMPERATURES(1), 0.0);
    EXPECT_TRUE(ask_->shown().empty());

    for (const char* bad : {"1500 1400 1300\r\n", "1500 1400 13x0 1200 1100 1000\r\n"}) {
        put(job_file("tpk"), bad);
        ask_->clear();
        READ_PEAK_TEMPERATURES();
        EXPECT_EQ(DISPLAY_STATUS, -1) << bad;
        EXPECT_EQ(ask_->shown().size(), 1u) << bad;
        EXPECT_EQ(PEAK_TEMPERATURES(1), 0.0) << bad;
    }
}

} // namespace
