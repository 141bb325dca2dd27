#pragma once
// The Electrode Database and Workpiece Database editors: one modeless dialog for either store, beside
// the shape view of its current entry. Edits change ELECTRODE_DB or WORKPIECE_DB at once; Save and OK
// write the file of the program folder, Cancel and Undo read it again. While an editor is open
// BUSY_LEVEL is 1 and the menus are greyed.
#include "platform/dialogs/dialog.h"
#include "platform/system/threads.h"
#include "ui/equipment/shape_view.h"

namespace kv {

// Templates: the electrode editor in two layouts (the second for WINDOWS_VERSION 6 and later, with its
// own tip-face picture), English and German; the workpiece editor English and German.
inline constexpr int ELECTRODE_EDITOR_ENGLISH = 133;
inline constexpr int ELECTRODE_EDITOR_ENGLISH_NEW = 244;
inline constexpr int ELECTRODE_EDITOR_GERMAN = 341;
inline constexpr int ELECTRODE_EDITOR_GERMAN_NEW = 340;
inline constexpr int WORKPIECE_EDITOR_ENGLISH = 136;
inline constexpr int WORKPIECE_EDITOR_GERMAN = 342;

// Controls common to both editors.
inline constexpr int SE_OK = 1187;
inline constexpr int SE_CANCEL = 2;
inline constexpr int SE_UNDO = 1683;
inline constexpr int SE_SAVE = 1150;
inline constexpr int SE_IMAGE = 1275;
inline constexpr int SE_REMOVE = 1580;
inline constexpr int SE_ADD_NEW = 1498;
inline constexpr int SE_DUPLICATE = 1252;
inline constexpr int SE_DELETE = 1053;
inline constexpr int SE_INSERT = 1052;
inline constexpr int SE_ZOOM = 1200;
inline constexpr int SE_RESET = 1194;
inline constexpr int SE_OBJECT_SCROLL = 1022;
inline constexpr int SE_POINT = 1229;
inline constexpr int SE_MOVE_P = 1682;
inline constexpr int SE_POINT_ADD = 1312;
inline constexpr int SE_POINT_REPLACE = 1245;
inline constexpr int SE_POINT_REMOVE = 1313;
inline constexpr int SE_POINT_LIST = 1230;
inline constexpr int SE_OBJECT = 1019;
inline constexpr int SE_OBJECT_COUNT = 1319;
// The electrode editor's own controls.
inline constexpr int SE_AIR = 1780;
inline constexpr int SE_WATER = 1639;
inline constexpr int SE_TIP_CURVATURE = 1470;
inline constexpr int SE_TIP_RADIUS = 1471;
inline constexpr int SE_TIP_HEIGHT = 1599;
// Controls whose id differs between the editors (electrode, workpiece).
inline constexpr int SE_ELECTRODE_LIST = 1311, SE_WORKPIECE_LIST = 1334;
inline constexpr int SE_ELECTRODE_SCROLL = 1314, SE_WORKPIECE_SCROLL = 1342;
inline constexpr int SE_ELECTRODE_NAME = 1316, SE_WORKPIECE_NAME = 1343;
inline constexpr int SE_ELECTRODE_LOAD = 1607, SE_WORKPIECE_LOAD = 1612;
inline constexpr int SE_ELECTRODE_NUMBER = 1315, SE_WORKPIECE_NUMBER = 1344;
inline constexpr int SE_ELECTRODE_COUNT = 1317, SE_WORKPIECE_COUNT = 1345;

// One editor's ids, store and files.
struct ShapeEditorSide {
    ShapeKind kind;
    int list, scroll, name, load, number, count;
    int english, english_new, german, german_new; // templates (no second layout: the same ids)
    int (*load_db)(const std::string& folder);
    void (*write_db)(const std::string& folder, int& status);
    void (*import)(int& flag);
    const char* file_name;    // "Electrode.dbs"
    const char* save_caption; // "Save Electrode Database: "
};
const ShapeEditorSide& shape_editor_side(ShapeKind kind);

// Writes every control from the store (the refresh).
void fill_shape_editor(ShapeKind kind, dialogs::Dialog& dialog);
// Enables the controls by the pick state, puts the converted and snapped cursor position of a finished
// pick into the point entry (picked 1), and rebuilds the point list.
void refresh_shape_points(ShapeKind kind, int picked, dialogs::Dialog& dialog);
// The callback of every control, by control id.
void shape_editor_cb(ShapeKind kind, dialogs::Dialog& dialog, int control_id);
// Opens the editor and serves it until it closes; "ERROR: Dialog not found." when its template is
// missing, and nothing else then.
void open_shape_editor(ShapeKind kind);
// The editor of that kind now open, nullptr when none (GUI thread).
dialogs::Dialog* open_shape_editor_dialog(ShapeKind kind);

// "Move P": the pick of the editor (armed, the controls disabled, the worker waiting for the right
// button). A second start while a pick runs does nothing. Returns the worker, 0 when none started.
ThreadId start_shape_pick(ShapeKind kind, dialogs::Dialog& dialog);
// The worker of the running pick, 0 when none runs.
ThreadId shape_pick_worker();
// The mouse callback of a pick on the graphics window (GUI thread).
void shape_mouse_cb(ShapeKind kind, int unit, int event, int key_state, int x, int y);

} // namespace kv

void OPEN_ELECTRODE_EDITOR();
void FILL_ELECTRODE_EDITOR(kv::dialogs::Dialog& dialog);
void ELECTRODE_EDITOR_CB(kv::dialogs::Dialog& dialog, int control_id);
void REFRESH_ELECTRODE_POINTS(int picked, kv::dialogs::Dialog& dialog);
void ELECTRODE_MOUSE_CB(int unit, int event, int key_state, int x, int y);
void OPEN_WORKPIECE_EDITOR();
void FILL_WORKPIECE_EDITOR(kv::dialogs::Dialog& dialog);
void WORKPIECE_EDITOR_CB(kv::dialogs::Dialog& dialog, int control_id);
void REFRESH_WORKPIECE_POINTS(int picked, kv::dialogs::Dialog& dialog);
void WORKPIECE_MOUSE_CB(int unit, int event, int key_state, int x, int y);

// The loading from another database file (the editors' load buttons); flag := true (-1) once the
// list dialog ran or its template was missing, unchanged when the load ended before.
void IMPORT_ELECTRODES(int& flag);
void IMPORT_WORKPIECES(int& flag);
