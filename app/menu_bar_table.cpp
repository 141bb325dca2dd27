#include "app/menu_bar_table.h"
#include "app/batch_commands.h"
#include "app/clean_disk_space.h"
#include "app/editor_hooks.h"
#include "app/save_as_commands.h"
#include "app/simulation_commands.h"

#include "app/about_command.h"
#include "app/data_file_commands.h"
#include "app/database_commands.h"
#include "app/frame_layout.h"
#include "app/input_wizard_command.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "app/mesh_command.h"
#include "app/preferences_dialog.h"
#include "app/weld_task_command.h"
#include "app/workspace_install.h"
#include "curves/curve_commands.h"
#include "curves/curve_state.h"
#include "curves/growth_dialog.h"
#include "curves/growth_series.h"
#include "curves/lobe_dialog.h"
#include "model/program_state.h"
#include "platform/frame/frame.h"
#include "platform/records/paths.h"
#include "view/mesh_view.h"
#include "words/shell_state.h"

#include <array>

namespace kv {
namespace {

using K = MenuRowKind;
constexpr bool G = true;  // greyed until ENABLE_MENUS enables it
constexpr bool E = false; // enabled

// clang-format off
constexpr std::array kMenuRows{
    MenuRow{1, 0, K::Title, "&File", E, nullptr},
    MenuRow{1, 1, K::Entry, "&New Input Wizard...", E, "MENU_NEW_INPUT_WIZARD"},
    MenuRow{1, 2, K::Entry, "&Open Data File...", E, "MENU_OPEN_DATA_FILE"},
    MenuRow{1, 3, K::Separator, "", E, nullptr},
    MenuRow{1, 4, K::Entry, "Save &As...", G, "MENU_SAVE_AS"},
    MenuRow{1, 5, K::Entry, "Save As Version &10.6...", G, "MENU_SAVE_AS_V10_6"},
    MenuRow{1, 6, K::Entry, "Save As Version &10.0...", G, "MENU_SAVE_AS_V10_0"},
    MenuRow{1, 7, K::Separator, "", E, nullptr},
    MenuRow{1, 8, K::Entry, "Ne&w Batch File...", E, "MENU_NEW_BATCH_FILE"},
    MenuRow{1, 9, K::Entry, "Open &Batch File...", E, "MENU_OPEN_BATCH_FILE"},
    MenuRow{1, 10, K::Separator, "", E, nullptr},
    MenuRow{1, 11, K::Print, "&Print...", G, nullptr},
    MenuRow{1, 12, K::Separator, "", E, nullptr},
    MenuRow{1, 13, K::Entry, "&Close All", G, "MENU_CLOSE_ALL"},
    MenuRow{1, 14, K::Separator, "", E, nullptr},
    MenuRow{1, 15, K::Entry, "&Clean Disk Space...", G, "MENU_CLEAN_DISK_SPACE"},
    MenuRow{1, 16, K::Separator, "", E, nullptr},
    MenuRow{1, 17, K::Exit, "E&xit", E, nullptr},

    MenuRow{2, 0, K::Title, "&Input", E, nullptr},
    MenuRow{2, 1, K::Entry, "Edit Input &Wizard...", E, "MENU_EDIT_INPUT_WIZARD"},
    MenuRow{2, 2, K::Separator, "", E, nullptr},
    MenuRow{2, 3, K::Entry, "&Edit Data File...", G, "MENU_EDIT_DATA_FILE"},
    MenuRow{2, 4, K::Separator, "", E, nullptr},
    MenuRow{2, 5, K::Entry, "&Edit Batch File...", G, "MENU_EDIT_BATCH_FILE"},
    MenuRow{2, 6, K::Entry, "&Backward", G, "MENU_BACKWARD"},
    MenuRow{2, 7, K::Entry, "&Forward", G, "MENU_FORWARD"},
    MenuRow{2, 8, K::Separator, "", E, nullptr},
    MenuRow{2, 9, K::Entry, "&Preferences...", E, "MENU_PREFERENCES"},

    MenuRow{3, 0, K::Title, "&Mesh", E, nullptr},
    MenuRow{3, 1, K::Entry, "&Generate Mesh", G, "MENU_GENERATE_MESH"},
    MenuRow{3, 2, K::Separator, "", E, nullptr},
    MenuRow{3, 3, K::Entry, "&View Mesh", G, "MENU_VIEW_MESH"},

    MenuRow{4, 0, K::Title, "&Simulation", E, nullptr},
    MenuRow{4, 1, K::Entry, "&New Simulation", G, "MENU_NEW_SIMULATION"},
    MenuRow{4, 2, K::Separator, "", E, nullptr},
    MenuRow{4, 3, K::Entry, "&Continue", G, "MENU_CONTINUE"},
    MenuRow{4, 4, K::Entry, "&Continue in Off-time to Complete Phase Transformations", G, nullptr},
    MenuRow{4, 5, K::Separator, "", E, nullptr},
    MenuRow{4, 6, K::Entry, "&Continue from Other Data File...", G, "MENU_CONTINUE_OTHER"},
    MenuRow{4, 7, K::Separator, "", E, nullptr},
    MenuRow{4, 8, K::Entry, "&Online Simulation Mode...", G, nullptr},

    MenuRow{5, 0, K::Title, "&Batch Run", E, nullptr},
    MenuRow{5, 1, K::Entry, "Batch Run &All", G, "MENU_BATCH_RUN_ALL"},
    MenuRow{5, 2, K::Entry, "&Batch Run from Current Data File", G, "MENU_BATCH_RUN_CURRENT"},
    MenuRow{5, 3, K::Separator, "", E, nullptr},
    MenuRow{5, 4, K::Entry, "&Continue from Current Data File", G, "MENU_BATCH_CONT_CURRENT"},
    MenuRow{5, 5, K::Entry, "&Continue from Latest Simulated Data File", G, "MENU_BATCH_CONT_LATEST"},
    MenuRow{5, 6, K::Separator, "", E, nullptr},
    MenuRow{5, 7, K::Entry, "&Backward", G, "MENU_BACKWARD"},
    MenuRow{5, 8, K::Entry, "&Forward", G, "MENU_FORWARD"},

    MenuRow{6, 0, K::Title, "&Optimization", E, nullptr},
    MenuRow{6, 1, K::Entry, "&Optimization of Weld Current", G, "MENU_OPTIMIZE_WELD_CURRENT"},
    MenuRow{6, 2, K::Entry, "Generation of Weld &Growth Curve", G, "MENU_OPTIMIZE_WELD_CURRENT"},
    MenuRow{6, 3, K::Entry, "&Generation of Weldability Lobe", G, "MENU_GENERATE_LOBE"},
    MenuRow{6, 4, K::Separator, "", E, nullptr},
    MenuRow{6, 5, K::Entry, "&Verification of Contact Resistance", G, "MENU_VERIFY_CONTACT_RES"},
    MenuRow{6, 6, K::Separator, "", E, nullptr},
    MenuRow{6, 7, K::Entry, "&Continue from Current Data File", G, "MENU_OPT_CONT_CURRENT"},
    MenuRow{6, 8, K::Entry, "&Continue from Latest Simulated Data File", G, "MENU_OPT_CONT_LATEST"},

    MenuRow{7, 0, K::Title, "&Weld Planning", E, nullptr},
    MenuRow{7, 1, K::Entry, "WTD - Weld Task Description...", E, "MENU_WELD_TASK"},
    MenuRow{7, 2, K::Separator, "", E, nullptr},
    MenuRow{7, 3, K::Entry, "Continue Weld Planning", G, "MENU_CONTINUE_PLANNING"},
    MenuRow{7, 4, K::Separator, "", E, nullptr},
    MenuRow{7, 5, K::Entry, "WSS - Weld Schedule Specifications", G, "MENU_WSS"},
    MenuRow{7, 6, K::Entry, "WGC - Weld Growth Curves", G, "MENU_GROWTH_CURVES"},
    MenuRow{7, 7, K::Entry, "WLC - Weldability Lobe Curves", G, "MENU_LOBE_CURVES"},

    MenuRow{8, 0, K::Title, "&Results", E, nullptr},
    MenuRow{8, 1, K::Entry, "&Process Parameter Curves", G, "MENU_PROCESS_CURVES"},
    MenuRow{8, 2, K::Entry, "Pea&k Temperature in Materials", G, "MENU_PEAK_TEMP_CURVES"},
    MenuRow{8, 3, K::Entry, "Contact &Resistance of Interfaces", G, "MENU_CONTACT_RESISTANCE"},
    MenuRow{8, 4, K::Separator, "", E, nullptr},
    MenuRow{8, 5, K::Entry, "Nodal Te&mperature Curves", G, "MENU_NODAL_TEMP_CURVES"},
    MenuRow{8, 6, K::Entry, "Nodal Current Density Curves", G, "MENU_NODAL_CURRENT_CURVES"},
    MenuRow{8, 7, K::Entry, "Nodal Voltage Curve (between two nodes)", G, "MENU_NODAL_VOLTAGE_CURVE"},
    MenuRow{8, 8, K::Entry, "Nodal Resistance Curve (between two nodes)", G, "MENU_NODAL_RESIST_CURVE"},
    MenuRow{8, 9, K::Entry, "Nodal Disp&lacement Curve (between two nodes)", G, "MENU_NODAL_DISPL_CURVE"},
    MenuRow{8, 10, K::Separator, "", E, nullptr},
    MenuRow{8, 11, K::Entry, "WGC - Weld Growth Curves", G, "MENU_GROWTH_CURVES"},
    MenuRow{8, 12, K::Entry, "WBL - Weldability Lobe Curves", G, "MENU_LOBE_CURVES"},
    MenuRow{8, 13, K::Entry, "WSS - Weld Schedule Specifications", G, "MENU_WSS"},
    MenuRow{8, 14, K::Separator, "", E, nullptr},
    MenuRow{8, 15, K::Entry, "Report of Simulation", G, "MENU_SIMULATION_REPORT"},
    MenuRow{8, 16, K::Separator, "", E, nullptr},
    MenuRow{8, 17, K::Entry, "Final Temperature Distribution and Weld Results", G, "MENU_FINAL_RESULTS"},

    MenuRow{9, 0, K::Title, "&Animations", E, nullptr},
    MenuRow{9, 1, K::Entry, "Animation of &Temperature Distribution", G, "MENU_ANIM_TEMPERATURE"},
    MenuRow{9, 2, K::Entry, "Animation of T&emperature Rate Distribution", G, "MENU_ANIM_TEMP_RATE"},
    MenuRow{9, 3, K::Entry, "Animation of &Current Distribution", G, "MENU_ANIM_CURRENT"},
    MenuRow{9, 4, K::Entry, "Animation of &Voltage Distribution", G, "MENU_ANIM_VOLTAGE"},
    MenuRow{9, 5, K::Entry, "Animation of &Deformation", G, "MENU_ANIM_DEFORMATION"},
    MenuRow{9, 6, K::Entry, "Animation of Strai&n Distribution", G, "MENU_ANIM_STRAIN"},
    MenuRow{9, 7, K::Entry, "Animation of Strain R&ate Distribution", G, "MENU_ANIM_STRAIN_RATE"},
    MenuRow{9, 8, K::Entry, "Animation of &Stress Distribution", G, "MENU_ANIM_STRESS"},

    MenuRow{10, 0, K::Title, "&Metallurgy", E, nullptr},
    MenuRow{10, 1, K::Entry, "&Peak Temperature Distribution", G, "MENU_PEAK_TEMPERATURE"},
    MenuRow{10, 2, K::Entry, "&Cooling Rate at 700°C", G, "MENU_COOLING_RATE"},
    MenuRow{10, 3, K::Entry, "&Cooling Time (t8/5) from 800°C to 500°C", G, "MENU_COOLING_TIME"},
    MenuRow{10, 4, K::Separator, "", E, nullptr},
    MenuRow{10, 5, K::Entry, "&Austenization Distribution", G, "MENU_AUSTENITE"},
    MenuRow{10, 6, K::Entry, "&Martensite Distribution", G, "MENU_MARTENSITE"},
    MenuRow{10, 7, K::Entry, "&Bainite Distribution", G, "MENU_BAINITE"},
    MenuRow{10, 8, K::Entry, "&Pearlite/Ferrite Distribution", G, "MENU_PEARLITE"},
    MenuRow{10, 9, K::Separator, "", E, nullptr},
    MenuRow{10, 10, K::Entry, "&Hardness Distribution", G, "MENU_HARDNESS"},

    MenuRow{11, 0, K::Title, "&Residuals", E, nullptr},
    MenuRow{11, 1, K::Entry, "&Run Calculation of Residuals", G, "MENU_RUN_RESIDUALS"},
    MenuRow{11, 2, K::Separator, "", E, nullptr},
    MenuRow{11, 3, K::Entry, "&Residual Stresses", G, "MENU_RESIDUAL_STRESSES"},
    MenuRow{11, 4, K::Entry, "&Residual Strains", G, "MENU_RESIDUAL_STRAINS"},
    MenuRow{11, 5, K::Entry, "&Cracking Risks", G, "MENU_CRACKING_RISKS"},

    // The title routine never runs: a title with entries only opens its menu.
    MenuRow{12, 0, K::Title, "&View", E, "MENU_ZOOM"},
    MenuRow{12, 1, K::Entry, "&Clear Screen", G, "MENU_CLEAR_SCREEN"},
    MenuRow{12, 2, K::Entry, "Save &Image As...", G, "MENU_SAVE_IMAGE"},
    MenuRow{12, 3, K::Separator, "", E, nullptr},
    MenuRow{12, 4, K::Entry, "&Zoom...", G, "MENU_ZOOM"},
    MenuRow{12, 5, K::Separator, "", E, nullptr},
    MenuRow{12, 6, K::Entry, "&Mesh / Nodal Number", G, "MENU_MESH_NUMBERS"},
    MenuRow{12, 7, K::Entry, "&Isotherm Line", G, "MENU_ISOTHERM_LINE"},
    MenuRow{12, 8, K::Entry, "&Fill in Nugget / Outline", G, "MENU_NUGGET_FILL"},
    MenuRow{12, 9, K::Entry, "Show &Weld Nugget Sizes", G, "MENU_NUGGET_SIZES"},
    MenuRow{12, 10, K::Entry, "&Show Splash", G, "MENU_SHOW_SPLASH"},
    MenuRow{12, 11, K::Separator, "", E, nullptr},
    MenuRow{12, 12, K::Entry, "&Set Scale...", G, "MENU_SET_SCALE"},
    MenuRow{12, 13, K::Separator, "", E, nullptr},
    MenuRow{12, 14, K::Entry, "Show Full in Symmetry", G, "MENU_FULL_SYMMETRY"},
    MenuRow{12, 15, K::Separator, "", E, nullptr},
    MenuRow{12, 16, K::Entry, "Hide Electrodes", G, "MENU_HIDE_ELECTRODES"},
    MenuRow{12, 17, K::Entry, "Hide Workpieces", G, "MENU_HIDE_WORKPIECES"},

    MenuRow{13, 0, K::Title, "&Database", E, nullptr},
    MenuRow{13, 1, K::Entry, "&Material Database...", E, "MENU_MATERIAL_DATABASE"},
    MenuRow{13, 2, K::Separator, "", E, nullptr},
    MenuRow{13, 3, K::Entry, "&Electrode Database...", E, "MENU_ELECTRODE_DATABASE"},
    MenuRow{13, 4, K::Entry, "&Workpiece Database...", E, "MENU_WORKPIECE_DATABASE"},
    MenuRow{13, 5, K::Separator, "", E, nullptr},
    MenuRow{13, 6, K::Entry, "M&achine Database...", E, "MENU_MACHINE_DATABASE"},
    // Entries 7 to 9 are removed again by the first ENABLE_MENUS.
    MenuRow{13, 7, K::Separator, "", E, nullptr},
    MenuRow{13, 8, K::Entry, "&Stress Strain Curve...", E, "MENU_STRESS_STRAIN"},
    MenuRow{13, 9, K::Entry, "Select Material &Database...", E, "MENU_SELECT_MATERIAL_DB"},

    MenuRow{14, 0, K::Title, "&Help", E, "MENU_HELP"},
    MenuRow{14, 1, K::Entry, "&About Kavron", E, "MENU_ABOUT"},
};
// clang-format on

MenuRoutine routine_of(const char* name) {
    if (!name) return {};
    return [name](bool& checked) { run_menu_routine(name, checked); };
}

} // namespace

// The curves' shell: the frame's drawing area, menu enabling and clear screen.
class ProgramCurveShellHost final : public CurveShellHost {
  public:
    void set_drawing_area(int layout) override { SET_DRAWING_AREA(layout); }
    void enable_menus() override { ENABLE_MENUS(); }
    void clear_screen() override {
        bool done = false;
        MENU_CLEAR_SCREEN(done);
    }
};

void install_curve_commands() {
    static ProgramCurveShellHost host;
    curve_shell_slot().install(&host);
    for (const CurveMenuCommand& c : curve_menu_commands())
        bind_menu_routine(c.name, c.routine);
    register_curve_reset();
    install_growth_curves();
    bind_menu_routine("MENU_GROWTH_CURVES", MENU_GROWTH_CURVES);
    bind_menu_routine("MENU_LOBE_CURVES", MENU_LOBE_CURVES);
}

std::span<const MenuRow> menu_table() {
    return kMenuRows;
}

bool build_menu_rows(MenuBar& bar) {
    for (const MenuRow& r : kMenuRows) {
        const unsigned state = r.greyed ? kMenuGreyed : kMenuEnabled;
        bool ok = false;
        switch (r.kind) {
        case K::Title:
        case K::Entry:
            ok = bar.append(r.menu, r.text, state, routine_of(r.routine));
            break;
        case K::Separator:
            ok = bar.append(r.menu, "", kMenuSeparator);
            break;
        case K::Print:
            ok = bar.append_command(r.menu, r.text, FrameCommand::Print, state);
            break;
        case K::Exit:
            ok = bar.append_command(r.menu, r.text, FrameCommand::Exit, state);
            break;
        }
        if (!ok) return false;
    }
    return true;
}

} // namespace kv

bool BUILD_MENU_BAR() {
    kv::Frame* frame = kv::Frame::instance();
    if (!frame) return false;
    QSize largest = frame->largest_size();
    SET_FRAME_SIZE(0, largest.width(), largest.height() + 26);
    // The commands of the menu bar that the shell itself carries.
    kv::bind_menu_routine("MENU_CLEAR_SCREEN", MENU_CLEAR_SCREEN);
    kv::bind_menu_routine("MENU_ABOUT", MENU_ABOUT);
    kv::bind_menu_routine("MENU_HELP", MENU_HELP);
    kv::bind_menu_routine("MENU_PREFERENCES", MENU_PREFERENCES);
    kv::bind_database_commands();
    kv::bind_simulation_commands();
    kv::install_mesh_command();
    kv::bind_data_file_commands();
    kv::install_workspace_editor();
    kv::install_shape_editors();
    kv::bind_weld_task_command();
    kv::bind_input_wizard_commands();
    kv::install_curve_commands();
    kv::install_result_commands();
    kv::bind_save_as_commands();
    kv::bind_batch_commands();
    kv::bind_clean_disk_command();
    if (!kv::build_menu_rows(frame->menus())) return false;
    frame->set_status_bar(false);
    return true;
}
