#pragma once
// The mesh-option dialogs of the geometry editors: "Advanced Mesh Generation" (the refined object,
// its elements and the thin-layer threshold) and "Select Method to Define the Geometry".
#include "platform/dialogs/dialog.h"

namespace kv {
inline constexpr int ADVANCED_MESH = 141;
inline constexpr int ADVANCED_MESH_GERMAN = 325;
inline constexpr int GEOMETRY_METHOD_DIALOG = 128;
} // namespace kv

// Edits MESH_REFINEMENT modally; Cancel puts back all three values it opened with.
void OPEN_ADVANCED_MESH();
void ADVANCED_MESH_CB(kv::dialogs::Dialog& dialog, int id, kv::dialogs::DialogEvent event);
// Asks how the task's geometry is defined. result: 1 after OK, 0 after Cancel (the method it opened
// with is back) or when the dialog is missing.
void CHOOSE_GEOMETRY_METHOD_DIALOG(int& result);
void GEOMETRY_METHOD_CB(kv::dialogs::Dialog& dialog, int id, kv::dialogs::DialogEvent event);
