// The component, image-type and colour-scale dialogs driven through the responder as a user would.
#include "display_job.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/records/f32.h"
#include "results/result_areas.h"
#include "ui/results/animation_thread.h"
#include "ui/results/scale_dialog.h"
#include "ui/results/selection_dialogs.h"

#include <filesystem>

namespace {

using kv::dialogs::Dialog;

class ViewDialogTest : public kv_test::DisplayJobTest {
  protected:
    void SetUp() override {
        DisplayJobTest::SetUp();
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        kv::dialogs::set_template_folder(templates_);
        whitened = 0;
        results_host_.field = [] {
            ++drawn;
            whitened += RESULT_VIEW_STATE.full_redraw;
        };
    }
    void TearDown() override {
        kv::dialogs::set_template_folder(templates_);
        DisplayJobTest::TearDown();
    }
    // Opens the colour-scale dialog over limits `lower` .. `upper` in effect and runs `script` in it.
    void scale_dialog(double lower, double upper, std::function<void(Dialog&)> script) {
        COLOUR_SCALE(kv::SCALE_LOWER) = lower;
        COLOUR_SCALE(kv::SCALE_UPPER) = upper;
        responder_->answer(kv::DLG_COLOUR_SCALE, std::move(script));
        SET_COLOUR_SCALE();
        EXPECT_TRUE(responder_->problems().empty());
    }
    // A folder of templates without `missing`.
    void without_template(int missing) {
        const std::filesystem::path folder = std::filesystem::path(JOB_BASE_NAME).parent_path() / "dialogs";
        std::filesystem::create_directories(folder);
        for (const auto& e : std::filesystem::directory_iterator(templates_))
            if (e.path().stem() != std::to_string(missing))
                std::filesystem::copy_file(e.path(), folder / e.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        std::filesystem::remove(folder / (std::to_string(missing) + ".dlg"));
        kv::dialogs::set_template_folder(folder);
    }
    const std::filesystem::path templates_ = std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs";
    kv::dialogs::ScopedDialogResponder responder_;
    static inline std::atomic<int> whitened = 0;
};

TEST_F(ViewDialogTest, ComponentDialogProposesByViewAndCancelRestoresTheWord) {
    struct Case {
        int mode;
        const char* shear_text;
        int proposed;
        int click; // 0: none
        bool ok;
        int done, component;
    };
    const Case cases[] = {
        {37, "Component in Ring", 1, 0, true, 1, 1},
        {23, "Component in XY  (shear)", 2, 0, true, 1, 2},
        {23, "Component in XY  (shear)", 2, kv::SC_EFFECTIVE, true, 1, 0},
        {38, "Component in Ring", 1, kv::SC_XY, true, 1, 3},
        {21, "Component in XY  (shear)", 2, kv::SC_X, false, 0, -1}, // Cancel: the word of before
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DISPLAY_MODE = c.mode;
        FIELD_COMPONENT = -1;
        responder_->answer(kv::DLG_SELECT_COMPONENT, [&](Dialog& d) {
            EXPECT_EQ(d.text(kv::SC_XY), c.shear_text);
            EXPECT_EQ(FIELD_COMPONENT, c.proposed);
            EXPECT_TRUE(d.checked(c.proposed == 1 ? kv::SC_X : kv::SC_Y));
            if (c.click) {
                EXPECT_TRUE(d.click(c.click));
                EXPECT_TRUE(d.checked(c.click));
            }
            d.click(c.ok ? 1 : 2);
        });
        int done = -5;
        SELECT_COMPONENT(done);
        EXPECT_EQ(done, c.done);
        EXPECT_EQ(FIELD_COMPONENT, c.component);
    }
    EXPECT_TRUE(responder_->problems().empty());
}

TEST_F(ViewDialogTest, ImageTypeOpensWithTheSinglePicture) {
    IMAGE_SAVE_TYPE = kv::IMAGE_SERIES;
    responder_->answer(kv::DLG_SELECT_IMAGE_TYPE, [](Dialog& d) {
        EXPECT_TRUE(d.checked(kv::IT_SINGLE));
        EXPECT_FALSE(d.checked(kv::IT_SERIES));
        EXPECT_EQ(IMAGE_SAVE_TYPE, kv::IMAGE_SINGLE);
        d.click(kv::IT_SERIES);
        d.click(1);
    });
    int done = 0;
    SELECT_IMAGE_TYPE(done);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(IMAGE_SAVE_TYPE, kv::IMAGE_SERIES);

    responder_->answer(kv::DLG_SELECT_IMAGE_TYPE, [](Dialog& d) { d.press_escape(); });
    SELECT_IMAGE_TYPE(done);
    EXPECT_EQ(done, 0);
    EXPECT_TRUE(responder_->problems().empty());
}

TEST_F(ViewDialogTest, MissingTemplatesAnswerAsCancel) {
    without_template(kv::DLG_SELECT_COMPONENT);
    DISPLAY_MODE = 23;
    FIELD_COMPONENT = 0;
    int done = 7;
    SELECT_COMPONENT(done);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(FIELD_COMPONENT, 0);

    without_template(kv::DLG_SELECT_IMAGE_TYPE);
    done = 7;
    SELECT_IMAGE_TYPE(done);
    EXPECT_EQ(done, 0);

    without_template(kv::DLG_COLOUR_SCALE);
    DISPLAY_MODE = 11;
    SET_COLOUR_SCALE();
    EXPECT_EQ(USER_SCALES(11).flag, 0);
    EXPECT_EQ(drawn, 0);
    EXPECT_TRUE(responder_->opened().empty());
}

TEST_F(ViewDialogTest, TypedLimitsBecomeTheModesUserScale) {
    const double step = kv::f32(1e-4);
    EXPECT_EQ(step, 9.999999747378752e-05);
    struct Case {
        int mode;
        const char *a, *b;
        double lower, upper;
    };
    const Case cases[] = {
        {11, "5", "2", 2, 5},
        {11, "0", "3", 1e-7, 3},
        {11, "0", "0", 1e-7, 1e-7 + step},
        {35, "-0.5", "2", 0, 1},
        {11, "-0.5", "2", -0.5, 2},
        {11, "100", "100", 100, 100 + step},
        {34, "0.5", "0.5", 0.5, 0.5 + step},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " " + c.a + " " + c.b);
        DISPLAY_MODE = c.mode;
        USER_SCALES(c.mode) = {};
        drawn = whitened = 0;
        scale_dialog(10, 20, [&](Dialog& d) {
            EXPECT_EQ(d.text(kv::CS_LOWER), "10.000000");
            EXPECT_EQ(d.text(kv::CS_UPPER), "20.000000");
            d.type_text(kv::CS_LOWER, c.a);
            d.type_text(kv::CS_UPPER, c.b);
            d.click(1);
            EXPECT_FALSE(d.is_open());
        });
        EXPECT_EQ(USER_SCALES(c.mode).lower, c.lower);
        EXPECT_EQ(USER_SCALES(c.mode).upper, c.upper);
        EXPECT_EQ(USER_SCALES(c.mode).flag, 1);
        EXPECT_EQ(COLOUR_SCALE(kv::SCALE_LOWER), c.lower); // the scale rebuilt from them
        EXPECT_EQ(COLOUR_SCALE(kv::SCALE_UPPER), c.upper);
        EXPECT_EQ(drawn, 1);
        EXPECT_EQ(whitened, 1);
        EXPECT_EQ(RESULT_VIEW_STATE.full_redraw, 0);
    }
}

TEST_F(ViewDialogTest, BlankFieldKeepsTheLimitShownAndBadTextKeepsTheDialogOpen) {
    DISPLAY_MODE = 11;
    scale_dialog(10, 20, [](Dialog& d) {
        d.type_text(kv::CS_LOWER, "abc");
        d.click(1);
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(USER_SCALES(11).flag, 0);
        d.type_text(kv::CS_LOWER, "");
        d.type_text(kv::CS_UPPER, "30");
        d.click(1);
    });
    EXPECT_EQ(USER_SCALES(11).lower, 10);
    EXPECT_EQ(USER_SCALES(11).upper, 30);
    // The next opening shows other limits: a blank field takes those, not the value typed before.
    scale_dialog(1, 2, [](Dialog& d) {
        d.type_text(kv::CS_LOWER, "1.5");
        d.type_text(kv::CS_UPPER, " ");
        d.click(1);
    });
    EXPECT_EQ(USER_SCALES(11).lower, 1.5);
    EXPECT_EQ(USER_SCALES(11).upper, 2);
}

TEST_F(ViewDialogTest, ResetRedrawsOnlyAUserScaleAndNothingActsDuringAMove) {
    DISPLAY_MODE = 11;
    COLOUR_SCALE(kv::SCALE_AUTO_LOWER) = 20;
    COLOUR_SCALE(kv::SCALE_AUTO_UPPER) = 1500;
    scale_dialog(20, 1500, [](Dialog& d) {
        d.click(kv::CS_RESET);
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(drawn, 0);

    USER_SCALES(11) = {100, 200, 1};
    kv::set_animation_command(kv::ANIMATION_ONE_MOVE);
    scale_dialog(100, 200, [](Dialog& d) {
        d.type_text(kv::CS_LOWER, "5");
        d.click(1);
        d.click(kv::CS_RESET);
        EXPECT_TRUE(d.is_open());
        d.click(2);
    });
    kv::set_animation_command(kv::ANIMATION_IDLE);
    EXPECT_EQ(USER_SCALES(11).lower, 100);
    EXPECT_EQ(USER_SCALES(11).flag, 1);
    EXPECT_EQ(drawn, 0);

    scale_dialog(100, 200, [](Dialog& d) { d.click(kv::CS_RESET); });
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(whitened, 1);
    EXPECT_EQ(USER_SCALES(11).flag, 0);
    EXPECT_EQ(USER_SCALES(11).lower, 20);
    EXPECT_EQ(USER_SCALES(11).upper, 1500);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_LOWER), 20);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_UPPER), 1500);
}

TEST_F(ViewDialogTest, TemplatesRender) {
    for (int id : {kv::DLG_SELECT_COMPONENT, kv::DLG_SELECT_COMPONENT_DE, kv::DLG_SELECT_IMAGE_TYPE,
                   kv::DLG_SELECT_IMAGE_TYPE_DE, kv::DLG_COLOUR_SCALE, kv::DLG_COLOUR_SCALE_DE})
        EXPECT_TRUE(kv::dialogs::render_template_png(id, kv::screenshots_folder() + "/view_dialog_" +
                                                             std::to_string(id) + ".png"))
            << id;
}

} // namespace
