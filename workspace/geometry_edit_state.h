#pragma once
// The editing words of the workspace's geometry page that the block drawing reads: the block
// selection, the picked corner of the current block and the edit word.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {
struct GeometryEditState {
    int32_t selected_count = 0; // blocks in the selection, 0 .. 10
    Array1<int32_t, BLOCK_CAPACITY> selected_blocks{
        "GeometryEditState.selected_blocks"}; // their block numbers, 1-based
    int32_t picked_corner = 0;                // corner 1 .. 4 of CURRENT_BLOCK, 0 none
    int32_t editing = 0;                      // 1 while a mouse edit of the geometry runs
};
} // namespace kv

extern kv::GeometryEditState GEOMETRY_EDIT_STATE;
