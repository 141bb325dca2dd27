#include "app/frame_layout.h"

#include "app/menu_enabling.h"
#include "app/view_fit.h"
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/frame/frame.h"
#include "platform/graphics/drawing.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/version_text.h"
#include "words/view_state.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace kv {
namespace {

constexpr RgbWord kGrey = rgb_word(128, 128, 128);
constexpr RgbWord kWhite = rgb_word(255, 255, 255);
constexpr RgbWord kSilver = rgb_word(192, 192, 192);
constexpr RgbWord kDarkGrey = rgb_word(64, 64, 64);
constexpr RgbWord kNavy = rgb_word(0, 0, 136);
constexpr RgbWord kPurple = rgb_word(128, 0, 128);
constexpr RgbWord kDarkRed = rgb_word(128, 0, 0);
// The room the frame's borders, title and menu bar take from the frame size; the title bar height.
constexpr int kFrameBorderWidth = 4;
constexpr int kFrameChromeHeight = 48;
constexpr int kTitleBarHeight = 26;
// While the graphics image is less than 30 pixels higher than the usable frame area, the frame is made
// 8 pixels lower.
constexpr int kShortScreenMargin = 30;
constexpr int kShortScreenCut = 8;
constexpr int kBackgroundWidth = 800;
constexpr int kBackgroundHeight = 352;
constexpr int kEditorStrip = 408;

// The frame height that the last short-screen cut gave. The cut is taken once from the preferred
// height: a height that already is the result of the cut is not cut again.
int32_t g_cut_height = -1;

std::string program_file(const char* name) {
    return PROGRAM_FOLDER + "/" + name;
}

void set_viewport_words(int x1, int y1, int x2, int y2) {
    VIEWPORT.pixels(RECT_X1) = x1;
    VIEWPORT.pixels(RECT_Y1) = y1;
    VIEWPORT.pixels(RECT_X2) = x2;
    VIEWPORT.pixels(RECT_Y2) = y2;
    gfx::set_viewport(x1, y1, x2, y2);
}

void place_frame(Frame& frame, int width, int height) {
    frame.set_rect(0, 0, width, height);
}

} // namespace

bool lay_out_frame(std::string_view name, bool stop_when_small) {
    Frame* frame = Frame::instance();
    if (!frame) return false;
    const QSize graphics = frame->graphics().size();
    const int ny = graphics.height();
    const QSize largest = frame->largest_size();
    const int mw = largest.width(), mh = largest.height();
    if (stop_when_small && (mw < MIN_USABLE_WIDTH || mh < MIN_USABLE_HEIGHT)) {
        message_box("Error Starting Kavron (R)",
                    "This program requires a minimum graphics resolution (or usable window area) of "
                    "1024x768.        ",
                    BoxButtons::Ok, BoxIcon::Error);
        return false;
    }
    gfx::set_bk_color_rgb(kGrey);
    gfx::clear_screen();
    FrameSize& f = FRAME_SIZE;
    f.measured_width = mw;
    f.measured_height = mh + kTitleBarHeight;
    if (ny - mh < kShortScreenMargin && f.height != g_cut_height) {
        f.height -= kShortScreenCut;
        g_cut_height = f.height;
    }
    if (f.use_preferred == 0) {
        f.width = mw;
        f.height = mh + kTitleBarHeight;
    }
    // A screen smaller than the frame (made smaller while the program runs) takes the frame as large
    // as it allows; the program goes on.
    f.width = std::min(f.width, mw);
    f.height = std::min(f.height, mh + kTitleBarHeight);
    f.child_width = f.width - kFrameBorderWidth;
    f.child_height = f.height - kFrameChromeHeight;
    place_frame(*frame, f.width, f.height);
    frame->set_title("Kavron - " + std::string(trim_blanks(name)));
    frame->move_graphics_window(0, 0, graphics.width() + 20, graphics.height() + 20);
    bool done = false;
    MENU_CLEAR_SCREEN(done);
    gfx::init_fonts();
    DISPLAY_MODE = -1;
    return true;
}

} // namespace kv

void RESET_MAIN_WINDOW(std::string_view name) {
    kv::lay_out_frame(name, false);
}

void SET_FRAME_SIZE(int mode, int width, int height) {
    kv::Frame* frame = kv::Frame::instance();
    if (!frame) return;
    if (mode == 1 && frame->position() == QPoint(0, 0)) return;
    kv::place_frame(*frame, width, height);
}

void MENU_CLEAR_SCREEN(bool& done) {
    using namespace kv;
    Frame* frame = Frame::instance();
    if (frame) {
        SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height);
        const int w = FRAME_SIZE.width - kFrameBorderWidth;
        const int h = FRAME_SIZE.height - kFrameChromeHeight;
        set_viewport_words(0, 0, w, h);
        gfx::set_bk_color_rgb(kGrey);
        gfx::clear_screen();
        if (w > 820 && h > 400)
            gfx::load_image(program_file(BACKGROUND_PICTURE), (w - kBackgroundWidth) / 2,
                            (h - kBackgroundHeight) / 2);
        frame->repaint();
    }
    DISPLAY_MODE = -1;
    ENABLE_MENUS();
    done = true;
}

namespace kv {

void lay_out_preferred_frame() {
    FrameSize& f = FRAME_SIZE;
    if (f.use_preferred == 0) {
        f.width = f.measured_width;
        f.height = f.measured_height;
    }
    f.child_width = f.width - kFrameBorderWidth;
    f.child_height = f.height - kFrameChromeHeight;
    const int w = f.child_width, h = f.child_height;
    SET_FRAME_SIZE(0, f.width, f.height);
    set_viewport_words(0, 0, w, h);
    VIEWPORT.fit_width = w - 120.0;
    VIEWPORT.fit_height = h;
    if (h > 0) FIT_VIEW((w - 120.0) / h, 0);
    SET_DRAWING_AREA(LAYOUT_KEEP);
}

} // namespace kv

void SET_DRAWING_AREA(int layout) {
    using namespace kv;
    Frame* frame = Frame::instance();
    if (!frame) return;
    SET_FRAME_SIZE(1, FRAME_SIZE.width, FRAME_SIZE.height);
    if (layout != LAYOUT_KEEP) {
        if (layout == LAYOUT_EDITOR || layout == LAYOUT_FULL) {
            gfx::set_bk_color_rgb(layout == LAYOUT_EDITOR ? kGrey : kWhite);
            gfx::clear_screen();
        }
        const int w = FRAME_SIZE.width - kFrameBorderWidth;
        const int h = FRAME_SIZE.height - kFrameChromeHeight;
        int x1 = 0, x2 = w;
        const int y1 = 0, y2 = h;
        if (layout == LAYOUT_EDITOR) {
            x1 = kEditorStrip;
        } else if (layout == LAYOUT_PORTRAIT) {
            const int v = static_cast<int>(static_cast<float>(h) * 9.5f / 11.0f);
            x1 = (w - v) / 2;
            x2 = x1 + v;
        }
        gfx::set_viewport(x1, y1, x2, y2);
        gfx::set_color_rgb(kWhite);
        gfx::rectangle(Paint::Filled, 0, 0, x2 - x1, y2 - y1);
        gfx::set_color_rgb(kSilver);
        gfx::move_to(0, 0);
        gfx::line_to(w, 0);
        gfx::set_color_rgb(kDarkGrey);
        gfx::move_to(0, 1);
        gfx::line_to(w, 1);
        if (layout == LAYOUT_EDITOR) {
            const int height = y2 - y1;
            gfx::set_color_rgb(kSilver);
            gfx::move_to(1, 0);
            gfx::line_to(1, height);
            gfx::set_color_rgb(kWhite);
            gfx::move_to(0, 0);
            gfx::line_to(0, height);
            gfx::set_color_rgb(kDarkGrey);
            gfx::move_to(2, 1);
            gfx::line_to(2, height);
        }
        gfx::set_viewport(x1 + 4, y1 + 4, x2 - 7, y2 - 9);
        DRAW_BANNER();
        set_viewport_words(x1 + 4, y1 + 34, x2 - 7, y2 - 9);
        if (layout != LAYOUT_EDITOR) {
            const int vx = std::abs(VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1));
            const int vy = std::abs(VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1));
            gfx::set_color_rgb(kNavy);
            gfx::set_font("t'Helv'h20w10");
            gfx::move_to(vx / 2 - 68, vy / 2 - 38);
            gfx::out_text(LANGUAGE == LANGUAGE_GERMAN ? "Bitte warten..." : "Please wait...");
        }
        frame->repaint();
    }
    if (DISPLAY_MODE >= 60) return;
    const int vw = VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1);
    const int vh = VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1);
    double pw = vw, ph = vh;
    if (DISPLAY_MODE >= 10) {
        pw = DISPLAY_MODE == 20 ? vw : vw - 154;
        ph = vh - 54;
    }
    // A drawing area without height or width has no aspect; the world window stays.
    if (pw <= 0 || ph <= 0) return;
    VIEWPORT.fit_width = pw;
    VIEWPORT.fit_height = ph;
    const double aspect = pw / ph;
    DRAWING_ASPECT = aspect;
    if (DISPLAY_MODE >= 10 && layout != LAYOUT_KEEP && layout == ZOOM_SLIDERS(ZOOM_FIT_LAYOUT)) return;
    ZOOM_SLIDERS(ZOOM_FIT_LAYOUT) = layout;
    FIT_VIEW(aspect, 1);
}

void DRAW_BANNER() {
    using namespace kv;
    gfx::init_fonts();
    gfx::load_image(program_file(BANNER_PICTURE), 4, 2);
    gfx::set_color_rgb(kPurple);
    gfx::set_font("t'Times New Roman'h13w7ei");
    gfx::move_to(150, 2);
    gfx::out_text("Kavron (R) Version " + version_text_trimmed(VERSION_TABLE(VERSION_PROGRAM)));
    gfx::set_color_rgb(kDarkRed);
    gfx::set_font("t'Arial'h12w6e");
    gfx::move_to(150, 12);
    gfx::out_text(LANGUAGE == LANGUAGE_GERMAN
                      ? "Simulation und Optimierung des Widerstandspunkt- und Buckelschweißens"
                      : "Simulation and optimisation of resistance spot and projection welding");
}
