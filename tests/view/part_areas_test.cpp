#include "view_fixture.h"

#include "view/part_areas.h"

#include <QImage>

namespace kv::test {
namespace {

constexpr RgbWord kWhite = 0xFFFFFF, kBlack = 0;

// The unit starts black; CLEAR_PART_AREAS must whiten everything but the parts (enlarged by about a
// pixel) and keep them black. DISPLAY_MODE 20 makes the pixel sizes those of the whole viewport.
class PartAreas : public ViewTest {
  protected:
    void SetUp() override {
        ViewTest::SetUp();
        DISPLAY_MODE = 20;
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

TEST_F(PartAreas, OneRectangleIsKeptWithAPixelMargin) {
    add_block(1, 1, 5, 3, 8, 4, 1);
    set_objects({1});
    CLEAR_PART_AREAS();
    // One pixel is 0.05 mm in x and 9 / 140 mm in y: the pushed outline reaches that far beyond.
    expect({{3, 2, kBlack},
            {1.01, 1.01, kBlack},
            {4.99, 2.99, kBlack},
            {1, 2, kBlack},
            {5, 2, kBlack},
            {3, 1, kBlack},
            {3, 3, kBlack},
            {0.8, 2, kWhite},
            {5.2, 2, kWhite},
            {3, 0.7, kWhite},
            {3, 3.3, kWhite},
            {9.9, 6.9, kWhite},
            {-1.9, -1.9, kWhite}});
}

TEST_F(PartAreas, HoleIsWhitened) {
    // A 3 x 3 ring of unit elements without its centre: the outer loop and the hole loop.
    const int n0 = add_block(0, 0, 3, 3, 3, 3, 1);
    set_objects({1});
    // Drop the centre element (element 5) and give the ring its two loops.
    for (int w = 1; w <= 5; ++w)
        MESH_ELEMENTS(w, 5) = MESH_ELEMENTS(w, 9);
    MESH_COUNTS(MESH_ELEMENT_COUNT) = 8;
    const auto node = [&](int i, int j) { return n0 + i + 4 * j; };
    for (int k = 1; k <= MESH_COUNTS(MESH_BOUNDARY_COUNT); ++k)
        if (MESH_BOUNDARY(3, k) == 9) MESH_BOUNDARY(3, k) = 5;
    // The hole runs clockwise: (1,1) -> (1,2) -> (2,2) -> (2,1), sides of elements 4, 8, 6 and 2.
    const int hole[4][3] = {{node(1, 1), node(1, 2), 4},
                            {node(1, 2), node(2, 2), 8},
                            {node(2, 2), node(2, 1), 6},
                            {node(2, 1), node(1, 1), 2}};
    for (const auto& h : hole) {
        const int k = ++MESH_COUNTS(MESH_BOUNDARY_COUNT);
        MESH_BOUNDARY(1, k) = h[0], MESH_BOUNDARY(2, k) = h[1], MESH_BOUNDARY(3, k) = h[2];
    }
    CLEAR_PART_AREAS();
    expect({{1.5, 1.5, kWhite}, {0.5, 0.5, kBlack}, {2.5, 1.5, kBlack}, {1.5, 2.5, kBlack}, {4, 4, kWhite}});
}

TEST_F(PartAreas, TouchingPartsKeepBothButNotTheOverlapStrip) {
    add_block(0, 0, 4, 2, 4, 2, 1);
    add_block(4, 0, 8, 2, 4, 2, 2);
    set_objects({1, 2});
    CLEAR_PART_AREAS();
    expect({{2, 1, kBlack}, {6, 1, kBlack}, {4, 1, kWhite}, {9, 1, kWhite}, {4, 3, kWhite}});
}

TEST_F(PartAreas, HiddenSideIsWhitenedWithTheBackground) {
    // Object 1 an electrode, 2 the sheet, 3 the interface at the electrode contact.
    add_block(0, 0, 8, 2, 8, 2, 2);
    add_block(0, 2, 4, 2.5, 4, 1, 3);
    add_block(0, 2.5, 4, 5, 4, 3, 1);
    set_objects({1, 2, -1});
    ELECTRODE_PART_FLAG(1) = 1;
    WORKPIECE_PART_FLAG(2) = 1;
    ELECTRODE_CONTACT_FLAG(3) = 1;
    struct Case {
        int electrodes, workpieces;
        RgbWord electrode, sheet;
    } cases[] = {
        {1, 1, kBlack, kBlack}, {0, 1, kWhite, kBlack}, {1, 0, kBlack, kWhite}, {0, 0, kWhite, kBlack}};
    for (const Case& c : cases) {
        fill(kBlack);
        VIEW_OPTIONS.electrodes = c.electrodes;
        VIEW_OPTIONS.workpieces = c.workpieces;
        CLEAR_PART_AREAS();
        EXPECT_EQ(at(2, 4), c.electrode) << c.electrodes << c.workpieces;
        EXPECT_EQ(at(6, 1), c.sheet) << c.electrodes << c.workpieces;
        EXPECT_EQ(at(2, 2.25), c.electrodes && c.workpieces ? kBlack : kWhite)
            << c.electrodes << c.workpieces;
        EXPECT_EQ(at(9, 6), kWhite);
    }
}

TEST_F(PartAreas, FullSymmetricViewJoinsThePartAndItsMirrorImage) {
    set_window_mm(-6, -2, 6, 7);
    add_block(0, 0, 4, 2, 4, 2, 1);
    set_objects({1});
    RESULT_VIEW_STATE.full_symmetry = 1;
    struct Case {
        int line;
        RgbWord mirrored, axis;
    } cases[] = {{1, kBlack, kBlack}, {0, kWhite, kBlack}, {3, kWhite, kBlack}};
    for (const Case& c : cases) {
        fill(kBlack);
        MODEL_HEADER.SYMMETRY_LINES = c.line;
        CLEAR_PART_AREAS();
        EXPECT_EQ(at(-2, 1), c.mirrored) << c.line;
        EXPECT_EQ(at(2, 1), kBlack) << c.line;
        for (double y : {0.1, 0.5, 1.0, 1.5, 1.9})
            EXPECT_EQ(at(0, y), c.axis) << c.line << " " << y; // no seam
        EXPECT_EQ(at(-5, 5), kWhite);
    }
}

TEST_F(PartAreas, LoopThroughANodeThatStartsTwoEdges) {
    // Two squares that meet at the corner (1, 1): one boundary loop visits that node twice.
    for (auto [x, y] : {std::pair{0.0, 0.0}, std::pair{1.0, 1.0}})
        add_block(x, y, x + 1, y + 1, 1, 1, 1);
    // Merge node 4 of the first square with node 5 (the lower left of the second) and chain one loop.
    const int a1 = 1, a2 = 2, shared = 4, a3 = 3, b2 = 6, b3 = 8, b4 = 7;
    MESH_ELEMENTS(1, 2) = shared;
    const int loop[8][3] = {{a1, a2, 1}, {a2, shared, 1}, {shared, b2, 2}, {b2, b3, 2},
                            {b3, b4, 2}, {b4, shared, 2}, {shared, a3, 1}, {a3, a1, 1}};
    MESH_COUNTS(MESH_BOUNDARY_COUNT) = 8;
    for (int k = 0; k < 8; ++k)
        for (int w = 0; w < 3; ++w)
            MESH_BOUNDARY(w + 1, k + 1) = loop[k][w];
    set_objects({1});
    WORKPIECE_PART_FLAG(1) = 1;
    for (int electrodes : {1, 0}) { // the full pass, then the workpiece pass that chains its own sides
        fill(kBlack);
        VIEW_OPTIONS.electrodes = electrodes;
        CLEAR_PART_AREAS();
        expect(
            {{0.5, 0.5, kBlack}, {1.5, 1.5, kBlack}, {1.5, 0.5, kWhite}, {0.5, 1.5, kWhite}, {3, 3, kWhite}});
    }
}

} // namespace
} // namespace kv::test
