// The end-face dialog run as a user would on the current object of Task 1: the controls of each type,
// the angle buttons, Cancel that puts back every value, and blank fields that change nothing.
#include "workspace_fixture.h"

#include "model/weld_task_model.h"
#include "ui/workspace/end_face.h"

namespace kv::test {
namespace {

using dialogs::Dialog;

class EndFaceDialog : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
        k = OBJECT_MODEL.CURRENT_OBJECT = 1;
    }
    void run(const std::function<void(Dialog&)>& script) {
        dialog_user->answer(END_FACE_SECOND, script);
        DEFINE_END_FACE();
    }
    double value(int n) const { return OBJECT_MODEL.OBJECT_END_FACE(k, n); }
    int k = 0;
};

TEST_F(EndFaceDialog, TheAngleButtonsFollowTheAngleAndEachTypeItsControls) {
    run([&](Dialog& d) {
        ASSERT_TRUE(d.click(1379)); // cylinder
        d.type_text(1383, "90");
        EXPECT_TRUE(d.checked(1651));
        for (int id : {1649, 1650, 1652})
            EXPECT_FALSE(d.checked(id));
        EXPECT_FALSE(d.enabled(1649)); // no 270 and 180 for a cylinder
        d.type_text(1383, "45");
        for (int id : {1649, 1650, 1651, 1652})
            EXPECT_FALSE(d.checked(id));
        ASSERT_TRUE(d.click(1378)); // ball
        EXPECT_FALSE(d.enabled(1383));
        EXPECT_EQ(d.text(1653), "Central point:     X:");
        EXPECT_EQ(value(6), 45.0);
        ASSERT_TRUE(d.click(1388)); // wedge
        EXPECT_TRUE(d.enabled(1389));
        for (int id : {1384, 1391, 1381, 1382})
            EXPECT_FALSE(d.enabled(id)) << id;
        ASSERT_TRUE(d.click(1650));
        EXPECT_EQ(value(6), 180.0);
        EXPECT_EQ(d.text(1383), "180.000");
        ASSERT_TRUE(d.click(1387)); // cone
        EXPECT_EQ(d.text(1392), "Radius:   R1:");
        d.type_text(1391, "2.5");
        d.type_text(1391, "");
        EXPECT_EQ(value(3), 2.5); // a cleared field keeps the value
        ASSERT_TRUE(d.click(1386));
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/end_face_245.png"));
        d.click(1);
    });
    EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE_TYPE(k, 1), 3);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE_TYPE(k, 2), 1);
}

TEST_F(EndFaceDialog, CancelPutsBackEveryValueItEdited) {
    int type = 0, half = 0;
    double values[8] = {};
    type = OBJECT_MODEL.OBJECT_END_FACE_TYPE(k, 1);
    half = OBJECT_MODEL.OBJECT_END_FACE_TYPE(k, 2);
    for (int n = 1; n <= 7; ++n)
        values[n] = value(n);
    run([](Dialog& d) {
        d.click(1387);
        d.type_text(1384, "3");
        d.type_text(1391, "4");
        d.click(1386);
        d.click(1388);
        d.type_text(1389, "-7"); // stored as typed
        d.click(2);
    });
    EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE_TYPE(k, 1), type);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_END_FACE_TYPE(k, 2), half);
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(value(n), values[n]) << n;
}

TEST_F(EndFaceDialog, ScreenshotsInBothLanguages) {
    const int layouts[][3] = {{LANGUAGE_ENGLISH, 5, END_FACE},
                              {LANGUAGE_ENGLISH, 6, END_FACE_SECOND},
                              {LANGUAGE_GERMAN, 5, END_FACE_GERMAN},
                              {LANGUAGE_GERMAN, 6, END_FACE_GERMAN_SECOND}};
    for (const auto& l : layouts) {
        LANGUAGE = l[0];
        WINDOWS_VERSION = l[1];
        bool shown = false;
        dialog_user->answer(l[2], [&](Dialog& d) {
            shown = true;
            d.click(1387);
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/" + std::to_string(l[2]) + ".png"));
            d.click(2);
        });
        DEFINE_END_FACE();
        EXPECT_TRUE(shown) << l[2];
    }
}

} // namespace
} // namespace kv::test
