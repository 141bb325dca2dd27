// A block-model stack meshed by the block mesher, drawn plain, mirrored and during a pick; the
// pictures are saved under screenshots/ in the build folder.
#include "view_fixture.h"

#include "gridlet/gridlet.h"
#include "view/mesh_view.h"

#include <QDir>
#include <QImage>

#include <array>

namespace kv::test {
namespace {

constexpr RgbWord kWhite = 0xFFFFFF, kNavy = 0x800000, kDarkGreen = 0x008000;

class BlockMesh : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        struct Block {
            std::array<PlanePoint, 4> corners;
            int rows, columns, index; // the mesher divides corner 1 to 4 into rows, 1 to 2 into columns
        };
        const Block blocks[] = {
            {{{{0, 0}, {6, 0}, {6, 1}, {0, 1}}}, 4, 24, 1},             // lower sheet
            {{{{0, 1}, {6, 1}, {6, 1.05}, {0, 1.05}}}, 1, 24, -1},      // interface
            {{{{0, 1.05}, {6, 1.05}, {6, 2.05}, {0, 2.05}}}, 4, 24, 1}, // upper sheet
            {{{{0, 2.05}, {3, 2.05}, {4, 5}, {0, 5}}}, 12, 12, 2},      // upper electrode
            {{{{0, -3}, {4, -3}, {3, 0}, {0, 0}}}, 12, 12, 2},          // lower electrode
        };
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
        BlockModel& bm = BLOCK_MODEL;
        std::array<int32_t, BLOCK_CAPACITY> nx{}, ny{}, mat{};
        std::array<double, 4 * BLOCK_CAPACITY> cx{}, cy{};
        std::array<double, BLOCK_CAPACITY> thickness{};
        for (const Block& b : blocks) {
            const int k = ++bm.BLOCK_COUNT;
            bm.BLOCK_ATTRIBUTES.material_index(k) = b.index;
            nx[k - 1] = b.rows, ny[k - 1] = b.columns, mat[k - 1] = b.index, thickness[k - 1] = 1.0;
            for (int c = 0; c < 4; ++c) {
                bm.BLOCK_CORNERS(c + 1, k) = b.corners[c];
                cx[4 * (k - 1) + c] = b.corners[c].x, cy[4 * (k - 1) + c] = b.corners[c].y;
            }
        }
        int32_t status = 0, objects = 0, count = bm.BLOCK_COUNT, nodes = 0, elements = 0, edges = 0;
        MESHING(&status, &objects, &count, mat.data(), nx.data(), ny.data(), cx.data(), cy.data(),
                thickness.data(), &nodes, &elements, &edges, &MESH_NODES(1, 1), &MESH_ELEMENTS(1, 1),
                &MESH_BOUNDARY(1, 1), &MESH_ELEMENT_WIDTH(1), &VERSION_TABLE(1));
        ASSERT_EQ(status, 1);
        MESH_COUNTS(MESH_NODE_COUNT) = nodes;
        MESH_COUNTS(MESH_ELEMENT_COUNT) = elements;
        MESH_COUNTS(MESH_BOUNDARY_COUNT) = edges;
        RESULT_VIEW_STATE.mesh_overlay = 1;
        MODEL_HEADER.SYMMETRY_LINES = 1;
    }
    void save(const char* name) const {
        const QString dir = QString(KV_BINARY_DIR) + "/screenshots";
        QDir().mkpath(dir);
        unit_->image().save(dir + "/" + name);
    }
    struct Probe {
        double x, y;
        RgbWord colour;
    };
    void expect(std::initializer_list<Probe> probes) const {
        for (const Probe& p : probes)
            EXPECT_EQ(at(p.x, p.y), p.colour) << p.x << "," << p.y;
    }
};

TEST_F(BlockMesh, DrawsPlainMirroredAndDuringAPick) {
    set_window_mm(-0.5, -3.5, 6.5, 5.5);
    DRAW_MESH(4);
    save("block_mesh.png");
    expect({{1.1, 3.6, kDarkGreen}, {1.1, 0.6, kNavy}, {5, 4, kWhite}});

    set_window_mm(-6.5, -3.5, 6.5, 5.5);
    RESULT_VIEW_STATE.full_symmetry = 1;
    RESULT_VIEW_STATE.mesh_overlay = 0; // so that x = 0 shows what the edges and the whitening left
    fill(0);
    ZOOM_RECT(ZOOM_PICK_STATE) = PICK_WAITING;
    DRAW_MESH(4); // a pick waiting draws once and returns
    save("block_mesh_mirrored_pick.png");
    expect({{1.1, 3.6, kDarkGreen},
            {-1.1, 3.6, kDarkGreen},
            {-1.1, 0.6, kNavy},
            {-4.5, 4, kWhite},
            {4.5, 4, kWhite},
            {-3.9, -1, kWhite},
            {3.6, 2.2, kWhite},
            {0, 3.6, kDarkGreen}});
}

} // namespace
} // namespace kv::test
