#pragma once
// The Sizing and Moving dialogs: a new overall size, or a move, mirror or rotation, for a selection of
// objects, tools or blocks. Each leaves its request and the selection in GEOMETRY_EDIT_STATE and
// SELECTED_ITEMS; the opener applies them.
#include "platform/dialogs/dialog.h"

namespace kv {
inline constexpr int SIZING = 134;
inline constexpr int SIZING_GERMAN = 320;
inline constexpr int SIZING_SECOND = 251;
inline constexpr int SIZING_GERMAN_SECOND = 321;
inline constexpr int MOVING = 132;
inline constexpr int MOVING_GERMAN = 318;
inline constexpr int MOVING_SECOND = 248;
inline constexpr int MOVING_GERMAN_SECOND = 319;

// Size and Move of the geometry and block pages: the dialog run and, when OK closed it, its result
// applied to the selection; then the selection emptied (and after a move the point, offset and
// angle of the move cleared). The page refills itself after them.
void apply_sizing();
void apply_moving();

// The resource of a dialog by LANGUAGE and WINDOWS_VERSION.
int layout_of(int english, int german, int english_second, int german_second);
} // namespace kv

// True when OK closed the dialog; false after Cancel or without a dialog ("ERROR: Dialog not found."),
// when the opener changes nothing.
bool SIZE_OBJECT();
void SIZING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);
bool MOVE_OBJECT();
void MOVING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);
