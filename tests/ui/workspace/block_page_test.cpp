// The block page of a task built of four blocks (two copper electrodes, two steel sheets), driven in
// the workspace as a user would: the fill, the edits of the current block, Insert and Delete, Size
// and Move through their dialogs, the mesh from the page, and the task written by OK.
#include "workspace_fixture.h"

#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "tests/workspace/block_task_fixture.h"
#include "tests/workspace/mesh_driver_fakes.h"
#include "ui/workspace/block_page.h"
#include "ui/workspace/inserting.h"
#include "ui/workspace/sizing.h"
#include "view/block_drawing.h"
#include "workspace/block_editing.h"
#include "workspace/derived_relations.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_model.h"
#include "workspace/selection_transforms.h"
#include "workspace/standard_tasks.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>

namespace kv::test {
namespace {

using dialogs::Dialog;

class BlockPage : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        path = open_task(1);
        block_task::build_four_blocks();
        MODEL_HEADER.PROBLEM_TYPE = 1;
        MODEL_HEADER.SYMMETRY_LINES = 1;
        block_page::prepare_block_save();
        int status = 0;
        SAVE_DATA_FILE(status);
        ASSERT_GE(status, 0);
        std::filesystem::remove(path + ".msh"); // the contour task's mesh is not this task's
        open(path);
        ASSERT_EQ(MODEL_HEADER.GEOMETRY_METHOD, GEOMETRY_BLOCKS);
        GEOMETRY_EDIT_STATE = GeometryEditState{};
        clear_selection();
    }
    void TearDown() override {
        clear_selection();
        Workspace::TearDown();
    }
    // Runs `script` on the block page of the open workspace, then presses `close`. Edit Data File
    // first asks how the geometry is defined: by blocks, as it is.
    // `dialogs` queues the answers of the dialogs the page opens, in their order.
    void on_page(const std::function<void(Dialog&)>& script, int close = WS_CANCEL,
                 const std::function<void()>& dialogs = {}) {
        dialog_user->answer(kGeometryMethod, [](Dialog& d) {
            d.click(kByBlocks);
            d.click(1);
        });
        bool ran = false;
        dialog_user->answer(WORKSPACE, [&](Dialog& d) {
            ran = true;
            script(tab(d, 1));
            d.click(close);
        });
        if (dialogs) dialogs();
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
        process_events();
        EXPECT_TRUE(ran) << "the workspace did not open";
    }
    static constexpr int kGeometryMethod = 128;
    static constexpr int kByBlocks = 1276;
    static PlanePoint corner(int c, int k) { return BLOCK_MODEL.BLOCK_CORNERS(c, k); }
    std::string path;
};

TEST_F(BlockPage, EditDataFileShowsTheCurrentBlock) {
    on_page([&](Dialog& page) {
        EXPECT_EQ(page.resource_id(), BLOCK_PAGE);
        EXPECT_EQ(page.text(block_page::BLOCK_TOTAL), "4");
        EXPECT_EQ(page.text(block_page::BLOCK_NUMBER), std::to_string(BLOCK_MODEL.CURRENT_BLOCK));
        EXPECT_TRUE(page.checked(block_page::AXISYMMETRIC));
        EXPECT_FALSE(page.checked(block_page::BLOCK_MODEL_RADIO));
        EXPECT_FALSE(page.enabled(block_page::THICKNESS));
        EXPECT_TRUE(page.checked(block_page::VERTICAL_LINE));
        EXPECT_FALSE(page.checked(block_page::HORIZONTAL_LINE));
        EXPECT_FALSE(page.enabled(block_page::VIEW_MESH)); // no mesh file yet
        ASSERT_TRUE(page.scroll_to(block_page::BLOCK_SCROLL, 2));
        EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 2);
        EXPECT_TRUE(block_highlighted(BLOCKS_GEOMETRY, 2)); // the drawing follows the current block
        EXPECT_FALSE(block_highlighted(BLOCKS_GEOMETRY, 1));
        EXPECT_EQ(page.text(block_page::MATERIAL_ID), std::to_string(LOW_CARBON_STEEL));
        EXPECT_EQ(page.text(block_page::ID_LABEL), "Material ID:");
        EXPECT_TRUE(page.checked(block_page::WORK_PIECE));
        EXPECT_EQ(page.item_count(block_page::CORNER_LIST), 4);
        EXPECT_EQ(page.item(block_page::CORNER_LIST, 1), "             0.000             1.000");
        EXPECT_EQ(page.item(block_page::CORNER_LIST, 3), "             3.000             0.000");
        EXPECT_EQ(page.text(block_page::DIVISIONS_X), "3");
        EXPECT_EQ(page.max_position(block_page::BLOCK_SCROLL), 4);
        EXPECT_TRUE(render_dialog_png(page, screenshots_folder() + "/block_page_127.png"));
        EXPECT_FALSE(render_frame_png(*frame, "block_page_frame").empty()); // the blocks drawn beside it
    });
}

TEST_F(BlockPage, TypedValuesReachTheBlockAndOkWritesThem) {
    on_page(
        [&](Dialog& page) {
            ASSERT_TRUE(page.scroll_to(block_page::BLOCK_SCROLL, 3));
            struct Case {
                const char* typed;
                int stored;
                const char* shown;
            } cases[] = {{"5", 5, "5"}, {"0", 1, "1"}, {"-3", 1, "1"}, {"x", 1, "x"}, {"4", 4, "4"}};
            for (const Case& c : cases) {
                page.type_text(block_page::DIVISIONS_X, c.typed);
                EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_x(3), c.stored) << c.typed;
                EXPECT_EQ(page.text(block_page::DIVISIONS_X), c.shown) << c.typed;
            }
            page.type_text(block_page::DIVISIONS_Y, "6");
            // A corner chosen, retyped and applied.
            ASSERT_TRUE(page.choose_item(block_page::CORNER_LIST, 4));
            EXPECT_EQ(page.text(block_page::CORNER), "             3.000             2.000");
            page.set_text(block_page::CORNER, "3.5, 2");
            ASSERT_TRUE(page.click(block_page::CORNER_REPLACE));
            EXPECT_EQ(corner(4, 3).x, 3.5);
            // The model type and both symmetry lines.
            ASSERT_TRUE(page.click(block_page::BLOCK_MODEL_RADIO));
            EXPECT_EQ(MODEL_HEADER.PROBLEM_TYPE, 0);
            EXPECT_TRUE(page.enabled(block_page::THICKNESS));
            page.type_text(block_page::THICKNESS, "2.5");
            ASSERT_TRUE(page.click(block_page::HORIZONTAL_LINE));
            EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 3);
        },
        WS_OK);
    load_file_model();
    EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 4);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_x(3), 4);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_y(3), 6);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(3), 2.5);
    EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(4, 3).x, 3.5);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_TYPE, 0);
    EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 3);
}

TEST_F(BlockPage, InterfaceGivesANegativeIdAndTheModelsInterfaces) {
    on_page([&](Dialog& page) {
        ASSERT_TRUE(page.scroll_to(block_page::BLOCK_SCROLL, 3));
        ASSERT_TRUE(page.click(block_page::INTERFACE));
        EXPECT_LT(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(3), 0);
        EXPECT_EQ(BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(3), -1);
        EXPECT_EQ(page.text(block_page::ID_LABEL), "Interface ID:");
        EXPECT_FALSE(page.enabled(block_page::TEMPERATURE));
        EXPECT_EQ(page.text(block_page::TEMPERATURE), "");
        ASSERT_EQ(page.item_count(block_page::MATERIAL), SIM_CONTROL.CONTACT_LIST(0));
        ASSERT_GE(page.item_count(block_page::MATERIAL), 1);
        EXPECT_EQ(page.item(block_page::MATERIAL, 1), INTERFACE_LABELS(1));
        EXPECT_TRUE(page.checked(block_page::INTERFACE));
        // Back to a workpiece: a material again, the temperature edit back.
        ASSERT_TRUE(page.click(block_page::WORK_PIECE));
        EXPECT_GT(BLOCK_MODEL.BLOCK_ATTRIBUTES.material(3), 0);
        EXPECT_TRUE(page.enabled(block_page::TEMPERATURE));
    });
}

TEST_F(BlockPage, InsertOnTopAndDeleteTheLastBlock) {
    const auto sheet_on_top = [this] {
        dialog_user->answer(INSERTING_SECOND, [](Dialog& d) {
            d.click(1331); // a sheet
            d.type_text(1322, "0.5");
            d.type_text(1323, "2");
            d.click(1336); // on top
            d.click(1);
        });
    };
    on_page(
        [&](Dialog& page) {
            ASSERT_TRUE(page.scroll_to(block_page::BLOCK_SCROLL, 4));
            ASSERT_TRUE(page.click(block_page::INSERT));
            EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 5);
            EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 5);
            EXPECT_EQ(page.text(block_page::BLOCK_TOTAL), "5");
            EXPECT_EQ(corner(2, 5).y, 4.0);
            EXPECT_EQ(corner(1, 5).y, 4.5);
            EXPECT_EQ(corner(3, 5).x, 2.0);
            ASSERT_TRUE(page.click(block_page::DELETE));
            EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 4);
            EXPECT_EQ(BLOCK_MODEL.CURRENT_BLOCK, 4);
            EXPECT_EQ(page.text(block_page::BLOCK_NUMBER), "4");
            // Without the Inserting dialog nothing is inserted, not even the request of its last use.
            GEOMETRY_EDIT_STATE.INSERT_KIND = INSERT_SHEET;
            GEOMETRY_EDIT_STATE.INSERT_POSITION = INSERT_ON_TOP;
            dialogs::set_template_folder(folder.path() / "no templates");
            testing::internal::CaptureStdout();
            ASSERT_TRUE(page.click(block_page::INSERT));
            EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Dialog not found."),
                      std::string::npos);
            dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
            EXPECT_EQ(BLOCK_MODEL.BLOCK_COUNT, 4);
        },
        WS_CANCEL, sheet_on_top);
}

TEST_F(BlockPage, MoveAndSizeTheSelectionThroughTheirDialogs) {
    const auto dialogs = [this] {
        // Blocks 2 and 3 one mm to the right.
        dialog_user->answer(MOVING_SECOND, [](Dialog& d) {
            ASSERT_TRUE(d.choose_items(1309, {2, 3}));
            d.type_text(1307, "1");
            d.click(1);
        });
        // Blocks 1 and 2 and the first ram (line 5) twice as high.
        dialog_user->answer(SIZING_SECOND, [](Dialog& d) {
            ASSERT_TRUE(d.choose_items(1309, {1, 2, 5}));
            EXPECT_EQ(d.text(1322), "3.0000");
            d.type_text(1322, "6");
            d.click(1);
        });
        // Cancel moves nothing.
        dialog_user->answer(MOVING_SECOND, [](Dialog& d) {
            ASSERT_TRUE(d.choose_items(1309, {1}));
            d.type_text(1307, "5");
            d.click(2);
        });
    };
    on_page(
        [&](Dialog& page) {
            ASSERT_TRUE(page.click(block_page::MOVE));
            EXPECT_EQ(corner(3, 2).x, 4.0);
            EXPECT_EQ(corner(1, 3).x, 1.0);
            EXPECT_EQ(corner(1, 1).x, 0.0);
            // The selection emptied, then shown by the drawing as the current block alone.
            EXPECT_EQ(SELECTED_COUNT, 1);
            EXPECT_EQ(SELECTED_ITEMS(1), BLOCK_MODEL.CURRENT_BLOCK);
            ASSERT_TRUE(page.click(block_page::SIZE));
            EXPECT_EQ(corner(2, 1).y, -2.0); // the lower-left corner stays
            EXPECT_EQ(corner(1, 2).y, 4.0);
            EXPECT_EQ(MACHINE_MODEL.TOOL_POINTS(1, 1).y, -2.0 + 2.0 * (5.0 + 2.0));
            EXPECT_EQ(corner(1, 3).y, 2.0); // not selected
            const PlanePoint before = corner(1, 1);
            ASSERT_TRUE(page.click(block_page::MOVE));
            EXPECT_EQ(corner(1, 1).x, before.x);
        },
        WS_CANCEL, dialogs);
}

TEST_F(BlockPage, GenerateMeshAnsweredNoKeepsTheFiles) {
    int status = 0;
    GENERATE_MESH(0, status); // the task's own mesh
    ASSERT_GE(status, 0);
    mesh_driver_test::ScopedFakes fakes;
    const std::string dat = read_all(path + ".dat"), msh = read_all(path + ".msh");
    user->answer_box(BoxAnswer::No);
    on_page([&](Dialog& page) {
        page.type_text(block_page::DIVISIONS_X, "7");
        ASSERT_TRUE(page.click(block_page::GENERATE_MESH_BUTTON));
    });
    EXPECT_EQ(read_all(path + ".dat"), dat);
    EXPECT_EQ(read_all(path + ".msh"), msh);
    EXPECT_EQ(mesh_driver_test::outcome().forming_calls, 0);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Mesh Generation: " + path + ".msh");
}

TEST_F(BlockPage, GenerateMeshMeshesTheBlocksAsEntered) {
    on_page([&](Dialog& page) {
        ASSERT_TRUE(page.scroll_to(block_page::BLOCK_SCROLL, 2));
        page.type_text(block_page::DIVISIONS_X, "6");
        ASSERT_TRUE(page.click(block_page::GENERATE_MESH_BUTTON));
        ASSERT_EQ(DISPLAY_MODE, 4);
        EXPECT_TRUE(page.enabled(block_page::VIEW_MESH));
        // 2 x 2 per electrode, 6 x 2 and 3 x 2 for the sheets.
        EXPECT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), 4 + 12 + 6 + 4);
        std::set<double> lower, upper;
        for (int n = 1; n <= MESH_COUNTS(MESH_NODE_COUNT); ++n) {
            const double x = MESH_NODES(1, n), y = MESH_NODES(2, n);
            if (std::abs(y - 0.5) < 1e-9) lower.insert(x);
            if (std::abs(y - 1.5) < 1e-9) upper.insert(x);
        }
        EXPECT_EQ(lower.size(), 7u); // six elements along x in block 2
        EXPECT_EQ(upper.size(), 4u); // three in block 3
        EXPECT_FALSE(render_frame_png(*frame, "block_page_mesh").empty());
        ASSERT_TRUE(page.click(block_page::VIEW_MESH));
        EXPECT_EQ(DISPLAY_MODE, 4);
    });
    EXPECT_TRUE(std::filesystem::exists(path + ".msh"));
}

} // namespace
} // namespace kv::test
