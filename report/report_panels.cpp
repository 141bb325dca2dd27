// The panels of the simulation report: materials, weld combination, machine, result and curve.
#include "report/report_panels.h"

#include "curves/curve_plot.h"
#include "curves/curve_state.h"
#include "curves/process_curves.h"
#include "equipment/equipment_db.h"
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "report/report_texts.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "view/result_legend.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr RgbWord kBlack = rgb_word(0, 0, 0), kNearBlack = rgb_word(12, 12, 12),
                  kDarkGrey = rgb_word(34, 34, 34), kMidGrey = rgb_word(64, 64, 64),
                  kGrey = rgb_word(96, 96, 96), kRed = rgb_word(255, 0, 0), kDarkBlue = rgb_word(0, 0, 136);
constexpr const char* kHeading = "t'Times New Roman'h14w7e";

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}
const char* tr(const char* en, const char* de) {
    return german() ? de : en;
}
// A number in its field: trimmed, or on the planning report with its leading blanks.
std::string fixed(double v, int w, int d, bool full = false) {
    const std::string f = edit_f(v, w, d);
    return std::string(full ? trim_right(f) : trim_blanks(f));
}
std::string integer(long long v, int w, bool full) {
    const std::string f = edit_i(v, w);
    return std::string(full ? trim_right(f) : trim_blanks(f));
}
int object_count() {
    return std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
}
bool valid_object(int o) {
    return o >= 1 && o <= object_count();
}
// A name in its field of `length` characters, trimmed; cut to 25 characters on a narrow frame.
std::string field_name(const std::string& name, size_t length, bool list = false) {
    std::string s(trim_blanks(name.substr(0, std::min(name.size(), length))));
    if (list && FRAME_SIZE.width < 1100 && s.size() > 25) s.resize(25);
    return s;
}
std::string model_material_name(int o) {
    const int m = valid_object(o) ? OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o) : 0;
    const int count = std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY);
    return m >= 1 && m <= count ? field_name(MODEL_MATERIALS.MATERIAL_NAMES(m), 32, true) : std::string();
}

} // namespace

std::string electrode_name(int o) {
    if (!valid_object(o)) return {};
    const int count = std::clamp(ELECTRODE_COUNT, 0, SHAPE_ENTRY_CAPACITY);
    const int id = OBJECT_MODEL.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(o);
    if (id != 0) return id >= 1 && id <= count ? field_name(ELECTRODE_DB.entry(id).name, 40) : std::string();
    const int n = std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
    std::vector<OutlinePoint> outline;
    for (int i = 1; i <= n; ++i)
        outline.push_back(OBJECT_MODEL.OBJECT_OUTLINES(i, o));
    ShapeDb& db = ELECTRODE_DB;
    const int e = find_electrode_by_outline(db, outline);
    return e >= 1 && e <= count ? field_name(db.entry(e).name, 40) : std::string();
}

void draw_materials_list(const ReportLayout& g) {
    const ReportFonts f = report_fonts(FRAME_SIZE.child_height);
    gfx::set_viewport(g.L + 4, 232, g.MID - 10, g.c + 172);
    gfx::set_color_rgb(kBlack);
    page_text(1, 1, tr("Electrodes:", "Elektroden:"), kHeading);
    int y = 4;
    bool any = false;
    const bool diameter = MODEL_HEADER.PROBLEM_TYPE == 1 && MODEL_HEADER.SYMMETRY_LINES == 1;
    for (int o = object_count(); o >= 1; --o) {
        if (OBJECT_MODEL.OBJECT_KIND(o) != 1) continue;
        any = true;
        gfx::set_color_rgb(kNearBlack);
        y += 16;
        page_text(1, y, "(" + integer(o, 4, g.planning) + ")", f.list);
        const std::string size =
            diameter ? ("\u00F8" + fixed(2.0 * OBJECT_WIDTH(o), g.planning ? 10 : 9, 3, g.planning))
                     : fixed(OBJECT_WIDTH(o), 10, 3, g.planning);
        page_text(30, y, size + " mm", f.list);
        const std::string name = electrode_name(o);
        page_text(108, y, name.empty() ? "[no name]" : "[" + field_name(name, 40, true) + "]", f.list);
        gfx::set_color_rgb(kGrey);
        y += 12;
        page_text(108, y, "[" + model_material_name(o) + "]", f.list);
    }
    if (!any) {
        y += 16;
        page_text(1, y, "None", kHeading);
    }
    y += 30;
    gfx::set_color_rgb(kBlack);
    page_text(1, y, tr("Workpieces:", "Werkstücke:"), kHeading);
    y += 4;
    any = false;
    for (int o = object_count(); o >= 1; --o) {
        if (OBJECT_MODEL.OBJECT_KIND(o) != 2) continue;
        any = true;
        gfx::set_color_rgb(kNearBlack);
        y += 16;
        page_text(1, y, "(" + integer(o, 4, g.planning) + ")", f.list);
        page_text(30, y, fixed(OBJECT_HEIGHT(o), 10, 3, g.planning) + " mm", f.list);
        page_text(108, y, "[" + model_material_name(o) + "]", f.list);
        gfx::set_color_rgb(kGrey);
        int coating = 0;
        for (int j = 1; j <= object_count() && coating == 0; ++j)
            if (OBJECT_MODEL.OBJECT_KIND(j) == 3 && OBJECT_MODEL.COATING_HOST(j, 1) == o) coating = j;
        if (coating > 0) {
            y += 14;
            page_text(1, y, "(+)", f.list);
            page_text(30, y, fixed(OBJECT_HEIGHT(coating) * 1000.0, 10, 1, g.planning) + " um", f.list);
            page_text(108, y, "[" + model_material_name(coating) + "]", f.list);
        } else {
            y += 12;
            page_text(1, y, "(-)", f.list);
            page_text(30, y, "no coating", f.list);
        }
    }
    if (!any) {
        y += 16;
        page_text(1, y, "None", kHeading);
    }
}

void draw_weld_combination(const ReportLayout& g) {
    gfx::set_viewport(g.L + (g.MID - g.L) / 2 - 10, 222, g.MID - 20, g.TOP2 - 40);
    VIEWPORT.fit_width = (g.MID - g.L) - (g.MID - g.L) / 2 - 10;
    VIEWPORT.fit_height = g.TOP2 - 202;
    const int mode = DISPLAY_MODE;
    DISPLAY_MODE = 0;
    if (VIEWPORT.fit_height > 0) report_host().fit_view(VIEWPORT.fit_width / VIEWPORT.fit_height, 1);
    DISPLAY_MODE = mode;
    gfx::set_window(true, WORLD_WINDOW(RECT_X1), WORLD_WINDOW(RECT_Y1), WORLD_WINDOW(RECT_X2),
                    WORLD_WINDOW(RECT_Y2));
    report_host().draw_filled_objects(88);
}

void draw_machine_strip(const ReportLayout& g) {
    const ReportFonts f = report_fonts(FRAME_SIZE.child_height);
    gfx::set_viewport(g.L + (g.MID - g.L) / 2 + 5, g.TOP2 - 32, g.MID - 2, g.TOP2 + 20);
    gfx::set_color_rgb(kBlack);
    page_text(1, 1, tr("Machine:", "Gerät:"), kHeading);
    const int m = MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE);
    if (MODEL_EDITABLE != 1 || m < 1 || m > std::min(MACHINE_COUNT, MACHINE_CAPACITY)) {
        gfx::set_color_rgb(kNearBlack);
        page_text(1, 21, "[ not specified ]", "t'Helv'h12w6");
        return;
    }
    const int source = MACHINE_DB.power_source(m);
    const char* tag = source == SOURCE_DC ? " - [DC] - " : source == SOURCE_CD ? " - [CD] - " : " - [AC] - ";
    gfx::set_color_rgb(kNearBlack);
    page_text(1, 21, edit_i(m, 3, 3) + tag + field_name(MACHINE_DB.name(m), 60), f.list);
    const bool kn = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_KN;
    const bool full = g.planning;
    // The database keeps the forces in kN, on the planning report in the preferred force unit.
    const bool db_kn = !g.planning || PREFERENCES.PREF_FORCE_UNIT != FORCE_UNIT_POUND;
    double f_max = MACHINE_DB.f_max(m);
    if (kn && !db_kn) f_max *= 0.0044492;
    if (!kn && db_kn) f_max /= 0.0044492;
    const std::string force = fixed(f_max, 10, 1, full) + (kn ? " (kN)" : " (pounds)");
    gfx::set_color_rgb(kGrey);
    page_text(1, 37,
              "I.max=" + fixed(MACHINE_DB.i_max(m), 10, 1, full) +
                  " (kA)  P.max=" + fixed(MACHINE_DB.p_max(m), 10, 1, full) + " (kVA)  F.max=" + force,
              f.list);
}

namespace {

double n1(int o) {
    return valid_object(o) ? OBJECT_NUGGET_SIZES(1, o) : 0.0;
}
double n2(int o) {
    return valid_object(o) ? OBJECT_NUGGET_SIZES(2, o) : 0.0;
}

void interface_sizes(const ReportLayout& rg, int X, int& y, const NuggetMirrors& mir) {
    const ReportFonts f = report_fonts(FRAME_SIZE.child_height);
    page_text(X, y, tr("Nugget Size at Interface:", "Größe der Schweißlinse in Fügeebene:"),
              f.nugget_heading);
    const int n = std::clamp(INTERFACE_ORDER(0), 0, OBJECT_CAPACITY);
    std::vector<std::string> names;
    for (int g = 1; g <= n; ++g)
        names.push_back(INTERFACE_LETTERS(g));
    const std::vector<std::string> labels = interface_labels(names);
    const bool diameter = mir.x && MODEL_HEADER.PROBLEM_TYPE == 1;
    for (int g = 1; g <= n; ++g) {
        const int i = INTERFACE_ORDER(g);
        const int s1 = valid_object(i) ? INTERFACE_SHEETS(1, i) : 0,
                  s2 = valid_object(i) ? INTERFACE_SHEETS(2, i) : 0;
        double u = s1 == TOP_SHEET ? n1(s1) : n2(s1), v = n1(s2);
        if (mir.x) u *= 2.0, v *= 2.0;
        const double d = criterion_size(u, v, PREFERENCES.PREF_NUGGET_CRITERION);
        y += 24;
        gfx::set_color_rgb(kDarkGrey);
        page_text(X, y,
                  "( " + labels[static_cast<size_t>(g - 1)] + (diameter ? " ):  D = " : " ):  W = ") +
                      fixed(d, 10, 3, rg.planning) + "  mm",
                  f.interface_line);
    }
    y += 20;
    gfx::set_color_rgb(kGrey);
    auto legend = [&](const std::string& letter, int s) {
        y += 12;
        const double h = valid_object(s) ? OBJECT_HEIGHT(s) : 0.0;
        // The material name ends with "…" where the line would run past the page's border.
        gfx::set_font(f.sheet_legend);
        page_text(X, y,
                  gfx::fitted_name(letter + ": " + fixed(h, 10, 3, rg.planning) + " mm - ",
                                   model_material_name(s), rg.W - 10 - X),
                  nullptr);
    };
    for (int g = 1; g <= n; ++g) {
        const int i = INTERFACE_ORDER(g);
        legend(names[static_cast<size_t>(g - 1)].substr(0, 1), valid_object(i) ? INTERFACE_SHEETS(1, i) : 0);
    }
    const int last = INTERFACE_ORDER(n);
    const std::string& ln = names[static_cast<size_t>(n - 1)];
    legend(ln.size() > 1 ? ln.substr(1, 1) : " ", valid_object(last) ? INTERFACE_SHEETS(2, last) : 0);
}

std::string db_material_name(int o) {
    const int p = valid_object(o) ? db_material_position(OBJECT_MODEL.OBJECT_MATERIAL(o)) : 0;
    return p > 0 ? field_name(MATERIAL_DB.DB_MATERIAL_NAMES(p), 32) : std::string();
}

void workpiece_sizes(const ReportLayout& g, int X, int& y, const NuggetMirrors& mir) {
    const ReportFonts f = report_fonts(FRAME_SIZE.child_height);
    page_text(X, y,
              WELD_TASK_INPUT.PROCESS_TYPE == 1
                  ? tr("Nugget Size in Sheet:", "Größe der Schweißlinse im Blech:")
                  : tr("Nugget Size in Workpiece:", "Größe der Schweißlinse im Werkstück:"),
              f.nugget_heading);
    for (int o = object_count(); o >= 1; --o) {
        if (OBJECT_MODEL.OBJECT_KIND(o) != 2) continue;
        y += 24;
        gfx::set_color_rgb(kBlack);
        page_text(X, y, "WP(" + integer(o, 4, g.planning) + "):", "t'Arial'h12w6e");
        gfx::set_color_rgb(kMidGrey);
        gfx::set_font("t'Helv'h10w5");
        page_text(g.RIGHT - 90, y, gfx::fitted_name("", db_material_name(o), g.W - 10 - (g.RIGHT - 90)),
                  nullptr);
        y += 16;
        gfx::set_color_rgb(kBlack);
        page_text(X, y, sheet_size_line(o, mir, g.planning), "t'Arial'h10w5");
    }
}

} // namespace

// The nugget reaches a symmetry line while the full view is on. The extents are 0 when nothing
// melted, so a weld without a nugget reaches none.
NuggetMirrors nugget_mirrors() {
    bool nugget = false;
    for (int o = 1; o <= object_count(); ++o)
        nugget = nugget || OBJECT_MOLTEN_XMAX(o) > -1e9;
    const bool full = nugget && RESULT_VIEW_STATE.full_symmetry == 1;
    return {full && MODEL_HEADER.SYMMETRY_LINES == 1 && NUGGET_MIN_X < 1e-4,
            full && MODEL_HEADER.SYMMETRY_LINES == 2 && NUGGET_MIN_Y < 1e-4};
}

std::string sheet_size_line(int o, const NuggetMirrors& mir, bool full) {
    const bool axi = MODEL_HEADER.PROBLEM_TYPE == 1;
    const bool dx = mir.x && axi, dy = mir.y && axi;
    double a = n1(o), b = n2(o);
    const std::string wp = "WP(" + integer(o, 4, full) + "):  ";
    const std::string mac = "\u00AF";
    if (VERSION_TABLE(2) < RESULTS_V8_1) {
        if (mir.x) a *= 2.0;
        if (mir.y) b *= 2.0;
        const std::string A = fixed(a, 10, 3, full), B = fixed(b, 10, 3, full);
        if (dx) return wp + "D = " + A + "    H = " + B + "  mm";
        if (dy) return wp + "H = " + A + "    D = " + B + "  mm";
        return wp + "W = " + A + "    H = " + B + "  mm";
    }
    const bool outer = o == TOP_SHEET || o == BOTTOM_SHEET;
    if (outer) {
        if (mir.x) a *= 2.0;
        if (mir.y) b *= 2.0;
    } else if (mir.x) {
        a *= 2.0, b *= 2.0;
    }
    const std::string A = fixed(a, 10, 3, full), B = fixed(b, 10, 3, full);
    if (o == TOP_SHEET) {
        if (dx) return "D_ = " + A + "    H = " + B + "  mm";
        if (dy) return "H = " + A + "    D_ = " + B + "  mm";
        return "W_ = " + A + "    H = " + B + "  mm";
    }
    if (o == BOTTOM_SHEET) {
        if (dx) return "D" + mac + "  = " + A + "    H = " + B + "  mm";
        if (dy) return "H = " + A + "    D" + mac + "  = " + B + "  mm";
        return wp + "W" + mac + "  = " + A + "    H = " + B + "  mm";
    }
    if (dx || dy) return "D" + mac + "  = " + A + "    D_ = " + B + "  mm";
    return "W" + mac + "  = " + A + "    W_ = " + B + "  mm";
}

void draw_result_panel(const ReportLayout& g) {
    const Array1<int32_t, 4> entry = VIEWPORT.pixels;
    for (int k = 1; k <= 4; ++k)
        WORLD_WINDOW(k) = SAVED_WORLD_WINDOWS(k, SAVED_RESULT_RESET);
    for (int k = 1; k <= 3; ++k)
        ZOOM_SLIDERS(k) = ZOOM_SLIDERS(ZOOM_LAST_FILE + k - 1);
    gfx::set_viewport(g.MID, g.TOP2, g.RIGHT, g.H2);
    gfx::set_color_rgb(kBlack);
    page_text(14, 40,
              g.planning && g.optimal ? tr("Optimization Result - Weld Quality Result at Optimal Parameters:",
                                           "Optimierungsergebnis - Schweißqualität bei optimalen Parametern:")
              : g.planning            ? tr("Planning Result - Weld Quality Result at the Planned Parameters:",
                                           "Planungsergebnis - Schweißqualität bei den geplanten Parametern:")
                                      : tr("Simulation Result - Temperature Distribution and Weld Nugget:",
                                           "Simulationsergebnis - Temperaturverteilung und Schweißlinse:"),
              "t'Times New Roman'h16w8e");
    VIEWPORT.pixels(RECT_X1) = g.MID + 14;
    VIEWPORT.pixels(RECT_Y1) = g.TOP2 + 58;
    VIEWPORT.pixels(RECT_X2) = g.RIGHT - 150;
    VIEWPORT.pixels(RECT_Y2) = g.H2 + 28;
    LOAD_RESULT_STEP();
    VIEWPORT.pixels(RECT_Y1) += 12;
    VIEWPORT.pixels(RECT_Y2) -= 8;
    const int h = VIEWPORT.pixels(RECT_Y2) - VIEWPORT.pixels(RECT_Y1);
    VIEWPORT.fit_width = (VIEWPORT.pixels(RECT_X2) - VIEWPORT.pixels(RECT_X1)) - 120;
    VIEWPORT.fit_height = h - 58;
    if (h > 0) {
        const double gap =
            (WORLD_WINDOW(RECT_Y2) - WORLD_WINDOW(RECT_Y1)) * ((h - 58) / static_cast<double>(h) - 1.0) / 2.0;
        WORLD_WINDOW(RECT_Y1) += gap;
        WORLD_WINDOW(RECT_Y2) -= gap;
    }
    int draw = 1, status = 0;
    LOAD_FINAL_RESULTS(draw, status);
    VIEWPORT.pixels = entry;
    if (status < 0) return;

    gfx::set_viewport(entry(RECT_X1), entry(RECT_Y1), entry(RECT_X2) - 8, entry(RECT_Y2));
    const int X = g.RIGHT - 140;
    int y = g.TOP2 + 40;
    gfx::set_color_rgb(kBlack);
    TRACE_NUGGET_CONTOUR();
    const NuggetMirrors mir = nugget_mirrors();
    if (VIEW_OPTIONS.nugget_sizes == 2 && INTERFACE_ORDER(0) >= 1 && VERSION_TABLE(2) > RESULTS_V8_1)
        interface_sizes(g, X, y, mir);
    else
        workpiece_sizes(g, X, y, mir);
    if (g.planning) return;
    int32_t kind = 0, grade = 0;
    EVALUATE_SPLASH(kind, grade);
    if (grade >= 1 && VIEW_OPTIONS.splash == 1) {
        y += 20;
        gfx::set_color_rgb(kRed);
        page_text(X, y,
                  grade == 1   ? "Splash - Low"
                  : grade == 2 ? "Splash - Medium"
                               : "Splash - High",
                  nullptr);
    }
}

void draw_curve_panel(const ReportLayout& g, bool par_exists) {
    gfx::set_viewport(g.L, g.TOP2, g.MID, g.H2);
    gfx::set_color_rgb(kBlack);
    page_text(
        4, 40,
        tr("Simulation Result - Process Parameter Curve:", "Simulationsergebnisse - Prozessparameter-Kurve:"),
        "t'Times New Roman'h16w8e");
    gfx::set_viewport(g.L, g.TOP2 + 80, g.MID - 24, g.H2 + 24);
    if (!par_exists) return;
    if (LOBE_PLOT_SHOWN == 1) {
        gfx::set_color_rgb(kDarkBlue);
        page_text(std::abs(g.MID - g.L - 24) / 2 - 32, std::abs(g.H2 - g.TOP2 - 56) / 2 - 16,
                  tr("Please wait...", "Bitte warten..."), "t'Helv'h16w8");
        REPORT_IN_PROGRESS = 1;
        report_host().plot_lobes();
        REPORT_IN_PROGRESS = 0;
        return;
    }
    const int np = job_process_values();
    const int b = np + std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY) +
                  std::max(0, SIM_CONTROL.CONTACT_LIST(0));
    const bool nodal = CURVE_QUANTITY > b && CURVE_QUANTITY <= b + 10;
    if (CURVE_QUANTITY == 0 || (nodal && ISOTHERM_SETTINGS(1) == 0 && ISOTHERM_SETTINGS(2) == 0))
        CURVE_QUANTITY = np - 4;
    PLOT_RESULT_CURVES();
}

} // namespace kv
