// The View menu commands and the saving of a single picture.
#include "ui/results/view_commands.h"

#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_unit.h"
#include "platform/records/paths.h"
#include "results/result_files.h"
#include "ui/results/display_shell.h"
#include "view/result_view_hooks.h"
#include "view/view_lock.h"
#include "view/view_redraw.h"
#include "view/zoom_control.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <filesystem>

namespace kv {

namespace {

bool field_or_nugget_view(int mode) {
    return mode == 10 || mode == 11;
}

// The field views redraw whitened; the result mesh view has its own drawing.
void redraw_field_or_mesh(int mode) {
    if (mode == 20 || (mode >= 10 && mode <= 49)) redraw_display_mode(mode, RedrawScope::Zoom);
}

void acted(bool& done) {
    shell_enable_menus();
    done = true;
}

// Hides one kind of part; the other kind is shown again, so both are never hidden.
void hide(int32_t& shown, int32_t& other, bool& done) {
    if (DISPLAY_MODE == 0) return;
    if (shown == 1) {
        shown = 0;
        if (other == 0) other = 1;
    } else {
        shown = 1;
    }
    const int mode = DISPLAY_MODE;
    if (mode == 20 || (mode >= 10 && mode <= 44)) redraw_display_mode(mode, RedrawScope::Zoom);
    acted(done);
}

} // namespace

HostSlot<ViewCommandHost>& view_command_slot() {
    static HeadlessViewCommandHost headless;
    static HostSlot<ViewCommandHost> slot(headless);
    return slot;
}

bool save_drawing_area(const std::string& path, int strip) {
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    gfx::DrawingScope scope;
    gfx::set_viewport(x1 - 1, y1 - strip - 1, x2 + 1, y2 + 1);
    const int rc = gfx::save_image(path, 1, 1, x2 - x1 + 2, y2 - y1 + 30);
    gfx::set_viewport(x1, y1, x2, y2);
    return rc == kImageOk;
}

std::string image_file_path(const std::string& folder, const std::string& name) {
    return native_path(
        with_extension(std::string(trim_blanks(folder)) + "/" + std::string(trim_blanks(name)), "bmp"));
}

std::string offered_image_name() {
    return with_extension(trim_blanks(std::filesystem::path(JOB_BASE_NAME).filename().string()), "bmp");
}

} // namespace kv

void MENU_SAVE_IMAGE(bool& done) {
    using namespace kv;
    if (DISPLAY_MODE < 0) return;
    std::string name = offered_image_name();
    std::string folder;
    if (!ask_file_name(FileNamePrompt::ASK_IMAGE_FILE, LANGUAGE, name, folder)) return;
    const std::string path = image_file_path(folder, name);
    bool saved = false;
    {
        ViewLock lock;
        saved = save_drawing_area(path, 30);
    }
    if (!saved)
        message_box("Create New File: " + path, "ERROR: Failed to save image file!", BoxButtons::Ok,
                    BoxIcon::Error);
    done = saved;
}

void MENU_ZOOM(bool& done) {
    if (DISPLAY_MODE < 0) return;
    // The control runs until it is closed; a template that cannot be loaded leaves the argument.
    if (OPEN_ZOOM_CONTROL()) done = true;
}

void MENU_MESH_NUMBERS(bool& done) {
    using namespace kv;
    const int mode = DISPLAY_MODE;
    if (mode == 4 || mode >= 10) {
        int32_t& overlay = RESULT_VIEW_STATE.mesh_overlay;
        overlay = overlay == 0 ? 1 : overlay == 1 ? 2 : 0;
        if (mode == 4)
            redraw_display_mode(4, RedrawScope::Zoom);
        else
            redraw_field_or_mesh(mode);
    }
    acted(done);
}

void MENU_ISOTHERM_LINE(bool& done) {
    using namespace kv;
    const int mode = DISPLAY_MODE;
    if (mode != 10 && mode != 11 && mode != 31) return;
    if (!view_command_host().define_isotherm_line()) return;
    redraw_display_mode(mode, RedrawScope::Zoom);
    acted(done);
}

void MENU_NUGGET_FILL(bool& done) {
    using namespace kv;
    if (!field_or_nugget_view(DISPLAY_MODE)) return;
    int32_t& fill = VIEW_OPTIONS.nugget_fill;
    fill = fill == 1 ? 2 : fill == 2 ? 0 : 1;
    redraw_display_mode(DISPLAY_MODE, RedrawScope::Zoom);
    acted(done);
}

void MENU_NUGGET_SIZES(bool& done) {
    using namespace kv;
    if (!field_or_nugget_view(DISPLAY_MODE)) return;
    int32_t& sizes = VIEW_OPTIONS.nugget_sizes;
    sizes = sizes != 0 ? 0 : PREFERENCES.PREF_NUGGET_AT_INTERFACE == 1 ? 2 : 1;
    redraw_display_mode(DISPLAY_MODE, RedrawScope::Zoom);
    acted(done);
}

void MENU_SHOW_SPLASH(bool& done) {
    using namespace kv;
    if (!field_or_nugget_view(DISPLAY_MODE)) return;
    VIEW_OPTIONS.splash = VIEW_OPTIONS.splash == 1 ? 0 : 1;
    redraw_display_mode(DISPLAY_MODE, RedrawScope::Zoom);
    acted(done);
}

void MENU_SET_SCALE(bool& done) {
    using namespace kv;
    const int mode = DISPLAY_MODE;
    if (mode < 10 || mode == 20) return;
    ViewCommandHost& h = view_command_host();
    if (mode <= 49) h.set_colour_scale();
    if (mode == 101) h.set_report_scale();
    done = true;
}

void MENU_FULL_SYMMETRY(bool& done) {
    using namespace kv;
    const int mode = DISPLAY_MODE;
    if (mode != 0) {
        RESULT_VIEW_STATE.full_symmetry = RESULT_VIEW_STATE.full_symmetry == 1 ? 0 : 1;
        KEEP_ZOOM = 0;
        ZOOM_SLIDERS(1) = ZOOM_RESET_1;
        ZOOM_SLIDERS(2) = ZOOM_RESET_2;
        ZOOM_SLIDERS(3) = ZOOM_RESET_3;
        // The shape views of the editors fit themselves.
        if (mode != 5 && mode != 6) view_host().fit_view(DRAWING_ASPECT, 1);
        redraw_display_mode(mode, RedrawScope::Symmetry);
    }
    acted(done);
}

void MENU_HIDE_ELECTRODES(bool& done) {
    kv::hide(VIEW_OPTIONS.electrodes, VIEW_OPTIONS.workpieces, done);
}

void MENU_HIDE_WORKPIECES(bool& done) {
    kv::hide(VIEW_OPTIONS.workpieces, VIEW_OPTIONS.electrodes, done);
}
