// The nugget size and strength table: sheet table or interface table, the sheet list and the splash
// grade, built as lines and then written into the field view.
#include "view/nugget_table.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "results/splash.h"
#include "view/element_info.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace kv {

std::string strength_text(const double* strength, const int* failure);

namespace {

constexpr RgbWord kBlack = 0x000000, kRow = 0x222222, kList = 0x606060, kRed = 0x0000FF;
constexpr const char* kMacron = "\u00AF";

struct Fonts {
    const char* heading;
    const char* rows;
    const char* lines;
};

Fonts fonts() {
    const int f = FRAME_SIZE.child_height;
    if (f < 800) return {"t'Arial'h12w6", "t'Arial'h10w5e", "t'Arial'h10w5"};
    if (f < 1300) return {"t'Arial'h14w7", "t'Arial'h12w6e", "t'Arial'h12w6"};
    return {"t'Arial'h16w8", "t'Arial'h14w7e", "t'Arial'h14w7"};
}

bool valid_object(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY);
}
std::string number(double v) {
    return std::string(trim_blanks(edit_f(v, 10, 3)));
}
double volume_of(int o) {
    double v = 0.0;
    for (int e = 1; e <= result_element_count(); ++e)
        if (MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e) == o) v += RESULT_ELEMENT_VALUES(e);
    return v;
}

// The criterion's mix of two values: the smaller (0), the mean (1), the larger (2).
double by_criterion(double a, double b) {
    const double c = PREFERENCES.PREF_NUGGET_CRITERION * 0.5;
    return (1.0 - c) * std::min(a, b) + c * std::max(a, b);
}

std::string sheet_list_line(const std::string& letter, int s) {
    std::string name;
    const int m = valid_object(s) ? OBJECT_MODEL.OBJECT_MATERIAL_INDEX(s) : 0;
    if (m >= 1 && m <= std::min(MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY))
        name = std::string(trim_blanks(MODEL_MATERIALS.MATERIAL_NAMES(m).substr(0, 40)));
    const double t = valid_object(s) ? OBJECT_HEIGHT(s) : 0.0;
    return letter + ": " + number(t) + " mm - [" + name + "]";
}

struct Doubling {
    bool dx = false, dy = false, axis = false;
};

Doubling doubling() {
    const bool full = RESULT_VIEW_STATE.full_symmetry == 1;
    const int line = MODEL_HEADER.SYMMETRY_LINES;
    return {full && line == 1 && NUGGET_MIN_X < 0.0001, full && line == 2 && NUGGET_MIN_Y < 0.0001,
            full && MODEL_HEADER.PROBLEM_TYPE == 1};
}

class Table {
  public:
    Table() : f_(fonts()) {
        ymax_ = WORLD_WINDOW(RECT_Y2);
        h_ = ymax_ - WORLD_WINDOW(RECT_Y1);
    }

    std::vector<TableLine> build() {
        const bool interfaces = VIEW_OPTIONS.nugget_sizes == 2 && INTERFACE_ORDER(0) >= 1 &&
                                VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);
        if (interfaces)
            interface_table();
        else
            sheet_table();
        const int grade = SPLASH_EVALUATION.grade;
        if (grade > 0 && VIEW_OPTIONS.splash == 1) {
            y_ -= 0.018 * h_;
            add(kRed, "t'Arial'h14w7e",
                grade == 1   ? "Splash - Low"
                : grade == 2 ? "Splash - Medium"
                             : "Splash - High");
        }
        return std::move(lines_);
    }

  private:
    void add(RgbWord colour, const char* font, std::string text) {
        lines_.push_back({y_, colour, font, std::move(text)});
    }
    void heading(const char* english, const char* german) {
        y_ = ymax_ - 0.035 * h_;
        add(kBlack, f_.heading, LANGUAGE == LANGUAGE_GERMAN ? german : english);
    }
    void row(int k) { y_ = ymax_ - k * (0.08 * h_) / 1.5 - 0.02 * h_; }

    void sheet_table() {
        const bool spot = WELD_TASK_INPUT.PROCESS_TYPE == 1;
        heading(spot ? "Weld Nugget Size in Sheet:" : "Weld Nugget Size in Workpiece:",
                spot ? "Gr\u00F6\u00DFe der Schwei\u00DFlinse im Blech:"
                     : "Gr\u00F6\u00DFe der Schwei\u00DFlinse im Werkst\u00FCck:");
        const Doubling d = doubling();
        const bool old = !(VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1));
        const int sheets = std::clamp<int>(SHEET_ORDER(0), 0, OBJECT_CAPACITY);
        for (int k = 1; k <= sheets; ++k) {
            const int s = SHEET_ORDER(k);
            if (!valid_object(s)) continue;
            row(k);
            double a = OBJECT_NUGGET_SIZES(1, s), b = OBJECT_NUGGET_SIZES(2, s);
            const bool top = s == TOP_SHEET, bottom = s == BOTTOM_SHEET && !top;
            if (old || top || bottom) {
                if (d.dx) a *= 2.0;
                if (d.dy) b *= 2.0;
            } else if (d.dx) {
                a *= 2.0, b *= 2.0;
            }
            // Labels: D for a doubled width of an axisymmetric model, W otherwise; ¯ the upper face, _ the
            // lower.
            const std::string m = kMacron;
            std::string l1, l2;
            if (old) {
                l1 = d.axis && d.dx ? " ):  D = " : d.axis && d.dy ? " ):  H = " : " ):  W = ";
                l2 = d.axis && !d.dx && d.dy ? "   D = " : "   H = ";
            } else if (top) {
                l1 = d.axis && d.dx ? " ):  D_ = " : d.axis && d.dy ? " ):  H = " : " ):  W_ = ";
                l2 = d.axis && !d.dx && d.dy ? "   D_ = " : "   H = ";
            } else if (bottom) {
                l1 = d.axis && d.dx   ? " ):  D" + m + "  = "
                     : d.axis && d.dy ? " ):  H = "
                                      : " ):  W" + m + "  = ";
                l2 = d.axis && !d.dx && d.dy ? "   D" + m + "  = " : "   H = ";
            } else {
                const bool dd = d.axis && (d.dx || d.dy);
                l1 = dd ? " ):  D" + m + "  = " : " ):  W" + m + "  = ";
                l2 = dd ? "   D_ = " : "   W_ = ";
            }
            add(kRow, f_.rows,
                "( " + SHEET_LETTERS(k) + l1 + number(a) + l2 + number(b) + "  mm" +
                    "   V = " + number(volume_of(s)) + "  mm3");
            double strength[3];
            int failure[3];
            for (int kind = 1; kind <= 3; ++kind) {
                int32_t choice = 0, where = s, kd = kind, fail = 0;
                EVALUATE_JOINT_STRENGTH(choice, where, kd, strength[kind - 1], fail);
                failure[kind - 1] = fail;
            }
            y_ -= 0.02 * h_;
            add(kRow, f_.lines, strength_text(strength, failure));
        }
        y_ -= 0.02 * h_;
        for (int k = 1; k <= sheets; ++k) {
            y_ -= 0.018 * h_;
            add(kList, f_.lines, sheet_list_line(SHEET_LETTERS(k), SHEET_ORDER(k)));
        }
    }

    void interface_table() {
        heading("Weld Nugget Size at Interface:", "Gr\u00F6\u00DFe der Schwei\u00DFlinse in F\u00FCgeebene:");
        const Doubling d = doubling();
        const int n = std::clamp<int>(INTERFACE_ORDER(0), 0, OBJECT_CAPACITY);
        for (int i = 1; i <= n; ++i) {
            const int f = INTERFACE_ORDER(i);
            const int u = valid_object(f) ? INTERFACE_SHEETS(1, f) : 0;
            const int l = valid_object(f) ? INTERFACE_SHEETS(2, f) : 0;
            row(i);
            std::string label;
            for (int k = 1; k <= i; ++k)
                label += INTERFACE_LETTERS(k).substr(0, 1);
            label += "--";
            for (int k = i; k <= n; ++k)
                label += INTERFACE_LETTERS(k).substr(1, 1);
            double a = valid_object(u) ? OBJECT_NUGGET_SIZES(u == TOP_SHEET ? 1 : 2, u) : 0.0;
            double b = valid_object(l) ? OBJECT_NUGGET_SIZES(1, l) : 0.0;
            if (d.dx) a *= 2.0, b *= 2.0;
            add(kRow, f_.rows,
                "( " + label + (d.axis && d.dx ? " ):  D = " : " ):  W = ") + number(by_criterion(a, b)) +
                    "  mm");
            double strength[3];
            int failure[3];
            for (int kind = 1; kind <= 3; ++kind) {
                double su = 0.0, sl = 0.0;
                int32_t fu = 0, fl = 0, kd = kind, side = -1, sheet = u;
                EVALUATE_SIDE_STRENGTH(side, sheet, kd, su, fu);
                side = 1, sheet = l, kd = kind;
                EVALUATE_SIDE_STRENGTH(side, sheet, kd, sl, fl);
                strength[kind - 1] = by_criterion(su, sl);
                const bool top = u == TOP_SHEET, bottom = l == BOTTOM_SHEET;
                failure[kind - 1] = top && !bottom ? fu : bottom && !top ? fl : std::max(fu, fl);
            }
            y_ -= 0.02 * h_;
            add(kRow, f_.lines, strength_text(strength, failure));
        }
        y_ -= 0.02 * h_;
        for (int i = 1; i <= n; ++i) {
            y_ -= 0.018 * h_;
            const int f = INTERFACE_ORDER(i);
            add(kList, f_.lines,
                sheet_list_line(INTERFACE_LETTERS(i).substr(0, 1),
                                valid_object(f) ? INTERFACE_SHEETS(1, f) : 0));
        }
        if (n >= 1) {
            y_ -= 0.018 * h_;
            const int f = INTERFACE_ORDER(n);
            add(kList, f_.lines,
                sheet_list_line(INTERFACE_LETTERS(n).substr(1, 1),
                                valid_object(f) ? INTERFACE_SHEETS(2, f) : 0));
        }
    }

    Fonts f_;
    double ymax_ = 0.0, h_ = 0.0, y_ = 0.0;
    std::vector<TableLine> lines_;
};

} // namespace

// "Plg.F   CTS = 1.234  TSS = ...  kN" from three strengths (kN) and their failure modes.
std::string strength_text(const double* strength, const int* failure) {
    const bool pounds = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND;
    const auto value = [&](double s) {
        return std::string(trim_blanks(pounds ? edit_f(s / 0.0044492, 10, 0) : edit_f(s, 10, 3)));
    };
    const bool plug = failure[0] == 2 && failure[1] == 2 && failure[2] == 2;
    return std::string(plug ? "Plg.F   CTS = " : "Int.F   CTS = ") + value(strength[0]) +
           "  TSS = " + value(strength[1]) + "  PS = " + value(strength[2]) + (pounds ? "  pounds" : "  kN");
}

std::vector<TableLine> nugget_table_lines() {
    read_object_max_hardness();
    return Table().build();
}

} // namespace kv

void DRAW_NUGGET_TABLE() {
    namespace g = kv::gfx;
    const double x =
        WORLD_WINDOW(kv::RECT_X2) - 0.26 * (WORLD_WINDOW(kv::RECT_X2) - WORLD_WINDOW(kv::RECT_X1));
    for (const kv::TableLine& line : kv::nugget_table_lines()) {
        g::set_font(line.font);
        g::set_color_rgb(line.colour);
        g::move_to_w(x, line.y);
        g::out_text(line.text);
    }
}
