// The printout of the task in memory and the printer port that takes it.
#include "loader/datafile_printout.h"
#include "platform/system/printer_port.h"
#include "tests/model/model_fixture.h"

using namespace model_test;

namespace {

const std::string LINE_FEED("\n\0", 2);
const std::string FORM_FEED("      \f\0", 8);

class PrintoutTest : public ModelTest {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        // No port leads anywhere unless a test says so (never the machine's spool).
        for (const char* port : {"LPT1", "LPT2", "COM1", "COM2"})
            kv::set_printer_port(port, {});
        auto& h = MODEL_HEADER;
        h.PROBLEM_ID = "Naht über Kante";
        h.GEOMETRY_METHOD = kv::GEOMETRY_CONTOURS;
        auto& o = OBJECT_MODEL;
        o.OBJECT_COUNT = 1;
        o.MESH_ELEMENT_TARGET = 800;
        o.OUTLINE_POINT_COUNT(1) = 3;
        o.OBJECT_FLAGS.SOLID(1) = 1;
        o.OBJECT_MATERIAL_INDEX(1) = 1;
        o.OBJECT_OUTLINES(1, 1) = {0, 0, 0};
        o.OBJECT_OUTLINES(2, 1) = {5, 0, 0};
        o.OBJECT_OUTLINES(3, 1) = {5, 1, 0.5};
        o.DENSITY_POINT_COUNT = 1;
        const double density[] = {2.5, 0.5, 3, 0.5};
        for (int n = 1; n <= 4; ++n)
            o.DENSITY_POINTS(1, n) = density[n - 1];
        MACHINE_MODEL.TOOL_COUNT = 1;
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 1;
        MODEL_MATERIALS.MATERIAL_COUNT = 1;
        MODEL_MATERIALS.MATERIAL_IDS(1) = 25;
        SIM_CONTROL.CONTACT_LIST(0) = 1;
        kv::interface_id(SIM_CONTROL, 1) = -1;
    }
    void TearDown() override {
        kv::set_printer_port_folder("");
        ModelTest::TearDown();
    }

    static std::vector<std::string> lines_of(int selector) {
        return text_lines(kv::compose_printout(selector));
    }
};

const char* const HEADINGS[] = {
    "  Geometry of Materials: ", "  Machine Specifications: ", "  Simulation control parameters: ",
    "  Contact properties: ", "  Material properties: "};

std::vector<std::string> headings_in(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (std::size_t k = 1; k + 1 < lines.size(); ++k)
        for (const char* h : HEADINGS)
            if (lines[k] == h && lines[k - 1] == LINE_FEED && lines[k + 1] == LINE_FEED)
                found.emplace_back(h);
    return found;
}

TEST_F(PrintoutTest, PrintsTheSectionsOfTheSelector) {
    using Names = std::vector<std::string>;
    const struct {
        int selector;
        Names headings;
    } table[] = {
        {1, {HEADINGS[0]}},
        {2, {HEADINGS[1]}},
        {3, {HEADINGS[2], HEADINGS[3], HEADINGS[4]}},
        {88, {HEADINGS[0], HEADINGS[1], HEADINGS[2], HEADINGS[3], HEADINGS[4]}},
        {5, {}},
    };
    const std::string name = JOB_BASE_NAME + ".dat";
    for (const auto& row : table) {
        const auto lines = lines_of(row.selector);
        ASSERT_GE(lines.size(), 5u);
        EXPECT_EQ(headings_in(lines), row.headings) << row.selector;
        EXPECT_EQ(lines[0], "  File name:  " + name + std::string(128 - name.size(), ' '));
        EXPECT_EQ(lines[1], LINE_FEED);
        EXPECT_EQ(lines[2], "  Problem ID: Naht \xFC"
                            "ber Kante" +
                                std::string(128 - 15, ' '));
        EXPECT_EQ(lines[3], LINE_FEED);
        EXPECT_EQ(lines.back(), FORM_FEED) << row.selector;
    }
}

TEST_F(PrintoutTest, PrintsTheOutlineAsAStreamOfFourValuesALine) {
    const auto lines = lines_of(1);
    const std::vector<std::string> geometry(lines.begin() + 7, lines.end());
    const std::vector<std::string> expected = {
        "     1   800",
        "     3     1     1  0.000000E+00",
        "  0.000000E+00  0.000000E+00  0.000000E+00  0.500000E+01",
        "  0.000000E+00  0.000000E+00  0.500000E+01  0.100000E+01",
        "  0.500000E+00",
        "     1",
        "  0.250000E+01  0.500000E+00  0.300000E+01  0.500000E+00",
        FORM_FEED,
    };
    EXPECT_EQ(geometry, expected);
}

TEST_F(PrintoutTest, PrintsBlocksWithTheirCorners) {
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
    auto& b = BLOCK_MODEL;
    b.BLOCK_COUNT = 1;
    b.BLOCK_ATTRIBUTES.material(1) = 25;
    b.BLOCK_ATTRIBUTES.divisions_x(1) = 3;
    b.BLOCK_ATTRIBUTES.divisions_y(1) = 4;
    b.BLOCK_ATTRIBUTES.thickness(1) = 1.0;
    b.BLOCK_CORNERS(3, 1) = {2.0, 1.5};
    const auto lines = lines_of(1);
    const std::vector<std::string> geometry(lines.begin() + 7, lines.end());
    ASSERT_EQ(geometry.size(), 8u);
    EXPECT_EQ(geometry[0], "     1");
    EXPECT_EQ(geometry[1], "     1");
    EXPECT_EQ(geometry[2], "     1    25     3     4  0.100000E+01");
    EXPECT_EQ(geometry[5], "       3  0.200000E+01  0.150000E+01");
}

TEST_F(PrintoutTest, EndsTheMaterialSectionAfterItsCountWithoutMaterials) {
    MODEL_MATERIALS.MATERIAL_COUNT = 0;
    const auto lines = lines_of(3);
    ASSERT_GE(lines.size(), 4u);
    const std::vector<std::string> tail(lines.end() - 4, lines.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"  Material properties: ", LINE_FEED, "     0", FORM_FEED}));
}

TEST_F(PrintoutTest, GoesToTheFirstPortThatOpens) {
    const fs::path port_file = dir_ / "com1.out";
    kv::set_printer_port("COM1", {kv::PortTarget::Kind::File, port_file.string()});
    kv::set_printer_port("COM2", {kv::PortTarget::Kind::File, (dir_ / "com2.out").string()});
    int selector = 88;
    PRINT_DATA_FILE(selector);
    EXPECT_EQ(read_file(port_file), kv::compose_printout(88));
    EXPECT_FALSE(fs::exists(dir_ / "com2.out"));
    EXPECT_FALSE(fs::exists(kv::printout_fallback_file()));
}

TEST_F(PrintoutTest, GoesToAFileInTheJobsFolderWhenNoPortTakesIt) {
    EXPECT_EQ(kv::printout_fallback_file(), (dir_ / "LPT1.prn").string());
    kv::set_printer_port("LPT2", {kv::PortTarget::Kind::File, (dir_ / "missing" / "lpt2.out").string()});
    int selector = 1;
    PRINT_DATA_FILE(selector);
    EXPECT_EQ(read_file(dir_ / "LPT1.prn"), kv::compose_printout(1));
}

} // namespace
