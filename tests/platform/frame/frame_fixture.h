#pragma once
// A frame of 400 x 300 graphics pixels with a scripted responder in place of the user.
#include "platform/frame/frame.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"

#include <gtest/gtest.h>

namespace kv::test {

class FrameTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensure_gui_application(); }
    void SetUp() override {
        frame = std::make_unique<Frame>(400, 300);
        frame->set_rect(0, 0, 404, 348); // a drawing surface of 400 x 300
        frame->set_exit_handler([this] { ++exit_calls; });
        frame->set_exit_question(false);
    }
    void TearDown() override {
        frame.reset();
        process_events();
    }
    ScopedResponder user;
    std::unique_ptr<Frame> frame;
    int exit_calls = 0;
};

} // namespace kv::test
