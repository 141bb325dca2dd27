#pragma once
// The frame window and its graphics area: placing and sizing the frame, its title, the grey start
// picture, the banner strip and the drawing viewport of each layout. Each routine works on the frame
// that exists (kv::Frame::instance()) and does nothing without one.
#include <string_view>

namespace kv {

// The smallest usable frame area the program runs in, pixels.
inline constexpr int MIN_USABLE_WIDTH = 930;
inline constexpr int MIN_USABLE_HEIGHT = 680;
inline constexpr const char* BANNER_PICTURE = "Kavrons.dll";
inline constexpr const char* BACKGROUND_PICTURE = "Kavrona.dll";

// Layouts of SET_DRAWING_AREA.
enum DrawingLayout : int { LAYOUT_KEEP = 0, LAYOUT_EDITOR = 1, LAYOUT_FULL = 2, LAYOUT_PORTRAIT = 3 };

// The frame layout of RESET_MAIN_WINDOW. With `stop_when_small` (start-up) a usable area below
// 930 x 680 shows the message and gives false, and nothing is laid out; otherwise the frame is fitted
// into whatever area the screen gives and the layout goes on. True when the frame was laid out.
bool lay_out_frame(std::string_view name, bool stop_when_small);

// The frame at its preferred size (the measured size without the preferred-size switch): the
// graphics child window's size, the frame placed at the top left, the viewport over the child window
// with the view fitted to its width less the 120-pixel legend strip, and the view fit of the layout.
void lay_out_preferred_frame();

} // namespace kv

// Places and sizes the frame at the top left, titles it "Kavron - " followed by the trimmed name and
// clears the graphics area to the start picture; DISPLAY_MODE becomes -1. A screen that has become too
// small does not end the program: the frame is fitted into it.
void RESET_MAIN_WINDOW(std::string_view name);

// Mode 1: places the frame at (0, 0) with this size unless it is there already; any other mode places
// it there with this size in any case.
void SET_FRAME_SIZE(int mode, int width, int height);

// Clears the graphics area to grey with the background picture centred when the area is larger than
// 820 x 400; DISPLAY_MODE := -1, ENABLE_MENUS; `done` := true.
void MENU_CLEAR_SCREEN(bool& done);

// Turns the graphics area into a layout (kv::DrawingLayout): background, banner strip, drawing
// viewport, and the view fit by DISPLAY_MODE. Layout 0 keeps the viewport and only fits.
void SET_DRAWING_AREA(int layout);

// Draws the banner picture and the two banner lines into the current viewport (the banner strip).
void DRAW_BANNER();
