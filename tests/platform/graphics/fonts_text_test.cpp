#include "graphics_fixture.h"

#include "platform/graphics/display_text.h"
#include "platform/graphics/font_options.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace kv::test {
namespace {

TEST(FontOptions, OptionStringsParse) {
    struct Case {
        const char* text;
        std::optional<FontOptions> expect;
    } cases[] = {
        {"t'Arial'h12w6e", FontOptions{"Arial", 12, 6, true, false, false, false}},
        {"t'HELV'h10w5", FontOptions{"HELV", 10, 5}},
        {"t'Times New Roman'h13w7ei", FontOptions{"Times New Roman", 13, 7, true, true}},
        {"H14 W7 T'Courier'fu", FontOptions{"Courier", 14, 7, false, false, true, true}},
        {"n3bprv", FontOptions{}},
        {"t'Arial", std::nullopt},   // unclosed name
        {"h", std::nullopt},         // height without digits
        {"t'Arial'x", std::nullopt}, // no such option
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_font_options(c.text), c.expect) << c.text;
}

TEST(FontOptions, WindowsTypefacesDrawWithTheLiberationFamilies) {
    ensure_gui_application();
    struct Case {
        const char* face;
        const char* family;
    } cases[] = {{"Helv", "Liberation Sans"},
                 {"Arial", "Liberation Sans"},
                 {"Times New Roman", "Liberation Serif"},
                 {"courier new", "Liberation Mono"},
                 {"No Such Face", "Liberation Sans"}};
    for (const Case& c : cases) {
        QFont f = make_font({c.face, 12, 6});
        EXPECT_EQ(QFontInfo(f).family().toStdString(), c.family) << c.face;
    }
}

TEST(FontOptions, FontsHaveTheCellHeightAndAverageWidthAsked) {
    ensure_gui_application();
    for (auto [h, w] : {std::pair{12, 6}, {20, 10}, {10, 5}, {14, 7}}) {
        QFontMetrics fm(make_font({"Helv", h, w}));
        EXPECT_NEAR(fm.height(), h, 1) << h;
        EXPECT_NEAR(fm.averageCharWidth(), w, 1) << w;
    }
    QFontMetrics normal(make_font({"Arial", 20, 0})), wide(make_font({"Arial", 20, 20}));
    EXPECT_GT(wide.horizontalAdvance("Kavron"), normal.horizontalAdvance("Kavron") * 3 / 2);
    EXPECT_TRUE(make_font({"Arial", 12, 6, true}).bold());
}

TEST(DisplayText, Utf8StaysAndSingleByteTextIsLatin1) {
    EXPECT_EQ(display_qstring("1 \xC2\xB5m"), QString::fromUtf8("1 µm"));
    EXPECT_EQ(display_qstring("1 \xB5m"), QString::fromUtf8("1 µm"));
    EXPECT_EQ(display_qstring("700 \xB0"
                              "C Gr\xF6\xDF"
                              "e"),
              QString::fromUtf8("700 °C Größe"));
    EXPECT_EQ(display_qstring(""), QString());
}

TEST_F(Drawing, TextHangsBelowAndRightOfThePositionAndMovesItOn) {
    ASSERT_EQ(g.set_font("t'Arial'h20w10"), 0);
    EXPECT_EQ(g.set_font("t'Arial"), -1);
    EXPECT_EQ(QFontInfo(g.font()).family(), "Liberation Sans"); // a bad string keeps the font
    g.set_color_rgb(0);
    g.move_to(40, 50);
    int extent = g.text_extent("HHHH");
    EXPECT_NEAR(extent, 4 * 14, 16);
    g.out_text("HHHH");
    EXPECT_EQ(g.position(), (PixelPoint{40 + extent, 50}));
    EXPECT_GT(not_white(40, 50, 40 + extent, 69), 40);
    EXPECT_EQ(not_white(0, 0, 199, 49), 0);   // nothing above the position
    EXPECT_EQ(not_white(0, 0, 38, 149), 0);   // nothing left of it
    EXPECT_EQ(not_white(0, 71, 199, 149), 0); // nothing below the cell
}

TEST_F(Drawing, TextTurnedBy90DegreesReadsUpwardsFromThePosition) {
    g.set_font("t'Arial'h20w10");
    g.set_color_rgb(0);
    g.set_text_rotation(90);
    g.move_to(100, 120);
    int extent = g.text_extent("HHHH");
    g.out_text("HHHH");
    EXPECT_EQ(g.position(), (PixelPoint{100, 120 - extent}));
    EXPECT_GT(not_white(100, 120 - extent, 120, 120), 40);
    EXPECT_EQ(not_white(0, 121, 199, 149), 0); // below the position
    EXPECT_EQ(not_white(0, 0, 98, 149), 0);    // left of it
}

TEST_F(Drawing, Latin1AndUtf8TextDrawTheSame) {
    g.set_font("t'Helv'h12w6");
    g.set_color_rgb(0);
    g.move_to(5, 5);
    g.out_text("1 \xB5m 20 \xB0"
               "C \xC4\xD6\xDC");
    QImage latin1 = g.image();
    g.clear();
    g.move_to(5, 5);
    g.out_text("1 µm 20 °C ÄÖÜ");
    EXPECT_EQ(g.image(), latin1);
    EXPECT_GT(not_white(), 30);
}

} // namespace
} // namespace kv::test
