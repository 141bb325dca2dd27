#pragma once
// The Merging dialog: the objects to join along their shared edges, left in SELECTED_ITEMS (empty
// after Cancel or without a dialog); MERGE_SELECTED_OBJECTS joins them.
#include "platform/dialogs/dialog.h"

namespace kv {
inline constexpr int MERGING = 228;
inline constexpr int MERGING_GERMAN = 326;
inline constexpr int MERGING_SECOND = 247;
inline constexpr int MERGING_GERMAN_SECOND = 327;
} // namespace kv

void MERGE_OBJECTS();
void MERGING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent event);
