// The geometry page at work in the workspace on a standard task: values typed and chosen on the page
// reach the model and the data file, point lists edited by value, the refusals of a running mouse edit
// and the page's Generate Mesh and View Mesh.
#include "workspace_fixture.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "tests/workspace/mesh_driver_fakes.h"
#include "ui/workspace/geometry_page_cb.h"
#include "workspace/mesh_model.h"
#include "workspace/object_relations.h"

#include <fstream>

namespace kv::test {
namespace {

using dialogs::Dialog;

constexpr const char* kMouseEvent = "Mouse Event";

class GeometryPageAtWork : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        path = open_task(1);
    }
    // Runs `script` on the geometry page of the open workspace, then OK.
    void on_page(const std::function<void(Dialog&)>& script, int close = WS_OK) {
        edit([&](Dialog& d) {
            script(tab(d, 1));
            d.click(close);
        });
    }
    int mouse_event_boxes() {
        int n = 0;
        for (const MessageBoxRequest& b : user->boxes())
            n += b.caption == kMouseEvent;
        return n;
    }
    std::string path;
};

TEST_F(GeometryPageAtWork, AnEditedPointAndDensityPointAreInTheDataFileAfterOk) {
    int points = 0;
    on_page([&](Dialog& page) {
        ASSERT_TRUE(page.scroll_to(1022, 2));
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 2);
        EXPECT_EQ(page.text(1019), "2");
        points = OBJECT_MODEL.OUTLINE_POINT_COUNT(2);
        ASSERT_TRUE(page.choose_item(1230, 1));
        const OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(1, 2);
        EXPECT_EQ(page.text(1229),
                  field_f(p.x, 10, 4) + "  " + field_f(p.y, 10, 4) + "  " + field_f(p.r, 10, 4));
        EXPECT_TRUE(page.type_text(1229, "0.123456, -0.5 0"));
        ASSERT_TRUE(page.choose_item(1230, 1));
        page.set_text(1229, "0.123456, -0.5 0");
        ASSERT_TRUE(page.click(1245));
        EXPECT_EQ(page.item_count(1230), points);
        page.set_text(1137, "1.25 0.5");
        page.set_text(1173, "4");
        ASSERT_TRUE(page.click(1141));
        EXPECT_EQ(page.text(1137), "");
    });
    load_file_model();
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(2), points);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, 2).x, 0.1235);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, 2).y, -0.5);
    bool found = false;
    for (int j = 1; j <= OBJECT_MODEL.DENSITY_POINT_COUNT; ++j)
        found |= OBJECT_MODEL.DENSITY_POINTS(j, 1) == 1.25 && OBJECT_MODEL.DENSITY_POINTS(j, 2) == 0.5 &&
                 OBJECT_MODEL.DENSITY_POINTS(j, 3) == 4.0;
    EXPECT_TRUE(found);
}

TEST_F(GeometryPageAtWork, TypedValuesAreLimitedOrIgnored) {
    on_page([&](Dialog& page) {
        auto& om = OBJECT_MODEL;
        page.type_text(1026, "6000");
        EXPECT_EQ(om.MESH_ELEMENT_TARGET, 5000);
        EXPECT_EQ(page.text(1026), "5000");
        page.type_text(1026, "50");
        EXPECT_EQ(om.MESH_ELEMENT_TARGET, 50);
        page.type_text(1026, "abc");
        EXPECT_EQ(om.MESH_ELEMENT_TARGET, 50);

        struct Density {
            const char* typed;
            double kept;
        } densities[] = {{"1.5", 1.0}, {"9.7", 9.0}, {"2.5", 2.5}, {"nan", 2.5}, {"", 2.5}};
        for (const Density& c : densities) {
            page.type_text(1173, c.typed);
            EXPECT_EQ(NEW_DENSITY_VALUE, c.kept) << c.typed;
        }
        page.scroll_lines(1680, -1); // one step up
        EXPECT_EQ(NEW_DENSITY_VALUE, 3.5);
        EXPECT_EQ(page.text(1173), "3.500");
        for (int i = 0; i < 8; ++i)
            page.scroll_lines(1680, -1);
        EXPECT_EQ(NEW_DENSITY_VALUE, 9.0);

        const int k = om.CURRENT_OBJECT;
        const int material = om.OBJECT_MATERIAL(k);
        page.type_text(1003, "99999");
        EXPECT_EQ(om.OBJECT_MATERIAL(k), material);
        page.type_text(1028, "123.5");
        EXPECT_EQ(om.OBJECT_TEMPERATURE(k), 123.5);
        page.type_text(1028, "Inf");
        EXPECT_EQ(om.OBJECT_TEMPERATURE(k), 123.5);
    });
    load_file_model();
    EXPECT_EQ(OBJECT_MODEL.OBJECT_TEMPERATURE(1), 123.5);
}

TEST_F(GeometryPageAtWork, OutlineListEdgesOnThePage) {
    on_page(
        [&](Dialog& page) {
            auto& om = OBJECT_MODEL;
            const int k = om.CURRENT_OBJECT;
            const int n = om.OUTLINE_POINT_COUNT(k);
            // the axis side of a symmetric model takes no point; unticked it does
            MODEL_HEADER.PROBLEM_TYPE = 0;
            page.set_checked(1087, true);
            page.click(1064);
            ASSERT_EQ(MODEL_HEADER.SYMMETRY_LINES, 1);
            page.set_text(1229, "-1 2 0");
            page.click(1231);
            EXPECT_EQ(om.OUTLINE_POINT_COUNT(k), n);
            page.click(1087); // unticked
            EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 0);
            page.set_text(1229, "-1 2 0");
            page.click(1231);
            EXPECT_EQ(om.OUTLINE_POINT_COUNT(k), n + 1);
            EXPECT_EQ(page.item_count(1230), n + 1);
            // a full outline says so and keeps its points
            const int full = OUTLINE_POINT_CAPACITY;
            for (int j = n + 2; j <= full; ++j)
                om.OBJECT_OUTLINES(j, k) = {100.0 + j, 0.0, 0.0};
            om.OUTLINE_POINT_COUNT(k) = full;
            page.set_text(1229, "7 7 0");
            page.click(1231);
            EXPECT_EQ(page.text(1229), "List full!");
            EXPECT_EQ(om.OUTLINE_POINT_COUNT(k), full);
            // a one-point object keeps (0, 0, 0) and greys "<<"
            om.OUTLINE_POINT_COUNT(k) = 1;
            page.click(1232);
            EXPECT_EQ(om.OUTLINE_POINT_COUNT(k), 1);
            EXPECT_EQ(om.OBJECT_OUTLINES(1, k).x, 0.0);
            EXPECT_FALSE(page.enabled(1232));
            // a full density list
            om.DENSITY_POINT_COUNT = DENSITY_POINT_CAPACITY;
            page.set_text(1137, "1 1");
            page.click(1141);
            EXPECT_EQ(page.text(1137), "List full!");
            EXPECT_EQ(om.DENSITY_POINT_COUNT, DENSITY_POINT_CAPACITY);
        },
        WS_CANCEL);
}

TEST_F(GeometryPageAtWork, SurfaceAndInterfaceMaterial) {
    on_page(
        [&](Dialog& page) {
            auto& om = OBJECT_MODEL;
            const int k = om.CURRENT_OBJECT;
            page.click(1364); // an interface: its surface condition applies
            ASSERT_EQ(om.OBJECT_KIND(k), -1);
            ASSERT_TRUE(page.enabled(1566));
            struct Case {
                int position;
                double stored;
                const char* shown;
            } cases[] = {{5, f32(0.1), "0.10"}, {150, 6.0, "6.0"}, {190, 10.0, "10.0"}};
            for (const Case& c : cases) {
                EXPECT_TRUE(page.scroll_to(1566, c.position));
                EXPECT_EQ(om.OBJECT_SURFACE(k), c.stored) << c.position;
                EXPECT_EQ(page.text(1373), c.shown) << c.position;
            }
            const int material = om.OBJECT_MATERIAL(k);
            GEOMETRY_PAGE_CB(page, 1248, dialogs::DialogEvent::Click);
            EXPECT_EQ(om.OBJECT_MATERIAL(k), material);
            page.click(1363); // a work piece again takes a database material
            EXPECT_EQ(om.OBJECT_KIND(k), 2);
            EXPECT_GT(om.OBJECT_MATERIAL(k), 0);
        },
        WS_CANCEL);
}

TEST_F(GeometryPageAtWork, ACoatingGivenANewMaterialTakesItsSqueezeOutTemperatures) {
    on_page(
        [&](Dialog& page) {
            auto& om = OBJECT_MODEL;
            const int k = om.CURRENT_OBJECT;
            page.click(1406);
            ASSERT_EQ(om.OBJECT_KIND(k), 3);
            const int category = MATERIAL_DB.DB_CURRENT_CATEGORY;
            const int other = page.selection(1248) == 1 ? 2 : 1;
            ASSERT_GE(page.item_count(1248), 2);
            page.choose_item(1248, other);
            EXPECT_EQ(MATERIAL_DB.DB_CURRENT_CATEGORY, category);
            const int m = om.OBJECT_MATERIAL_INDEX(k);
            const double ts = material_constant(m, CONST_SOLIDUS);
            const auto& f = om.SQUEEZE_TEMP_FACTORS;
            EXPECT_EQ(om.COATING_SQUEEZE_TEMPS(1, k), f.f1 * ts);
            EXPECT_EQ(om.COATING_SQUEEZE_TEMPS(2, k), std::max(f.f1, f.f2) * ts);
        },
        WS_CANCEL);
}

TEST_F(GeometryPageAtWork, AMouseEditRefusesTheOtherListsAndTheMesh) {
    struct Case {
        int mode;
        std::vector<int> refused;
    } cases[] = {{8, {1141, 1144, 1146, 1246, 1244, 1274, 1677, 1185, 1278}},
                 {9, {1230, 1231, 1232, 1245, 1682, 1185, 1278}}};
    on_page(
        [&](Dialog& page) {
            page.set_text(1229, "3 3 0");
            page.set_text(1137, "3 3");
            for (const Case& c : cases) {
                for (int id : c.refused) {
                    SCOPED_TRACE(id);
                    MOUSE_EDIT.mode = c.mode;
                    const int points = OBJECT_MODEL.OUTLINE_POINT_COUNT(OBJECT_MODEL.CURRENT_OBJECT);
                    const int density = OBJECT_MODEL.DENSITY_POINT_COUNT;
                    const int boxes = mouse_event_boxes();
                    GEOMETRY_PAGE_CB(page, id, dialogs::DialogEvent::Click);
                    EXPECT_EQ(mouse_event_boxes(), boxes + 1);
                    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(OBJECT_MODEL.CURRENT_OBJECT), points);
                    EXPECT_EQ(OBJECT_MODEL.DENSITY_POINT_COUNT, density);
                    EXPECT_EQ(MOUSE_EDIT.mode, c.mode);
                    EXPECT_EQ(MESHING_BUSY, 0);
                }
            }
            MOUSE_EDIT.mode = 0;
        },
        WS_CANCEL);
}

TEST_F(GeometryPageAtWork, GenerateMeshAnsweredNoKeepsTheFilesAndABusyPageMeshesNothing) {
    mesh_driver_test::ScopedFakes fakes;
    const std::string dat = read_all(path + ".dat"), msh = read_all(path + ".msh");
    user->answer_box(BoxAnswer::No);
    on_page(
        [&](Dialog& page) {
            page.type_text(1028, "55");
            page.click(1185);
            MESHING_BUSY = 1; // a press that arrives while the first still runs
            page.click(1185);
            MESHING_BUSY = 0;
        },
        WS_CANCEL);
    EXPECT_EQ(read_all(path + ".dat"), dat);
    EXPECT_EQ(read_all(path + ".msh"), msh);
    EXPECT_EQ(mesh_driver_test::outcome().forming_calls, 0);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Mesh Generation: " + path + ".msh");
}

TEST_F(GeometryPageAtWork, AnOlderMeshWithResultsAsksBeforeItIsReplaced) {
    mesh_driver_test::ScopedFakes fakes;
    std::ofstream(path + ".lst") << "results\n";
    user->answer_box(BoxAnswer::Yes);
    user->answer_box(BoxAnswer::No);
    on_page(
        [&](Dialog& page) {
            MESH_ELEMENTS(ELEMENT_OBJECT_WORD, 1) = -1;
            page.click(1185);
            EXPECT_EQ(VERSION_TABLE(VERSION_OPEN_FILE), f32(4.79));
        },
        WS_CANCEL);
    ASSERT_EQ(user->boxes().size(), 2u);
    EXPECT_EQ(user->boxes()[1].text,
              "There exist simulation results made from older version.   \nRe-generating "
              "the mesh may cause the old results unable to be displayed.     \n\nDo you "
              "still want to continue?    ");
    EXPECT_EQ(mesh_driver_test::outcome().forming_calls, 0);
}

TEST_F(GeometryPageAtWork, ViewMeshOfADamagedFileKeepsTheModelShownAndRunsNoSolver) {
    mesh_driver_test::ScopedFakes fakes;
    std::ofstream(path + ".msh") << "    12\n     1  0.0\n";
    on_page(
        [&](Dialog& page) {
            page.click(1278);
            EXPECT_EQ(DISPLAY_MODE, 0);
        },
        WS_CANCEL);
    EXPECT_EQ(mesh_driver_test::outcome().forming_calls, 0);
}

TEST_F(GeometryPageAtWork, ViewMeshWithoutAMeshFileGeneratesOne) {
    mesh_driver_test::ScopedFakes fakes;
    on_page(
        [&](Dialog& page) {
            std::filesystem::remove(path + ".msh"); // gone since the page was filled
            GEOMETRY_PAGE_CB(page, 1278, dialogs::DialogEvent::Click);
            EXPECT_EQ(DISPLAY_MODE, 4);
        },
        WS_CANCEL);
    EXPECT_EQ(box_texts(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(path + ".msh"));
    EXPECT_GE(mesh_driver_test::outcome().forming_calls, 1);
}

} // namespace
} // namespace kv::test
