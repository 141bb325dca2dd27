// The steps in the started program: each opens on the panel left of the graphics area, where the
// workspace's drawing shows the model growing, on the three-sheet standard task.
#include "tests/ui/workspace/workspace_fixture.h"

#include "app/frame_layout.h"
#include "app/view_fit.h"
#include "platform/dialogs/qt_dialogs.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/view_state.h"
#include "workspace/mesh_driver.h"

#include <QImage>
#include <QPainter>

namespace kv::test {
namespace {

class WizardBesideModel : public Workspace {};

// The frame with the step's dialog over its left panel, as the user sees them.
bool compose(const std::string& frame_png, const std::string& dialog_png, const std::string& out) {
    QImage picture(QString::fromStdString(frame_png));
    const QImage dialog(QString::fromStdString(dialog_png));
    if (picture.isNull() || dialog.isNull()) return false;
    QPainter p(&picture);
    p.drawImage(0, 30, dialog);
    p.end();
    return picture.save(QString::fromStdString(out), "PNG");
}

TEST_F(WizardBesideModel, StepsBesideTheDrawnModel) {
    open_task(2);
    const int objects = OBJECT_MODEL.OBJECT_COUNT;
    ASSERT_GT(objects, 5);
    for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        for (int step = 1; step <= 4; ++step) {
            void (*const open[4])(int&) = {RUN_WIZARD_STEP1, RUN_WIZARD_STEP2, RUN_WIZARD_STEP3,
                                           RUN_WIZARD_STEP4};
            const int id = wizard_step_resource(step);
            dialog_user->answer(id, [&](dialogs::Dialog& d) {
                process_events();
                const std::string name = "wizard_beside_" + std::to_string(id);
                const std::string frame_png = render_frame_png(*frame, name + "_frame");
                const std::string dialog_png = screenshots_folder() + "/" + name + "_dialog.png";
                EXPECT_TRUE(dialogs::render_dialog_png(d, dialog_png));
                EXPECT_TRUE(compose(frame_png, dialog_png, screenshots_folder() + "/" + name + ".png"));
                d.click(WIZ_BACK);
                if (d.is_open()) d.press_escape();
            });
            int code = -1;
            open[step - 1](code);
            process_events();
        }
    }
    EXPECT_TRUE(dialog_user->problems().empty());
    // The steps' drawing left the model on the geometry page.
    EXPECT_EQ(WORKSPACE_PAGE, 1);
}

// Cancel in step 3 of a New Input Wizard: the job open before is open again under its title, its model
// in memory, the drawing of the task given up is gone and no file of the new job stays.
TEST_F(WizardBesideModel, CancelLeavesTheProgramAsItWas) {
    const std::string task = open_task(1);
    const std::string title = frame->title();
    const int objects = OBJECT_MODEL.OBJECT_COUNT;
    const fs::path dir = fs::path(task).parent_path();
    user->choose_file((dir / "HalfWiz.dat").string());
    std::string title_in_wizard;
    for (const int step : {1, 2})
        dialog_user->answer(wizard_step_resource(step), [](dialogs::Dialog& d) { d.click(WIZ_NEXT); });
    dialog_user->answer(wizard_step_resource(3), [&](dialogs::Dialog& d) {
        process_events();
        title_in_wizard = frame->title();
        render_frame_png(*frame, "wizard_cancel_in_step3");
        d.click(WIZ_CANCEL);
    });
    ASSERT_TRUE(press_menu(*frame, "File > New Input Wizard..."));
    process_events();
    EXPECT_TRUE(dialog_user->problems().empty());
    EXPECT_NE(title_in_wizard.find("HalfWiz.dat"), std::string::npos) << title_in_wizard;
    EXPECT_EQ(title_in_wizard.find(".~"), std::string::npos) << title_in_wizard;
    EXPECT_EQ(JOB_BASE_NAME, task);
    EXPECT_EQ(frame->title(), title);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, objects);
    for (const auto& e : fs::directory_iterator(dir))
        EXPECT_EQ(e.path().filename().string().find("HalfWiz"), std::string::npos) << e.path();
    // The screen is the empty drawing area, not the half-built task.
    const QImage after = frame->graphics().image();
    bool done = false;
    MENU_CLEAR_SCREEN(done);
    EXPECT_TRUE(after == frame->graphics().image());
    render_frame_png(*frame, "wizard_cancelled");
}

// Steps 5 and 6 over the model in the upper part of the drawing area, step 7 beside the mesh.
TEST_F(WizardBesideModel, LastStepsBesideTheModelAndTheMesh) {
    open_task(2);
    int status = 0;
    GENERATE_MESH(0, status);
    ASSERT_EQ(status, 0);
    for (const int language : {LANGUAGE_ENGLISH, LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        for (int step = 5; step <= 7; ++step) {
            void (*const open[3])(int&) = {RUN_WIZARD_STEP5, RUN_WIZARD_STEP6, RUN_WIZARD_STEP7};
            const int id = wizard_step_resource(step);
            dialog_user->answer(id, [&](dialogs::Dialog& d) {
                process_events();
                if (step < 7) {
                    // The model is fitted into the part above the profile panel; VIEWPORT keeps the
                    // whole area, from which the panel is placed.
                    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
                    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
                    EXPECT_GT(y2 - y1, 600);
                    const int upper = int(0.618f * float(y2)) - 16;
                    const double x[] = {WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                                        WORLD_WINDOW(RECT_Y2)};
                    FIT_VIEW(double(x2 - x1) / double(upper - y1), 0); // the fit, not applied
                    EXPECT_DOUBLE_EQ(x[0], SAVED_WORLD_WINDOWS(FIT_XMIN, SAVED_FITTED));
                    EXPECT_DOUBLE_EQ(x[1], SAVED_WORLD_WINDOWS(FIT_YMIN, SAVED_FITTED));
                    EXPECT_DOUBLE_EQ(x[2], SAVED_WORLD_WINDOWS(FIT_XMAX, SAVED_FITTED));
                    EXPECT_DOUBLE_EQ(x[3], SAVED_WORLD_WINDOWS(FIT_YMAX, SAVED_FITTED));
                }
                const std::string name = "wizard_beside_" + std::to_string(id);
                const std::string frame_png = render_frame_png(*frame, name + "_frame");
                const std::string dialog_png = screenshots_folder() + "/" + name + "_dialog.png";
                EXPECT_TRUE(dialogs::render_dialog_png(d, dialog_png));
                EXPECT_TRUE(compose(frame_png, dialog_png, screenshots_folder() + "/" + name + ".png"));
                d.click(WIZ_BACK);
            });
            int code = -1;
            open[step - 5](code);
            EXPECT_EQ(code, WIZARD_BACK);
            process_events();
        }
    }
    EXPECT_TRUE(dialog_user->problems().empty());
    EXPECT_EQ(DISPLAY_MODE, 4); // step 7 shows the mesh
}

} // namespace
} // namespace kv::test
