#pragma once
// The colour scale and the legend of the field views: LOAD_RESULT_STEP finds the scale of DISPLAY_MODE
// (results/colour_scale.h), fills the palette and draws the legend strip on the right of VIEWPORT.

// Writes COLOUR_SCALE, COLOUR_PALETTE and MOLTEN_COLOUR and draws the legend; RESULT_NODE_VALUES,
// STEP_TIME and the data version are left as they were. A file that cannot be read: the damaged-file
// message (while messages are enabled), DISPLAY_STATUS -1, no palette and no legend. Never sets
// DISPLAY_STATUS to 1.
void LOAD_RESULT_STEP();

namespace kv {
// Draws the legend of `mode` for the scale in COLOUR_SCALE into the active graphics unit.
void draw_colour_legend(int mode, bool molten_marker);
} // namespace kv
