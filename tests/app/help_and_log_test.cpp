// The About dialog, the Help title's routine, the job's event log and the Sentry launcher.
#include "app/about_command.h"
#include "app/event_log.h"
#include "app/start_program.h"
#include "model/program_state.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/records/f32.h"
#include "platform/records/io_status.h"
#include "platform/records/safe_file.h"
#include "platform/system/date_time.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <regex>
#include <sstream>
#include <thread>

namespace kv::test {
namespace {

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

class AboutAndHelp : public ShellFrameTest {
  protected:
    void SetUp() override {
        ShellFrameTest::SetUp();
        dialogs::set_template_folder(fs::path(KV_PROGRAM_DIR) / "resources" / "dialogs");
        saved_version_ = WINDOWS_VERSION;
        saved_language_ = LANGUAGE;
    }
    void TearDown() override {
        WINDOWS_VERSION = saved_version_;
        LANGUAGE = saved_language_;
        ShellFrameTest::TearDown();
    }
    int saved_version_ = 0, saved_language_ = 0;
};

TEST_F(AboutAndHelp, TheLayoutFollowsThePlatformVersionOnlyAndShowsTheVersionText) {
    VERSION_TABLE(VERSION_PROGRAM) = f32(11.6);
    struct Case {
        int windows_version, language, dialog;
    };
    for (const Case c : {Case{5, LANGUAGE_ENGLISH, 107}, Case{6, LANGUAGE_ENGLISH, 235},
                         Case{5, LANGUAGE_GERMAN, 107}, Case{6, LANGUAGE_GERMAN, 235}}) {
        SCOPED_TRACE(std::to_string(c.windows_version) + "/" + std::to_string(c.language));
        WINDOWS_VERSION = c.windows_version;
        LANGUAGE = c.language;
        std::string caption, version;
        dialog_user->answer(c.dialog, [&](dialogs::Dialog& d) {
            caption = d.caption();
            version = d.text(WELCOME_VERSION_CONTROL);
            if (c.language == LANGUAGE_ENGLISH) {
                EXPECT_TRUE(dialogs::render_dialog_png(d, screenshots_folder() + "/about_" +
                                                              std::to_string(c.dialog) + ".png"));
            }
            EXPECT_TRUE(d.click(dialogs::kOkCommand));
        });
        bool done = false;
        MENU_ABOUT(done);
        EXPECT_TRUE(done);
        EXPECT_EQ(caption, "About Kavron");
        EXPECT_EQ(version, "Kavron (R)  Version  11.6");
    }
    EXPECT_EQ(dialog_user->opened(), (std::vector<int>{107, 235, 107, 235}));
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(AboutAndHelp, HelpSaysItIsUnderConstructionAndLeavesItsArgument) {
    bool done = false;
    MENU_HELP(done);
    EXPECT_FALSE(done);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Help");
    EXPECT_EQ(user->boxes()[0].text, "Under construction ...");
    EXPECT_EQ(user->boxes()[0].icon, BoxIcon::Information);
}

class EventLog : public ::testing::Test {
  protected:
    void SetUp() override {
        JOB_BASE_NAME = "Weld1";
        STATUS_TEXT = "Simulation stopped by user!    ";
    }
    void TearDown() override {
        JOB_BASE_NAME.clear();
        STATUS_TEXT.clear();
    }
    TempFolder folder;
    std::string log() const { return read_all(folder.file("Weld1.log")); }
};

TEST_F(EventLog, EachStatusWritesItsLineOrNone) {
    std::ofstream(folder.file("Weld1.log"), std::ios::binary) << "start\r\n";
    APPEND_STATUS_LOG(999);
    APPEND_STATUS_LOG(0);
    EXPECT_EQ(log(), "start\r\n");

    APPEND_STATUS_LOG(STATUS_STOPPED_BY_USER);
    APPEND_STATUS_LOG(1);
    const LocalDateTime now = local_now();
    const std::string text = log();
    std::smatch m;
    ASSERT_TRUE(
        std::regex_match(text, m,
                         std::regex("start\r\n([0-9]{2}):([0-9]{2}):([0-9]{2}) - Simulation stopped by "
                                    "user!\r\nDate: ( *[0-9]+)-([0-9]{2})-([0-9]{2})\r\n")))
        << text;
    EXPECT_EQ(m[4].str(), "  " + std::to_string(now.year)); // the year in six characters
    EXPECT_EQ(std::stoi(m[5].str()), now.month);
    EXPECT_EQ(std::stoi(m[6].str()), now.day);
}

TEST_F(EventLog, AMissingLogIsNeverCreated) {
    for (int status : {1, -88, 0, 999})
        APPEND_STATUS_LOG(status);
    EXPECT_FALSE(fs::exists(folder.file("Weld1.log")));
    JOB_BASE_NAME.clear(); // no job: no log, not even ".log"
    std::ofstream(folder.file(".log")) << "";
    APPEND_STATUS_LOG(1);
    EXPECT_EQ(fs::file_size(folder.file(".log")), 0u);
}

TEST_F(EventLog, ALogHeldElsewhereCostsTheLineNotTheProgram) {
    std::ofstream(folder.file("Weld1.log"), std::ios::binary) << "";
    FileLock holder;
    ASSERT_EQ(holder.acquire(folder.file("Weld1.log"), 0), IO_OK);
    // The call must come back by itself (the wait is bounded); when it does, it has written nothing.
    APPEND_STATUS_LOG(1);
    EXPECT_EQ(log(), "");
    holder.release();
    APPEND_STATUS_LOG(1);
    EXPECT_NE(log().find("Date: "), std::string::npos);
}

TEST(SentryLauncher, TheJobNameArrivesAsOneArgumentWhateverItHolds) {
    TempFolder folder;
    const std::string saved_folder = PROGRAM_FOLDER;
    PROGRAM_FOLDER = folder.path().string();
    // A stand-in that writes the number of its arguments and each argument on a line, in its working folder.
    {
        std::ofstream s(folder.file("Sentry.exe"));
        s << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > args.tmp\nmv args.tmp args.txt\n";
    }
    fs::permissions(folder.file("Sentry.exe"), fs::perms::owner_all);
    const char* const names[] = {"a \"b\" c", "x; touch hacked", "$(touch hacked)"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        fs::remove(folder.file("args.txt"));
        JOB_BASE_NAME = name;
        fs::current_path(fs::temp_directory_path()); // the working folder comes from the launcher
        LAUNCH_SENTRY();
        for (int i = 0; i < 200 && !fs::exists(folder.file("args.txt")); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(read_all(folder.file("args.txt")), "1\n" + std::string(name) + "\n");
    }
    EXPECT_FALSE(fs::exists(folder.file("hacked")));
    fs::current_path(folder.path());
    JOB_BASE_NAME.clear();
    PROGRAM_FOLDER = saved_folder;
}

} // namespace
} // namespace kv::test
