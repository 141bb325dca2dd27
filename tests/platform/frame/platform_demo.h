#pragma once
// A small program on the platform layer: a frame with menus, a picture in a world window, a point
// picked with the mouse by a worker thread, a message box and a file prompt. The frame tests drive
// it headless; kv_platform_demo shows it in a real window.
#include "platform/frame/frame.h"
#include "platform/graphics/graphics_unit.h"
#include "platform/system/threads.h"

#include <mutex>
#include <optional>
#include <string>

namespace kv::demo {

// The world window of the picture, in mm.
constexpr double kWorldX1 = 0, kWorldY1 = 0, kWorldX2 = 100, kWorldY2 = 60;

class PlatformDemo {
  public:
    explicit PlatformDemo(Frame& frame);
    ~PlatformDemo();

    void draw();       // the whole picture
    void start_pick(); // a worker waits for a left click and marks the point
    ThreadId pick_thread() const { return pick_; }
    std::optional<WorldPoint> picked() const;
    const std::string& opened() const { return opened_; }
    bool grid() const { return grid_; }

    // The drawing viewport inside the graphics image (image pixels).
    PixelRect viewport() const;

  private:
    void open_file();
    void set_world(GraphicsUnit& g) const;

    Frame& frame_;
    bool grid_ = false;
    std::string opened_;
    ThreadId pick_ = 0;
    mutable std::mutex m_;
    std::optional<WorldPoint> picked_;
};

} // namespace kv::demo
