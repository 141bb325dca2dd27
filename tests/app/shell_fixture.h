#pragma once
// A fresh temporary folder that is the current folder for the life of a test, and a frame whose
// screen size the test chooses, with a scripted responder in place of the user.
#include "platform/dialogs/responder.h"
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>

namespace kv::test {

namespace fs = std::filesystem;

class TempFolder {
  public:
    TempFolder() {
        static int serial = 0;
        path_ = fs::temp_directory_path() /
                ("kv_shell_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(path_);
        fs::remove_all(path_); // left by a killed run under a process number now used again
        fs::create_directories(path_);
        previous_ = fs::current_path();
        fs::current_path(path_);
    }
    ~TempFolder() {
        std::error_code ec;
        fs::current_path(previous_, ec);
        fs::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const fs::path& path() const { return path_; }
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    void touch(const std::string& name) const { std::ofstream(path_ / name) << "x"; }

  private:
    fs::path path_;
    fs::path previous_;
};

// A frame of 1200 x 900 graphics pixels on a screen of 1280 x 1024.
class ShellFrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensure_gui_application(); }
    void SetUp() override {
        Frame::set_screen_size_for_tests(QSize(1280, 1024));
        frame = std::make_unique<Frame>(1200, 900);
        frame->set_exit_question(false);
    }
    void TearDown() override {
        frame.reset();
        process_events();
        Frame::set_screen_size_for_tests(QSize());
    }
    TempFolder folder;
    ScopedResponder user;
    dialogs::ScopedDialogResponder dialog_user;
    std::unique_ptr<Frame> frame;
};

} // namespace kv::test
