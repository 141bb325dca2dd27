// The process-time and isotherm dialogs driven through the responder as a user would.
#include "display_job.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "results/result_areas.h"
#include "ui/results/time_dialogs.h"

#include <filesystem>

namespace {

using kv::dialogs::Dialog;

class TimeDialogTest : public kv_test::DisplayJobTest {
  protected:
    void SetUp() override {
        DisplayJobTest::SetUp();
        LANGUAGE = kv::LANGUAGE_ENGLISH;
        kv::dialogs::set_template_folder(std::filesystem::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        for (int k = 1; k <= 5; ++k)
            MACHINE_MODEL.PROCESS_TIMES(k) = k <= 3 ? 10.0 : 0.0;
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = 1;
        STEP_TIME = 12.0;
        ISOTHERM_KIND = 0;
        ISOTHERM_TEMPERATURE = 0.0;
        ISOTHERM_SETTINGS(1) = ISOTHERM_SETTINGS(2) = 0;
        DISPLAY_MODE = 11;
    }
    kv::dialogs::ScopedDialogResponder responder_;
};

TEST_F(TimeDialogTest, ProcessTimeIsBoundedByThePhasesAndTheWeldsOfTheJob) {
    struct Case {
        int welds;
        const char *time, *weld; // nullptr: not typed
        bool ok;
        double want_time;
        int want_weld;
    };
    const Case cases[] = {
        {1, "50", nullptr, true, 30, 1},    // above the sum of the phase times
        {1, "-5", nullptr, true, -5, 1},    // kept: the seek then does nothing
        {1, nullptr, nullptr, true, -1, 1}, // never typed: the value passed in
        {1, "abc", nullptr, true, -1, 1},   // not a number: unchanged
        {3, "8", "7", true, 8, 3},          // above the weld count
        {3, "8", "0", true, 8, 0},          // below 1: kept
        {3, "8", "2", false, 12, 1},        // Cancel: the time on screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.time ? c.time : "-") + " " + (c.weld ? c.weld : "-"));
        SIM_CONTROL.MULTIPLE_WELDS.weld_count = c.welds;
        responder_->answer(kv::DLG_PROCESS_TIME, [&](Dialog& d) {
            EXPECT_EQ(d.enabled(kv::PT_WELD), c.welds > 1);
            EXPECT_EQ(d.text(kv::PT_TIME), "");
            if (c.time) d.type_text(kv::PT_TIME, c.time);
            if (c.weld) {
                EXPECT_TRUE(d.type_text(kv::PT_WELD, c.weld));
            }
            d.click(c.ok ? 1 : 2);
        });
        double time = -1.0;
        int32_t weld = 9;
        EXPECT_EQ(ENTER_PROCESS_TIME(time, weld), c.ok);
        EXPECT_EQ(time, c.want_time);
        if (c.ok) {
            EXPECT_EQ(weld, c.want_weld);
        }
    }
    EXPECT_TRUE(responder_->problems().empty());
}

TEST_F(TimeDialogTest, IsothermChoicesAndTheirFields) {
    // The heat-affected zone only in the peak-temperature view, but shown when it is the kind.
    ISOTHERM_KIND = 1;
    responder_->answer(kv::DLG_ISOTHERM, [](Dialog& d) {
        EXPECT_FALSE(d.enabled(kv::IS_HAZ));
        EXPECT_TRUE(d.checked(kv::IS_HAZ));
        EXPECT_FALSE(d.enabled(kv::IS_TEMPERATURE));
        d.click(kv::IS_USER);
        EXPECT_TRUE(d.enabled(kv::IS_TEMPERATURE));
        EXPECT_FALSE(d.enabled(kv::IS_NODE_1));
        d.type_text(kv::IS_TEMPERATURE, "723.5");
        d.click(1);
    });
    EXPECT_TRUE(DEFINE_ISOTHERM_LINE());
    EXPECT_EQ(ISOTHERM_KIND, 2);
    EXPECT_EQ(ISOTHERM_TEMPERATURE, 723.5);
    EXPECT_EQ(DIALOG_ACCEPTED, 1);

    // Two nodes: a number above the node count (6) is replaced at once; 0 and 0 stay.
    DISPLAY_MODE = 31;
    responder_->answer(kv::DLG_ISOTHERM, [](Dialog& d) {
        EXPECT_TRUE(d.enabled(kv::IS_HAZ));
        EXPECT_EQ(d.text(kv::IS_TEMPERATURE), "723.500");
        d.click(kv::IS_NODES);
        EXPECT_EQ(d.text(kv::IS_NODE_1), "");
        d.type_text(kv::IS_NODE_1, "40");
        EXPECT_EQ(d.text(kv::IS_NODE_1), "6");
        d.type_text(kv::IS_NODE_2, "-3");
        d.type_text(kv::IS_NODE_2, "x");
        d.click(1);
        EXPECT_TRUE(d.is_open()); // an unreadable node keeps it open
        d.type_text(kv::IS_NODE_2, "");
        d.click(1);
    });
    EXPECT_TRUE(DEFINE_ISOTHERM_LINE());
    EXPECT_EQ(ISOTHERM_KIND, 3);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 6);
    EXPECT_EQ(ISOTHERM_SETTINGS(2), 0);
    EXPECT_TRUE(responder_->problems().empty());
}

TEST_F(TimeDialogTest, IsothermCancelRestoresEveryValue) {
    ISOTHERM_KIND = 3;
    ISOTHERM_TEMPERATURE = 900;
    ISOTHERM_SETTINGS(1) = 2, ISOTHERM_SETTINGS(2) = 5;
    DIALOG_ACCEPTED = 1;
    responder_->answer(kv::DLG_ISOTHERM, [](Dialog& d) {
        EXPECT_EQ(d.text(kv::IS_NODE_1), "2");
        EXPECT_EQ(d.text(kv::IS_NODE_2), "5");
        d.type_text(kv::IS_NODE_1, "1");
        d.click(kv::IS_USER);
        d.type_text(kv::IS_TEMPERATURE, "100");
        d.click(kv::IS_NONE);
        d.press_escape();
    });
    EXPECT_FALSE(DEFINE_ISOTHERM_LINE());
    EXPECT_EQ(ISOTHERM_KIND, 3);
    EXPECT_EQ(ISOTHERM_TEMPERATURE, 900);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 2);
    EXPECT_EQ(ISOTHERM_SETTINGS(2), 5);
    EXPECT_EQ(DIALOG_ACCEPTED, 0);
}

TEST_F(TimeDialogTest, TemplatesRender) {
    for (int id : {kv::DLG_PROCESS_TIME, kv::DLG_PROCESS_TIME_DE, kv::DLG_ISOTHERM, kv::DLG_ISOTHERM_DE})
        EXPECT_TRUE(kv::dialogs::render_template_png(id, kv::screenshots_folder() + "/time_dialog_" +
                                                             std::to_string(id) + ".png"))
            << id;
}

} // namespace
