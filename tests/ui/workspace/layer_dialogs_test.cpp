// The thin-layer and squeeze-out dialogs run as a user would on an object of Task 1: the display
// rules, the order and bounds of the values, and Cancel that puts back every value they edit.
#include "workspace_fixture.h"

#include "model/weld_task_model.h"
#include "ui/workspace/layer_dialogs.h"

namespace kv::test {
namespace {

using dialogs::Dialog;

class LayerDialogs : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
        auto& om = OBJECT_MODEL;
        k = om.CURRENT_OBJECT = 1;
        // An object of 8 points, 0.5 mm high.
        om.OUTLINE_POINT_COUNT(k) = 8;
        for (int j = 1; j <= 8; ++j)
            om.OBJECT_OUTLINES(j, k) = {static_cast<double>(j), j % 2 ? 0.0 : 0.5, 0.0};
    }
    double& temp(int n) { return OBJECT_MODEL.COATING_SQUEEZE_TEMPS(n, k); }
    int k = 0;
};

TEST_F(LayerDialogs, ThinLayerEndsAreBoundedByThePointCount) {
    dialog_user->answer(THIN_LAYER_ENDS, [&](Dialog& d) {
        d.type_text(1425, "12");
        EXPECT_EQ(d.text(1425), "8");
        d.type_text(1426, "3");
        d.type_text(1425, "");
        EXPECT_EQ(d.text(1425), "");
        EXPECT_EQ(d.text(1426), "");
        EXPECT_EQ(OBJECT_MODEL.THIN_LAYER_ENDS(1, k), 0);
        EXPECT_EQ(OBJECT_MODEL.THIN_LAYER_ENDS(2, k), 3);
        d.type_text(1425, "2");
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/thin_layer_ends_143.png"));
        d.click(1);
    });
    DEFINE_THIN_LAYER_ENDS();
    EXPECT_EQ(OBJECT_MODEL.THIN_LAYER_ENDS(1, k), 2);
    dialog_user->answer(THIN_LAYER_ENDS, [&](Dialog& d) {
        EXPECT_EQ(d.text(1425), "2");
        EXPECT_EQ(d.text(1426), "3");
        d.type_text(1425, "5");
        d.click(2);
    });
    DEFINE_THIN_LAYER_ENDS();
    EXPECT_EQ(OBJECT_MODEL.THIN_LAYER_ENDS(1, k), 2);
}

TEST_F(LayerDialogs, SqueezeOutThresholdTemperaturesAndModes) {
    auto& om = OBJECT_MODEL;
    om.COATING_SQUEEZE_MODE(k) = 1;
    temp(1) = 900.0;
    temp(2) = 700.0;
    temp(3) = -1.0;
    dialog_user->answer(COATING_SQUEEZE, [&](Dialog& d) {
        EXPECT_EQ(d.text(1563), "700.000"); // the order put right
        EXPECT_EQ(d.text(1564), "900.000");
        EXPECT_EQ(d.text(1761), "0.0000");
        EXPECT_EQ(temp(3), 0.0);
        EXPECT_EQ(d.text(1760), "0.5000");
        d.type_text(1761, "3");
        ASSERT_TRUE(d.click(1698)); // automatic
        EXPECT_FALSE(d.enabled(1563));
        EXPECT_EQ(d.text(1563), "");
        EXPECT_EQ(temp(1), 700.0);
        ASSERT_TRUE(d.click(1697)); // manual again
        EXPECT_EQ(d.text(1564), "900.000");
        ASSERT_TRUE(d.click(1699)); // glue: the fill bounds the threshold by the height
        EXPECT_EQ(om.OBJECT_FLAGS.COATING_KIND(k), 1);
        EXPECT_EQ(d.text(1761), "0.5000");
        EXPECT_EQ(temp(1), 700.0);
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/coating_squeeze_144.png"));
        d.click(1);
    });
    DEFINE_COATING_SQUEEZE();
    EXPECT_EQ(temp(1), 700.0);
    EXPECT_EQ(temp(2), 900.0);
    EXPECT_EQ(temp(3), 0.5);

    dialog_user->answer(COATING_SQUEEZE, [&](Dialog& d) {
        d.click(1406);
        d.click(1698);
        d.type_text(1761, "0.2");
        d.click(1697);
        d.type_text(1563, "650");
        d.type_text(1564, "-5"); // below the bound: kept
        d.click(2);
    });
    DEFINE_COATING_SQUEEZE();
    EXPECT_EQ(om.OBJECT_FLAGS.COATING_KIND(k), 1);
    EXPECT_EQ(om.COATING_SQUEEZE_MODE(k), 1);
    EXPECT_EQ(temp(1), 700.0);
    EXPECT_EQ(temp(2), 900.0);
    EXPECT_EQ(temp(3), 0.5);
}

TEST_F(LayerDialogs, GermanScreenshots) {
    LANGUAGE = LANGUAGE_GERMAN;
    for (int resource : {THIN_LAYER_ENDS_GERMAN, COATING_SQUEEZE_GERMAN}) {
        bool shown = false;
        dialog_user->answer(resource, [&](Dialog& d) {
            shown = true;
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/" + std::to_string(resource) + ".png"));
            d.click(2);
        });
        if (resource == THIN_LAYER_ENDS_GERMAN)
            DEFINE_THIN_LAYER_ENDS();
        else
            DEFINE_COATING_SQUEEZE();
        EXPECT_TRUE(shown) << resource;
    }
}

} // namespace
} // namespace kv::test
