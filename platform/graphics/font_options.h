#pragma once
// Fonts chosen by option strings such as "t'Arial'h12w6e":
//   t'name'  typeface            hN  cell height in pixels     wN  average character width in pixels
//   e bold   i italic   u underline   f fixed pitch   p proportional   b best fit   r raster   v vector
//   nN       font number (accepted; the typeface decides)
// Letters in either case, options in any order, blanks between them allowed. The Windows typefaces map
// to the Liberation families: Helv, Helvetica, Arial and MS Sans Serif to Liberation Sans, Times New
// Roman and Tms Rmn to Liberation Serif, Courier and Courier New to Liberation Mono.
#include <QFont>

#include <optional>
#include <string>
#include <string_view>

namespace kv {

struct FontOptions {
    std::string typeface; // as written; empty: the default typeface
    int height = 0;       // 0: the default height
    int width = 0;        // 0: the typeface's own width at that height
    bool bold = false, italic = false, underline = false, fixed = false;
    bool operator==(const FontOptions&) const = default;
};

// nullopt for an option string that does not parse.
std::optional<FontOptions> parse_font_options(std::string_view options);

// The family that draws a typeface on this system.
QString font_family(const FontOptions& options);

// The font with the cell height and average width that the options ask for. Safe from any thread.
QFont make_font(const FontOptions& options);

constexpr int kDefaultFontHeight = 13;

} // namespace kv
