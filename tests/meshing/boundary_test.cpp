// Boundary segments and their division: worked lengths of a straight segment, arcs on their circle,
// shared sides reused backwards, voids run the other way, the file's rounding, refused segments,
// damaged segment files and full tables.
#include "geo_text.h"
#include "meshing/boundary.h"
#include "meshing/mesher_status.h"
#include "meshing/thin_layers.h"

#include <cmath>
#include <filesystem>
#include <numbers>

namespace {

using namespace kv::mesher;

double rounded(double v) {
    return std::round(v * 1e4) / 1e4;
}

double edge_length(int e) {
    const MeshNode& a = MESHER_NODES(MESHER_EDGES(e).from_node);
    const MeshNode& b = MESHER_NODES(MESHER_EDGES(e).to_node);
    return std::hypot(b.x - a.x, b.y - a.y);
}

void uniform_size(double s) {
    SIZE_POINTS.clear();
    SIZE_POINTS.append(SizePoint{0, 0, s, 1e12}); // in reach everywhere
}

TEST(SegmentDivision, StraightSegmentsFollowTheSizeField) {
    struct Case {
        double size;
        int edges;
        double first, last; // mm, to 4 decimals
    };
    const Case cases[] = {{2, 6, 1.6331, 1.8347}, {1, 10, 0.9919, 0}, {20, 2, 4.4456, 5.5544}};
    for (const Case& c : cases) {
        RESET_MESH_TABLES();
        uniform_size(c.size);
        BOUNDARY_SEGMENTS.clear();
        BOUNDARY_SEGMENTS.append(BoundarySegment{1, 0, 0, 0, 0, 10, 0});
        ASSERT_EQ(DIVIDE_LINE_SEGMENT(1, 0, 0, 10, 0, 1, 0), MESHER_OK);
        ASSERT_EQ(MESHER_EDGES.count(), c.edges) << c.size;
        EXPECT_EQ(BOUNDARY_SEGMENTS(1).first_edge, 1);
        EXPECT_EQ(BOUNDARY_SEGMENTS(1).last_edge, c.edges);
        for (int e = 1; e < c.edges; ++e)
            EXPECT_EQ(rounded(edge_length(e)), c.first) << c.size << " edge " << e;
        if (c.last > 0)
            EXPECT_EQ(rounded(edge_length(c.edges)), c.last) << c.size;
        else
            EXPECT_GT(edge_length(c.edges), edge_length(1)) << c.size;
        EXPECT_EQ(MESHER_NODES(MESHER_EDGES(c.edges).to_node).x, 10.0);
        EXPECT_EQ(MESHER_NODES.count(), c.edges + 1);
        for (int e = 1; e <= c.edges; ++e)
            EXPECT_EQ(MESHER_EDGES(e).state, 1);
    }
}

TEST(SegmentDivision, ArcNodesLieOnTheirCircle) {
    RESET_MESH_TABLES();
    uniform_size(1.0);
    BOUNDARY_SEGMENTS.clear();
    const double m = 5 / std::sqrt(2.0);
    BOUNDARY_SEGMENTS.append(BoundarySegment{2, 5, 0, m, m, 0, 5});
    const double start[2] = {5, 0}, middle[2] = {m, m}, end[2] = {0, 5};
    ASSERT_EQ(DIVIDE_ARC_SEGMENT(1, start, middle, end, 1, 0), MESHER_OK);
    const int edges = MESHER_EDGES.count();
    EXPECT_EQ(edges % 2, 0);
    EXPECT_EQ(edges, 8); // a quarter of 5 mm radius: I ≈ 7.85, N = 9
    double previous = -1;
    for (int e = 1; e <= edges; ++e) {
        const MeshNode& b = MESHER_NODES(MESHER_EDGES(e).to_node);
        EXPECT_NEAR(std::hypot(b.x, b.y), 5.0, 1e-9);
        const double angle = std::atan2(b.y, b.x);
        EXPECT_GT(angle, previous) << "counter-clockwise from start to end";
        previous = angle;
    }
    EXPECT_EQ(MESHER_NODES(MESHER_EDGES(edges).to_node).y, 5.0);
}

class Boundary : public mesher_test::MesherFolder {
  protected:
    void SetUp() override {
        MesherFolder::SetUp();
        clear_geo_objects();
        RESET_MESH_TABLES();
        uniform_size(2.0);
    }
    static void add(std::vector<std::array<double, 3>> points, int solid = 1) {
        GeoObject o;
        o.number = GEO_OBJECTS.count() + 1;
        o.solid = solid;
        for (const auto& p : points)
            o.contour.append(ContourPoint{p[0], p[1], p[2]});
        GEO_OBJECTS.append(o);
        THIN_LAYERS.append(ThinLayer{-1, -1, -1});
        LAYER_START_NODES.append(LayerStartNodes{});
    }
    static void square(double x0, double y0, double side, int solid = 1) {
        add({{x0, y0, 0}, {x0 + side, y0, 0}, {x0 + side, y0 + side, 0}, {x0, y0 + side, 0}}, solid);
    }
    int write() {
        int status = 0;
        WRITE_BRY_FILE(path("job.bry"), status);
        return status;
    }
    // The signed area of a loop, from its edges.
    static double loop_area(int loop) {
        double area = 0;
        const int start = MESHER_LOOPS(loop).start_edge;
        int e = start;
        do {
            const MeshNode& a = MESHER_NODES(MESHER_EDGES(e).from_node);
            const MeshNode& b = MESHER_NODES(MESHER_EDGES(e).to_node);
            area += (a.x * b.y - b.x * a.y) / 2;
            e = MESHER_EDGES(e).next;
        } while (e != start);
        return area;
    }
};

TEST_F(Boundary, ASharedSideIsReusedRunTheOtherWay) {
    square(0, 0, 10);
    square(10, 0, 10);
    ASSERT_EQ(write(), 0);
    ASSERT_EQ(DISCRETISE_BOUNDARIES(path("job.bry")), MESHER_OK);
    ASSERT_EQ(MESHER_OVERFLOW, 0);
    // Record 2 is the right side of the first square, record 8 the left side of the second.
    const BoundarySegment& a = BOUNDARY_SEGMENTS(2);
    const BoundarySegment& b = BOUNDARY_SEGMENTS(8);
    ASSERT_EQ(b.start_x, 10.0);
    ASSERT_EQ(b.start_y, 10.0);
    ASSERT_EQ(a.last_edge - a.first_edge, b.last_edge - b.first_edge);
    for (int k = 0; k <= a.last_edge - a.first_edge; ++k) {
        EXPECT_EQ(MESHER_EDGES(b.first_edge + k).from_node, MESHER_EDGES(a.last_edge - k).to_node);
        EXPECT_EQ(MESHER_EDGES(b.first_edge + k).to_node, MESHER_EDGES(a.last_edge - k).from_node);
    }
    EXPECT_EQ(MESHER_LOOPS.count(), 2);
    ASSERT_EQ(REGION_FRONTS.count(), 2);
    EXPECT_EQ(REGION_FRONTS(1).first_loop, 1);
    EXPECT_EQ(REGION_FRONTS(2).first_loop, 2);
    EXPECT_EQ(REGION_FRONTS(1).edge_count + REGION_FRONTS(2).edge_count, MESHER_EDGES.count());
    EXPECT_EQ(REGION_EDGE_COUNT, REGION_FRONTS(2).edge_count);
    EXPECT_EQ(MESHER_LOOPS(1).link, 2);
    EXPECT_EQ(MESHER_LOOPS(2).link, 0);
    EXPECT_EQ(BOUNDARY_NODE_COUNT, MESHER_NODES.count());
    EXPECT_GT(loop_area(1), 99.99);
    EXPECT_GT(loop_area(2), 99.99);
    EXPECT_TRUE(region_fronts_even());
}

TEST_F(Boundary, AVoidRunsTheOtherWayAsAHoleOfItsRegion) {
    square(0, 0, 30);
    square(10, 10, 10, -1);
    ASSERT_EQ(write(), 0);
    ASSERT_EQ(DISCRETISE_BOUNDARIES(path("job.bry")), MESHER_OK);
    EXPECT_NEAR(loop_area(2), -100.0, 1e-9);
    EXPECT_EQ(BOUNDARY_SEGMENTS(5).start_x, 10.0) << "the void's last segment comes first, reversed";
    EXPECT_EQ(BOUNDARY_SEGMENTS(5).start_y, 10.0);
    EXPECT_EQ(BOUNDARY_SEGMENTS(5).end_y, 20.0);
    ASSERT_EQ(REGION_FRONTS.count(), 1);
    EXPECT_EQ(MESHER_LOOPS(1).count, 2);
    EXPECT_EQ(MESHER_LOOPS(1).link, 0);
    EXPECT_EQ(MESHER_LOOPS(2).count, -1);
    EXPECT_EQ(REGION_FRONTS(1).edge_count, MESHER_EDGES.count());
}

TEST_F(Boundary, TheFileRoundsToFourDecimals) {
    add({{1.23456, 0, 0}, {10, 0, 0}, {10, 10, 0}, {0, 10, 0}});
    ASSERT_EQ(write(), 0);
    ASSERT_EQ(DISCRETISE_BOUNDARIES(path("job.bry")), MESHER_OK);
    EXPECT_EQ(MESHER_NODES(1).x, 1.2346);
    EXPECT_EQ(segment_file_value(-0.00004), 0.0);
}

TEST_F(Boundary, SegmentsThatCannotBeBuiltAreRefusedAndNothingIsWritten) {
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        int status;
    };
    std::vector<std::array<double, 3>> long_contour;
    for (int k = 0; k <= OBJECT_SEGMENT_CAPACITY; ++k)
        long_contour.push_back({double(k), -double(k % 2), 0});
    const Case cases[] = {
        {"radius 5 over a chord of 12", {{0, 0, 5}, {12, 0, 0}, {6, 6, 0}}, MESHER_ARC_NOT_BUILT},
        {"two points one in the file",
         {{0, 0, 0}, {0.00004, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         MESHER_INVALID_INPUT},
        {"more segments than an object holds", long_contour, MESHER_INVALID_INPUT},
        {"a coordinate beyond the file's field", {{0, 0, 0}, {1e9, 0, 0}, {0, 10, 0}}, MESHER_INVALID_INPUT},
    };
    for (const Case& c : cases) {
        clear_geo_objects();
        add(c.points);
        EXPECT_EQ(write(), c.status) << c.what;
        EXPECT_FALSE(std::filesystem::exists(path("job.bry"))) << c.what;
    }
    clear_geo_objects();
    for (int i = 0; i <= BOUNDARY_SEGMENT_CAPACITY / 4; ++i)
        square(20.0 * i, 0, 10);
    EXPECT_EQ(write(), MESHER_INVALID_INPUT) << "more segments than the boundary holds";
}

TEST_F(Boundary, ADamagedSegmentFileFailsTheCall) {
    square(0, 0, 10);
    square(10, 0, 10);
    ASSERT_EQ(write(), 0);
    const std::string text = mesher_test::MesherFolder::path("job.bry");
    std::string content;
    {
        std::ifstream in(text, std::ios::binary);
        content.assign(std::istreambuf_iterator<char>(in), {});
    }
    const std::string cases[] = {
        content.substr(0, content.size() / 2),
        "     3,\r\n" + content.substr(9),
        content.substr(0, 9) + "     1,   101,\r\n",
        content.substr(0, content.find("1.0000")) + "3.0000" + content.substr(content.find("1.0000") + 6),
    };
    for (const std::string& damaged : cases) {
        put("bad.bry", damaged);
        EXPECT_EQ(DISCRETISE_BOUNDARIES(path("bad.bry")), MESHER_INVALID_INPUT) << damaged.substr(0, 40);
    }
    EXPECT_EQ(DISCRETISE_BOUNDARIES(path("missing.bry")), MESHER_INVALID_INPUT);
}

TEST_F(Boundary, AFullTableEndsTheAttemptAtTheFirstRefusal) {
    square(0, 0, 10);
    ASSERT_EQ(write(), 0);
    for (int spare : {3, 0}) {
        RESET_MESH_TABLES();
        ASSERT_TRUE(MESHER_NODES.resize(NODE_CAPACITY - spare));
        EXPECT_EQ(DISCRETISE_BOUNDARIES(path("job.bry")), MESHER_OK);
        EXPECT_EQ(MESHER_OVERFLOW, 1);
        EXPECT_EQ(MESHER_NODES.count(), NODE_CAPACITY);
        for (int e = 1; e <= MESHER_EDGES.count(); ++e) {
            EXPECT_NE(MESHER_EDGES(e).from_node, 0);
            EXPECT_NE(MESHER_EDGES(e).to_node, 0);
        }
    }
}

TEST_F(Boundary, TwoLoopsOnOneSideInOneDirectionAreRefused) {
    square(0, 0, 10);
    square(0, 0, 10);
    ASSERT_EQ(write(), 0);
    EXPECT_EQ(DISCRETISE_BOUNDARIES(path("job.bry")), MESHER_INVALID_INPUT);
}

// A quarter ring 0.05 mm thick: its ends are the two short radial sides (arcs run side by side), and
// the inner arc takes the outer arc's nodes by their angle.
TEST_F(Boundary, AnArcLayerIsDividedAlikeOnBothSides) {
    add({{10.05, 0, 10.05}, {0, 10.05, 0}, {0, 10, -10}, {10, 0, 0}});
    THIN_LAYER_THRESHOLD = 0.1;
    PREPARE_CONTOURS();
    ASSERT_EQ(THIN_LAYERS(1).flag, 1);
    EXPECT_EQ(THIN_LAYERS(1).a, 1);
    EXPECT_EQ(THIN_LAYERS(1).b, 3);
    ASSERT_EQ(write(), 0);
    ASSERT_EQ(DISCRETISE_BOUNDARIES(path("job.bry")), MESHER_OK);
    const BoundarySegment& outer = BOUNDARY_SEGMENTS(1);
    const BoundarySegment& inner = BOUNDARY_SEGMENTS(3);
    EXPECT_EQ(BOUNDARY_SEGMENTS(2).last_edge, BOUNDARY_SEGMENTS(2).first_edge) << "an end has one edge";
    EXPECT_EQ(BOUNDARY_SEGMENTS(4).last_edge, BOUNDARY_SEGMENTS(4).first_edge);
    const int edges = outer.last_edge - outer.first_edge + 1;
    ASSERT_GT(edges, 2);
    ASSERT_EQ(inner.last_edge - inner.first_edge + 1, edges);
    for (int k = 0; k < edges; ++k) {
        const MeshNode& o = MESHER_NODES(MESHER_EDGES(outer.first_edge + k).from_node);
        const MeshNode& i = MESHER_NODES(MESHER_EDGES(inner.last_edge - k).to_node);
        // The circles pass through the middles as the file rounds them: a few 1e-5 mm off the ring's.
        EXPECT_NEAR(std::atan2(o.y, o.x), std::atan2(i.y, i.x), 1e-4) << k;
        EXPECT_NEAR(std::hypot(i.x, i.y), 10.0, 1e-4);
    }
    EXPECT_EQ(LAYER_START_NODES(1).first, MESHER_EDGES(BOUNDARY_SEGMENTS(4).first_edge).from_node);
    EXPECT_EQ(LAYER_START_NODES(1).second, MESHER_EDGES(BOUNDARY_SEGMENTS(4).first_edge).to_node);
    EXPECT_TRUE(region_fronts_even());
}

TEST(RegionFronts, OneOddRegionIsEnough) {
    REGION_FRONTS.clear();
    REGION_FRONTS.append(RegionFront{1, 7});
    REGION_FRONTS.append(RegionFront{2, 8});
    EXPECT_FALSE(region_fronts_even());
    REGION_FRONTS(1).edge_count = 6;
    EXPECT_TRUE(region_fronts_even());
}

} // namespace
