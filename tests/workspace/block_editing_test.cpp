// The edits of a block task: its material lists, Insert and Delete of blocks, and the Sizing and
// Moving results applied to selected blocks and the tools listed after them.
#include "geometry_test_support.h"

#include "workspace/block_editing.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/selection_transforms.h"

#include <array>
#include <vector>

namespace {

using namespace geom_test;
using Corners = std::array<std::array<double, 2>, 4>;

Corners corners(int k) {
    Corners c;
    for (int n = 1; n <= 4; ++n)
        c[n - 1] = {BLOCK_MODEL.BLOCK_CORNERS(n, k).x, BLOCK_MODEL.BLOCK_CORNERS(n, k).y};
    return c;
}

void select(std::initializer_list<int> entries) {
    kv::clear_selection();
    for (int e : entries)
        SELECTED_ITEMS(++SELECTED_COUNT) = e;
}

class BlockEditing : public GeometryTest {
  protected:
    void SetUp() override {
        GeometryTest::SetUp();
        GEOMETRY_EDIT_STATE = kv::GeometryEditState{};
        kv::clear_selection();
        MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
        // Two blocks side by side and one on top of both, counter-clockwise from the top left.
        add_block(0, 0, 4, 2, 25, 2, 2);
        add_block(4, 0, 8, 2, -1, -1, 3);
        add_block(0, 2, 8, 5, 26, 1, 4);
        BLOCK_MODEL.CURRENT_BLOCK = 1;
    }
    static int add_block(double x0, double y0, double x1, double y1, int material, int kind, int nx) {
        kv::BlockModel& b = BLOCK_MODEL;
        const int k = ++b.BLOCK_COUNT;
        b.BLOCK_CORNERS(1, k) = {x0, y1};
        b.BLOCK_CORNERS(2, k) = {x0, y0};
        b.BLOCK_CORNERS(3, k) = {x1, y0};
        b.BLOCK_CORNERS(4, k) = {x1, y1};
        b.BLOCK_ATTRIBUTES.material(k) = material;
        b.BLOCK_ATTRIBUTES.kind(k) = kind;
        b.BLOCK_ATTRIBUTES.divisions_x(k) = nx;
        b.BLOCK_ATTRIBUTES.divisions_y(k) = nx + 1;
        b.BLOCK_ATTRIBUTES.thickness(k) = 0.5 * nx;
        return k;
    }
    static void request(int kind, int position, double x = 0.0, double y = 0.0) {
        kv::GeometryEditState& s = GEOMETRY_EDIT_STATE;
        s.INSERT_KIND = kind;
        s.INSERT_POSITION = position;
        s.INSERT_AT = {x, y};
        s.INSERT_SHEET_SIZE = {1.5, 3.0};
    }
};

TEST_F(BlockEditing, MaterialListsFollowTheBlocksInOrderOfFirstUse) {
    add_block(0, 5, 8, 6, 25, 2, 1);
    add_block(0, 6, 8, 7, -3, -1, 1);
    BUILD_BLOCK_MATERIALS();
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 2);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(1), 25);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(2), 26);
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 2);
    EXPECT_EQ(kv::interface_id(SIM_CONTROL, 1), -1);
    EXPECT_EQ(kv::interface_id(SIM_CONTROL, 2), -3);
    const int index[] = {1, -1, 2, 1, -2};
    for (int k = 1; k <= 5; ++k)
        EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(k), index[k - 1]) << k;
    BLOCK_MODEL.BLOCK_COUNT = 0;
    BUILD_BLOCK_MATERIALS();
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 0);
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 0);
}

TEST_F(BlockEditing, ANewBlockSitsAtItsPositionAndIsReusedByTheNextInsert) {
    request(kv::INSERT_NEW, kv::INSERT_AT_POINT, 3.0, 4.0);
    ASSERT_TRUE(kv::insert_requested_block());
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 4);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 2); // after the current block
    EXPECT_EQ(corners(2), (Corners{{{3, 4}, {3, 4}, {3, 4}, {3, 4}}}));
    EXPECT_EQ(corners(3), (Corners{{{4, 2}, {4, 0}, {8, 0}, {8, 2}}})); // moved up with its items
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_x(3), 3);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(3), -1);
    // The new block keeps the copied kind (a workpiece), with the new block's attributes.
    const auto& a = BLOCK_MODEL.BLOCK_ATTRIBUTES;
    EXPECT_EQ(a.kind(2), 2);
    EXPECT_EQ(a.material(2), 1);
    EXPECT_EQ(a.divisions_x(2), 3);
    EXPECT_EQ(a.divisions_y(2), 3);
    EXPECT_EQ(a.thickness(2), 1.0);
    // A sheet on top reuses the block without area: 3 x 1.5 from the lowest x on the highest y.
    BLOCK_MODEL.CURRENT_BLOCK = 4;
    request(kv::INSERT_SHEET, kv::INSERT_ON_TOP);
    ASSERT_TRUE(kv::insert_requested_block());
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 4);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 2);
    EXPECT_EQ(corners(2), (Corners{{{0, 6.5}, {0, 5}, {3, 5}, {3, 6.5}}}));
    // Under the bottom: the highest y on the model's lowest y.
    request(kv::INSERT_SHEET, kv::INSERT_UNDER);
    ASSERT_TRUE(kv::insert_requested_block());
    EXPECT_EQ(corners(BLOCK_MODEL.CURRENT_BLOCK), (Corners{{{0, 0}, {0, -1.5}, {3, -1.5}, {3, 0}}}));
}

TEST_F(BlockEditing, AClockwiseBlockIsReusedAndAnInterfacePlaceBecomesAWorkpiece) {
    // Block 2 (an interface) turned clockwise: its area is negative.
    std::swap(BLOCK_MODEL.BLOCK_CORNERS(2, 2), BLOCK_MODEL.BLOCK_CORNERS(4, 2));
    request(kv::INSERT_SHEET, kv::INSERT_AT_POINT, 10.0, 0.0);
    ASSERT_TRUE(kv::insert_requested_block());
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 3);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 2);
    EXPECT_EQ(corners(2), (Corners{{{10, 1.5}, {10, 0}, {13, 0}, {13, 1.5}}}));
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(2), 2);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(2), 1);
}

TEST_F(BlockEditing, DuplicateCopiesTheCurrentBlock) {
    struct Case {
        int current, kind; // the kind the copy gets
    } cases[] = {{3, 1}, {2, 2}};
    for (const Case& c : cases) {
        SetUp();
        BLOCK_MODEL.CURRENT_BLOCK = c.current;
        const Corners original = corners(c.current);
        request(kv::INSERT_DUPLICATE, kv::INSERT_AT_POINT, 20.0, 1.0);
        ASSERT_TRUE(kv::insert_requested_block());
        const int k = c.current + 1;
        EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, k);
        const double dx = 20.0 - original[1][0], dy = 1.0 - original[1][1];
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(corners(k)[n][0], original[n][0] + dx) << n;
            EXPECT_EQ(corners(k)[n][1], original[n][1] + dy) << n;
        }
        EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(k), c.kind);
        EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(k), 1);
        EXPECT_EQ(corners(c.current), original);
    }
}

TEST_F(BlockEditing, NothingIsInsertedWithoutARequestOrBeyondTheStore) {
    request(kv::INSERT_SHEET, 0);
    EXPECT_FALSE(kv::insert_requested_block());
    request(kv::INSERT_NOTHING, kv::INSERT_ON_TOP);
    EXPECT_FALSE(kv::insert_requested_block());
    while (BLOCK_MODEL.BLOCK_COUNT < kv::BLOCK_CAPACITY)
        add_block(0, BLOCK_MODEL.BLOCK_COUNT + 5, 1, BLOCK_MODEL.BLOCK_COUNT + 6, 25, 2, 1);
    request(kv::INSERT_NEW, kv::INSERT_ON_TOP);
    EXPECT_FALSE(kv::insert_requested_block());
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, kv::BLOCK_CAPACITY);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 1);
}

TEST_F(BlockEditing, DeleteMovesTheLaterBlocksDownAndKeepsTheLastBlock) {
    BLOCK_MODEL.CURRENT_BLOCK = 2;
    ASSERT_TRUE(kv::delete_current_block());
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 2);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 2);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(2), 26);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_y(2), 5);
    ASSERT_TRUE(kv::delete_current_block()); // the last block: the previous one is current
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 1);
    EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 1);
    EXPECT_FALSE(kv::delete_current_block());
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 1);
}

TEST_F(BlockEditing, MovesShiftFlipAndPlaceTheSelectedBlocks) {
    kv::GeometryEditState& s = GEOMETRY_EDIT_STATE;
    const Corners third = corners(3);
    select({1, 2});
    s.MOVE_MODE = kv::MOVE_SHIFT;
    s.MOVE_PLACEMENT = kv::PLACE_BY_OFFSET;
    s.MOVE_OFFSET = {1.0, 0.0};
    kv::move_selection();
    EXPECT_EQ(corners(1), (Corners{{{1, 2}, {1, 0}, {5, 0}, {5, 2}}}));
    EXPECT_EQ(corners(2)[2][0], 9.0);
    EXPECT_EQ(corners(3), third);
    // Block 1 made a trapezoid, flipped in X: mirrored within the selection, the corners reversed
    // so that it still runs counter-clockwise; flipped again: the first corners in their first order.
    BLOCK_MODEL.BLOCK_CORNERS(4, 1) = {3, 2};
    select({1});
    s.MOVE_MODE = kv::MOVE_FLIP_X;
    kv::move_selection();
    EXPECT_EQ(corners(1), (Corners{{{3, 2}, {1, 0}, {5, 0}, {5, 2}}}));
    kv::move_selection();
    EXPECT_EQ(corners(1), (Corners{{{1, 2}, {1, 0}, {5, 0}, {3, 2}}}));
    BLOCK_MODEL.BLOCK_CORNERS(4, 1) = {5, 2};
    // On top of the others: shifted in y onto the highest unselected block, x kept.
    s.MOVE_MODE = kv::MOVE_SHIFT;
    s.MOVE_PLACEMENT = kv::PLACE_ON_TOP;
    kv::move_selection();
    EXPECT_EQ(corners(1), (Corners{{{1, 7}, {1, 5}, {5, 5}, {5, 7}}}));
    // A quarter turn keeps the lower-left corner.
    select({});
    BLOCK_MODEL.CURRENT_BLOCK = 3;
    s.MOVE_MODE = kv::MOVE_ROTATE;
    s.MOVE_ANGLE = 90.0;
    kv::move_selection();
    // (0, 5), (0, 2), (8, 2), (8, 5) turn to (-5, 0), (-2, 0), (-2, 8), (-5, 8), shifted by (5, 2).
    const Corners turned = corners(3);
    const Corners expected{{{0, 2}, {3, 2}, {3, 10}, {0, 10}}};
    for (int n = 0; n < 4; ++n) {
        EXPECT_NEAR(turned[n][0], expected[n][0], 1e-12) << n;
        EXPECT_NEAR(turned[n][1], expected[n][1], 1e-12) << n;
    }
}

TEST_F(BlockEditing, SizingScalesTheBlocksAndAToolListedAfterThem) {
    const int t = add_tool(kv::LOADING_BY_FORCE, {{0, 6}, {2, 6}, {2, 7}});
    // Stray data in the slot after the blocks shows any write past them.
    BLOCK_MODEL.BLOCK_CORNERS(1, 4) = {99, 99};
    select({1, 2, 3 + t, 4 + t});
    kv::GeometryEditState& s = GEOMETRY_EDIT_STATE;
    s.SIZE_MEASURED = {2.0, 8.0};
    s.SIZE_TARGET = {4.0, 4.0};
    kv::size_selection();
    EXPECT_EQ(corners(1), (Corners{{{0, 4}, {0, 0}, {2, 0}, {2, 4}}}));
    EXPECT_EQ(corners(2), (Corners{{{2, 4}, {2, 0}, {4, 0}, {4, 4}}}));
    EXPECT_EQ(corners(3)[3][0], 8.0); // not selected
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(2, t).x, 1.0);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(3, t).y, 14.0);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(1, 4).x, 99.0);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(1, 4).y, 99.0);
    // A flat measure makes the current block the rectangle of the new size, when it has one.
    s.SIZE_MEASURED = {0.0, 0.0};
    s.SIZE_TARGET = {0.0, 0.0};
    kv::size_selection();
    EXPECT_EQ(corners(1)[0][1], 4.0);
    s.SIZE_TARGET = {2.0, 3.0};
    kv::size_selection();
    EXPECT_EQ(corners(1), (Corners{{{0, 2}, {0, 0}, {3, 0}, {3, 2}}}));
}

TEST_F(BlockEditing, UnknownMaterialIdsBecomeTheDatabasesFirst) {
    kv::MaterialDb& db = kv::MATERIAL_DB;
    db.DB_MATERIAL_COUNT = 2;
    db.DB_MATERIAL_IDS(1) = 26;
    db.DB_MATERIAL_IDS(2) = 40;
    BLOCK_MODEL.BLOCK_ATTRIBUTES.material(1) = 0;
    BLOCK_MODEL.BLOCK_ATTRIBUTES.material(3) = 40;
    BUILD_BLOCK_MATERIALS();
    BLOCK_MODEL.BLOCK_ATTRIBUTES.material(2) = -7; // not in CONTACT_LIST
    kv::normalise_block_materials();
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(1), 26); // 0 became 1, unknown to the database
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(2), -1);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(3), 40);
}

} // namespace
