#pragma once
// The block pass of the block-model drawing: each block outlined in its material colour and labelled
// with its number and material id, in the current viewport and WORLD_WINDOW of the active unit.
#include "view/mesh_colours.h"

namespace kv {
// Drawing kinds: 1 geometry page (the selection is highlighted), 2 machine page, 3 simulation page
// with interfaces (the blocks of the selected interface are highlighted), 8 plain (no labels); any
// other kind draws every block with labels.
enum BlockDrawKind : int { BLOCKS_GEOMETRY = 1, BLOCKS_MACHINE = 2, BLOCKS_INTERFACES = 3, BLOCKS_PLAIN = 8 };

// True when block k is highlighted for the kind: in the geometry page's selection SELECTED_ITEMS
// (kind 1), or with the material id of the interface selected in CONTACT_LIST (kind 3). For kind 1
// an empty selection first becomes CURRENT_BLOCK, and that stays in the selection store.
bool block_highlighted(int kind, int k);
} // namespace kv

// Outlines and labels every block that is not highlighted for the kind (labels unless kind 8).
void FILL_BLOCKS(const int& kind);
// Writes the number of the block and, below it, "(material id)", or "ERR" for a block whose corners
// run clockwise or collapse (BLOCK_AREA at most 1e-6), in the colour given.
void LABEL_BLOCK(const int& block, const kv::RgbWord& colour);
