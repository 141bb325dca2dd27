// The "&Generate Mesh" command and the display steps of the mesh driver on the frame.
#include "app/mesh_command.h"
#include "app/frame_layout.h"
#include "app/menu_routines.h"
#include "model/program_words/view_state.h"
#include "model/program_state.h"
#include "platform/frame/frame.h"
#include "platform/frame/graphics_window.h"
#include "platform/graphics/colour.h"
#include "platform/graphics/drawing.h"
#include "platform/qt/gui_thread.h"
#include "workspace/mesh_driver.h"

#include <cstdlib>

namespace {

// Puts the graphics image on the screen at once. The menu command runs on the window thread, which
// the check, the save, the mesher and the contact evaluation then hold until the mesh is drawn, so a
// queued repaint would show "Please wait..." and the meshing notice only afterwards, that is never.
void show_graphics_now() {
    kv::Frame* frame = kv::Frame::instance();
    if (!frame) return;
    kv::call_on_gui_thread([frame] {
        if (kv::GraphicsWindow* window = frame->graphics_window()) window->repaint();
    });
}

void clear_graphics_area() {
    bool done = false;
    MENU_CLEAR_SCREEN(done);
}

// White over the world window, then the notice in dark blue at the centre of the viewport.
void paint_meshing_notice(int) {
    using namespace kv;
    gfx::init_fonts();
    if (WIZARD_STEP == 6) SET_DRAWING_AREA(1);
    gfx::set_window(true, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                    WORLD_WINDOW(RECT_Y2));
    gfx::set_color_rgb(rgb_word(255, 255, 255));
    gfx::rectangle_w(Paint::Filled, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                     WORLD_WINDOW(RECT_Y2));
    gfx::set_color_rgb(rgb_word(0, 0, 136));
    gfx::set_font("t'Helv'h20w10");
    const MeshingNotice n = meshing_notice(VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1),
                                           VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1));
    gfx::move_to(n.x, n.y);
    gfx::out_text(n.text);
    show_graphics_now();
}

void generate_mesh_command(bool& done) {
    SET_DRAWING_AREA(kv::LAYOUT_FULL);
    show_graphics_now();
    int status = 0;
    GENERATE_MESH(4, status);
    done = true;
}

} // namespace

namespace kv {

void install_mesh_command(void (*draw_mesh)(int mode)) {
    MeshDriverHooks& hooks = mesh_driver_hooks();
    hooks.clear_screen = clear_graphics_area;
    hooks.paint_notice = paint_meshing_notice;
    hooks.set_drawing_area = SET_DRAWING_AREA;
    hooks.draw_mesh = draw_mesh;
    bind_menu_routine("MENU_GENERATE_MESH", generate_mesh_command);
}

} // namespace kv
