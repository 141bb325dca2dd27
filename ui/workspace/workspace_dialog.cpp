#include "ui/workspace/workspace_dialog.h"

#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "ui/workspace/block_page.h"
#include "ui/workspace/control_page.h"
#include "ui/workspace/end_face.h"
#include "ui/workspace/geometry_page.h"
#include "ui/workspace/geometry_page_cb.h"
#include "ui/workspace/geometry_page_ids.h"
#include "ui/workspace/layer_dialogs.h"
#include "ui/workspace/machine_page.h"
#include "ui/workspace/mesh_options.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_shell.h"
#include "view/mesh_view.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/status_table.h"
#include "words/view_state.h"
#include "workspace/block_editing.h"
#include "workspace/block_outlines.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/outline_cleaning.h"
#include "workspace/workspace_entry.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

namespace kv {

namespace {

namespace fs = std::filesystem;
using dialogs::Dialog;
using dialogs::DialogEvent;

constexpr int kWorkspaceControls[] = {WS_PROBLEM_ID, WS_NOTE,    WS_ZOOM, WS_IMAGE,  WS_RESET,
                                      WS_UNDO,       WS_SAVE_AS, WS_SAVE, WS_CANCEL, WS_OK};
constexpr size_t kProblemTextLength = 256;
constexpr float kPanelShare = 0.618f;
constexpr int kPanelGap = 16;

// The four dialogs of an open workspace.
struct Session {
    std::unique_ptr<Dialog> workspace;
    std::unique_ptr<Dialog> pages[3]; // tabs 1 .. 3
};
Session& session() {
    static Session s;
    return s;
}

void enable_menus() {
    workspace_host().enable_menus();
}
void set_drawing_area(int layout) {
    workspace_host().set_drawing_area(layout);
}
void reset_zoom_sliders() {
    ZOOM_SLIDERS(1) = ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = ZOOM_RESET_3;
}
bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}
bool contour_model() {
    return MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS;
}
bool is_geometry_page(int id) {
    return id == GEOMETRY_PAGE || id == GEOMETRY_PAGE_GERMAN || id == GEOMETRY_PAGE_2 ||
           id == GEOMETRY_PAGE_2_GERMAN || id == BLOCK_PAGE;
}
bool is_machine_page(int id) {
    return id == MACHINE_PAGE || id == MACHINE_PAGE_GERMAN || id == MACHINE_PAGE_OLD;
}
bool is_control_page(int id) {
    return id == CONTROL_PAGE || id == CONTROL_PAGE_GERMAN;
}
Dialog* page_of_tab(int tab) {
    return session().pages[tab - 1].get();
}

void set_spin(Dialog& d, int id) {
    d.set_range(id, 0, SPIN_RANGE_MAX);
    d.set_position(id, SPIN_START);
}

template <class Callback> void register_each(Dialog& d, std::initializer_list<int> ids, Callback cb) {
    for (int id : ids)
        d.set_callback(id, cb);
}

void open_geometry_page(Dialog& page) {
    DISPLAY_MODE = 0;
    set_drawing_area(1);
    if (page.resource_id() == BLOCK_PAGE) {
        WorkspacePageHost& pages = workspace_pages_host();
        if (pages.has_block_page()) pages.build_block_materials();
        REDRAW_MODEL();
        if (pages.has_block_page()) {
            pages.fill_block_page(page);
            register_each(page, block_page_controls(), [](Dialog& d, int id, DialogEvent event) {
                workspace_pages_host().block_page_cb(d, id, event);
            });
        }
        return;
    }
    BUILD_MATERIAL_LIST();
    REDRAW_MODEL();
    CLEAN_OUTLINES(1);
    FILL_GEOMETRY_PAGE(page);
    if (MODEL_EDITABLE == 0) page.set_enabled(geometry_page::GENERATE_MESH_BUTTON, false);
    set_spin(page, geometry_page::DENSITY_SPIN);
    DENSITY_SPIN_POSITION = SPIN_START;
    page.set_text(geometry_page::DENSITY_VALUE, field_f(NEW_DENSITY_VALUE, 10, 3));
    register_each(page, geometry_page_controls(), [](Dialog& d, int id, DialogEvent event) {
        workspace_pages_host().geometry_page_cb(d, id, event);
    });
}

void open_control_page(Dialog& page) {
    SHOW_CONTACT_MODE(page);
    FILL_CONTROL_PAGE(page);
    set_spin(page, SPLASH_SPIN);
    set_spin(page, WELDS_SPIN);
    control_spins() = {};
    register_each(page, control_page_controls(), CONTROL_PAGE_CB);
    register_each(page, contact_controls(), CONTACT_CB);
}

// Loads the pages the tabs show; a page of a later editor that this build lacks stays unbound.
void load_pages() {
    const WorkspacePages ids = workspace_pages();
    Session& s = session();
    const bool block = !contour_model();
    WorkspacePageHost& pages = workspace_pages_host();
    if (!block || pages.has_block_page()) s.pages[0] = dialogs::load_dialog(ids.geometry);
    if (pages.has_machine_page()) s.pages[1] = dialogs::load_dialog(ids.machine);
    s.pages[2] = dialogs::load_dialog(ids.control);
    GEOMETRY_PAGE_DIALOG = block ? nullptr : s.pages[0].get();
    if (s.pages[0]) open_geometry_page(*s.pages[0]);
    if (s.pages[1]) {
        pages.open_machine_page(*s.pages[1]);
        pages.fill_machine_page(*s.pages[1]);
        register_each(*s.pages[1], machine_page_controls(s.pages[1]->resource_id()),
                      [](Dialog& d, int id, DialogEvent event) {
                          workspace_pages_host().machine_page_cb(d, id, event);
                      });
    }
    if (s.pages[2]) open_control_page(*s.pages[2]);
    // Enter and Escape on a page neither close it nor the workspace.
    for (auto& page : s.pages)
        if (page)
            for (int command : {dialogs::kOkCommand, dialogs::kCancelCommand})
                page->set_callback(command, [](Dialog&, int, DialogEvent) {});
}

void release_pages() {
    Session& s = session();
    for (int tab = 1; tab <= 3; ++tab)
        if (s.workspace) s.workspace->set_page_dialog(WORKSPACE_TABS, tab, nullptr);
    for (auto& p : s.pages)
        p.reset();
    s.workspace.reset();
    WORKSPACE_DIALOG = nullptr;
    GEOMETRY_PAGE_DIALOG = nullptr;
}

// Brings the model's derived lists and per-object values up to date before it is written.
void prepare_for_save() {
    if (!contour_model()) return block_page::prepare_block_save();
    CLEAN_OUTLINES(1);
    if (WORKSPACE_DIALOG) FILL_GEOMETRY_PAGE(*WORKSPACE_DIALOG);
}

void refresh_shown_page() {
    Dialog* page = page_of_tab(WORKSPACE_PAGE >= 1 && WORKSPACE_PAGE <= 3 ? WORKSPACE_PAGE : 1);
    if (WORKSPACE_PAGE == 3) {
        if (page) SHOW_CONTACT_MODE(*page);
        DISPLAY_MODE = 0;
        if (page) FILL_CONTROL_PAGE(*page);
        return;
    }
    if (page) {
        if (WORKSPACE_PAGE == 2) {
            workspace_pages_host().fill_machine_page(*page);
        } else if (contour_model()) {
            FILL_GEOMETRY_PAGE(*page);
        } else {
            workspace_pages_host().fill_block_page(*page);
        }
    }
    DISPLAY_MODE = 0;
    REDRAW_MODEL();
}

// Loads the data file again over the edits. A file that cannot be loaded leaves the user's model and
// the job as they were (after the loader's message), so that Save can write them again.
void undo_edits() {
    workspace_host().set_frame_size(1);
    auto kept = std::make_unique<WeldTaskModel>(WELD_TASK_MODEL);
    const std::string kept_job = JOB_BASE_NAME;
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    if (status < 0) {
        WELD_TASK_MODEL = *kept;
        JOB_BASE_NAME = kept_job;
    } else {
        OBJECT_MODEL.CURRENT_OBJECT =
            std::clamp(kept->OBJECT_MODEL.CURRENT_OBJECT, 0, OBJECT_MODEL.OBJECT_COUNT);
        BLOCK_MODEL.CURRENT_BLOCK = std::clamp(kept->BLOCK_MODEL.CURRENT_BLOCK, 0, BLOCK_MODEL.BLOCK_COUNT);
        MACHINE_MODEL.CURRENT_TOOL =
            std::clamp(kept->MACHINE_MODEL.CURRENT_TOOL, 0, MACHINE_MODEL.TOOL_COUNT);
    }
    clear_previous_pick(MOUSE_EDIT);
    refresh_shown_page();
}

void cancel_edits() {
    int status = 0;
    workspace_host().reload_job(status);
    close_workspace();
}

void save_as() {
    const std::string kept_job = JOB_BASE_NAME, kept_folder = WORK_FOLDER;
    bool saved = false;
    SAVE_DATA_AS(saved);
    if (JOB_BASE_NAME == kept_job && WORK_FOLDER == kept_folder) return;
    if (trim_blanks(BATCH_LIST(0)).empty()) {
        REPEAT_REQUEST = 1;
        MODEL_EDITABLE = 1;
        close_workspace();
        return;
    }
    // The batch goes on with its own data file; the file under the new name is a copy.
    JOB_BASE_NAME = kept_job;
    WORK_FOLDER = kept_folder;
    std::error_code ec;
    fs::current_path(WORK_FOLDER, ec);
}

void zoom() {
    if (mouse_edit_running(MOUSE_EDIT)) {
        message_box(MOUSE_EVENT_CAPTION, MOUSE_EVENT_TEXT, BoxButtons::Ok, BoxIcon::Warning);
        return;
    }
    PROFILE_PANEL_OFF = 1;
    workspace_host().run_zoom_control();
    PROFILE_PANEL_OFF = 0;
}

void reset_view() {
    reset_zoom_sliders();
    if (WORKSPACE_PAGE == 2) {
        set_drawing_area(1);
        use_upper_drawing_area();
    } else {
        set_drawing_area(1);
    }
    if (DISPLAY_MODE == 4) {
        RESULT_VIEW_STATE.mesh_overlay = 1;
        DRAW_MESH(4);
    } else {
        REDRAW_MODEL();
    }
}

} // namespace

WorkspacePages workspace_pages() {
    WorkspacePages p;
    if (contour_model())
        p.geometry = WINDOWS_VERSION >= 6 ? (german() ? GEOMETRY_PAGE_2_GERMAN : GEOMETRY_PAGE_2)
                                          : (german() ? GEOMETRY_PAGE_GERMAN : GEOMETRY_PAGE);
    else
        p.geometry = BLOCK_PAGE;
    p.machine = MODEL_EDITABLE == 1 ? (german() ? MACHINE_PAGE_GERMAN : MACHINE_PAGE) : MACHINE_PAGE_OLD;
    p.control = german() ? CONTROL_PAGE_GERMAN : CONTROL_PAGE;
    return p;
}

void BuiltWorkspacePageHost::geometry_page_cb(Dialog& page, int id, DialogEvent event) {
    GEOMETRY_PAGE_CB(page, id, event);
}
void BuiltWorkspacePageHost::define_end_face() {
    DEFINE_END_FACE();
}
void BuiltWorkspacePageHost::define_thin_layer_ends() {
    DEFINE_THIN_LAYER_ENDS();
}
void BuiltWorkspacePageHost::define_coating_squeeze() {
    DEFINE_COATING_SQUEEZE();
}
void BuiltWorkspacePageHost::open_advanced_mesh() {
    OPEN_ADVANCED_MESH();
}
void BuiltWorkspacePageHost::block_page_cb(Dialog& page, int id, DialogEvent event) {
    BLOCK_PAGE_CB(page, id, event);
}
void BuiltWorkspacePageHost::fill_block_page(Dialog& page) {
    FILL_BLOCK_PAGE(page);
}
void BuiltWorkspacePageHost::build_block_materials() {
    BUILD_BLOCK_MATERIALS();
}
void BuiltWorkspacePageHost::open_machine_page(Dialog& page) {
    OPEN_MACHINE_PAGE(page);
}
void BuiltWorkspacePageHost::fill_machine_page(Dialog& page) {
    FILL_MACHINE_PAGE(page);
}
void BuiltWorkspacePageHost::machine_page_cb(Dialog& page, int id, DialogEvent event) {
    MACHINE_PAGE_CB(page, id, event);
}

// The shell's entry into the built workspace: the workspace dialog and the geometry-method dialog.
class BuiltWorkspaceEntryHost final : public WorkspaceEntryHost {
  public:
    void open_workspace() override { RUN_WORKSPACE(); }
    void choose_geometry_method(int& result) override { CHOOSE_GEOMETRY_METHOD_DIALOG(result); }
};

void install_workspace() {
    static BuiltWorkspaceEntryHost entry;
    workspace_entry_slot().install(&entry);
    static BuiltWorkspacePageHost pages;
    workspace_page_slot().install(&pages);
    install_machine_page();
}

void close_workspace() {
    if (session().workspace) session().workspace->close(0);
    BUSY_LEVEL = 0;
    enable_menus();
}

int redraw_page_argument() {
    if (WORKSPACE_PAGE == 1 || WORKSPACE_PAGE == 2) return POINTS_VIEW == 1 ? 8 : WORKSPACE_PAGE;
    return SIM_CONTROL.CONTACT_LIST(0) > 0 ? 3 : 8;
}

// The machine settings keep the upper part of the drawing area; the strip below holds the
// process-profile panel of the drawing. VIEWPORT keeps the whole area, from which the panel is placed.
void use_upper_drawing_area() {
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    const int bottom =
        static_cast<int16_t>(static_cast<int>(kPanelShare * static_cast<float>(y2)) - kPanelGap);
    gfx::set_viewport(x1, y1, x2, bottom);
    if (bottom != y1)
        workspace_host().fit_view(static_cast<double>(x2 - x1) / static_cast<double>(bottom - y1), 1);
}

} // namespace kv

using kv::dialogs::Dialog;
using kv::dialogs::DialogEvent;

void RUN_WORKSPACE() {
    using namespace kv;
    Session& s = session();
    if (s.workspace) return; // one workspace at a time
    s.workspace = dialogs::load_dialog(german() ? WORKSPACE_GERMAN : WORKSPACE);
    if (!s.workspace) return;
    Dialog& d = *s.workspace;
    WORKSPACE_DIALOG = &d;

    WORKSPACE_PAGE = 1;
    REPEAT_REQUEST = 0;
    NEW_DENSITY_VALUE = 1.0;
    POINTS_VIEW = 0;
    reset_zoom_sliders();
    WIZARD_STEP = 99;
    RESULT_VIEW_STATE.full_symmetry = 0;

    BUSY_LEVEL = 1;
    enable_menus();

    d.set_callback(dialogs::kThisDialog, DialogEvent::Init, WORKSPACE_INIT_CB);
    d.set_callback(dialogs::kThisDialog, DialogEvent::Destroy, WORKSPACE_INIT_CB);
    d.set_callback(WORKSPACE_TABS, WORKSPACE_TAB_CB);
    d.set_text(WS_PROBLEM_ID, trim_blanks(MODEL_HEADER.PROBLEM_ID));
    d.set_text(WS_NOTE, trim_blanks(MODEL_HEADER.PROBLEM_NOTE));
    for (int id : kWorkspaceControls)
        d.set_callback(id, WORKSPACE_CB);
    d.set_callback(dialogs::kCancelCommand, WORKSPACE_CB);
    // Enter in an edit is no OK: the workspace closes only through its buttons.
    d.set_callback(dialogs::kOkCommand, WORKSPACE_CB);
    if (MODEL_EDITABLE == 0) d.set_enabled(WS_SAVE, false);

    if (german())
        d.set_items(WORKSPACE_TABS,
                    {"Geometrie und Material", "Einstellungen Gerätparameter", "Simulationssteuerung"});
    else
        d.set_items(WORKSPACE_TABS, {"Geometry and Materials", "Machine Settings", "Simulation Control"});
    load_pages();

    d.run_modeless();

    release_pages();
    WORKSPACE_PAGE = 0;
    BUSY_LEVEL = 0;
    enable_menus();
}

void WORKSPACE_INIT_CB(Dialog& dialog, int, DialogEvent event) {
    if (event != DialogEvent::Init) return; // the loop of RUN_WORKSPACE ends with the dialog
    for (int tab = 1; tab <= 3; ++tab)
        dialog.set_page_dialog(kv::WORKSPACE_TABS, tab, kv::page_of_tab(tab));
    dialog.set_selection(kv::WORKSPACE_TABS, 1);
}

void WORKSPACE_TAB_CB(Dialog& dialog, int, DialogEvent) {
    using namespace kv;
    if (mouse_edit_running(MOUSE_EDIT)) {
        dialog.set_selection(WORKSPACE_TABS, 1);
        return;
    }
    const int tab = dialog.selection(WORKSPACE_TABS);
    const WorkspacePages ids = workspace_pages();
    const Dialog* bound = dialog.page_dialog(WORKSPACE_TABS, tab);
    const int resource = bound      ? bound->resource_id()
                         : tab == 1 ? ids.geometry
                         : tab == 2 ? ids.machine
                                    : ids.control;
    if (is_geometry_page(resource)) {
        WORKSPACE_PAGE = 1;
        DISPLAY_MODE = 0;
        set_drawing_area(1);
        CLEAN_OUTLINES(1);
        REDRAW_MODEL();
    } else if (is_machine_page(resource)) {
        WORKSPACE_PAGE = 2;
        DISPLAY_MODE = 0;
        POINTS_VIEW = 0;
        clear_previous_pick(MOUSE_EDIT);
        set_drawing_area(1);
        use_upper_drawing_area();
        REDRAW_MODEL();
    } else if (is_control_page(resource)) {
        if (Dialog* page = page_of_tab(tab)) {
            SHOW_CONTACT_MODE(*page);
            FILL_CONTROL_PAGE(*page);
        }
        WORKSPACE_PAGE = 3;
        DISPLAY_MODE = 0;
        POINTS_VIEW = 0;
        clear_previous_pick(MOUSE_EDIT);
        set_drawing_area(1);
        REDRAW_MODEL();
        if (!contour_model()) BUILD_BLOCK_OUTLINES();
        BUILD_MATERIAL_LIST();
        FIND_NEIGHBOURS();
    } else {
        return;
    }
    reset_zoom_sliders();
}

void WORKSPACE_CB(Dialog& dialog, int id, DialogEvent) {
    using namespace kv;
    switch (id) {
    case WS_PROBLEM_ID:
        MODEL_HEADER.PROBLEM_ID = dialog.text(id).substr(0, kProblemTextLength);
        return;
    case WS_NOTE:
        MODEL_HEADER.PROBLEM_NOTE = dialog.text(id).substr(0, kProblemTextLength);
        return;
    case WS_OK: {
        if (MODEL_EDITABLE != 0) {
            prepare_for_save();
            int status = 0;
            SAVE_DATA_FILE(status);
            if (status < 0) {
                SHOW_STATUS(status);
                return;
            }
        }
        close_workspace();
        return;
    }
    case WS_SAVE: {
        prepare_for_save();
        int status = 0;
        SAVE_DATA_FILE(status);
        if (status < 0) SHOW_STATUS(status);
        return;
    }
    case WS_CANCEL:
        cancel_edits();
        return;
    case WS_UNDO:
        undo_edits();
        return;
    case WS_SAVE_AS:
        save_as();
        return;
    case WS_ZOOM:
        zoom();
        return;
    case WS_RESET:
        reset_view();
        return;
    case WS_IMAGE:
        workspace_host().save_image();
        return;
    default: // Enter and Escape: the workspace closes only through its buttons
        return;
    }
}

void REDRAW_MODEL() {
    const int page = kv::redraw_page_argument();
    if (kv::contour_model()) {
        DRAW_OBJECT_MODEL(page);
    } else {
        kv::workspace_host().draw_block_model(page);
    }
}

void SAVE_DATA_AS(bool& saved) {
    namespace fs = std::filesystem;
    const std::string kept_job = JOB_BASE_NAME, kept_folder = WORK_FOLDER;
    std::string name = std::string(kv::trim_blanks(JOB_BASE_NAME));
    name = fs::path(name).filename().string() + ".dat";
    std::string folder = WORK_FOLDER;
    if (!kv::ask_file_name(kv::FileNamePrompt::ASK_SAVE_DATA_FILE, LANGUAGE, name, folder)) return;
    JOB_BASE_NAME = (fs::path(folder) / name).string();
    WORK_FOLDER = folder;
    LAST_DATA_FOLDER = folder;
    int status = 0;
    SAVE_DATA_FILE(status);
    if (status < 0) {
        SHOW_STATUS(status);
        JOB_BASE_NAME = kept_job;
        WORK_FOLDER = kept_folder;
        std::error_code ec;
        fs::current_path(WORK_FOLDER, ec);
        return;
    }
    saved = true;
}
