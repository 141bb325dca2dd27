// The palette presets of the result field views.
#include "view/palettes.h"

#include <initializer_list>

kv::ColourPalette COLOUR_PALETTE;
kv::RgbWord MOLTEN_COLOUR = 0;

namespace {

void set_palette(std::initializer_list<kv::RgbWord> bands, kv::RgbWord top, kv::RgbWord molten) {
    COLOUR_PALETTE.count = kv::PALETTE_COLOURS;
    int i = 0;
    for (kv::RgbWord c : bands)
        COLOUR_PALETTE.colour(++i) = c;
    COLOUR_PALETTE.colour(kv::PALETTE_COLOURS) = top;
    MOLTEN_COLOUR = molten;
}

// Ten shades, four bands each.
void set_steps(std::initializer_list<kv::RgbWord> shades, kv::RgbWord top, kv::RgbWord molten) {
    COLOUR_PALETTE.count = kv::PALETTE_COLOURS;
    int i = 0;
    for (kv::RgbWord c : shades)
        for (int k = 0; k < 4; ++k)
            COLOUR_PALETTE.colour(++i) = c;
    COLOUR_PALETTE.colour(kv::PALETTE_COLOURS) = top;
    MOLTEN_COLOUR = molten;
}

} // namespace

void SET_RAINBOW_PALETTE() {
    set_palette({0xFF0000, 0xFF4000, 0xFF5000, 0xFF6000, 0xFF7000, 0xFF8000, 0xFF9000, 0xFFA000,
                 0xFFB000, 0xFFC000, 0xFFD000, 0xFFE000, 0xFFF000, 0xFFF800, 0xFFFF00, 0xE0FF00,
                 0xC0FF00, 0xA0FF00, 0x80FF00, 0x40FF00, 0x00FF00, 0x00FF40, 0x00FF80, 0x00FFA0,
                 0x00FFC0, 0x00FFE0, 0x00FFF0, 0x00FFFF, 0x00F8FF, 0x00E8FF, 0x00D8FF, 0x00C8FF,
                 0x00B8FF, 0x00A8FF, 0x0098FF, 0x0088FF, 0x0078FF, 0x0068FF, 0x0058FF, 0x0048FF},
                0x0000BB, 0x880088);
}

void SET_GREY_PALETTE() {
    set_steps(
        {0xDDDDDD, 0xCCCCCC, 0xBBBBBB, 0xAAAAAA, 0x999999, 0x888888, 0x777777, 0x666666, 0x555555, 0x444444},
        0x000000, 0x000000);
}

void SET_BLUE_PALETTE() {
    set_steps(
        {0xF6BEBE, 0xF1B4B4, 0xECA2A2, 0xE88B8B, 0xE37474, 0xDF5D5D, 0xDA4646, 0xD52E2E, 0xCC0000, 0xAA0000},
        0x660000, 0x660000);
}
