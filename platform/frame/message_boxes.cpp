#include "message_boxes.h"

#include "platform/frame/frame.h"
#include "platform/frame/frame_responder.h"
#include "platform/graphics/display_text.h"
#include "platform/qt/gui_thread.h"

#include <QCoreApplication>
#include <QMainWindow>
#include <QMessageBox>

namespace kv {

namespace {

BoxAnswer show_box(const MessageBoxRequest& r) {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    switch (r.icon) {
    case BoxIcon::Error:
        icon = QMessageBox::Critical;
        break;
    case BoxIcon::Warning:
        icon = QMessageBox::Warning;
        break;
    case BoxIcon::Question:
        icon = QMessageBox::Question;
        break;
    case BoxIcon::Information:
        icon = QMessageBox::Information;
        break;
    case BoxIcon::None:
        break;
    }
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (r.buttons) {
    case BoxButtons::Ok:
        break;
    case BoxButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    case BoxButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        escape = QMessageBox::No;
        break;
    case BoxButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        escape = QMessageBox::Cancel;
        break;
    }
    Frame* frame = Frame::instance();
    QMessageBox box(icon, display_qstring(r.caption), display_qstring(r.text), buttons,
                    frame ? frame->window() : nullptr);
    box.setTextFormat(Qt::PlainText);
    box.setEscapeButton(escape);
    if (r.default_button) {
        switch (*r.default_button) {
        case BoxAnswer::Ok:
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case BoxAnswer::Cancel:
            box.setDefaultButton(QMessageBox::Cancel);
            break;
        case BoxAnswer::Yes:
            box.setDefaultButton(QMessageBox::Yes);
            break;
        case BoxAnswer::No:
            box.setDefaultButton(QMessageBox::No);
            break;
        }
    }
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    switch (box.exec()) {
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    default:
        return BoxAnswer::Ok;
    }
}

} // namespace

BoxAnswer QtMessageBoxes::message_box(const MessageBoxRequest& request) {
    if (FrameResponder* r = frame_responder()) return r->on_message_box(request);
    if (!QCoreApplication::instance()) return headless_ask().message_box(request);
    BoxAnswer answer = BoxAnswer::Ok;
    call_on_gui_thread([&] { answer = show_box(request); });
    return answer;
}

void install_qt_message_boxes() {
    static QtMessageBoxes boxes;
    set_ask_backend(&boxes);
}

} // namespace kv
