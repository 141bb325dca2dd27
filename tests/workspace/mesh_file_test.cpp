/*
 * Exercises saving the mesh to the job's .msh file and loading it again, through global tables
 * that the writer, the reader and the tests all share. The usual path is to fill those tables or
 * put a text file in the job folder, call WRITE_MESH_FILE or READ_MESH_FILE, then look at the file
 * records, the tables and the status. Tests of a read first plant other values in the tables, so
 * that a correct result can't be left over from earlier steps. A successful load ends with
 * DISPLAY_STATUS 1, while a refused or missing file leaves -1 and an emptied mesh.
 */
#include "workspace/mesh_files.h"

#include "platform/ask/ask.h"
#include "platform/records/f32.h"
#include "platform/records/safe_file.h"
#include "workspace_test_support.h"

#include <algorithm>
#include <filesystem>

namespace {

using kv_test::JobTest;

// Compared character by character with the text shown to the user, including the two spaces after
// the exclamation mark.
const char* const DAMAGED = "The mesh file is damaged!  Please regenerate the mesh.";

// One element of four nodes, as the mesher writes it (six-column counts and numbers).
const char* const MESHER_FILE = "     4\r\n"
                                "     1  0.000000E+00  0.000000E+00\r\n"
                                "     2  0.100000E+01  0.000000E+00\r\n"
                                "     3  0.100000E+01  0.500000E+00\r\n"
                                "     4  0.000000E+00  0.500000E+00\r\n"
                                "     1\r\n"
                                "     1    1    2    3    4    1  0.200000E+01\r\n"
                                "     4\r\n"
                                "     1    1    2    1\r\n"
                                "     2    2    3    1\r\n"
                                "     3    3    4    1\r\n"
                                "     4    4    1    1\r\n";

// A mesh file of n nodes, m elements and b boundary edges whose numbers all lie inside the mesh.
std::string mesh_text(int n, int m, int b) {
    // No tool section is written, so a caller that wants one appends it. The modulo keeps
    // references in range however large the counts are: with n = 10, element 9 gets the corners
    // 10, 1, 2 and 3. The capacity tests depend on this, because the count must be the only thing
    // that can be wrong with their files.
    std::string s = std::to_string(n) + "\n";
    for (int k = 1; k <= n; ++k)
        s += std::to_string(k) + " " + std::to_string(k % 97) + ".5 0.25\n";
    s += std::to_string(m) + "\n";
    for (int e = 1; e <= m; ++e) {
        s += std::to_string(e);
        for (int c = 0; c < 4; ++c)
            s += " " + std::to_string((e + c) % n + 1);
        s += " 1 1.0\n";
    }
    s += std::to_string(b) + "\n";
    for (int j = 1; j <= b; ++j)
        s += std::to_string(j) + " " + std::to_string(j % n + 1) + " " + std::to_string((j + 1) % n + 1) +
             " " + std::to_string(j % m + 1) + "\n";
    return s;
}

// Puts a mesh in memory that a read must replace or clear.
void stale_mesh() {
    // Sets the counts and one cell in each of the node, element and boundary tables.
    // expect_no_mesh looks at exactly these cells, so the two functions have to change together.
    MESH_COUNTS(1) = 3;
    MESH_COUNTS(2) = 1;
    MESH_COUNTS(3) = 3;
    MESH_NODES(1, 2) = 7.0;
    MESH_ELEMENTS(5, 1) = 4;
    MESH_BOUNDARY(1, 3) = 2;
}

// The state after a read that yields no mesh: status -1, zero counts, and the cells planted by
// stale_mesh back to zero. Resetting the counts alone would not pass.
void expect_no_mesh() {
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(MESH_COUNTS(1), 0);
    EXPECT_EQ(MESH_COUNTS(2), 0);
    EXPECT_EQ(MESH_COUNTS(3), 0);
    EXPECT_EQ(MESH_NODES(1, 2), 0.0);
    EXPECT_EQ(MESH_ELEMENTS(5, 1), 0);
    EXPECT_EQ(MESH_BOUNDARY(1, 3), 0);
}

// A small mesh of four quadrilaterals on a 3 x 3 grid of nodes, objects of every class, two tools.
void grid_mesh() {
    OBJECT_MODEL.OBJECT_COUNT = 4;
    // With the element assignment below, object 1 is the work piece (kind 2), object 2 the
    // electrode (kind 1), object 3 the coating (kind 3) and object 4 the interface (kind -1).
    const int kinds[] = {2, 1, 3, -1};
    const int indices[] = {1, 2, 1, -1};
    for (int i = 1; i <= 4; ++i) {
        OBJECT_MODEL.OBJECT_KIND(i) = kinds[i - 1];
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(i) = indices[i - 1];
    }
    MESH_COUNTS(1) = 9;
    // Nodes run row by row, three to a row. Node 6 has column 5 % 3 = 2 and row 5 / 3 = 1, which
    // gives the point (2.5, -0.5). These coordinates and the widths below are exact in binary and
    // fit the six decimals of the file, so a reload can be compared for equality.
    for (int k = 1; k <= 9; ++k) {
        MESH_NODES(1, k) = 1.25 * ((k - 1) % 3);
        MESH_NODES(2, k) = -0.5 * ((k - 1) / 3);
    }
    MESH_COUNTS(2) = 4;
    const int corners[4][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}, {4, 5, 8, 7}, {5, 6, 9, 8}};
    for (int e = 1; e <= 4; ++e) {
        for (int c = 1; c <= 4; ++c)
            MESH_ELEMENTS(c, e) = corners[e - 1][c - 1];
        // Numbers the objects against the element order: element 1 belongs to object 4 and element
        // 4 to object 1. Node 5 is a corner of all four elements and so shows which object wins at
        // a shared node.
        MESH_ELEMENTS(5, e) = 5 - e;
        MESH_ELEMENT_WIDTH(e) = 0.75 * e;
    }
    MESH_COUNTS(3) = 8;
    // Each row holds two end nodes and the element that owns the edge. The rows walk once round
    // the outline, from node 1 back to node 1.
    const int edges[8][3] = {{1, 2, 1}, {2, 3, 2}, {3, 6, 2}, {6, 9, 4},
                             {9, 8, 4}, {8, 7, 3}, {7, 4, 3}, {4, 1, 1}};
    for (int j = 1; j <= 8; ++j)
        for (int w = 1; w <= 3; ++w)
            MESH_BOUNDARY(w, j) = edges[j - 1][w - 1];
    // Only the first tool gets points here.
    MACHINE_MODEL.TOOL_COUNT = 2;
    MACHINE_MODEL.TOOL_POINT_COUNT(1) = 3;
    for (int k = 1; k <= 3; ++k) {
        MACHINE_MODEL.TOOL_POINTS(k, 1) = {0.5 * k, 9.0};
        GEO_TOOL_Y(k, 1) = 9.0 + 0.01 * k;
    }
}

// Everything READ_MESH_FILE fills, for comparing two loads.
struct MeshSnapshot {
    // Equality is memberwise and exact, with no tolerance for the doubles. Tools are not part of
    // the comparison.
    std::vector<double> nodes, widths;
    std::vector<int> counts, elements, boundary, element_map, object_map;
    bool operator==(const MeshSnapshot&) const = default;
};

MeshSnapshot snapshot() {
    MeshSnapshot s;
    // The counts go in first and also bound the loops below, so only the used part of each table
    // is copied. A wrong count shows up as a difference in itself and in the lengths of the other
    // vectors.
    for (int i = 1; i <= 3; ++i)
        s.counts.push_back(MESH_COUNTS(i));
    for (int k = 1; k <= MESH_COUNTS(1); ++k) {
        s.nodes.insert(s.nodes.end(), {MESH_NODES(1, k), MESH_NODES(2, k)});
        s.element_map.push_back(NODE_ELEMENT_MAP(k));
        s.object_map.push_back(NODE_OBJECT_MAP(k));
    }
    for (int e = 1; e <= MESH_COUNTS(2); ++e) {
        for (int w = 1; w <= 5; ++w)
            s.elements.push_back(MESH_ELEMENTS(w, e));
        s.widths.push_back(MESH_ELEMENT_WIDTH(e));
    }
    for (int j = 1; j <= MESH_COUNTS(3); ++j)
        for (int w = 1; w <= 3; ++w)
            s.boundary.push_back(MESH_BOUNDARY(w, j));
    return s;
}

// Overwrites whatever a snapshot contains with values the test meshes don't use, so that a table
// the reader fails to fill makes the comparison fail.
void scramble_mesh() {
    MESH_COUNTS.fill(1);
    MESH_NODES.fill(-1.0);
    MESH_ELEMENTS.fill(-1);
    MESH_BOUNDARY.fill(-1);
    MESH_ELEMENT_WIDTH.fill(-1.0);
    NODE_ELEMENT_MAP.fill(-1);
    NODE_OBJECT_MAP.fill(-1);
}

using MeshFile = JobTest;

TEST_F(MeshFile, WriterLaysOutAllFourSections) {
    MESH_COUNTS(1) = 1;
    MESH_NODES(1, 1) = 1.5;
    MESH_NODES(2, 1) = -0.25;
    MESH_COUNTS(2) = 1;
    // One element whose corners are nodes 1 to 4, although only one node is stored: the expected
    // records show that the writer puts out these numbers without checking them against the node
    // count.
    for (int c = 1; c <= 4; ++c)
        MESH_ELEMENTS(c, 1) = c;
    MESH_ELEMENTS(5, 1) = 1;
    MESH_ELEMENT_WIDTH(1) = 1.0;
    MESH_COUNTS(3) = 4;
    for (int j = 1; j <= 4; ++j) {
        MESH_BOUNDARY(1, j) = j;
        MESH_BOUNDARY(2, j) = j % 4 + 1;
        MESH_BOUNDARY(3, j) = 1;
    }
    // The second tool has no points; its records are the count line "    2    0" and one empty
    // record.
    MACHINE_MODEL.TOOL_COUNT = 2;
    MACHINE_MODEL.TOOL_POINT_COUNT(1) = 3;
    MACHINE_MODEL.TOOL_POINTS(1, 1) = {0.0, 1.0};
    MACHINE_MODEL.TOOL_POINTS(2, 1) = {2.0, 1.0};
    MACHINE_MODEL.TOOL_POINTS(3, 1) = {1.0, 3.0};
    // The heights differ from those in TOOL_POINTS by 0.01 to tell the two sources apart. The
    // expected records pair x from TOOL_POINTS with y from GEO_TOOL_Y, as in 0.0 and 1.01 for the
    // first point.
    GEO_TOOL_Y(1, 1) = 1.01;
    GEO_TOOL_Y(2, 1) = 1.01;
    GEO_TOOL_Y(3, 1) = 3.01;

    // Starts at a value that is not a result, so that 0 proves the writer set it.
    int status = 99;
    WRITE_MESH_FILE(status);
    EXPECT_EQ(status, 0);
    const std::vector<std::string> expected = {
        "   1",
        "       1  0.150000E+01 -0.250000E+00",
        "   1",
        "       1    1    2    3    4    1  0.100000E+01",
        "   4",
        "       1    1    2    1",
        "       2    2    3    1",
        "       3    3    4    1",
        "       4    4    1    1",
        "   2",
        "    1    3",
        "  0.000000E+00  0.101000E+01",
        "  0.200000E+01  0.101000E+01",
        "  0.100000E+01  0.301000E+01",
        "    2    0",
        "",
    };
    EXPECT_EQ(records(job_file("msh")), expected);
}

TEST_F(MeshFile, EmptySectionsHaveOneEmptyRecordAndReadBack) {
    int status = 99;
    WRITE_MESH_FILE(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(records(job_file("msh")),
              (std::vector<std::string>{"   0", "", "   0", "", "   0", "", "   0", ""}));
    // The zeros expected after the read must come from the file and not from a table that was
    // empty already. A file with no nodes still counts as loaded, with status 1, unlike a missing
    // file.
    stale_mesh();
    READ_MESH_FILE();
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(MESH_COUNTS(1), 0);
    EXPECT_EQ(MESH_COUNTS(2), 0);
    EXPECT_EQ(MESH_COUNTS(3), 0);
}

TEST_F(MeshFile, WrittenMeshReadsBackIntoEqualAreasAndMaps) {
    grid_mesh();
    // The maps have to be built before the snapshot, because the file doesn't store them. The
    // reader must rebuild them to the same values.
    kv::build_node_maps();
    const MeshSnapshot written = snapshot();
    int status = 99;
    WRITE_MESH_FILE(status);
    ASSERT_EQ(status, 0);

    scramble_mesh();
    kv::ScopedHeadlessAsk ask;
    READ_MESH_FILE();
    EXPECT_TRUE(ask->shown().empty());
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(snapshot(), written);
    // Elements 1 .. 4 belong to an interface, a coating, an electrode and a work piece.
    EXPECT_EQ(NODE_OBJECT_MAP(1), 4);
    EXPECT_EQ(NODE_OBJECT_MAP(2), 3); // coating over interface
    EXPECT_EQ(NODE_OBJECT_MAP(4), 2); // electrode over interface
    EXPECT_EQ(NODE_OBJECT_MAP(5), 1); // the last of the electrode and the work piece
    EXPECT_EQ(NODE_ELEMENT_MAP(5), 4);
}

TEST_F(MeshFile, MesherFileAndProgramFileLoadTheSameMesh) {
    OBJECT_MODEL.OBJECT_KIND(1) = 2;
    // This layout has six-column counts where the program's writer uses four, and no tool section
    // at all. The reader has to accept both forms.
    put(job_file("msh"), MESHER_FILE);
    READ_MESH_FILE();
    ASSERT_EQ(DISPLAY_STATUS, 1);
    const MeshSnapshot from_mesher = snapshot();
    EXPECT_EQ(from_mesher.counts, (std::vector<int>{4, 1, 4}));
    EXPECT_EQ(from_mesher.nodes, (std::vector<double>{0.0, 0.0, 1.0, 0.0, 1.0, 0.5, 0.0, 0.5}));
    EXPECT_EQ(from_mesher.elements, (std::vector<int>{1, 2, 3, 4, 1}));
    EXPECT_EQ(from_mesher.widths, (std::vector<double>{2.0}));
    EXPECT_EQ(from_mesher.element_map, (std::vector<int>{1, 1, 1, 1}));

    // Writes the mesh just loaded in the program's own layout, then reads that back, which must
    // give the same snapshot.
    int status = 99;
    WRITE_MESH_FILE(status);
    ASSERT_EQ(status, 0);
    scramble_mesh();
    READ_MESH_FILE();
    EXPECT_EQ(snapshot(), from_mesher);
}

TEST_F(MeshFile, ElementWidthsAreReadFromDataVersion296On) {
    struct Case {
        const char* name;
        double version;
        // False removes the seventh value from the element line.
        bool width_field;
        double width; // expected after the read; 9.0 is the width held before it
    };
    const Case cases[] = {
        {"current version", kv::PROGRAM_VERSION, true, 2.0},
        {"version 2.96 itself", kv::f32(2.96), true, 2.0},
        {"older lines of six values", kv::f32(2.95), false, 9.0},
        {"older rule passes over a seventh value", kv::f32(2.95), true, 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = MESHER_FILE;
        // The width field is 14 characters, two blanks and twelve for the number. Its text occurs
        // once in the file, so the first match is the right one.
        if (!c.width_field) text.replace(text.find("  0.200000E+01"), 14, "");
        put(job_file("msh"), text);
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = c.version;
        // A value the file doesn't contain: 9.0 afterwards means the reader left the width alone,
        // 2.0 that it took the field.
        MESH_ELEMENT_WIDTH(1) = 9.0;
        DISPLAY_STATUS = 1;
        READ_MESH_FILE();
        EXPECT_EQ(DISPLAY_STATUS, 1);
        // Four edges show that the boundary section was still found at the right place after
        // element lines of either length.
        EXPECT_EQ(MESH_COUNTS(3), 4);
        EXPECT_EQ(MESH_ELEMENTS(5, 1), 1);
        EXPECT_EQ(MESH_ELEMENT_WIDTH(1), c.width);
    }
}

TEST_F(MeshFile, NegativeObjectNumberMarksAnOldMesh) {
    std::string text = MESHER_FILE;
    // Both strings are 10 characters long, so the columns after the object number don't move.
    text.replace(text.find("    4    1  0.2"), 10, "    4   -3");
    put(job_file("msh"), text);
    // A leftover entry, so that the zero expected below proves the read rewrote the map.
    NODE_ELEMENT_MAP(1) = 5;
    READ_MESH_FILE();
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(MESH_ELEMENTS(5, 1), -3);
    // The single-precision value nearest to 4.79, held in a double. The read itself puts it into
    // the version table.
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 4.789999961853027);
    EXPECT_EQ(NODE_ELEMENT_MAP(1), 0); // an element of no valid object maps no node
}

TEST_F(MeshFile, DamagedFilesAreRefusedWithTheirMessage) {
    const std::string good = MESHER_FILE;
    // Replaces the first match in a fresh copy, so cases don't build on each other. The searched
    // text must occur in the mesher file, since the position found is used unchecked.
    const auto edit = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        s.replace(s.find(from), from.size(), to);
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
    };
    // The cuts leave a section shorter than its count says, or missing; for instance, three edges
    // remain where four are announced. The last three cases exceed one capacity by a single entry
    // and are otherwise consistent.
    const Case cases[] = {
        {"empty file", ""},
        {"ends after the elements", good.substr(0, good.find("     4\r\n     1    1    2    1"))},
        {"a boundary edge missing", good.substr(0, good.find("     4    4    1    1"))},
        {"node section cut short", good.substr(0, good.find("     3  0.1"))},
        {"value that is not a number", edit("0.500000E+00", "abc")},
        {"decimal point in a node number", edit("    1    2    3    4", "    1    2.0  3    4")},
        {"decimal point in a node's own number", edit("     3  0.1", "   3.0  0.1")},
        {"element names a node beyond the count", edit("    1    2    3    4", "    1    2    3    5")},
        {"element names node 0", edit("    1    2    3    4", "    1    2    3    0")},
        {"element record without its width", edit("  0.200000E+01", "")},
        {"edge names an element beyond the count", edit("     4    4    1    1", "     4    4    1    2")},
        {"negative node count", "-1\r\n\r\n0\r\n\r\n0\r\n\r\n"},
        {"node count beyond capacity", mesh_text(5501, 1, 1)},
        {"element count beyond capacity", mesh_text(10, 5151, 1)},
        {"boundary count beyond capacity", mesh_text(10, 1, 5501)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(job_file("msh"), c.text);
        // Planted again for each case, because the read before it has cleared the tables. Status 1
        // below likewise makes the expected -1 the work of this read.
        stale_mesh();
        DISPLAY_STATUS = 1;
        // Created inside the loop so that each case starts with an empty list of shown messages.
        kv::ScopedHeadlessAsk ask;
        READ_MESH_FILE();
        const auto shown = ask->shown();
        // Stops the test here if the number is wrong, since the lines below use the first entry.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Open File: " + job_file("msh"));
        EXPECT_EQ(shown[0].text, DAMAGED);
        EXPECT_EQ(shown[0].icon, kv::BoxIcon::Warning);
        expect_no_mesh();
    }
}

TEST_F(MeshFile, FullCapacityLoads) {
    // Exactly at the limits, one entry below the counts that are refused as damaged. The appended
    // text is a section of two tools without points, each with its empty record.
    put(job_file("msh"),
        mesh_text(kv::MESH_NODE_CAPACITY, kv::MESH_ELEMENT_CAPACITY, kv::MESH_BOUNDARY_CAPACITY) +
            "2\n1 0\n\n2 0\n\n");
    kv::ScopedHeadlessAsk ask;
    READ_MESH_FILE();
    EXPECT_TRUE(ask->shown().empty());
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(MESH_COUNTS(1), 5500);
    EXPECT_EQ(MESH_COUNTS(2), 5150);
    EXPECT_EQ(MESH_COUNTS(3), 5500);
    // Checks the last entry of a table, with numbers from mesh_text: 5500 % 97 is 68, so x is
    // 68.5. The last edge belongs to element 5500 % 5150 + 1 = 351.
    EXPECT_EQ(MESH_NODES(1, 5500), 5500 % 97 + 0.5);
    EXPECT_EQ(MESH_BOUNDARY(3, 5500), 5500 % 5150 + 1);
}

TEST_F(MeshFile, DamagedFileWithoutMessagesClearsSilently) {
    // Announces four nodes but holds one. Turning messages off suppresses only the warning; the
    // mesh is cleared all the same.
    put(job_file("msh"), "4\r\n1 0 0\r\n");
    MESSAGES_ENABLED = 0;
    stale_mesh();
    kv::ScopedHeadlessAsk ask;
    READ_MESH_FILE();
    EXPECT_TRUE(ask->shown().empty());
    expect_no_mesh();
}

TEST_F(MeshFile, MissingFileIsNoMeshAndCreatesNothing) {
    stale_mesh();
    kv::ScopedHeadlessAsk ask;
    READ_MESH_FILE();
    EXPECT_TRUE(ask->shown().empty());
    expect_no_mesh();
    // The search for the file must not leave an empty one behind.
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(MeshFile, FindsAMeshFileWrittenInAnotherCase) {
    put(JOB_BASE_NAME + ".MSH", MESHER_FILE);
    READ_MESH_FILE();
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(MESH_COUNTS(2), 1);
}

TEST_F(MeshFile, FailedWriteLeavesTheOldFile) {
    grid_mesh();
    int status = 99;
    WRITE_MESH_FILE(status);
    ASSERT_EQ(status, 0);
    const std::string before = slurp(job_file("msh"));

    // Makes the new content differ from the saved file, so that equal text afterwards proves the
    // old file survived.
    MESH_NODES(1, 1) = 42.0;
    kv::set_write_failure_after(100);
    WRITE_MESH_FILE(status);
    // The setting outlasts the call and has to be reset, or it would also act on the write below
    // and on later tests.
    kv::set_write_failure_after(-1);
    EXPECT_EQ(status, -108);
    EXPECT_EQ(slurp(job_file("msh")), before);

    // A folder that doesn't exist gives the same status as a write that breaks off, and the writer
    // must not create it.
    JOB_BASE_NAME = (dir_ / "missing" / "job").string();
    WRITE_MESH_FILE(status);
    EXPECT_EQ(status, -108);
    EXPECT_FALSE(std::filesystem::exists(dir_ / "missing"));
}

TEST_F(MeshFile, BaseNameTooLongForItsExtensionIsRefused) {
    const std::string folder = dir_.string() + "/";
    // The name field holds 256 characters: a base of 252 takes ".msh", one more would lose its "h".
    const std::string fits = folder + std::string(252 - folder.size(), 'a');
    const std::string too_long = folder + std::string(253 - folder.size(), 'b');

    JOB_BASE_NAME = fits;
    int status = 99;
    WRITE_MESH_FILE(status);
    EXPECT_EQ(status, 0);
    EXPECT_TRUE(std::filesystem::exists(fits + ".msh"));
    WRITE_GEO_FILE(status);
    EXPECT_EQ(status, 0);

    JOB_BASE_NAME = too_long;
    WRITE_MESH_FILE(status);
    EXPECT_EQ(status, -108);
    // The geometry writer refuses the same name but reports its own code, -106 instead of -108.
    WRITE_GEO_FILE(status);
    EXPECT_EQ(status, -106);
    // Both the full name and the one cut to 256 characters exist with a good mesh. An empty result
    // therefore shows that the reader opened neither, and it does so without a message, as for a
    // missing file.
    put(too_long + ".msh", MESHER_FILE);
    put(too_long + ".ms", MESHER_FILE);
    stale_mesh();
    kv::ScopedHeadlessAsk ask;
    READ_MESH_FILE();
    EXPECT_TRUE(ask->shown().empty());
    expect_no_mesh();
}

} // namespace
