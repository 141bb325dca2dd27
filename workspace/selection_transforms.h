#pragma once
// What the geometry and block pages do with the Sizing and Moving dialogs' results: the selected
// objects (or blocks of a block task) and the tools selected after them sized about the selection's
// lower-left corner, moved, mirrored or rotated. Entries of SELECTED_ITEMS name objects
// (1 .. OBJECT_COUNT) and tools (OBJECT_COUNT + t); in a block task blocks (1 .. BLOCK_COUNT) and
// tools (BLOCK_COUNT + t).
#include "model/weld_task_model.h"

namespace kv {

// The selection as the page applies it: the entries that name an object, a block or a tool with
// points; the current object or block alone when the store holds no entry (the drawing's selection
// rule). Entries beyond the blocks and tools in use are no selection.
struct AppliedSelection {
    int objects[OBJECT_CAPACITY] = {};
    int object_count = 0;
    int blocks[BLOCK_CAPACITY] = {};
    int block_count = 0;
    int tools[TOOL_CAPACITY] = {};
    int tool_count = 0;
};
AppliedSelection applied_selection();

// Empties SELECTED_ITEMS and SELECTED_COUNT.
void clear_selection();

// Sizes the selection from SIZE_MEASURED to SIZE_TARGET: a measure below 1e-6 mm in height or width
// makes the current object or block the rectangle of the new size (when both new sizes are above 1e-6);
// otherwise x and y are scaled by their ratios, arc radii by the ratio that differs more from 1, and
// the lower-left corner of the selected objects stays. Selected tools are scaled and shifted alike.
void size_selection();

// Moves the selection by MOVE_MODE and MOVE_PLACEMENT with MOVE_OFFSET, MOVE_POINT and MOVE_ANGLE.
// A flipped outline runs in reversed order, each arc keeping its radius and its sense of bending; a
// flipped block's corner c is its old corner 5 - c. Placing on top or under shifts in y only, over
// the objects or blocks not selected.
void move_selection();

// The points of object k reversed in order: point i becomes point n + 1 - i, each segment keeping
// its radius (new radius i is old radius n - i, the last keeps its own).
void reverse_outline(int k);

} // namespace kv
