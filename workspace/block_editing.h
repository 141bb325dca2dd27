#pragma once
// The edits of a block task (GEOMETRY_METHOD 0) that its workspace page makes: the material and
// interface lists derived from the blocks, a block inserted from the Inserting dialog's request and
// the current block deleted. Every block number is checked against BLOCK_COUNT and BLOCK_CAPACITY.
#include "model/weld_task_model.h"

// Rebuilds MATERIAL_IDS, MATERIAL_COUNT and CONTACT_LIST from the material ids of the blocks, in
// order of first use (an id of 0 or more is a material, a negative one an interface), and gives each
// block its material index: the position of its material, or minus the position of its interface.
void BUILD_BLOCK_MATERIALS();

namespace kv {

// The material ids the page accepts: the current block's id 0 becomes 1; an id of 0 or more that
// the material database lacks becomes the database's first; a negative id that CONTACT_LIST lacks
// becomes its first interface (kept when the list is empty).
void normalise_block_materials();

// Carries out the insert request of GEOMETRY_EDIT_STATE on the blocks. The first block without
// area (or running clockwise) is reused; otherwise a block is inserted after the current one as a
// copy of it, the later blocks moving up. The target becomes current with material id 1, three
// divisions each way and 1 mm thickness; an interface or unset kind becomes a workpiece. A sheet is
// the rectangle of INSERT_SHEET_SIZE, a new block has its four corners at one point; the block is
// then placed on top of, under or at INSERT_AT beside the blocks as they were. False when nothing
// was inserted: no request, or the store already holds BLOCK_CAPACITY blocks.
bool insert_requested_block();

// Deletes the current block, the later ones moving down; the current block stays the same number
// unless that was the last. False (nothing deleted) when only one block is left.
bool delete_current_block();

// The number of blocks in use, within the capacity.
int block_count();

} // namespace kv
