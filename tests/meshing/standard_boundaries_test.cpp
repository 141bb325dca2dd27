// The geometry files of the standard weld tasks, written by the program's writer, read into the mesher
// and discretised: every region has an even front, shared sides meet node to node, and the facing sides
// of every thin layer are divided alike.
#include "meshing/boundary.h"
#include "meshing/geo_input.h"
#include "meshing/mesher_input.h"
#include "meshing/mesher_status.h"
#include "meshing/thin_layers.h"
#include "standard_task_geo.h"

#include <cmath>
#include <map>
#include <utility>

namespace km = kv::mesher;

namespace {

class StandardBoundary : public stack_test::StackTest, public ::testing::WithParamInterface<int> {
  protected:
    // Writes the task's geometry file as the mesh driver does and prepares the mesher's input from it.
    void prepare(int task) {
        const std::string base = mesher_test::write_standard_task_geo(task, dir_);
        ASSERT_FALSE(base.empty());
        files_ = km::mesher_files(base.c_str());
        ASSERT_EQ(km::prepare_mesher_input(files_), km::MESHER_OK);
        ASSERT_EQ(km::GEO_OBJECTS.count(), OBJECT_MODEL.OBJECT_COUNT);
    }
    km::MesherFiles files_;
};

TEST_P(StandardBoundary, DiscretisesWithEvenFrontsSharedNodesAndMatchedLayers) {
    prepare(GetParam());
    // Two attempts of different sizes, as the size iteration would run them.
    for (double factor : {1.0, 2.5}) {
        SCOPED_TRACE(factor);
        km::RESET_MESH_TABLES();
        for (int i = 1; i <= km::SIZE_POINTS.count(); ++i)
            km::SIZE_POINTS(i).s /= factor;
        ASSERT_EQ(km::DISCRETISE_BOUNDARIES(files_.bry), km::MESHER_OK);
        ASSERT_EQ(km::MESHER_OVERFLOW, 0);
        EXPECT_EQ(km::MESHER_LOOPS.count(), km::GEO_OBJECTS.count());
        EXPECT_EQ(km::BOUNDARY_NODE_COUNT, km::MESHER_NODES.count());
        ASSERT_GE(km::REGION_FRONTS.count(), 1);
        int listed = 0;
        for (int r = 1; r <= km::REGION_FRONTS.count(); ++r) {
            EXPECT_EQ(km::REGION_FRONTS(r).edge_count % 2, 0) << "region " << r;
            listed += km::REGION_FRONTS(r).edge_count;
        }
        EXPECT_EQ(listed, km::MESHER_EDGES.count()) << "every boundary edge is on one front";
        // Every loop is closed and every edge joins the next one end to end.
        for (int e = 1; e <= km::MESHER_EDGES.count(); ++e) {
            const km::MeshEdge& edge = km::MESHER_EDGES(e);
            ASSERT_TRUE(km::MESHER_EDGES.in_use(edge.next));
            EXPECT_EQ(km::MESHER_EDGES(edge.next).from_node, edge.to_node) << "edge " << e;
            EXPECT_EQ(km::MESHER_EDGES(edge.next).prev, e);
        }
        // A side shared by two objects: the records run opposite and their nodes coincide in reverse.
        int shared = 0;
        for (int s = 1; s <= km::BOUNDARY_SEGMENTS.count(); ++s)
            for (int g = 1; g < s; ++g) {
                const km::BoundarySegment& a = km::BOUNDARY_SEGMENTS(g);
                const km::BoundarySegment& b = km::BOUNDARY_SEGMENTS(s);
                if (a.start_x != b.end_x || a.start_y != b.end_y || a.end_x != b.start_x ||
                    a.end_y != b.start_y || a.kind != b.kind || a.middle_x != b.middle_x ||
                    a.middle_y != b.middle_y)
                    continue;
                ++shared;
                ASSERT_EQ(a.last_edge - a.first_edge, b.last_edge - b.first_edge);
                for (int k = 0; k <= a.last_edge - a.first_edge; ++k) {
                    EXPECT_EQ(km::MESHER_EDGES(a.first_edge + k).from_node,
                              km::MESHER_EDGES(b.last_edge - k).to_node);
                    EXPECT_EQ(km::MESHER_EDGES(a.first_edge + k).to_node,
                              km::MESHER_EDGES(b.last_edge - k).from_node);
                }
            }
        EXPECT_GT(shared, 0) << "the sheets touch each other and the electrodes";
        // Thin layers: ends of one edge, facing long sides of equal edge counts.
        int first_record = 1, layers = 0;
        for (int i = 1; i <= km::GEO_OBJECTS.count(); ++i) {
            const int n = km::GEO_OBJECTS(i).point_count();
            const km::ThinLayer& l = km::THIN_LAYERS(i);
            if (l.flag == 1) {
                ++layers;
                auto edges = [&](int m) {
                    const km::BoundarySegment& r = km::BOUNDARY_SEGMENTS(first_record + m - 1);
                    return r.last_edge - r.first_edge + 1;
                };
                int side23 = 0, side41 = 0;
                for (int m = 1; m <= n; ++m) {
                    const int next = m % n + 1;
                    if (next == l.a || next == l.b)
                        EXPECT_EQ(edges(m), 1) << "end segment " << m;
                    else if (l.a <= m && m <= l.b - 2)
                        side23 += edges(m);
                    else
                        side41 += edges(m);
                }
                EXPECT_EQ(side23, side41) << "thin layer of object " << i;
                EXPECT_GT(km::LAYER_START_NODES(i).first, 0);
                EXPECT_LE(km::LAYER_START_NODES(i).second, km::BOUNDARY_NODE_COUNT);
            }
            first_record += n;
        }
        EXPECT_GT(layers, 0) << "the interfaces of the sheets are thin layers";
    }
}

INSTANTIATE_TEST_SUITE_P(Tasks, StandardBoundary, ::testing::Range(1, kv::STANDARD_TASK_COUNT + 1));

} // namespace
