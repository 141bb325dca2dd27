// The palette presets: 41 colours and the molten colour of each, as RGB words (red in the lowest byte).
#include "view/palettes.h"

#include <gtest/gtest.h>

namespace {

struct Preset {
    const char* name;
    void (*set)();
    kv::RgbWord first, tenth, fortieth, top, molten;
};

TEST(Palettes, PresetsSetAllColoursAndTheMoltenColour) {
    const Preset presets[] = {
        // Blue (0xFF0000) at the bottom through green (0x00FF00, band 21) to red, a dark red top.
        {"rainbow", SET_RAINBOW_PALETTE, kv::rgb_word(0, 0, 255), kv::rgb_word(0, 0xC0, 0xFF),
         kv::rgb_word(0xFF, 0x48, 0), kv::rgb_word(0xBB, 0, 0), kv::rgb_word(0x88, 0, 0x88)},
        {"grey", SET_GREY_PALETTE, 0xDDDDDD, 0xBBBBBB, 0x444444, 0x000000, 0x000000},
        {"blue", SET_BLUE_PALETTE, 0xF6BEBE, 0xECA2A2, 0xAA0000, 0x660000, 0x660000},
    };
    for (const Preset& p : presets) {
        COLOUR_PALETTE.count = 0;
        COLOUR_PALETTE.colour.fill(0x123456);
        MOLTEN_COLOUR = 0x123456;
        p.set();
        EXPECT_EQ(COLOUR_PALETTE.count, 41) << p.name;
        EXPECT_EQ(COLOUR_PALETTE.colour(1), p.first) << p.name;
        EXPECT_EQ(COLOUR_PALETTE.colour(10), p.tenth) << p.name;
        EXPECT_EQ(COLOUR_PALETTE.colour(40), p.fortieth) << p.name;
        EXPECT_EQ(COLOUR_PALETTE.colour(41), p.top) << p.name;
        EXPECT_EQ(MOLTEN_COLOUR, p.molten) << p.name;
        for (int i = 1; i <= 41; ++i)
            EXPECT_NE(COLOUR_PALETTE.colour(i), 0x123456u) << p.name << " colour " << i;
    }
    // The rainbow's middle band is pure green; the steps of the grey preset are four bands wide.
    SET_RAINBOW_PALETTE();
    EXPECT_EQ(COLOUR_PALETTE.colour(21), kv::rgb_word(0, 255, 0));
    SET_GREY_PALETTE();
    EXPECT_EQ(COLOUR_PALETTE.colour(4), 0xDDDDDDu);
    EXPECT_EQ(COLOUR_PALETTE.colour(5), 0xCCCCCCu);
}

} // namespace
