// Generating the mesh of a task: each way a run ends, its message, and what it leaves in the job.
#include "block_task_fixture.h"
#include "mesh_driver_fakes.h"
#include "model/save_data_file.h"
#include "sheet_stack_fixture.h"
#include "words/status_table.h"
#include "words/view_state.h"
#include "workspace/block_outlines.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"
#include "workspace/standard_tasks.h"

#include <map>
#include <set>
#include <utility>

namespace {

using mesh_driver_test::outcome;
namespace fs = std::filesystem;

// The program's side of the driver, counting what the driver asks of it.
struct WatchingHost : kv::HeadlessMeshDriverHost {
    int clears = 0;
    int notices = 0;
    int drawings = 0;
    int drawing_layout = 0;
    void clear_screen() override { ++clears; }
    void paint_notice(int) override { ++notices; }
    void set_drawing_area(int layout) override { drawing_layout = layout; }
    void draw_mesh(int) override { ++drawings; }
};

class MeshDriver : public stack_test::StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        kv::mesh_driver_slot().install(nullptr);
        kv::mesh_answer_word() = 0;
        WIZARD_STEP = 99;
        WORKSPACE_PAGE = 0;
        DISPLAY_MODE = 0;
    }
    void TearDown() override {
        kv::mesh_driver_slot().install(nullptr);
        StackTest::TearDown();
    }

    std::string job(const char* ext) const { return JOB_BASE_NAME + "." + ext; }

    // A mesh file of an earlier geometry, which no failure may leave standing for the new one.
    void put_old_mesh() const { std::ofstream(job("msh")) << "old mesh\n"; }

    // Meshes the task in mode 0 over a mesh file of an earlier geometry; the run must end cleanly,
    // without a message.
    void mesh_over_an_old_mesh() const {
        kv::ScopedHeadlessAsk ask;
        put_old_mesh();
        int status = 0;
        GENERATE_MESH(0, status);
        ASSERT_EQ(status, 0);
        EXPECT_TRUE(ask->shown().empty());
    }

    // True when the job has neither a mesh file nor a mesh in memory.
    bool no_mesh() const { return !fs::is_regular_file(job("msh")) && MESH_COUNTS(kv::MESH_NODE_COUNT) == 0; }

    static std::vector<std::string> texts(const kv::HeadlessAsk& ask) {
        std::vector<std::string> t;
        for (const auto& r : ask.shown())
            t.push_back(r.text);
        return t;
    }

    // Checks that the boundary closes into loops: every boundary side once, and every node ends as
    // many sides as it starts (two loops may meet in a node, as where an electrode tip touches a sheet
    // in one point). Returns the number of boundary nodes.
    static int expect_closed_boundary() {
        std::map<int, int> starts, ends;
        std::set<std::pair<int, int>> sides;
        for (int e = 1; e <= MESH_COUNTS(kv::MESH_BOUNDARY_COUNT); ++e) {
            ++starts[MESH_BOUNDARY(1, e)];
            ++ends[MESH_BOUNDARY(2, e)];
            EXPECT_TRUE(sides.insert({MESH_BOUNDARY(1, e), MESH_BOUNDARY(2, e)}).second) << e;
        }
        EXPECT_EQ(starts, ends);
        return static_cast<int>(starts.size());
    }

  public:
    // The corners of a rectangular block as the block page lays them out: counter-clockwise from the
    // top left, so that the divisions in x lie along x.
    static void set_block_corners(int k, double x0, double y0, double x1, double y1) {
        block_task::set_block_corners(k, x0, y0, x1, y1);
    }

    // Two blocks of one sheet material side by side, plane strain.
    static void set_block_model(int columns, int rows, int blocks = 2) {
        MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
        MODEL_HEADER.PROBLEM_TYPE = 0;
        kv::BlockModel& b = BLOCK_MODEL;
        b.BLOCK_COUNT = blocks;
        for (int k = 1; k <= blocks; ++k) {
            const double x0 = 2.0 * (k - 1);
            set_block_corners(k, x0, 0.0, x0 + 2.0, 1.0);
            b.BLOCK_ATTRIBUTES.material(k) = kv::LOW_CARBON_STEEL;
            b.BLOCK_ATTRIBUTES.kind(k) = 2;
            b.BLOCK_ATTRIBUTES.thickness(k) = 1.0;
            b.BLOCK_ATTRIBUTES.divisions_x(k) = columns;
            b.BLOCK_ATTRIBUTES.divisions_y(k) = rows;
        }
        MACHINE_MODEL.TOOL_COUNT = 0;
        BUILD_BLOCK_OUTLINES();
    }
};

struct ContourCase {
    const char* name;
    int32_t qmeshing; // the mesher's status
    int32_t forming;  // the solver's status
    int expected;
};

class ContourRun : public MeshDriver, public ::testing::WithParamInterface<ContourCase> {};

TEST_P(ContourRun, EndsWithItsStatusAndLeavesNoStaleMesh) {
    const ContourCase& c = GetParam();
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    outcome().qmeshing_status = c.qmeshing;
    outcome().forming_status = c.forming;
    kv::ScopedHeadlessAsk ask;
    put_old_mesh();

    int status = 99;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, c.expected);
    EXPECT_TRUE(fs::exists(job("dat")));
    EXPECT_FALSE(fs::exists(job("geo")));
    EXPECT_FALSE(fs::exists(job("tmp")));
    const auto shown = texts(*ask);
    if (c.expected < 0) {
        EXPECT_TRUE(no_mesh());
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0], kv::status_message(c.expected)->box_text);
    } else {
        EXPECT_TRUE(shown.empty());
        EXPECT_EQ(MESH_COUNTS(kv::MESH_NODE_COUNT), 4);
        EXPECT_EQ(NODE_CONTACT_CODES(1, 4), 14);
        EXPECT_EQ(NODE_CONTACT_VALUES(4), 34);
        // The rewritten mesh file carries the tool section after the boundary.
        const std::string msh = stack_test::read_file(job("msh"));
        EXPECT_EQ(msh.find("old mesh"), std::string::npos);
        EXPECT_NE(msh.find("\r\n   " + std::to_string(MACHINE_MODEL.TOOL_COUNT) + "\r\n    1"),
                  std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ContourRun,
                         ::testing::Values(ContourCase{"meshed", 0, 1, 0},
                                           ContourCase{"invalid_geometry", -100, 1, -100},
                                           ContourCase{"mesh_file_not_written", -108, 1, -108},
                                           ContourCase{"arc_not_built", -201, 1, -201},
                                           ContourCase{"contact_evaluation_failed", 0, -100, -100}),
                         [](const auto& info) { return std::string(info.param.name); });

// The real contour mesher on a standard task: a mesh whose boundary closes, its file with the tools.
TEST_F(MeshDriver, RealContourMesherLeavesAClosedMesh) {
    ASSERT_TRUE(kv::build_standard_task(1));
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 400; // a coarse mesh keeps the test short
    mesh_driver_test::ScopedFakes fakes(false);
    ASSERT_NO_FATAL_FAILURE(mesh_over_an_old_mesh());
    EXPECT_GT(MESH_COUNTS(kv::MESH_NODE_COUNT), 0);
    EXPECT_EQ(outcome().forming_calls, 1);
    expect_closed_boundary();
    EXPECT_EQ(stack_test::read_file(job("msh")).find("old mesh"), std::string::npos);
}

TEST_F(MeshDriver, ResultsQuestionOnlyWithAProcessList) {
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    WatchingHost host;
    kv::ScopedHost<kv::MeshDriverHost> installed(kv::mesh_driver_slot(), host);
    {
        kv::ScopedHeadlessAsk ask;
        int status = 0;
        GENERATE_MESH(0, status);
        EXPECT_EQ(status, 0);
        EXPECT_TRUE(ask->shown().empty());
    }
    std::ofstream(job("lst")) << "results\n";
    fs::remove(job("dat"));
    {
        kv::ScopedHeadlessAsk ask; // nobody answers: the default button No
        int status = 0;
        GENERATE_MESH(0, status);
        EXPECT_EQ(status, -1);
        ASSERT_EQ(ask->shown().size(), 1u);
        EXPECT_EQ(ask->shown()[0].caption, "Mesh Generation: ");
        EXPECT_EQ(ask->shown()[0].default_button, kv::BoxAnswer::No);
        EXPECT_EQ(host.clears, 1);
        EXPECT_FALSE(fs::exists(job("dat")));
        EXPECT_EQ(kv::mesh_answer_word(), static_cast<int>(kv::BoxAnswer::No));
    }
    {
        kv::ScopedHeadlessAsk ask;
        ask->push_answer(kv::BoxAnswer::Yes);
        int status = 0;
        GENERATE_MESH(0, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(ask->shown().size(), 1u);
        EXPECT_TRUE(fs::exists(job("dat")));
    }
}

TEST_F(MeshDriver, InputCheckFailureSavesNothing) {
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    // Tool 1 run the other way round.
    kv::MachineModel& m = MACHINE_MODEL;
    const int n = m.TOOL_POINT_COUNT(1);
    for (int k = 1; k <= n / 2; ++k)
        std::swap(m.TOOL_POINTS(k, 1), m.TOOL_POINTS(n + 1 - k, 1));
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, -2);
    ASSERT_EQ(ask->shown().size(), 1u);
    EXPECT_EQ(ask->shown()[0].text.rfind("ERR1004", 0), 0u) << ask->shown()[0].text;
    EXPECT_FALSE(fs::exists(job("dat")));
}

TEST_F(MeshDriver, GeometryFileThatCannotBeWritten) {
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    put_old_mesh();
    fs::create_directories(job("geo") + "/held");
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, kv::STATUS_DATA_FILE_WRITE);
    EXPECT_TRUE(no_mesh());
    EXPECT_EQ(ask->shown().size(), 1u);
}

TEST_F(MeshDriver, MeshFileThatCannotBeWritten) {
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    // After the contact evaluation a folder stands where the driver rewrites the mesh file.
    kv::mesh_driver_entries().forming =
        [](const char* base, int32_t bl, const char* pf, int32_t fl, const int32_t* mode, const int32_t* gm,
           int32_t* st, const int32_t* ec, const int32_t* nc, double* ef, const int32_t* w11,
           const int32_t* wn, const double* hm, const double* v, const int32_t* th) {
            mesh_driver_test::fake_forming(base, bl, pf, fl, mode, gm, st, ec, nc, ef, w11, wn, hm, v, th);
            const std::string msh = mesh_driver_test::field_text(base) + ".msh";
            fs::remove(msh);
            fs::create_directories(msh + "/held");
        };
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, kv::STATUS_MESH_FILE_WRITE);
    EXPECT_TRUE(no_mesh());
    ASSERT_EQ(ask->shown().size(), 1u);
    EXPECT_EQ(ask->shown()[0].text, kv::status_message(kv::STATUS_MESH_FILE_WRITE)->box_text);
}

// Mode 4 shows the mesh through the program's hooks; mode 0 leaves the display alone.
TEST_F(MeshDriver, ModeFourDrawsTheMesh) {
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    WatchingHost host;
    kv::ScopedHost<kv::MeshDriverHost> installed(kv::mesh_driver_slot(), host);
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DISPLAY_MODE, 0);
    EXPECT_EQ(host.notices, 1);
    EXPECT_EQ(host.drawings, 0);
    GENERATE_MESH(4, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(DISPLAY_MODE, 4);
    EXPECT_EQ(host.drawing_layout, 2);
    EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 1);
    EXPECT_EQ(host.notices, 2);
    EXPECT_EQ(host.drawings, 1);
}

struct BlockCase {
    const char* name;
    int columns;
    int rows;
    int blocks;
    int expected;
};

class BlockRun : public MeshDriver, public ::testing::WithParamInterface<BlockCase> {};

TEST_P(BlockRun, MeshesByTheBlockMesher) {
    const BlockCase& c = GetParam();
    set_block_model(c.columns, c.rows, c.blocks);
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    put_old_mesh();
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, c.expected);
    EXPECT_FALSE(fs::exists(job("geo")));
    if (c.expected < 0) {
        EXPECT_TRUE(no_mesh());
        EXPECT_EQ(ask->shown().size(), 1u);
        return;
    }
    // The block mesher's success is no message.
    EXPECT_TRUE(ask->shown().empty());
    EXPECT_EQ(outcome().forming_calls, 1);
    const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
    EXPECT_EQ(nodes, (2 * c.columns + 1) * (c.rows + 1));
    EXPECT_EQ(NODE_CONTACT_CODES(2, nodes), 20 + nodes);
    EXPECT_EQ(expect_closed_boundary(), 2 * (2 * c.columns + c.rows));
    EXPECT_NE(stack_test::read_file(job("msh")).find("\r\n   0\r\n\r\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, BlockRun,
    ::testing::Values(BlockCase{"meshed", 2, 2, 2, 0},
                      BlockCase{"too_many_elements", 60, 50, 2, kv::STATUS_MESH_ELEMENT_LIMIT},
                      BlockCase{"too_many_nodes", 99, 5, 10, kv::STATUS_MESH_NODE_LIMIT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeshDriver, BlockWithoutThicknessIsRefused) {
    set_block_model(2, 2);
    BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(2) = 0.0;
    BUILD_BLOCK_OUTLINES();
    kv::ScopedHeadlessAsk ask;
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(ask->shown().size(), 1u);
    EXPECT_EQ(ask->shown()[0].text.rfind("ERR100", 0), 0u);
}

// The divisions in x of a block lie along x, those in y along y, with the corners as the block page
// lays them out.
TEST_F(MeshDriver, BlockDivisionsFollowTheirAxes) {
    set_block_model(3, 2, 1);
    kv::ScopedHeadlessAsk ask;
    int status = 0;
    GENERATE_MESH(0, status);
    ASSERT_EQ(status, 0);
    ASSERT_EQ(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 6);
    std::set<double> xs, ys;
    for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n) {
        xs.insert(MESH_NODES(1, n));
        ys.insert(MESH_NODES(2, n));
    }
    EXPECT_EQ(xs.size(), 4u); // 3 elements across the 2 mm
    EXPECT_EQ(ys.size(), 3u); // 2 elements up the 1 mm
}

// A block task of electrodes and sheets meshed by the block mesher, with the contact codes of the
// deformation solver: the electrode blocks are divided more coarsely along x than the sheets, so
// their faces meet the sheets' faces in a node only at the ends, and each face's nodes lie on the
// other's edges.
TEST_F(MeshDriver, BlockTaskMeshesWithTheSolversContact) {
    ASSERT_TRUE(kv::build_standard_task(1)); // materials, machine and schedule of a real task
    block_task::build_four_blocks();
    BUILD_BLOCK_OUTLINES();
    ASSERT_NO_FATAL_FAILURE(mesh_over_an_old_mesh());
    EXPECT_FALSE(fs::exists(job("tmp")));
    expect_closed_boundary();
    // The mesh file holds the mesh and the two ram contours.
    const std::string msh = stack_test::read_file(job("msh"));
    EXPECT_EQ(msh.find("old mesh"), std::string::npos);
    EXPECT_NE(msh.find("\r\n   2\r\n    1    4\r\n"), std::string::npos);

    int on_ram[3] = {0, 0, 0}, in_contact = 0;
    for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n) {
        SCOPED_TRACE(n);
        const double x = MESH_NODES(1, n), y = MESH_NODES(2, n);
        const bool axis = x < 1e-6;
        const bool end_face = std::fabs(y - 4.0) < 1e-9 || std::fabs(y + 2.0) < 1e-9;
        // The faces where an electrode meets a sheet, away from the nodes they share at the ends.
        const bool face = (std::fabs(y) < 1e-9 || std::fabs(y - 2.0) < 1e-9) && x > 1e-6 && x < 3.0 - 1e-6;
        if (axis) {
            EXPECT_EQ(NODE_CONTACT_CODES(1, n), 1);
        }
        if (end_face) {
            EXPECT_EQ(NODE_CONTACT_CODES(2, n), 3);
            const int tool = y > 0.0 ? 1 : 2;
            EXPECT_EQ(NODE_CONTACT_VALUES(n), tool);
            ++on_ram[tool];
        } else if (face) {
            EXPECT_EQ(NODE_CONTACT_CODES(2, n), 2);
            ++in_contact;
        } else if (std::fabs(x - 3.0) < 1e-9 || axis) {
            EXPECT_EQ(NODE_CONTACT_CODES(2, n), 0); // the free sides and the axis
        }
    }
    EXPECT_EQ(on_ram[1], 3); // the electrodes' end faces of 2 elements each
    EXPECT_EQ(on_ram[2], 3);
    EXPECT_EQ(in_contact, 2 * (1 + 2)); // per face: one electrode node and two sheet nodes
}

struct InputCase {
    const char* name;
    void (*set_up)();
    const char* message; // the start of the one message shown
};

class InputCheckRun : public MeshDriver, public ::testing::WithParamInterface<InputCase> {};

// Each failure of the input check ends the run with -1 and its one message, before anything is saved.
TEST_P(InputCheckRun, EndsBeforeTheSave) {
    GetParam().set_up();
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, -1);
    ASSERT_EQ(ask->shown().size(), 1u);
    EXPECT_EQ(ask->shown()[0].text.rfind(GetParam().message, 0), 0u) << ask->shown()[0].text;
    EXPECT_FALSE(fs::exists(job("dat")));
    EXPECT_EQ(outcome().forming_calls, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, InputCheckRun,
    ::testing::Values(InputCase{"object_without_area",
                                [] {
                                    ASSERT_TRUE(kv::build_standard_task(1));
                                    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(3); ++j)
                                        OBJECT_MODEL.OBJECT_OUTLINES(j, 3).y = 0.5;
                                },
                                "ERR1003: Coordinates error detected in object no.          3"},
                      InputCase{"block_without_area",
                                [] {
                                    MeshDriver::set_block_model(2, 2);
                                    for (int c = 1; c <= 4; ++c)
                                        BLOCK_MODEL.BLOCK_CORNERS(c, 2) = {2.0 + c, 0.0};
                                },
                                "ERR1003: Coordinates error detected in object no.          2"}),
    [](const auto& info) { return std::string(info.param.name); });

// The check's ERR1002 (fewer than two density points) cannot stop the driver: with at most four
// density points it places the automatic ones before the check.
TEST_F(MeshDriver, TooFewDensityPointsArePlacedAgain) {
    ASSERT_TRUE(kv::build_standard_task(1));
    OBJECT_MODEL.DENSITY_POINT_COUNT = 1;
    mesh_driver_test::ScopedFakes fakes;
    kv::ScopedHeadlessAsk ask;
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(ask->shown().empty());
    EXPECT_GE(OBJECT_MODEL.DENSITY_POINT_COUNT, 2);
}

// Refusing to overwrite an older data file with results ends the run silently: the job keeps its
// data file and its mesh of the old geometry.
TEST_F(MeshDriver, DeclinedOverwriteIsSilent) {
    ASSERT_TRUE(kv::build_standard_task(1));
    mesh_driver_test::ScopedFakes fakes;
    std::ofstream(job("lst")) << "results\n";
    std::ofstream(job("dat")) << "older data file\n";
    put_old_mesh();
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 11.0;
    kv::ScopedHeadlessAsk ask;
    ask->push_answer(kv::BoxAnswer::Yes); // regenerate the mesh of a job with results
    ask->push_answer(kv::BoxAnswer::No);  // but keep the older data file
    int status = 0;
    GENERATE_MESH(0, status);
    EXPECT_EQ(status, kv::STATUS_DECLINED);
    ASSERT_EQ(ask->shown().size(), 2u);
    EXPECT_EQ(ask->shown()[1].caption, kv::OVERWRITE_CAPTION);
    EXPECT_EQ(stack_test::read_file(job("dat")), "older data file\n");
    EXPECT_EQ(stack_test::read_file(job("msh")), "old mesh\n");
    EXPECT_FALSE(fs::exists(job("geo")));
    EXPECT_EQ(outcome().forming_calls, 0);
}

TEST(MeshingNotice, TextAndPlace) {
    WIZARD_STEP = 99;
    LANGUAGE = kv::LANGUAGE_ENGLISH;
    kv::MeshingNotice n = kv::meshing_notice(-801, 601);
    EXPECT_EQ(n.text, "Please wait...");
    EXPECT_EQ(n.x, 400 - 68);
    EXPECT_EQ(n.y, 300 - 38);
    WIZARD_STEP = 7;
    LANGUAGE = kv::LANGUAGE_GERMAN;
    n = kv::meshing_notice(800, 600);
    EXPECT_EQ(n.text, "Vernetzung erzeugen. Bitte warten...");
    EXPECT_EQ(n.x, 400 - 168);
    WIZARD_STEP = 99;
    LANGUAGE = kv::LANGUAGE_ENGLISH;
}

} // namespace
