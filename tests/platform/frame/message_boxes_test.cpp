#include "frame_fixture.h"
#include "modal_helper.h"

#include "platform/frame/message_boxes.h"

#include <QAbstractButton>
#include <QMessageBox>

namespace kv::test {
namespace {

class MessageBoxes : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { ensure_gui_application(); }
    void SetUp() override {
        previous = set_ask_backend(nullptr);
        install_qt_message_boxes();
    }
    void TearDown() override { set_ask_backend(previous); }
    AskBackend* previous = nullptr;
};

TEST_F(MessageBoxes, QtBoxesShowCaptionTextIconAndButtonsAndGiveTheAnswer) {
    struct Case {
        BoxIcon icon;
        BoxButtons buttons;
        QMessageBox::Icon qt_icon;
        QMessageBox::StandardButtons qt_buttons;
        QMessageBox::StandardButton press;
        BoxAnswer answer;
    } cases[] = {
        {BoxIcon::Error, BoxButtons::Ok, QMessageBox::Critical, QMessageBox::Ok, QMessageBox::Ok,
         BoxAnswer::Ok},
        {BoxIcon::Warning, BoxButtons::YesNo, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
         QMessageBox::No, BoxAnswer::No},
        {BoxIcon::Question, BoxButtons::YesNoCancel, QMessageBox::Question,
         QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel, BoxAnswer::Cancel},
        {BoxIcon::Information, BoxButtons::OkCancel, QMessageBox::Information,
         QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok, BoxAnswer::Ok},
    };
    for (const Case& c : cases) {
        QMessageBox::Icon icon{};
        QMessageBox::StandardButtons buttons{};
        QString caption, text;
        bool modal = false;
        when_modal_shows([&](QWidget* w) {
            auto* box = qobject_cast<QMessageBox*>(w);
            ASSERT_NE(box, nullptr);
            icon = box->icon();
            buttons = box->standardButtons();
            caption = box->windowTitle();
            text = box->text();
            modal = box->windowModality() == Qt::ApplicationModal;
            box->button(c.press)->click();
        });
        EXPECT_EQ(message_box("Error Starting Kavron", "A required file\nwas not found. ", c.buttons, c.icon),
                  c.answer);
        EXPECT_EQ(icon, c.qt_icon);
        EXPECT_EQ(buttons, c.qt_buttons);
        EXPECT_EQ(caption, "Error Starting Kavron");
        EXPECT_EQ(text, "A required file\nwas not found. ");
        EXPECT_TRUE(modal);
    }
}

TEST_F(MessageBoxes, AWorkerWaitsForTheBoxThatTheGuiThreadShows) {
    std::atomic<int> answer{0};
    when_modal_shows([](QWidget* w) { qobject_cast<QMessageBox*>(w)->button(QMessageBox::Yes)->click(); });
    ThreadId worker = start_thread(
        [&] { answer = int(message_box("Save Image", "Replace?", BoxButtons::YesNo, BoxIcon::Question)); });
    ASSERT_TRUE(join_serving(worker));
    EXPECT_EQ(answer, int(BoxAnswer::Yes));
}

TEST_F(MessageBoxes, AnInstalledResponderAnswersInsteadOfAWindow) {
    ScriptedResponder r;
    FrameResponder* before = set_frame_responder(&r);
    r.answer_box(BoxAnswer::No);
    EXPECT_EQ(message_box("c", "t", BoxButtons::YesNo, BoxIcon::Warning), BoxAnswer::No);
    EXPECT_EQ(message_box("c2", "t2", BoxButtons::YesNo), BoxAnswer::Yes); // unscripted: the first button
    set_frame_responder(before);
    ASSERT_EQ(r.boxes().size(), 2u);
    EXPECT_EQ(r.boxes()[0].icon, BoxIcon::Warning);
    ASSERT_EQ(r.problems().size(), 1u);
    EXPECT_NE(r.problems()[0].find("c2: t2"), std::string::npos);
}

} // namespace
} // namespace kv::test
