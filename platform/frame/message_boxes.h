#pragma once
// System-modal Qt message boxes behind kv::message_box: the icon by severity, the caption and the
// text as given ("\n" breaks lines), the buttons OK, OK-Cancel, Yes-No or Yes-No-Cancel. Any thread
// may ask; the box runs on the GUI thread and the asking thread waits for the answer. An installed
// frame responder answers instead; without a QApplication the headless answer is given. The GUI
// thread must keep serving events while it waits for a worker that may ask (test_driver.h's
// join_serving does so).
#include "platform/ask/ask.h"

namespace kv {

class QtMessageBoxes : public AskBackend {
  public:
    BoxAnswer message_box(const MessageBoxRequest& request) override;
};

// Makes the Qt message boxes the backend of kv::message_box.
void install_qt_message_boxes();

} // namespace kv
