#include "font_options.h"

#include <QFontDatabase>
#include <QFontMetrics>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

namespace kv {

namespace {

std::string lower(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return r;
}

bool read_number(std::string_view s, std::size_t& i, int& out) {
    std::size_t start = i;
    long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])) && v < 100000)
        v = v * 10 + (s[i++] - '0');
    if (i == start) return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

std::optional<FontOptions> parse_font_options(std::string_view s) {
    FontOptions o;
    std::size_t i = 0;
    while (i < s.size()) {
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(s[i++])));
        int n = 0;
        switch (c) {
        case ' ':
            break;
        case 't': {
            if (i >= s.size() || s[i] != '\'') return std::nullopt;
            std::size_t end = s.find('\'', i + 1);
            if (end == std::string_view::npos) return std::nullopt;
            o.typeface = std::string(s.substr(i + 1, end - i - 1));
            i = end + 1;
            break;
        }
        case 'h':
            if (!read_number(s, i, o.height)) return std::nullopt;
            break;
        case 'w':
            if (!read_number(s, i, o.width)) return std::nullopt;
            break;
        case 'n':
            if (!read_number(s, i, n)) return std::nullopt;
            break;
        case 'e':
            o.bold = true;
            break;
        case 'i':
            o.italic = true;
            break;
        case 'u':
            o.underline = true;
            break;
        case 'f':
            o.fixed = true;
            break;
        case 'p':
        case 'b':
        case 'r':
        case 'v':
            break;
        default:
            return std::nullopt;
        }
    }
    return o;
}

QString font_family(const FontOptions& options) {
    static const std::map<std::string, QString> kMapped{
        {"helv", "Liberation Sans"},
        {"helvetica", "Liberation Sans"},
        {"arial", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"},
        {"ms shell dlg", "Liberation Sans"},
        {"ms shell dlg 2", "Liberation Sans"},
        {"arial narrow", "Liberation Sans Narrow"},
        {"times new roman", "Liberation Serif"},
        {"tms rmn", "Liberation Serif"},
        {"times", "Liberation Serif"},
        {"courier", "Liberation Mono"},
        {"courier new", "Liberation Mono"},
    };
    std::string key = lower(options.typeface);
    if (auto it = kMapped.find(key); it != kMapped.end()) return it->second;
    QString own = QString::fromStdString(options.typeface);
    if (!own.isEmpty() && QFontDatabase::hasFamily(own)) return own;
    return options.fixed ? "Liberation Mono" : "Liberation Sans";
}

QFont make_font(const FontOptions& options) {
    // Metrics come from the font database, which is not made for concurrent use; fonts are few, so
    // every result is kept.
    static std::mutex m;
    static std::map<std::string, QFont> made;
    std::string key = lower(options.typeface) + '|' + std::to_string(options.height) + '|' +
                      std::to_string(options.width) + '|' + char('0' + options.bold) +
                      char('0' + options.italic) + char('0' + options.underline) + char('0' + options.fixed);
    std::lock_guard lock(m);
    if (auto it = made.find(key); it != made.end()) return it->second;

    QFont f(font_family(options));
    f.setBold(options.bold);
    f.setItalic(options.italic);
    f.setUnderline(options.underline);
    f.setStyleHint(options.fixed ? QFont::TypeWriter : QFont::SansSerif);
    f.setKerning(false);
    int cell = options.height > 0 ? options.height : kDefaultFontHeight;
    // The cell height holds the ascent and the descent; the pixel size of a font is its em, which is
    // smaller by the family's ratio.
    f.setPixelSize(cell);
    int natural = QFontMetrics(f).height();
    if (natural > 0) f.setPixelSize(std::max(1, (cell * cell + natural / 2) / natural));
    if (options.width > 0) {
        int avg = QFontMetrics(f).averageCharWidth();
        if (avg > 0) f.setStretch(std::clamp((options.width * 100 + avg / 2) / avg, 1, 4000));
    }
    made.emplace(key, f);
    return f;
}

} // namespace kv
