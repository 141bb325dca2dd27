// The geometry page's fill and enabling on standard tasks: the values it corrects in the model, what
// its controls show and which it greys.
#include "workspace_fixture.h"

#include "materials/material_db.h"
#include "platform/records/format.h"
#include "ui/workspace/geometry_page.h"
#include "ui/workspace/object_drawing.h"
#include "words/view_state.h"
#include "workspace/standard_tasks.h"

#include <fstream>

namespace kv::test {
namespace {

using dialogs::Dialog;

class GeometryPage : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        ASSERT_TRUE(build_standard_task(2));
        JOB_BASE_NAME = folder.file("task");
        OBJECT_MODEL.CURRENT_OBJECT = 1;
        page = dialogs::load_dialog(GEOMETRY_PAGE_2);
        ASSERT_TRUE(page);
    }
    void TearDown() override {
        page.reset();
        Workspace::TearDown();
    }
    // The first object of that kind, or 0.
    static int object_of_kind(int kind) {
        for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
            if (OBJECT_MODEL.OBJECT_KIND(k) == kind) return k;
        return 0;
    }
    std::unique_ptr<Dialog> page;
};

TEST_F(GeometryPage, FillCorrectsTheModelAndShowsTheCurrentObject) {
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 20;
    OBJECT_MODEL.DENSITY_POINT_COUNT = 1;
    OBJECT_MODEL.DENSITY_POINTS(1, 3) = 12.0;
    const int sheet = object_of_kind(2);
    ASSERT_GT(sheet, 0);
    OBJECT_MODEL.OBJECT_MATERIAL(sheet) = 8765; // not in the database
    OBJECT_MODEL.CURRENT_OBJECT = sheet;
    FILL_GEOMETRY_PAGE(*page);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 100);
    EXPECT_EQ(page->text(1026), "100");
    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINTS(1, 3), 9.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(sheet), MATERIAL_DB.DB_MATERIAL_IDS(1));
    EXPECT_EQ(page->text(1003), std::to_string(MATERIAL_DB.DB_MATERIAL_IDS(1)));
    EXPECT_EQ(page->text(1019), std::to_string(sheet));
    EXPECT_EQ(page->text(1319), std::to_string(OBJECT_MODEL.OBJECT_COUNT));
    EXPECT_EQ(page->position(1022), sheet);
    EXPECT_EQ(page->max_position(1022), OBJECT_MODEL.OBJECT_COUNT);
    EXPECT_TRUE(page->checked(1363));
    EXPECT_EQ(page->item_count(1230), OBJECT_MODEL.OUTLINE_POINT_COUNT(sheet));
    const OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(1, sheet);
    EXPECT_EQ(page->item(1230, 1),
              edit_i(1, 3) + edit_f(p.x, 10, 4) + edit_f(p.y, 10, 4) + edit_f(p.r, 10, 4));
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_IDS(
                  page->selection(1248) +
                  (page->selection(1366) > 1 ? MATERIAL_DB.DB_CATEGORY_LAST(page->selection(1366) - 1) : 0)),
              OBJECT_MODEL.OBJECT_MATERIAL(sheet));
}

TEST_F(GeometryPage, AnInterfaceShowsNoMaterialAndItsSurfaceFactor) {
    const int k = 2;
    OBJECT_MODEL.OBJECT_KIND(k) = -1;
    OBJECT_MODEL.OBJECT_TEMPERATURE(k) = 300.0;
    OBJECT_MODEL.CURRENT_OBJECT = k;
    struct Case {
        double surface;
        int position;
        const char* shown;
    } cases[] = {
        {0.35, 35, "0.35"}, {0.29, 28, "0.29"}, {2.5, 115, "2.5"}, {0.05, 5, "0.10"}, {12.0, 210, "10.000"}};
    for (const Case& c : cases) {
        OBJECT_MODEL.OBJECT_SURFACE(k) = c.surface;
        FILL_GEOMETRY_PAGE(*page);
        EXPECT_EQ(page->position(1566), std::min(c.position, page->max_position(1566))) << c.surface;
        EXPECT_EQ(surface_position(c.surface), c.position);
        EXPECT_EQ(page->text(1373), c.shown);
    }
    EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(k), 20.0);
    for (int id : {1366, 1248}) {
        EXPECT_FALSE(page->enabled(id));
        EXPECT_EQ(page->item_count(id), 1);
        EXPECT_EQ(page->item(id, 1), "");
    }
    for (int id : {1003, 1028}) {
        EXPECT_FALSE(page->enabled(id));
        EXPECT_EQ(page->text(id), "");
    }
    EXPECT_TRUE(page->checked(1364));
    EXPECT_TRUE(page->enabled(1566));
    EXPECT_TRUE(page->enabled(1424));
    EXPECT_FALSE(page->enabled(1434));
}

TEST_F(GeometryPage, ModelTypeMeshFileAndRefinement) {
    MODEL_HEADER.PROBLEM_TYPE = 1;
    MODEL_HEADER.SYMMETRY_LINES = 0;
    const int coating = 3;
    OBJECT_MODEL.OBJECT_KIND(coating) = 3;
    OBJECT_MODEL.MESH_REFINEMENT.object = coating;
    FILL_GEOMETRY_PAGE(*page);
    EXPECT_TRUE(page->checked(1087));
    EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 1);
    EXPECT_EQ(page->text(1694), "1");
    EXPECT_FALSE(page->enabled(1694));
    EXPECT_FALSE(page->enabled(1242));
    EXPECT_FALSE(page->enabled(1278)); // no .msh
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, 0);

    std::ofstream(JOB_BASE_NAME + ".msh") << "0\n";
    MODEL_HEADER.PROBLEM_TYPE = 0;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    MODEL_HEADER.SYMMETRY_DIVISIONS = 1;
    OBJECT_MODEL.OBJECT_END_FACE(1, 1) = 2.5;
    FILL_GEOMETRY_PAGE(*page);
    EXPECT_TRUE(page->enabled(1278));
    EXPECT_TRUE(page->checked(1064));
    EXPECT_EQ(page->text(1694), "2");
    EXPECT_TRUE(page->enabled(1694));
    EXPECT_EQ(page->text(1242), "2.5000");
}

TEST_F(GeometryPage, ANonexistentCurrentObjectOrLinkIsNoObject) {
    OBJECT_MODEL.CURRENT_OBJECT = 0;
    page->set_text(1026, "untouched");
    FILL_GEOMETRY_PAGE(*page);
    EXPECT_EQ(page->text(1026), "untouched");
    OBJECT_MODEL.CURRENT_OBJECT = 500;
    OBJECT_MODEL.OBJECT_KIND(3) = 3;
    OBJECT_MODEL.COATING_HOST(3, 1) = 4000;
    OBJECT_MODEL.MESH_REFINEMENT.object = -7;
    FILL_GEOMETRY_PAGE(*page);
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, OBJECT_MODEL.OBJECT_COUNT);
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, 0);
    EXPECT_TRUE(OBJECT_MODEL.COATING_HOST(3, 1) >= 0 &&
                OBJECT_MODEL.COATING_HOST(3, 1) <= OBJECT_MODEL.OBJECT_COUNT);
}

TEST_F(GeometryPage, EnablingFollowsTheMouseEditMode) {
    auto ws = dialogs::load_dialog(WORKSPACE);
    ASSERT_TRUE(ws);
    FILL_GEOMETRY_PAGE(*page);
    struct Case {
        int mode;
        std::vector<int> greyed, enabled;
        bool buttons;
    } cases[] = {
        {8,
         {1185, 1278, 1408, 1677, 1274, 1244, 1144, 1141, 1246, 1146, 1137, 1173, 1680},
         {1022, 1230, 1682},
         false},
        {9, {1064, 1065, 1087, 1026, 1022, 1052, 1366, 1682, 1230, 1274}, {1146, 1137, 1677}, false},
        {0, {}, {1185, 1408, 1677, 1022, 1230, 1146, 1064, 1682}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MOUSE_EDIT.mode = c.mode;
        ENABLE_GEOMETRY_PAGE(0, *page);
        ENABLE_WORKSPACE_BUTTONS(*ws);
        for (int id : c.greyed)
            EXPECT_FALSE(page->enabled(id)) << id;
        for (int id : c.enabled)
            EXPECT_TRUE(page->enabled(id)) << id;
        for (int id : {WS_RESET, WS_ZOOM, WS_IMAGE, WS_SAVE_AS, WS_CANCEL, WS_OK})
            EXPECT_EQ(ws->enabled(id), c.buttons) << id;
        EXPECT_TRUE(ws->enabled(WS_SAVE));
        EXPECT_TRUE(ws->enabled(WS_UNDO));
        ENABLE_GEOMETRY_PAGE(0, *page); // the next mode starts from all enabled
        MOUSE_EDIT.mode = 0;
        ENABLE_GEOMETRY_PAGE(0, *page);
    }
}

TEST_F(GeometryPage, ThePointBoxShowsTheCursorOrTheOutlinePointNearIt) {
    // The viewport and world window: 1 mm per 10 pixels, the axis at pixel 100.
    VIEWPORT.pixels(RECT_X1) = 0;
    VIEWPORT.pixels(RECT_Y1) = 0;
    VIEWPORT.pixels(RECT_X2) = 400;
    VIEWPORT.pixels(RECT_Y2) = 400;
    WORLD_WINDOW(RECT_X1) = -10;
    WORLD_WINDOW(RECT_Y1) = -20;
    WORLD_WINDOW(RECT_X2) = 30;
    WORLD_WINDOW(RECT_Y2) = 20;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
    MOUSE_EDIT.EDIT_PICK(PICK_X) = 50;  // x -5 mm, left of the axis
    MOUSE_EDIT.EDIT_PICK(PICK_Y) = 150; // y 5 mm
    ENABLE_GEOMETRY_PAGE(1, *page);
    EXPECT_EQ(page->text(1229).substr(0, 6), "0.0000");

    const OutlinePoint p = OBJECT_MODEL.OBJECT_OUTLINES(2, 1);
    MOUSE_EDIT.EDIT_PICK(PICK_X) = static_cast<int>(100 + 10 * p.x + 1);
    MOUSE_EDIT.EDIT_PICK(PICK_Y) = static_cast<int>(200 - 10 * p.y + 1);
    ENABLE_GEOMETRY_PAGE(1, *page);
    EXPECT_EQ(page->text(1229), field_f(p.x, 10, 4) + "  " + field_f(p.y, 10, 4) + "  0.0000");
    MOUSE_EDIT.EDIT_PICK = {};
}

} // namespace
} // namespace kv::test
