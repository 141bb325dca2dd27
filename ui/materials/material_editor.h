#pragma once
// The Material Database editor: the modal dialog in which the user browses and edits MATERIAL_DB, its
// categories, materials, property curves and steel data. Edits change the store at once; Save and OK
// write Material.dbs, Cancel reloads the store from it.
#include "platform/dialogs/dialog.h"

namespace kv {

inline constexpr int MATERIAL_EDITOR_ENGLISH = 105;
inline constexpr int MATERIAL_EDITOR_GERMAN = 339;

// Control ids of the editor (both templates).
inline constexpr int ED_LOAD_FROM_FILE = 1442;
inline constexpr int ED_SAVE = 1150;
inline constexpr int ED_CANCEL = 1016;
inline constexpr int ED_OK = 1187;
inline constexpr int ED_CATEGORY_REMOVE = 1057;
inline constexpr int ED_CATEGORY_ADD = 1055;
inline constexpr int ED_CATEGORY_DUPLICATE = 1253;
inline constexpr int ED_CATEGORY_LIST = 1366;
inline constexpr int ED_CATEGORY_NAME = 1367;
inline constexpr int ED_MATERIAL_REMOVE = 1053;
inline constexpr int ED_MATERIAL_ADD = 1052;
inline constexpr int ED_MATERIAL_DUPLICATE = 1252;
inline constexpr int ED_MATERIAL_LIST = 1248;
inline constexpr int ED_MATERIAL_NAME = 1003;
inline constexpr int ED_MATERIAL_ID = 1095;
inline constexpr int ED_MATERIAL_TOTAL = 1250;
inline constexpr int ED_AUTO = 1778;

// The controls of one property curve: its list of points, the point edit and "==", ">>", "<<".
struct CurveControls {
    int curve; // CurveIndex
    int list, edit, replace, add, remove;
};
// In the order TC, HC, MD, RE, SC, R, Rc, TEC, E, PR, FS.
extern const CurveControls MATERIAL_CURVE_CONTROLS[11];

// Creates and runs the editor (339 when LANGUAGE is German, else 105) until Save-and-close or Cancel;
// "ERROR: Dialog not found." on standard output when the template cannot be made.
void OPEN_MATERIAL_EDITOR();
// Writes every control from the store and brings the current category and material into range.
void FILL_MATERIAL_EDITOR(dialogs::Dialog& dialog);
// The callback of every control of the editor, by control id.
void MATERIAL_EDITOR_CB(dialogs::Dialog& dialog, int control_id);

// The Material Database command after the graphics area is cleared: the store reloaded from its file
// (its message on failure, the editor then opening on the store in memory) and the editor opened.
void MENU_MATERIAL_DATABASE(bool& done);

} // namespace kv
