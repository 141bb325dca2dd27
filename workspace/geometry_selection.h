#pragma once
// The selection of the geometry page. Entries 1 .. SELECTED_COUNT of SELECTED_ITEMS are object
// numbers (1 .. OBJECT_COUNT) or tools (OBJECT_COUNT + the tool number); entries of 0 are skipped.
// Not stored in the data file.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {
// One entry per line of the Sizing and Moving dialogs' list: every object and every tool.
inline constexpr int SELECTION_CAPACITY = OBJECT_CAPACITY + TOOL_CAPACITY;
} // namespace kv

extern kv::Array1<int32_t, kv::SELECTION_CAPACITY> SELECTED_ITEMS;
extern int32_t SELECTED_COUNT; // 0 .. SELECTION_CAPACITY

// The point (1 .. its point count) of the current tool marked in the tool drawing; 0 none.
extern int32_t SELECTED_TOOL_POINT;

namespace kv {
// The electrodes that press, by the loading word (1 upper, 2 lower, 3 both; another counts as the
// upper), as the selection the tool drawing marks: tool 1 is the upper, tool 2 the lower electrode.
void mark_loaded_electrodes(int loading_word);
} // namespace kv
