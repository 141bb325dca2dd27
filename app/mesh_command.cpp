// Mesh > "&Generate Mesh" and Mesh > "&View Mesh", and the display steps of the mesh driver on the
// frame.
#include "app/mesh_command.h"
#include "app/data_file_commands.h"
#include "app/frame_layout.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "model/program_state.h"
#include "platform/frame/frame.h"
#include "platform/frame/graphics_window.h"
#include "platform/graphics/colour.h"
#include "platform/graphics/drawing.h"
#include "platform/qt/gui_thread.h"
#include "platform/records/f32.h"
#include "view/mesh_view.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_driver.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr const char* kMeshCaption = "Mesh Generation: ";
constexpr const char* kTooOldText =
    "The data file is too old.   \n\nPlease first edit the data file with the new version.        ";
constexpr const char* kOverwriteQuestion = "Mesh file exists! Overwrite it?        ";
constexpr const char* kOldResultsQuestion =
    "There exist simlation reults made from older version.   \n"
    "Re-generating the mesh may cause the old results unable to be displayed.     \n\n"
    "Do you still want to continue?    ";
constexpr double kFirstMeshedVersion = kv::f32(4.99); // older data files are edited first
constexpr double kNumberedMeshVersion = kv::f32(4.8); // meshes from here on number their objects
constexpr double kOldMeshVersion = kv::f32(4.79);     // the mark of a mesh with negative object numbers
constexpr int kMeshView = 4;                          // DISPLAY_MODE of the mesh view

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

// The name of a job file without its folder, as the mesh questions name it.
std::string job_file_name(std::string_view ext) {
    std::string name;
    kv::existing_job_file(ext, name);
    return std::filesystem::path(name).filename().string();
}

bool has_old_element_numbers() {
    const int elements = std::clamp(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 0, kv::MESH_ELEMENT_CAPACITY);
    for (int e = 1; e <= elements; ++e)
        if (MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e) < 0) return true;
    return false;
}

bool yes(const std::string& caption, const char* text) {
    return kv::message_box(caption, text, kv::BoxButtons::YesNo, kv::BoxIcon::Question, kv::BoxAnswer::No) ==
           kv::BoxAnswer::Yes;
}

// The questions before an existing mesh is replaced; false when the user declined one.
bool may_replace_mesh() {
    if (!kv::job_file_present("msh")) return true;
    if (!yes(std::string(kMeshCaption) + job_file_name("msh"), kOverwriteQuestion)) return false;
    if (has_old_element_numbers()) VERSION_TABLE(kv::VERSION_OPEN_FILE) = kOldMeshVersion;
    if (VERSION_TABLE(kv::VERSION_OPEN_FILE) < kNumberedMeshVersion - 1e-6 && kv::job_file_present("lst"))
        return yes(kMeshCaption, kOldResultsQuestion);
    return true;
}

} // namespace

void MENU_GENERATE_MESH(bool& done) {
    if (VERSION_TABLE(kv::VERSION_OPEN_FILE) < kFirstMeshedVersion - 1e-6) {
        kv::message_box("Error Mesh Generation", kTooOldText, kv::BoxButtons::Ok, kv::BoxIcon::Error);
        return;
    }
    if (!may_replace_mesh()) return;
    if (kv::job_file_present("dat")) {
        int status = 0;
        kv::reload_job(status);
        if (status < 0) return;
    }
    SET_DRAWING_AREA(kv::LAYOUT_FULL);
    show_graphics_now();
    int status = 0;
    GENERATE_MESH(4, status);
    if (status < 0) return;
    ENABLE_MENUS();
    done = true;
}

void MENU_VIEW_MESH(bool& done) {
    DISPLAY_STATUS = 1;
    bool mesh_read = false;
    if (kv::job_file_present("dat")) {
        int status = 0;
        kv::reload_job(status);
        if (status < 0) return;
        mesh_read = kv::job_file_present("msh"); // the loader has read it (and said so when damaged)
    }
    if (MESH_COUNTS(kv::MESH_ELEMENT_COUNT) <= 0 && !kv::job_file_present("msh")) {
        int status = 0;
        GENERATE_MESH(0, status);
        if (status < 0) return;
    }
    if (!mesh_read) READ_MESH_FILE();
    if (DISPLAY_STATUS < 0) {
        DISPLAY_STATUS = 1;
        return;
    }
    int flag = 0;
    const int contact = EVALUATE_CONTACT(flag);
    if (contact < 0) {
        SHOW_STATUS(contact);
        return;
    }
    DISPLAY_MODE = kMeshView;
    SET_DRAWING_AREA(kv::LAYOUT_FULL);
    ZOOM_SLIDERS(1) = kv::ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = kv::ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = kv::ZOOM_RESET_3;
    RESULT_VIEW_STATE.mesh_overlay = 1; // mesh lines, no node numbers
    DRAW_MESH(kMeshView);
    show_graphics_now();
    ENABLE_MENUS();
    done = true;
}

namespace kv {

// The mesh driver on the frame: the clear, the notice, the drawing area and the mesh view.
class ProgramMeshDriverHost final : public MeshDriverHost {
  public:
    void clear_screen() override { clear_graphics_area(); }
    void paint_notice(int mode) override { paint_meshing_notice(mode); }
    void set_drawing_area(int layout) override { SET_DRAWING_AREA(layout); }
    void draw_mesh(int mode) override { DRAW_MESH(mode); }
};

void install_mesh_command() {
    static ProgramMeshDriverHost host;
    mesh_driver_slot().install(&host);
    bind_menu_routine("MENU_GENERATE_MESH", MENU_GENERATE_MESH);
}
} // namespace kv
