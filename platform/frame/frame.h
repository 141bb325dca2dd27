#pragma once
// The program's one frame window: a menu bar built entry by entry (menu_bar.h), a title, a fixed size,
// a status bar that can be switched off, and one graphics child window that shows the backing image
// of a graphics unit. The frame has its own Print (the graphics image to a printer or a PDF file) and
// Exit commands, copies the graphics image to the clipboard and runs the message loop.
//
// The frame is made on the GUI thread (which it makes the QApplication's thread when there is none
// yet). Its methods may be called from any thread: widget work is handed to the GUI thread, and the
// calling thread waits for it, except repaint and menu changes, which return at once.
//
// Sizes: the frame size given to set_rect() is the size of the whole frame as the program reckons
// it; its graphics area (the drawing surface) is 4 pixels narrower and 48 pixels lower, the room the
// frame's borders, title and menu bar take. largest_size() is the largest frame the screen allows,
// less the 26 pixels of the title bar (so a frame of that width and that height + 26 fills the screen).
#include "platform/frame/menu_bar.h"
#include "platform/graphics/graphics_unit.h"

#include <QPoint>
#include <QRect>
#include <QSize>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class QMainWindow;
class QMenu;
class QAction;
class QWidget;

namespace kv {

class GraphicsWindow;

// The graphics unit number of the frame's graphics window.
constexpr int kFrameGraphicsUnit = 1;

class Frame {
  public:
    // The graphics image is graphics_width x graphics_height pixels; 0 takes the screen's size. The
    // frame starts at (0, 0) with the largest size, titled "", its status bar shown, not yet visible.
    explicit Frame(int graphics_width = 0, int graphics_height = 0);
    ~Frame();
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // The frame that exists, or nullptr.
    static Frame* instance();

    MenuBar& menus() { return menus_; }
    GraphicsUnit& graphics() { return *unit_; }
    QMainWindow* window() const; // for the GUI thread only
    GraphicsWindow* graphics_window() const;

    void show();
    void set_title(const std::string& title);
    std::string title() const;

    QSize largest_size() const;
    void set_rect(int x, int y, int width, int height); // places and sizes the frame (fixed size)
    QRect rect() const;                                 // as last set
    QPoint position() const;                            // where the frame is now
    QSize drawing_surface() const;                      // the graphics area: width - 4 by height - 48
    void move_graphics_window(int x, int y, int width, int height);
    QRect graphics_window_rect() const;
    void set_status_bar(bool shown);
    bool status_bar_shown() const;

    void repaint(); // asks the graphics window to show the image again

    // --- the frame's own commands
    // Print: asks for a printer (the print dialog, or the frame responder) and prints the graphics
    // image on one page. True when it was printed.
    bool print();
    bool print_to_pdf(const std::string& path);
    // Exit: when the exit question is on, asks first; then ends every mouse wait, closes the frame and
    // runs the exit handler (by default the message loop ends). The window's close box does the same.
    void exit();
    bool exited() const { return exited_; }
    void set_exit_question(bool ask); // on by default; the program switches it off
    void set_exit_handler(std::function<void()> handler);
    // While a guard is set, Exit and the close box ask it first (on the GUI thread); when it answers
    // false the frame stays. An empty function removes the guard.
    void set_exit_guard(std::function<bool()> guard);
    void copy_to_clipboard(); // the graphics image

    // Runs the message loop until Exit; returns its exit code.
    int run_message_loop();

    // For the tests: the screen size that largest_size() reckons with (an empty size: the real one).
    static void set_screen_size_for_tests(QSize size);

  private:
    class Window;
    void layout(); // GUI thread
    void sync_menus();
    void command(FrameCommand c);

    MenuBar menus_;
    std::shared_ptr<GraphicsUnit> unit_;
    std::unique_ptr<Window> window_;
    std::atomic<GraphicsWindow*> graphics_window_{nullptr}; // read by repaint() on any thread
    QWidget* client_ = nullptr;

    mutable std::mutex m_;
    std::string title_;
    QRect rect_;
    QRect graphics_rect_;
    bool status_bar_ = true;
    bool exit_question_ = true;
    std::function<void()> exit_handler_;
    std::function<bool()> exit_guard_;
    std::atomic<bool> exited_{false};
    std::atomic<bool> menus_pending_{false};

    // The Qt menus that show menus_ (GUI thread only).
    std::map<std::uint64_t, QAction*> actions_;
    std::map<std::uint64_t, QMenu*> qmenus_;
    std::vector<std::vector<std::uint64_t>> shown_layout_;
};

} // namespace kv
