#pragma once
// The colour palette of the result field views: the colours of the bands of the colour scale, lowest
// band first, and the colour of the molten elements of the temperature views; with the three presets.
// Colours are RGB words (platform/graphics/colour.h: red in the lowest byte).
#include "platform/graphics/colour.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv {

inline constexpr int PALETTE_COLOURS = 41;

struct ColourPalette {
    int32_t count = 0;                       // colours in use
    Array1<RgbWord, PALETTE_COLOURS> colour; // 1 the lowest band .. 41 the highest
};

} // namespace kv

extern kv::ColourPalette COLOUR_PALETTE;
// The colour with which the temperature views fill the molten elements and mark them in the legend.
extern kv::RgbWord MOLTEN_COLOUR;

// The presets: 41 colours and the molten colour. The rainbow runs from blue through cyan, green and
// yellow to red, with a dark red top band; the grey and the blue presets run from light to dark in ten
// steps of four bands each.
void SET_RAINBOW_PALETTE();
void SET_GREY_PALETTE();
void SET_BLUE_PALETTE();
