#pragma once
// Colours of the drawing run time: a 24-bit RGB word with red in the lowest byte, green in the middle
// byte and blue in the highest (0x0000FF is red, 0xFF0000 is blue).
#include <QColor>

#include <cstdint>

namespace kv {

using RgbWord = std::uint32_t;

constexpr RgbWord rgb_word(int red, int green, int blue) {
    return static_cast<RgbWord>(red & 0xFF) | static_cast<RgbWord>(green & 0xFF) << 8 |
           static_cast<RgbWord>(blue & 0xFF) << 16;
}

inline QColor to_qcolor(RgbWord w) {
    return QColor(w & 0xFF, (w >> 8) & 0xFF, (w >> 16) & 0xFF);
}
inline RgbWord rgb_word(QRgb c) {
    return rgb_word(qRed(c), qGreen(c), qBlue(c));
}

} // namespace kv
