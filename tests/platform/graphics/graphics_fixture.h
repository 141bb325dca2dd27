#pragma once
// A small white unit to draw into, with helpers to read its pixels back.
#include "platform/graphics/graphics_unit.h"
#include "platform/qt/gui_thread.h"

#include <gtest/gtest.h>

namespace kv::test {

class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        ensure_gui_application();
        g.set_bk_color_rgb(0xFFFFFF);
        g.clear();
    }
    // The RGB word of an image pixel (absolute image coordinates).
    RgbWord at(int x, int y) const { return rgb_word(g.image().pixel(x, y)); }
    // Pixels of the image in `colour` inside the inclusive rectangle.
    int count(RgbWord colour, int x1 = 0, int y1 = 0, int x2 = 199, int y2 = 149) const {
        QImage img = g.image();
        int n = 0;
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                n += rgb_word(img.pixel(x, y)) == colour;
        return n;
    }
    int not_white(int x1 = 0, int y1 = 0, int x2 = 199, int y2 = 149) const {
        return (x2 - x1 + 1) * (y2 - y1 + 1) - count(0xFFFFFF, x1, y1, x2, y2);
    }
    GraphicsUnit g{7, 200, 150};
};

} // namespace kv::test
