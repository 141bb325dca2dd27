#pragma once
// The end-face dialog: the shape that the current object adds to its bulk thickness in Z (flat, ball,
// cylinder, cone or wedge), its sizes, the orientation of its axis and whether only one half is added.
#include "platform/dialogs/dialog.h"

namespace kv {
inline constexpr int END_FACE = 139;
inline constexpr int END_FACE_GERMAN = 322;
inline constexpr int END_FACE_SECOND = 245;
inline constexpr int END_FACE_GERMAN_SECOND = 323;
} // namespace kv

void DEFINE_END_FACE();
void END_FACE_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);
// Shows the current object's end face: the type's controls enabled, their values and labels.
void SET_END_FACE_LABELS(kv::dialogs::Dialog& d);
