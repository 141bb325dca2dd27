#pragma once
// The workspace: the editor of one weld task beside the graphics area, with its buttons for the whole
// task, the task's name and note, and the tab control of its three pages (geometry or block page,
// machine settings, Simulation Control). It runs its own loop until OK, Cancel, Save As under a new
// name or "Go to Weld Planning" ends it.
#include "platform/dialogs/dialog.h"
#include "ui/workspace/workspace_shell.h"

namespace kv {

inline constexpr int WORKSPACE = 122;        // English
inline constexpr int WORKSPACE_GERMAN = 309; // German
inline constexpr int WORKSPACE_TABS = 1269;

// Workspace buttons and edits.
enum WorkspaceControl : int {
    WS_RESET = 1194,
    WS_ZOOM = 1200,
    WS_IMAGE = 1275,
    WS_SAVE_AS = 1411,
    WS_SAVE = 1261,
    WS_UNDO = 1683,
    WS_CANCEL = 1263,
    WS_OK = 1016,
    WS_PROBLEM_ID = 1062,
    WS_NOTE = 1418,
};

// Page resources.
inline constexpr int GEOMETRY_PAGE = 123;
inline constexpr int GEOMETRY_PAGE_GERMAN = 311;
inline constexpr int GEOMETRY_PAGE_2 = 264;
inline constexpr int GEOMETRY_PAGE_2_GERMAN = 312;
inline constexpr int BLOCK_PAGE = 127;
inline constexpr int MACHINE_PAGE = 184;
inline constexpr int MACHINE_PAGE_GERMAN = 313;
inline constexpr int MACHINE_PAGE_OLD = 124;

// The page resources of the three tabs for the current language, dialog layout and model.
struct WorkspacePages {
    int geometry = 0;
    int machine = 0;
    int control = 0;
};
WorkspacePages workspace_pages();

// The pages of the later editors as this build has them: GEOMETRY_PAGE_CB with its sub-dialogs, the
// block page and the machine-settings page.
class BuiltWorkspacePageHost : public WorkspacePageHost {
  public:
    void geometry_page_cb(dialogs::Dialog& page, int id, dialogs::DialogEvent event) override;
    void define_end_face() override;
    void define_thin_layer_ends() override;
    void define_coating_squeeze() override;
    void open_advanced_mesh() override;
    bool has_block_page() const override { return true; }
    void block_page_cb(dialogs::Dialog& page, int id, dialogs::DialogEvent event) override;
    void fill_block_page(dialogs::Dialog& page) override;
    void build_block_materials() override;
    bool has_machine_page() const override { return true; }
    void open_machine_page(dialogs::Dialog& page) override;
    void fill_machine_page(dialogs::Dialog& page) override;
    void machine_page_cb(dialogs::Dialog& page, int id, dialogs::DialogEvent event) override;
};

// Installs OPEN_WORKSPACE as the workspace entry of the shell and the built pages as the workspace's.
void install_workspace();

// Ends the open workspace: its loop stops, the pages are released, BUSY_LEVEL 0 and the menus.
void close_workspace();

// The text of the box that refuses Zoom during a mouse edit.
inline constexpr const char* MOUSE_EVENT_CAPTION = "Mouse Event";
inline constexpr const char* MOUSE_EVENT_TEXT =
    "Please click the right button to finish the ongoing mouse event        \n\nand then try again.         ";

// The page argument of the model drawing for the page shown.
int redraw_page_argument();

// Narrows the graphics viewport to the upper part of the drawing area and fits the model into it,
// as the machine settings show it above their process-profile panel.
void use_upper_drawing_area();

} // namespace kv

// Runs the workspace on the current model until it closes.
void RUN_WORKSPACE();
void WORKSPACE_INIT_CB(kv::dialogs::Dialog& dialog, int id, kv::dialogs::DialogEvent event);
void WORKSPACE_CB(kv::dialogs::Dialog& dialog, int id, kv::dialogs::DialogEvent event);
void WORKSPACE_TAB_CB(kv::dialogs::Dialog& dialog, int id, kv::dialogs::DialogEvent event);
// Redraws the input model for the page shown.
void REDRAW_MODEL();
// Save As of the data file; `saved` becomes true when the file was written.
void SAVE_DATA_AS(bool& saved);
