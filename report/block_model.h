#pragma once
// The block-model picture of the workspace: the tools and the blocks outlined in their material
// colours with their labels, the blocks of the kind highlighted (the geometry page's selection, the
// blocks of the selected interface), the picked corner, and on the machine page the planned profiles in
// a panel below the model. Kinds as kv::BlockDrawKind (view/block_drawing.h).
//
// Draws into the current viewport and WORLD_WINDOW; after kind 2 with the panel the viewport is the
// model area above it. Neither CURRENT_BLOCK nor another editor word changes, except that an empty
// selection of kind 1 becomes CURRENT_BLOCK.
void DRAW_BLOCK_MODEL(const int& kind);
