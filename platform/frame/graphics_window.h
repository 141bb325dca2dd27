#pragma once
// The graphics child window of the frame: it shows the backing image of its graphics unit and reports
// the mouse to the unit. Whoever draws into the unit (any thread) only changes the image; the window
// is told to repaint and paints it on the GUI thread.
#include "platform/graphics/graphics_unit.h"

#include <QWidget>

#include <atomic>
#include <memory>

namespace kv {

class GraphicsWindow : public QWidget {
  public:
    GraphicsWindow(std::shared_ptr<GraphicsUnit> unit, QWidget* parent);
    ~GraphicsWindow() override;

    GraphicsUnit& unit() { return *unit_; }
    // Asks for a repaint from any thread; requests that come before the repaint make one repaint.
    void request_repaint();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void report(QMouseEvent* event, int event_bits);

    std::shared_ptr<GraphicsUnit> unit_;
    std::atomic<bool> repaint_pending_{false};
};

// The key-state bits of a Qt mouse event (buttons held after the event, Shift, Control).
int mouse_key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

} // namespace kv
