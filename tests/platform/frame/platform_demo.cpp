#include "platform_demo.h"

#include "platform/ask/ask.h"
#include "platform/frame/file_prompt.h"
#include "platform/graphics/graphics_units.h"

#include <cmath>
#include <vector>

namespace kv::demo {

PlatformDemo::PlatformDemo(Frame& frame) : frame_(frame) {
    MenuBar& m = frame.menus();
    m.append(1, "&File");
    m.append(1, "&Open Data File...", kMenuEnabled, [this](bool& done) {
        open_file();
        done = true;
    });
    m.append(1, "", kMenuSeparator);
    m.append_command(1, "&Print...", FrameCommand::Print);
    m.append(1, "", kMenuSeparator);
    m.append_command(1, "E&xit", FrameCommand::Exit);
    m.append(2, "&View");
    m.append(2, "&Redraw", kMenuEnabled, [this](bool&) { draw(); });
    m.append(2, "Show &Grid", kMenuEnabled, [this](bool&) {
        grid_ = !grid_;
        frame_.menus().set_checked(2, 2, grid_);
        draw();
    });
    m.append(2, "&Pick Point", kMenuEnabled, [this](bool&) { start_pick(); });
    m.append(2,
             "Cooling at 700 \xB0"
             "C",
             kMenuGreyed); // a Latin-1 text
    m.append(3, "&Help");
    m.append(3, "&About", kMenuEnabled, [](bool&) {
        message_box("About Kavron", "Kavron platform demo\nVersion 11.6", BoxButtons::Ok,
                    BoxIcon::Information);
    });
    frame.set_title("Kavron - Platform demo");
    frame.set_status_bar(false);
    frame.set_exit_question(false);
}

PlatformDemo::~PlatformDemo() {
    frame_.graphics().mouse().cancel_waits();
    join_thread(pick_, 5000);
}

PixelRect PlatformDemo::viewport() const {
    QSize s = frame_.drawing_surface();
    return {10, 10, s.width() - 11, s.height() - 11};
}

void PlatformDemo::set_world(GraphicsUnit& g) const {
    PixelRect v = viewport();
    g.set_viewport(v.x1, v.y1, v.x2, v.y2);
    g.set_window(true, kWorldX1, kWorldY1, kWorldX2, kWorldY2);
}

void PlatformDemo::draw() {
    GraphicsUnit& g = frame_.graphics();
    QSize s = g.size();
    g.set_viewport(0, 0, s.width() - 1, s.height() - 1);
    g.set_bk_color_rgb(rgb_word(128, 128, 128));
    g.clear();
    set_world(g);
    g.set_color_rgb(0xFFFFFF);
    g.rectangle_w(Paint::Filled, kWorldX1, kWorldY1, kWorldX2, kWorldY2);

    if (grid_) {
        g.set_color_rgb(0xC0C0C0);
        for (int x = 10; x < 100; x += 10) {
            g.move_to_w(x, kWorldY1);
            g.line_to_w(x, kWorldY2);
        }
    }
    // A five-pointed star in one outline: the even-odd rule leaves its centre empty.
    std::vector<WorldPoint> star;
    for (int k = 0; k < 5; ++k) {
        double a = M_PI / 2 + k * 4 * M_PI / 5;
        star.push_back({30 + 18 * std::cos(a), 30 + 18 * std::sin(a)});
    }
    g.set_color_rgb(0x0000FF); // red
    g.polygon_w(Paint::Filled, star.data(), int(star.size()));
    g.set_color_rgb(0xFF0000); // blue
    g.ellipse_w(Paint::Filled, 60, 40, 80, 20);
    g.set_color_rgb(0x008000);
    g.ellipse_w(Paint::Outline, 56, 44, 84, 16);

    g.set_color_rgb(0x000000);
    g.set_font("t'Arial'h14w7e");
    g.move_to_w(5, 57);
    g.out_text("Kavron  1 \xB5m  700 \xB0"
               "C  Gr\xF6\xDF"
               "e");
    g.set_font("t'Helv'h12w6");
    g.set_text_rotation(90);
    g.move_to_w(92, 8);
    g.out_text("Force (kN)");
    g.set_text_rotation(0);
    g.set_color_rgb(0x404040);
    g.move_to_w(2, 2);
    g.line_to_w(12, 2);
    g.move_to_w(2, 2);
    g.line_to_w(2, 12);
}

void PlatformDemo::open_file() {
    FilePromptRequest r;
    r.kind = PromptKind::Open;
    r.title = "Open Data File";
    r.filter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||";
    r.default_extension = "dat";
    r.options = kPromptHideReadOnly | kPromptPathMustExist | kPromptFileMustExist | kPromptKeepFolder;
    FilePromptResult f = ask_file(r);
    if (!f.chosen) return;
    opened_ = f.file_title;
    message_box("Open Data File", "Opened " + f.file_title, BoxButtons::Ok, BoxIcon::Information);
}

std::optional<WorldPoint> PlatformDemo::picked() const {
    std::lock_guard lock(m_);
    return picked_;
}

void PlatformDemo::start_pick() {
    if (thread_running(pick_)) return;
    pick_ = start_thread([this] {
        int keys = 0, x = 0, y = 0;
        if (wait_mouse_event(kMouseLeftDown, keys, x, y) < 0) return;
        GraphicsUnit& g = frame_.graphics();
        set_world(g);
        PixelRect v = g.viewport();
        WorldPoint p = g.viewport_to_world(x - v.x1, y - v.y1);
        {
            std::lock_guard lock(m_);
            picked_ = p;
        }
        g.set_color_rgb(0x00AA00);
        g.move_to_w(p.x - 3, p.y);
        g.line_to_w(p.x + 3, p.y);
        g.move_to_w(p.x, p.y - 3);
        g.line_to_w(p.x, p.y + 3);
    });
}

} // namespace kv::demo
