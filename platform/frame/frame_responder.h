#pragma once
// A stand-in for the user at the frame. When one is installed, message boxes, file prompts and the
// Print command ask it instead of showing a window, so everything the frame asks runs without a
// screen (the tests' scripted responder, frame/test_driver.h). It is asked on the thread that asks.
#include "platform/ask/ask.h"
#include "platform/frame/file_prompt.h"

#include <string>

namespace kv {

struct FileAnswer {
    bool chosen = false;
    std::string path;
};

struct PrintRequest {
    std::string title; // the frame's title
};
struct PrintAnswer {
    bool print = false;
    std::string pdf_path; // printed as PDF to this file
};

class FrameResponder {
  public:
    virtual ~FrameResponder() = default;
    virtual BoxAnswer on_message_box(const MessageBoxRequest& request) = 0;
    virtual FileAnswer on_file_prompt(const FilePromptRequest& request) = 0;
    virtual PrintAnswer on_print(const PrintRequest& request) = 0;
};

// Installs a responder (not owned); nullptr removes it. Returns the previous one.
FrameResponder* set_frame_responder(FrameResponder* responder);
FrameResponder* frame_responder();

} // namespace kv
