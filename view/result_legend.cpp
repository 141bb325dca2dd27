// The colour scale of a field view and its legend strip.
#include "view/result_legend.h"

#include "model/program_state.h"
#include "platform/graphics/drawing.h"
#include "results/colour_scale.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "view/palettes.h"
#include "words/shell_state.h"
#include "words/view_state.h"

namespace kv {

namespace {

constexpr RgbWord BLACK = 0x000000;
constexpr RgbWord WHITE = 0xFFFFFF;

// The font of the report's band values and molten label by the height of the graphics window.
const char* report_value_font() {
    const int h = FRAME_SIZE.child_height;
    return h < 800 ? "t'Arial'h10w5" : h < 1300 ? "t'Arial'h12w6" : "t'Arial'h14w7";
}

const char* report_title_font() {
    const int h = FRAME_SIZE.child_height;
    return h < 800 ? "t'Arial'h14w7" : h < 1300 ? "t'Arial'h16w8" : "t'Arial'h18w9";
}

void text_at(int x, int y, const std::string& text) {
    gfx::move_to(x, y);
    gfx::out_text(text);
}

} // namespace

void draw_colour_legend(int mode, bool molten_marker) {
    const int y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    const bool report = mode > 100;
    gfx::DrawingScope scope;
    gfx::set_text_rotation(0);
    int h = 0, w = 0;
    if (!report) {
        gfx::set_viewport(x2 - 134, y1 + 30, x2, y2 - 40);
        h = (y2 - y1 - 100) / 41;
        w = 40;
        gfx::set_color_rgb(WHITE);
        gfx::rectangle(Paint::Filled, 0, 0, 134, y2 - y1 - 40);
    } else {
        gfx::set_viewport(x2 - 100, y1 + 20, x2, y2);
        h = (y2 - y1 - 46) / 41;
        w = 20;
        gfx::set_color_rgb(WHITE);
        gfx::rectangle(Paint::Filled, 0, 0, 134, y2 - y1 - 30);
    }
    if (molten_marker) {
        gfx::set_color_rgb(MOLTEN_COLOUR);
        gfx::rectangle(Paint::Filled, 0, report ? 12 : 0, w, 16);
    }
    for (int i = 0; i <= 40; ++i) {
        const int top = 21 + i * h, bottom = 21 + (i + 1) * h;
        gfx::set_color_rgb(COLOUR_PALETTE.colour(41 - i));
        gfx::rectangle(Paint::Filled, 0, top, w, bottom);
        gfx::set_color_rgb(BLACK);
        gfx::move_to(w, top);
        gfx::line_to(w, bottom);
        if (i % 4 == 0) gfx::line_to(w + 6, bottom);
    }
    const double upper = COLOUR_SCALE(SCALE_UPPER), lower = COLOUR_SCALE(SCALE_LOWER);
    const double step = COLOUR_SCALE(SCALE_STEP);
    gfx::set_font(report ? report_value_font() : "t'Helv'h16w7");
    gfx::set_color_rgb(BLACK);
    for (int i = 0; i <= 40; i += 4)
        text_at(w + 12, (i + 1) * h + (report ? 15 : 12), band_value_text(upper - i * step, lower, upper));

    const LegendTitle title =
        legend_title(mode, FIELD_COMPONENT, LANGUAGE, MODEL_EDITABLE, VERSION_TABLE(VERSION_OPEN_FILE));
    gfx::set_viewport(x2 - 140, y1, x2, y1 + 80);
    if (report) {
        gfx::set_font(report_title_font());
        text_at(w + 32, 8, title.text);
    } else {
        gfx::set_font(title.font);
        text_at(6, 4, title.text);
    }
    if (!title.second.empty()) {
        gfx::set_font("t'Arial'h12w6");
        text_at(8, 24, title.second);
    }
    if (molten_marker) {
        gfx::set_font(report ? report_value_font() : "t'Arial'h14w7");
        text_at(report ? w + 56 : w + 22, report ? 28 : 32, molten_label(LANGUAGE));
    }
}

} // namespace kv

void LOAD_RESULT_STEP() {
    const int mode = DISPLAY_MODE;
    kv::ColourRange range;
    if (kv::find_colour_range(mode, range) == kv::RangeOutcome::Damaged) {
        kv::show_damaged_result_message();
        DISPLAY_STATUS = -1;
        return;
    }
    kv::store_colour_range(mode, range);
    SET_RAINBOW_PALETTE();
    kv::draw_colour_legend(mode, kv::shows_molten_marker(mode, range));
}
