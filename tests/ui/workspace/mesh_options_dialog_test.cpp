// The mesh-option dialogs run as a user would: Advanced from the geometry page, its display rule,
// Cancel that puts back what it opened with, and the choice of the geometry method.
#include "workspace_fixture.h"

#include "model/weld_task_model.h"
#include "ui/workspace/mesh_options.h"
#include "words/view_state.h"

#include <filesystem>

namespace kv::test {
namespace {

using dialogs::Dialog;

class MeshOptionDialogs : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
    }
    // Presses Advanced on the geometry page and runs `script` in its dialog.
    void advanced(const std::function<void(Dialog&)>& script) {
        dialog_user->answer(WORKSPACE, [&](Dialog& d) {
            ASSERT_TRUE(tab(d, 1).click(1408));
            d.click(WS_CANCEL);
        });
        dialog_user->answer(ADVANCED_MESH, script);
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
        process_events();
        EXPECT_EQ(opened(), (std::vector<int>{WORKSPACE, ADVANCED_MESH}));
    }
};

TEST_F(MeshOptionDialogs, AdvancedShowsOnlyARefinementThatStands) {
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 1200;
    advanced([&](Dialog& d) {
        auto& r = OBJECT_MODEL.MESH_REFINEMENT;
        d.type_text(1409, "1");
        d.type_text(1410, "800");
        EXPECT_EQ(r.elements, 500);
        EXPECT_EQ(d.text(1410), "500");
        d.type_text(1409, std::to_string(OBJECT_MODEL.OBJECT_COUNT + 1));
        EXPECT_EQ(r.object, 0);
        EXPECT_EQ(d.text(1409), "");
        d.type_text(1409, "-2");
        EXPECT_EQ(r.object, 0);
        d.type_text(1783, "0.05");
        EXPECT_EQ(d.text(1783), "0.0500");
        d.type_text(1783, "abc");
        EXPECT_EQ(r.thickness, 0.05);
        d.type_text(1409, "1");
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/advanced_mesh_141.png"));
        d.click(1);
        EXPECT_EQ(r.object, 1);
        EXPECT_EQ(r.elements, 500);
        EXPECT_EQ(r.thickness, 0.05);
    });
}

TEST_F(MeshOptionDialogs, CancelPutsBackAllThreeValues) {
    advanced([&](Dialog& d) {
        auto& r = OBJECT_MODEL.MESH_REFINEMENT;
        int object = 0, elements = 0;
        double thickness = 0.0;
        object = r.object;
        elements = r.elements;
        thickness = r.thickness;
        d.type_text(1409, "1");
        d.type_text(1410, "77");
        d.type_text(1783, "0.3");
        ASSERT_NE(r.thickness, thickness);
        d.click(2);
        EXPECT_EQ(r.object, object);
        EXPECT_EQ(r.elements, elements);
        EXPECT_EQ(r.thickness, thickness);
    });
}

TEST_F(MeshOptionDialogs, TheGeometryMethodOkAndCancel) {
    struct Case {
        int opened_with, chosen, button;
        int result, method;
    } cases[] = {
        {GEOMETRY_BLOCKS, 1277, 2, 0, GEOMETRY_BLOCKS}, // contour lines, then Cancel
        {GEOMETRY_BLOCKS, 1276, 2, 0, GEOMETRY_BLOCKS}, // blocks, then Cancel
        {GEOMETRY_BLOCKS, 1277, 1, 1, GEOMETRY_CONTOURS},
    };
    for (const Case& c : cases) {
        MODEL_HEADER.GEOMETRY_METHOD = c.opened_with;
        dialog_user->answer(GEOMETRY_METHOD_DIALOG, [&](Dialog& d) {
            EXPECT_TRUE(d.checked(1276));
            d.click(c.chosen);
            render_dialog_png(d, screenshots_folder() + "/geometry_method_128.png");
            if (c.button == 1)
                d.click(1);
            else
                d.press_escape(); // the layout has no Cancel button
        });
        int result = -1;
        CHOOSE_GEOMETRY_METHOD_DIALOG(result);
        EXPECT_EQ(result, c.result) << c.chosen << " " << c.button;
        EXPECT_EQ(MODEL_HEADER.GEOMETRY_METHOD, c.method) << c.chosen << " " << c.button;
    }
}

TEST_F(MeshOptionDialogs, TheGermanAdvancedDialogHasNoThreshold) {
    LANGUAGE = LANGUAGE_GERMAN;
    dialog_user->answer(ADVANCED_MESH_GERMAN, [&](Dialog& d) {
        EXPECT_FALSE(d.has_control(1783));
        d.type_text(1409, "1");
        EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, 1);
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/advanced_mesh_325.png"));
        d.click(2);
    });
    const int object = OBJECT_MODEL.MESH_REFINEMENT.object;
    OPEN_ADVANCED_MESH();
    EXPECT_EQ(OBJECT_MODEL.MESH_REFINEMENT.object, object);
}

} // namespace
} // namespace kv::test
