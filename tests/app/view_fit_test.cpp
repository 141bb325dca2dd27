#include "app/view_fit.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/frame/test_driver.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace kv::test {
namespace {

const double kM = f32(0.05);

TEST(FitWindow, CentresTheBoxInTheAspectWithFivePercentMargins) {
    struct Case {
        const char* name;
        FitBox box;
        double aspect;
        FittedWindow expected;
    };
    const Case cases[] = {
        // Width / height equals the aspect: the second branch with e = 0.
        {"exact aspect", {0, 2, 0, 1}, 2.0, {-kM, -kM, (2 + kM), 1 + kM}},
        // Wider than the aspect: the height grows to 2 and the box is centred in it.
        {"wide box", {0, 4, 0, 1}, 2.0, {-2 * kM, -2 * kM - 0.5, 4 + 2 * kM, 2 + 2 * kM - 0.5}},
        // Higher than the aspect: the width grows to 4 and the box is centred in it.
        {"high box", {0, 1, 0, 2}, 2.0, {-2 * kM - 1.5, -2 * kM, -1.5 + (2 + kM) * 2, 2 + 2 * kM}},
        // A single point is a 1 mm square.
        {"single point", {3, 3, 5, 5}, 1.0, {3 - kM, 5 - kM, 3 + (1 + kM), 6 + kM}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FittedWindow r = fit_window(c.box, c.aspect);
        EXPECT_DOUBLE_EQ(r.x1, c.expected.x1);
        EXPECT_DOUBLE_EQ(r.y1, c.expected.y1);
        EXPECT_DOUBLE_EQ(r.x2, c.expected.x2);
        EXPECT_DOUBLE_EQ(r.y2, c.expected.y2);
    }
}

void write_lsg(const std::string& path, const std::vector<double>& xy) {
    RecordWriter w(path);
    w.put(std::span<const double>(xy));
    w.end_record();
    w.put(int32_t{7}); // the rest of the state, which the fit does not read
    w.end_record();
    ASSERT_EQ(w.commit(), IO_OK);
}

// A contour model of one object from (0, 0) to (10, 4), no tools in the view, one job "job".
class ViewFit : public ::testing::Test {
  protected:
    void SetUp() override {
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
        MODEL_HEADER.SYMMETRY_LINES = 1;
        OBJECT_MODEL.OBJECT_COUNT = 1;
        OBJECT_MODEL.OUTLINE_POINT_COUNT(1) = 2;
        OBJECT_MODEL.OBJECT_OUTLINES(1, 1) = {0, 0, 0};
        OBJECT_MODEL.OBJECT_OUTLINES(2, 1) = {10, 4, 0};
        MACHINE_MODEL.TOOL_COUNT = 0;
        WIZARD_STEP = 99;
        JOB_BASE_NAME = "job";
        DISPLAY_MODE = 4;
        KEEP_ZOOM = 0;
        RESULT_VIEW_STATE = {};
        MESH_COUNTS(MESH_NODE_COUNT) = 0;
        SAVED_WORLD_WINDOWS.fill(0.0);
        WORLD_WINDOW.fill(0.0);
    }
    void TearDown() override {
        JOB_BASE_NAME.clear();
        MESH_COUNTS(MESH_NODE_COUNT) = 0;
        DISPLAY_MODE = -1;
    }
    double window(int word) { return WORLD_WINDOW(word); }
    TempFolder folder;
    ScopedResponder user;
};

TEST_F(ViewFit, FitsTheModelAndResetsTheZoom) {
    ZOOM_SLIDERS(1) = 5;
    FIT_VIEW(2.5, 1);
    const FittedWindow r = fit_window({0, 10, 0, 4}, 2.5);
    EXPECT_DOUBLE_EQ(window(RECT_X1), r.x1);
    EXPECT_DOUBLE_EQ(window(RECT_Y2), r.y2);
    EXPECT_DOUBLE_EQ(SAVED_WORLD_WINDOWS(FIT_XMAX, SAVED_FITTED), r.x2);
    EXPECT_DOUBLE_EQ(SAVED_WORLD_WINDOWS(FIT_YMIN, SAVED_FITTED), r.y1);
    EXPECT_EQ(ZOOM_SLIDERS(1), 2000);
    // Without apply only the fitted window is kept.
    WORLD_WINDOW.fill(0.0);
    FIT_VIEW(1.0, 0);
    EXPECT_EQ(window(RECT_X1), 0.0);
    EXPECT_DOUBLE_EQ(SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED), fit_window({0, 10, 0, 4}, 1.0).x1);
}

TEST_F(ViewFit, DeformedNodesWidenTheResultViewUpToTheFirstNaN) {
    DISPLAY_MODE = 10;
    MESH_COUNTS(MESH_NODE_COUNT) = 3;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    write_lsg("job.lsg", {-6, 2, nan, 0, 50, 50});
    FIT_VIEW(1.0, 1);
    const FittedWindow r = fit_window({-6, 10, 0, 4}, 1.0); // the node after the NaN is not taken
    EXPECT_DOUBLE_EQ(window(RECT_X1), r.x1);
    EXPECT_DOUBLE_EQ(window(RECT_X2), r.x2);
    EXPECT_DOUBLE_EQ(DEFORMED_NODE_BUFFER(1, 3), 50.0);
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(ViewFit, AnUnreadableDeformationStateFitsWithoutEarlierNodes) {
    DISPLAY_MODE = 10;
    MESH_COUNTS(MESH_NODE_COUNT) = 2;
    write_lsg("job.lsg", {500, 500, 600, 600});
    FIT_VIEW(1.0, 1);             // another job's nodes are now in the buffer
    write_lsg("job.lsg", {1, 1}); // a first record of one node for a mesh of two
    FIT_VIEW(1.0, 1);
    const FittedWindow r = fit_window({0, 10, 0, 4}, 1.0);
    EXPECT_DOUBLE_EQ(window(RECT_X2), r.x2);
    EXPECT_EQ(DEFORMED_NODE_BUFFER(1, 1), 0.0);
    EXPECT_EQ(DEFORMED_NODE_BUFFER(1, 2), 0.0);
}

TEST_F(ViewFit, AResultViewWithoutTheDeformationStateChangesNothing) {
    DISPLAY_MODE = 10;
    WORLD_WINDOW(RECT_X1) = 7.0;
    ZOOM_SLIDERS(1) = 5;
    FIT_VIEW(1.0, 1);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Display Results");
    EXPECT_EQ(user->boxes()[0].icon, BoxIcon::Warning);
    EXPECT_EQ(window(RECT_X1), 7.0);
    EXPECT_EQ(ZOOM_SLIDERS(1), 5);
}

TEST_F(ViewFit, TheFullSymmetryViewMirrorsByTheSymmetryLines) {
    struct Case {
        int symmetry;
        FitBox box;
        int switch_after;
    };
    const Case cases[] = {
        {1, {-10, 10, 0, 4}, 1},
        {2, {0, 10, -4, 4}, 1},
        {3, {0, 10, 0, 4}, 0}, // both lines: the view is switched off instead
        {0, {0, 10, 0, 4}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.symmetry);
        MODEL_HEADER.SYMMETRY_LINES = c.symmetry;
        RESULT_VIEW_STATE.full_symmetry = 1;
        FIT_VIEW(1.5, 1);
        const FittedWindow r = fit_window(c.box, 1.5);
        EXPECT_DOUBLE_EQ(window(RECT_X1), r.x1);
        EXPECT_DOUBLE_EQ(window(RECT_Y1), r.y1);
        EXPECT_EQ(RESULT_VIEW_STATE.full_symmetry, c.switch_after);
    }
}

TEST_F(ViewFit, KeepZoomProtectsTheLastFileWindowOnlyWhileThatFileWasZoomed) {
    DISPLAY_MODE = 12;
    MESH_COUNTS(MESH_NODE_COUNT) = 0;
    write_lsg("job.lsg", {0, 0}); // the mesh has no nodes: nothing of it is read
    struct Case {
        int keep, word6;
        bool overwritten;
    };
    const Case cases[] = {{1, 1500, false}, {1, 2000, true}, {0, 1500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keep * 10000 + c.word6);
        KEEP_ZOOM = c.keep;
        ZOOM_SLIDERS(6) = c.word6;
        SAVED_WORLD_WINDOWS(RECT_X1, SAVED_LAST_FILE) = 99.0;
        FIT_VIEW(1.0, 1);
        EXPECT_EQ(SAVED_WORLD_WINDOWS(RECT_X1, SAVED_LAST_FILE) != 99.0, c.overwritten);
        EXPECT_EQ(ZOOM_SLIDERS(6) == 2000, c.overwritten || c.word6 == 2000);
    }
}

TEST_F(ViewFit, ToolsAndDensityPointsJoinByTheWizardStepAndThePage) {
    MACHINE_MODEL.TOOL_COUNT = 1;
    MACHINE_MODEL.TOOL_POINT_COUNT(1) = 1;
    MACHINE_MODEL.TOOL_POINTS(1, 1) = {0, 30};
    OBJECT_MODEL.DENSITY_POINT_COUNT = 1;
    OBJECT_MODEL.DENSITY_POINTS(1, 1) = -20;
    OBJECT_MODEL.DENSITY_POINTS(1, 2) = 0;
    DISPLAY_MODE = 0;
    WORKSPACE_PAGE = 1;
    struct Case {
        int wizard_step;
        FitBox box;
    };
    const Case cases[] = {{4, {0, 10, 0, 4}}, {5, {-20, 10, 0, 30}}, {99, {-20, 10, 0, 30}}};
    for (const Case& c : cases) {
        WIZARD_STEP = c.wizard_step;
        FIT_VIEW(1.0, 1);
        EXPECT_DOUBLE_EQ(window(RECT_X1), fit_window(c.box, 1.0).x1) << c.wizard_step;
    }
    WORKSPACE_PAGE = 0;
    MACHINE_MODEL.TOOL_COUNT = 0;
    OBJECT_MODEL.DENSITY_POINT_COUNT = 0;
}

} // namespace
} // namespace kv::test
