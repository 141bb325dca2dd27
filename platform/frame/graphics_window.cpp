/*
 * Shows a unit's image in a child widget and turns Qt mouse events into the unit's own event
 * records. A change in the unit calls request_repaint(), which posts an update to the GUI thread,
 * and paintEvent() then draws the damaged part. The mouse handlers pick the event bits, and
 * report() adds the key state and position.
 */
#include "graphics_window.h"

#include "platform/qt/gui_thread.h"

#include <QMetaObject>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

namespace kv {

int mouse_key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
    int k = 0;
    if (buttons & Qt::LeftButton) k |= kKeyLeftButton;
    if (buttons & Qt::RightButton) k |= kKeyRightButton;
    // A held middle button shows up only in this state; its own press and release are not
    // reported.
    if (buttons & Qt::MiddleButton) k |= kKeyMiddleButton;
    if (modifiers & Qt::ShiftModifier) k |= kKeyShift;
    if (modifiers & Qt::ControlModifier) k |= kKeyControl;
    return k;
}

GraphicsWindow::GraphicsWindow(std::shared_ptr<GraphicsUnit> unit, QWidget* parent)
    : QWidget(parent), unit_(std::move(unit)) {
    // Qt no longer erases the background, so paintEvent() has to fill the whole damaged area
    // itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true); // moves are reported with and without a button held
    unit_->set_change_listener([this] { request_repaint(); });
}

GraphicsWindow::~GraphicsWindow() {
    // The listener holds `this` and must not outlive the widget.
    unit_->set_change_listener(nullptr);
}

void GraphicsWindow::request_repaint() {
    if (repaint_pending_.exchange(true)) return;
    post_to_gui_thread(this, [this] {
        // Cleared before update(), so a change that comes later posts a new request.
        repaint_pending_ = false;
        update();
    });
}

void GraphicsWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    QRect picture(QPoint(0, 0), unit_->size());
    QRect area = event->rect();
    unit_->paint(p, area & picture);
    // Beyond the image the window shows the frame's grey.
    QRegion rest = QRegion(area) - QRegion(picture);
    for (const QRect& r : rest)
        p.fillRect(r, QColor(128, 128, 128));
}

void GraphicsWindow::report(QMouseEvent* event, int event_bits) {
    QPoint at = event->position().toPoint();
    unit_->mouse().deliver(
        {event_bits, mouse_key_state(event->buttons(), event->modifiers()), at.x(), at.y()});
}

void GraphicsWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        report(event, kMouseLeftDown);
    else if (event->button() == Qt::RightButton)
        report(event, kMouseRightDown);
}

void GraphicsWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        report(event, kMouseLeftUp);
    else if (event->button() == Qt::RightButton)
        report(event, kMouseRightUp);
}

void GraphicsWindow::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click is a press too, so a wait for a press sees it.
    if (event->button() == Qt::LeftButton)
        report(event, kMouseLeftDown | kMouseLeftDoubleClick);
    else if (event->button() == Qt::RightButton)
        report(event, kMouseRightDown | kMouseRightDoubleClick);
}

void GraphicsWindow::mouseMoveEvent(QMouseEvent* event) {
    report(event, kMouseMove);
}

} // namespace kv
