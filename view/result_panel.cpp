// The result text panel: extremes per material, the time line, the nugget lines and the material
// columns, built as a list of pieces and then drawn into the bottom strip of the graphics area.
#include "view/result_panel.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/result_areas.h"
#include "results/weld_nugget.h"
#include "view/element_info.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <cmath>

kv::Array1<double, kv::PANEL_MATERIALS> MATERIAL_FIELD_MINIMA{"MATERIAL_FIELD_MINIMA"};

namespace kv {

namespace {

constexpr const char* kFont = "t'Helv'h14w7";
constexpr const char* kNameFont = "t'Helv'h11w6";
constexpr RgbWord kBlue = 0xFF0000, kGrey = 0x444444, kRed = 0x0000FF, kMagenta = 0xFF00FF, kTeal = 0x808000,
                  kNameGrey = 0x606060, kWhite = 0xFFFFFF;

int materials() {
    return std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, std::min(MATERIAL_CAPACITY, PANEL_MATERIALS));
}
double version() {
    return VERSION_TABLE(VERSION_OPEN_FILE);
}
bool melting_reference() {
    return RESULT_NODE_VALUES(0) >= COLOUR_SCALE(SCALE_LOWEST_SOLIDUS);
}
int welds() {
    return SIM_CONTROL.MULTIPLE_WELDS.weld_count;
}
std::string trimmed(const std::string& s) {
    return std::string(trim_blanks(s));
}

// "Proc. time = 245.000 ms", "Proc. time = 1.2 s  (2/3)".
std::string time_line() {
    const double t = STEP_TIME;
    const bool seconds = t >= 999.999999;
    const double value = seconds ? t / 1000.0 : t;
    const char* unit = seconds ? " s" : " ms";
    std::string text = LANGUAGE == LANGUAGE_GERMAN ? "Proz. zeit = " : "Proc. time = ";
    if (welds() <= 1) {
        text += trimmed(edit_f(value, 8, std::fabs(value) >= 999.999999 ? 1 : 3)) + unit;
    } else {
        text += trimmed(edit_f(value, 8, 1)) + unit + "  (" + trimmed(edit_i(STEP_WELD_NUMBER, 4)) + "/" +
                trimmed(edit_i(welds(), 4)) + ")";
    }
    return text;
}

std::string nugget_size_text(double size) {
    return trimmed(edit_f(size, 8, std::fabs(size) < 99.999999 ? 3 : 1));
}
// The sheet of a size: its number and the face, ¯ the upper (0 or positive), _ the lower.
std::string nugget_position_text(int where) {
    return trimmed(edit_i(std::labs(where), 8)) + (where >= 0 ? "\u00AF" : "_");
}

void nugget_lines(int mode, std::vector<PanelItem>& items) {
    if (version() > f32(8.1)) {
        if (mode == 10) {
            double size = 0.0, height = 0.0;
            int32_t where = 0;
            SELECT_NUGGET_SIZE(size, where, height);
        }
        if (mode != 10 && mode != 11) return;
        if (!(NUGGET_CHOICE.size(CHOICE_LARGEST) > 0.0001)) return;
        const bool german = LANGUAGE == LANGUAGE_GERMAN;
        const auto line = [&](const char* label, int entry) {
            return std::string(label) + nugget_size_text(NUGGET_CHOICE.size(entry)) + " mm   (" +
                   nugget_position_text(NUGGET_CHOICE.object(entry)) + " )";
        };
        items.push_back({10, 16, kGrey, "t'Helv'h13w6",
                         line(german ? "Linse.min   =  " : "Nugget.min  =  ", CHOICE_SMALLEST)});
        items.push_back({10, 32, kGrey, "t'Helv'h13w6",
                         line(german ? "Linse.max  =  " : "Nugget.max =  ", CHOICE_LARGEST)});
        return;
    }
    TRACE_NUGGET_CONTOUR();
    double test = 0.0;
    if (mode == 11) {
        test = NUGGET_SIZE;
    } else if (mode == 10) {
        const int s = SIM_CONTROL.NUGGET_TARGET.object;
        if (s >= 1 && s <= OBJECT_CAPACITY) test = OBJECT_NUGGET_SIZES(1, s);
        if (MODEL_HEADER.SYMMETRY_LINES == 1 && NUGGET_MIN_X < 0.0001) test *= 2.0;
    }
    if (!(test > 0.000001)) return;
    const double d = NUGGET_SIZE;
    items.push_back({10, 16, kGrey, kFont,
                     "Nugget size =  " + trimmed(edit_f(d, 8, std::fabs(d) < 999.999999 ? 3 : 1)) + " mm"});
}

std::string id_field(int id) {
    return edit_i(id, id < 10 ? 1 : id < 100 ? 2 : 4);
}
std::string value_field(double v) {
    return " " + edit_f(v, 7, std::fabs(v) < 99.999999 ? 3 : 1);
}
std::string name_field(int m) {
    return "[" + trimmed(MODEL_MATERIALS.MATERIAL_NAMES(m)) + "]";
}

} // namespace

std::string panel_letter(int mode) {
    switch (mode) {
    case 12:
        return "C";
    case 13:
        return "V";
    case 14:
        return "Tr";
    case 21:
        return "n";
    case 22:
        return "r";
    case 23:
        return "S";
    case 31:
        return "Tp";
    case 32:
        return "Cr7";
    case 33:
        return "t85";
    case 34:
        return "Aus";
    case 35:
        return "Mar";
    case 36:
        return "HV";
    case 37:
        return "Rs";
    case 38:
        return "Rn";
    case 39:
        return "Cr";
    case 41:
        return "Bai";
    case 42:
        return "Pel";
    default:
        return "T";
    }
}

void panel_extremes(int mode) {
    const int count = materials();
    if (count == 0) return;
    double high[PANEL_MATERIALS + 1], low[PANEL_MATERIALS + 1];
    std::fill(high, high + count + 1, -1e10);
    std::fill(low, low + count + 1, 1e10);
    const int elements = std::clamp<int>(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    const bool ids = version() < 3.000001;
    for (int e = 1; e <= elements; ++e) {
        int k = element_info(e).material;
        if (k < 0) continue;
        if (ids)
            for (int j = 1; j <= count; ++j)
                if (MODEL_MATERIALS.MATERIAL_IDS(j) == k) {
                    k = j;
                    break;
                }
        if (k < 1 || k > count) continue;
        for (int c = 1; c <= 4; ++c) {
            const int n = MESH_ELEMENTS(c, e);
            if (n < 1 || n > nodes) continue;
            high[k] = std::max(high[k], RESULT_NODE_VALUES(n));
            low[k] = std::min(low[k], RESULT_NODE_VALUES(n));
        }
    }
    for (int m = 1; m <= count; ++m) {
        if (mode == 13 && low[m] < 0.0) high[m] = -low[m];
        if ((mode == 10 || mode == 11) && melting_reference())
            low[m] = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS);
        COLOUR_SCALE(scale_material_max(m)) = high[m];
        MATERIAL_FIELD_MINIMA(m) = low[m];
    }
}

std::vector<PanelItem> panel_items(int mode) {
    std::vector<PanelItem> items;
    items.push_back({10, mode == 20 ? 12 : 0, kBlue, kFont, time_line()});
    if (mode == 20) return items;
    nugget_lines(mode, items);
    const int w = welds();
    int x = w <= 1 ? 200 : w <= 9 ? 208 : w <= 99 ? 212 : 220;
    const std::string letter = panel_letter(mode);
    const bool melt = letter == "T" && (mode == 10 || mode == 11) && melting_reference();
    for (int m = 1; m <= materials(); ++m) {
        const std::string id = "(" + id_field(MODEL_MATERIALS.MATERIAL_IDS(m)) + ") = ";
        const std::string high = value_field(COLOUR_SCALE(scale_material_max(m)));
        const std::string low = value_field(MATERIAL_FIELD_MINIMA(m));
        if (m == 1) {
            items.push_back({x, 0, kRed, kFont, "Max." + letter + id + high});
            items.push_back(
                {x, 16, kTeal, kFont, (melt ? std::string("Melt.T") : "Min. " + letter) + id + low});
            items.push_back({x + 30, 33, kNameGrey, kNameFont, name_field(m), false, 0, 0, 108});
            x += 150;
            continue;
        }
        PanelItem box{x - 8, 32, kWhite, "", "", true, x + 116, 44};
        items.push_back(box);
        items.push_back({x, 0, m % 2 == 0 ? kMagenta : kRed, kFont, letter + id + high});
        items.push_back({x, 16, kTeal, kFont, letter + id + low});
        items.push_back({x, 32, kNameGrey, kNameFont, name_field(m), false, 0, 0, 116});
        x += 140;
    }
    return items;
}

} // namespace kv

void DRAW_RESULT_PANEL(double&) {
    namespace g = kv::gfx;
    const int mode = DISPLAY_MODE;
    kv::panel_extremes(mode);
    const std::vector<kv::PanelItem> items = kv::panel_items(mode);
    g::DrawingScope scope;
    const int x1 = VIEWPORT.pixels(kv::RECT_X1), x2 = VIEWPORT.pixels(kv::RECT_X2);
    const int y2 = VIEWPORT.pixels(kv::RECT_Y2);
    g::set_viewport(x1, y2 - 44, x2 - 72, y2);
    g::set_color_rgb(0xFFFFFF);
    g::rectangle(kv::Paint::Filled, 0, 0, x2 - 72 - x1, 44);
    for (const kv::PanelItem& item : items) {
        g::set_color_rgb(item.colour);
        if (item.box) {
            g::rectangle(kv::Paint::Filled, item.x, item.y, item.x2, item.y2);
            continue;
        }
        g::set_font(item.font);
        g::move_to(item.x, item.y);
        const std::string& t = item.text;
        // A material name in its brackets ends with "…" where it would run into the next column.
        const bool name = item.width > 0 && t.size() >= 2 && t.front() == '[' && t.back() == ']';
        g::out_text(name ? g::fitted_name("", std::string_view(t).substr(1, t.size() - 2), item.width) : t);
    }
}
