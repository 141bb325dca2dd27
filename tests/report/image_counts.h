#pragma once
// Pixel counts of a drawing on the backing image of a graphics unit.
#include "platform/graphics/colour.h"

#include <QImage>

namespace kv::test {

// The pixels of `colour` in the rows from `y_from` down.
inline int count_colour(const QImage& image, RgbWord colour, int y_from = 0) {
    int n = 0;
    for (int y = y_from; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += rgb_word(image.pixel(x, y)) == colour;
    return n;
}

} // namespace kv::test
