// The Coord button of the animation control in the deformation view of the started program: it asks
// for the two nodes whose coordinates the mesh then shows, on a small job of two elements.
#include "data_file_fixture.h"

#include "curves/curve_dialogs.h"
#include "platform/frame/test_driver.h"
#include "platform/system/threads.h"
#include "results/deformed_geometry.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "ui/results/animation_control.h"
#include "ui/results/animation_thread.h"
#include "workspace/mesh_files.h"

namespace kv::test {
namespace {

using dialogs::Dialog;

// Nodes (0, 0) (1, 0) (2, 0) (0, 1) (1, 1) (2, 1): two square elements of one sheet.
constexpr double kNodes[] = {0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1};

class DeformationCoord : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        JOB_BASE_NAME = folder.file("job");
        VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
        OBJECT_MODEL.OBJECT_COUNT = 1;
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(1) = 1;
        write_job();
    }
    void TearDown() override {
        stop_animation();
        DataFileCommands::TearDown();
    }
    void write_job() {
        for (int n = 1; n <= 6; ++n) {
            MESH_NODES(1, n) = kNodes[2 * n - 2];
            MESH_NODES(2, n) = kNodes[2 * n - 1];
        }
        const int elements[2][4] = {{1, 2, 5, 4}, {2, 3, 6, 5}};
        for (int e = 1; e <= 2; ++e) {
            for (int k = 1; k <= 4; ++k)
                MESH_ELEMENTS(k, e) = elements[e - 1][k - 1];
            MESH_ELEMENTS(5, e) = 1;
            MESH_ELEMENT_WIDTH(e) = 1.0;
        }
        const int edges[6][3] = {{1, 2, 1}, {2, 3, 2}, {3, 6, 2}, {6, 5, 2}, {5, 4, 1}, {4, 1, 1}};
        for (int b = 1; b <= 6; ++b)
            for (int k = 1; k <= 3; ++k)
                MESH_BOUNDARY(k, b) = edges[b - 1][k - 1];
        MESH_COUNTS(MESH_NODE_COUNT) = 6;
        MESH_COUNTS(MESH_ELEMENT_COUNT) = 2;
        MESH_COUNTS(MESH_BOUNDARY_COUNT) = 6;
        int status = 0;
        WRITE_MESH_FILE(status);
        ASSERT_GE(status, 0);

        const double v = PROGRAM_VERSION;
        ResultsList list;
        size_results_list(list, current_list_shape());
        list.edges = 6;
        list.head[0] = 400.0;
        list.node_values.assign(6, 20.0);
        ASSERT_EQ(write_results_list(JOB_BASE_NAME + ".lst", v, list), IO_OK);
        DeformedGeometry g;
        g.xy.assign(std::begin(kNodes), std::end(kNodes));
        g.node_words.assign(36, 0);
        g.node_reals.assign(6, 0.0);
        ASSERT_EQ(write_deformed_geometry(JOB_BASE_NAME + ".lsg", v, g, 2), IO_OK);

        StepFileWriter bcd(StepQuantity::Deformation, v);
        StepFileWriter frm(StepQuantity::Positions, v);
        for (double t : {0.0, 10.0}) {
            StepTime time;
            time.time = t;
            time.weld_number = 1;
            StepContacts c;
            c.node_words.assign(30, 0);
            c.node_reals.assign(6, 0.0);
            bcd.add_contacts(time, c);
            frm.add_step(time, kNodes);
        }
        ASSERT_EQ(bcd.write(JOB_BASE_NAME + ".bcd"), IO_OK);
        ASSERT_EQ(frm.write(JOB_BASE_NAME + ".frm"), IO_OK);
    }
    static void settle() {
        while (animation_running() || animation_command() == ANIMATION_ONE_MOVE) {
            process_events();
            sleep_ms(2);
        }
    }
};

TEST_F(DeformationCoord, CoordAsksForTheNodesAndShowsTheirCoordinates) {
    ISOTHERM_SETTINGS(1) = ISOTHERM_SETTINGS(2) = 0;
    dialog_user->answer(DLG_ANIMATION_CONTROL, [&](Dialog& d) {
        settle();
        EXPECT_EQ(DISPLAY_MODE, 20);
        EXPECT_EQ(d.text(AC_ISOTHERM), "Coord");
        EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 1);
        // Cancel changes nothing
        dialog_user->answer(DLG_COORDINATE_NODES, [](Dialog& n) {
            EXPECT_TRUE(n.type_text(ID_NODE1, "2"));
            EXPECT_TRUE(n.click(dialogs::kCancelCommand));
        });
        const QImage mesh = frame->graphics().image().copy();
        ASSERT_TRUE(d.click(AC_ISOTHERM));
        EXPECT_EQ(ISOTHERM_SETTINGS(1), 0);
        EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 1);
        EXPECT_EQ(frame->graphics().image(), mesh);
        // OK with two nodes: the mesh is drawn again with the nodes' coordinates
        dialog_user->answer(DLG_COORDINATE_NODES, [](Dialog& n) {
            EXPECT_TRUE(n.type_text(ID_NODE1, "2"));
            EXPECT_TRUE(n.type_text(ID_NODE2, "6"));
            EXPECT_TRUE(n.click(dialogs::kOkCommand));
        });
        ASSERT_TRUE(d.click(AC_ISOTHERM));
        EXPECT_EQ(ISOTHERM_SETTINGS(1), 2);
        EXPECT_EQ(ISOTHERM_SETTINGS(2), 6);
        EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 2);
        EXPECT_NE(frame->graphics().image(), mesh);
        render_frame_png(*frame, "deformation_coordinates");
        EXPECT_TRUE(d.click(AC_OK));
    });
    bool done = false;
    run_menu_routine("MENU_ANIM_DEFORMATION", done);
    EXPECT_TRUE(done);
    EXPECT_EQ(dialog_user->opened(),
              (std::vector<int>{DLG_ANIMATION_CONTROL, DLG_COORDINATE_NODES, DLG_COORDINATE_NODES}));
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
    EXPECT_TRUE(user->boxes().empty()) << ::testing::PrintToString(box_texts());
}

} // namespace
} // namespace kv::test
