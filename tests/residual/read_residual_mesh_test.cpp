// The solver's reading of the mesh file: the items as the mesh driver writes them, the tool section
// replacing the data file's contours, and the refusal of an incomplete file or numbers it cannot hold.
#include "residual/residual.h"
#include "residual/residual_input.h"
#include "residual/residual_state.h"
#include "tests/residual/residual_job.h"

#include <filesystem>
#include <string>

namespace {

using namespace kv::residual;
using residual_test::SMALL_MESH;

class ResidualMesh : public residual_test::JobFolder {
  protected:
    // The mesh reader after the data file of the small job, as the input driver runs them.
    int32_t read() {
        clear_residual_state();
        int32_t method = 1, status = 0;
        READ_RESIDUAL_DAT(base(), method, status, 11.6);
        EXPECT_EQ(status, RESIDUAL_DONE);
        READ_RESIDUAL_MESH(base(), status);
        return status;
    }
    void SetUp() override {
        JobFolder::SetUp();
        put_dat();
    }
    const ResidualState& s = RESIDUAL_STATE;
};

// SMALL_MESH with `from` replaced by `to`.
std::string mesh_with(const std::string& from, const std::string& to) {
    std::string m = SMALL_MESH;
    const std::size_t at = m.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return m.replace(at, from.size(), to);
}

TEST_F(ResidualMesh, ReadsTheItemsAndReplacesTheToolContours) {
    put("msh", SMALL_MESH);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    ASSERT_EQ(s.RES_NODE_COUNT, 6);
    EXPECT_EQ(s.RES_NODE_XY(1, 6), 2.0);
    EXPECT_EQ(s.RES_NODE_XY(2, 6), 1.0);
    ASSERT_EQ(s.RES_ELEMENT_COUNT, 2);
    const int32_t second[] = {2, 3, 6, 5, 2};
    for (int j = 1; j <= 5; ++j)
        EXPECT_EQ(s.RES_ELEMENTS(j, 2), second[j - 1]) << j;
    EXPECT_EQ(s.RES_ELEMENT_WIDTH(2), 2.5);
    ASSERT_EQ(s.RES_BOUNDARY_COUNT, 6);
    EXPECT_EQ(s.RES_BOUNDARY_EDGES(1, 4), 6); // the last edge of the first line
    EXPECT_EQ(s.RES_BOUNDARY_EDGES(3, 5), 1); // edges of the second line
    EXPECT_EQ(s.RES_BOUNDARY_EDGES(2, 6), 1);
    // The mesh's tools in file order: 3 and 2 points, the data file's 3 and 3 replaced.
    ASSERT_EQ(s.RES_TOOL_COUNT, 2);
    EXPECT_EQ(s.RES_TOOL_POINT_COUNT(1), 3);
    EXPECT_EQ(s.RES_TOOL_POINT_COUNT(2), 2);
    EXPECT_EQ(s.RES_TOOL_POINTS(1)(1, 3), 2.0);
    EXPECT_EQ(s.RES_TOOL_POINTS(2)(2, 2), -1.0);
    EXPECT_EQ(s.RES_TOOL_LOADING(2), 2); // kept from the data file
}

TEST_F(ResidualMesh, AcceptsTheLayoutsTheFormatAllows) {
    struct Case {
        const char* what;
        std::string mesh;
        int32_t tools;
        int32_t first_tool_points;
    } cases[] = {
        // Tools beyond the count keep what the data file gave; nothing reads them.
        {"no tools",
         mesh_with("2\r\n1 3\r\n0.0 2.0 1.0 2.0 2.0 2.0\r\n2 2\r\n0.0 -1.0 1.0 -1.0\r\n", "0\r\n"), 0, 3},
        {"a tool of no points", mesh_with("1 3\r\n0.0 2.0 1.0 2.0 2.0 2.0\r\n2 2\r\n", "1 0\r\n\r\n2 2\r\n"),
         2, 0},
        {"extra numbers on a node line", mesh_with("1 0.0 0.0\r\n", "1 0.0 0.0 9 9 9\r\n"), 2, 3},
        {"edges one to a line",
         mesh_with("1 1 2 1 2 2 3 2 3 3 6 2 4 6 5 2\r\n5 5 4 1 6 4 1 1\r\n",
                   "1 1 2 1\r\n2 2 3 2\r\n3 3 6 2\r\n4 6 5 2\r\n5 5 4 1\r\n6 4 1 1\r\n"),
         2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("msh", c.mesh);
        ASSERT_EQ(read(), RESIDUAL_DONE);
        EXPECT_EQ(s.RES_TOOL_COUNT, c.tools);
        EXPECT_EQ(s.RES_TOOL_POINT_COUNT(1), c.first_tool_points);
        EXPECT_EQ(s.RES_NODE_XY(1, 2), 1.0);
        EXPECT_EQ(s.RES_BOUNDARY_EDGES(2, 6), 1);
    }
    put("msh", mesh_with("1 1 2 5 4 1 1.5\r\n", "1 1 2 5 4 1 1.5 77 88\r\n"));
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.RES_ELEMENTS(1, 2), 2);
}

TEST_F(ResidualMesh, RefusesIncompleteFilesAndNumbersItCannotHold) {
    const std::string tools = "2\r\n1 3\r\n0.0 2.0 1.0 2.0 2.0 2.0\r\n2 2\r\n0.0 -1.0 1.0 -1.0\r\n";
    struct Case {
        const char* what;
        std::string mesh;
    } cases[] = {
        {"ends after the boundary edges", mesh_with(tools, "")},
        {"ends inside the last tool", mesh_with("0.0 -1.0 1.0 -1.0\r\n", "0.0 -1.0\r\n")},
        {"node number 0", mesh_with("3 2.0 0.0", "0 2.0 0.0")},
        {"node number N + 1", mesh_with("3 2.0 0.0", "7 2.0 0.0")},
        {"a node number given twice", mesh_with("3 2.0 0.0", "2 2.0 0.0")},
        {"node count 5502", mesh_with("6\r\n1 0.0", "5502\r\n1 0.0")},
        {"a coordinate that is not a number", mesh_with("3 2.0 0.0", "3 NaN 0.0")},
        {"an element node beyond the nodes", mesh_with("2 2 3 6 5 2", "2 2 3 7 5 2")},
        {"an element of object 3 of 2", mesh_with("2 2 3 6 5 2", "2 2 3 6 5 3")},
        {"an element of object 0", mesh_with("2 2 3 6 5 2", "2 2 3 6 5 0")},
        {"element count 5152", mesh_with("2\r\n1 1 2", "5152\r\n1 1 2")},
        {"an edge number given twice", mesh_with("5 5 4 1", "4 5 4 1")},
        {"an edge of element 3", mesh_with("6 4 1 1", "6 4 1 3")},
        {"edge count 5502", mesh_with("6\r\n1 1 2 1", "5502\r\n1 1 2 1")},
        {"21 tools", mesh_with(tools, "21\r\n" + tools.substr(3))},
        {"1001 points of a tool", mesh_with("2 2\r\n0.0 -1.0", "2 1001\r\n0.0 -1.0")},
        {"a letter in a node line", mesh_with("3 2.0 0.0", "3 2.0 x")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put("msh", c.mesh);
        EXPECT_EQ(read(), RESIDUAL_MESH_UNREADABLE);
    }
}

TEST_F(ResidualMesh, MissingFileAndAnUpperCaseName) {
    EXPECT_EQ(read(), RESIDUAL_MESH_MISSING);
    put("MSH", SMALL_MESH);
    ASSERT_EQ(read(), RESIDUAL_DONE);
    EXPECT_EQ(s.RES_NODE_COUNT, 6);
}

} // namespace
