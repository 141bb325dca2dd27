// The curve plotter: dispatch by display mode, the rows of each kind and the common frame.
#include "curves/curve_plot.h"

#include "curves/axis_labels.h"
#include "curves/curve_state.h"
#include "curves/growth_state.h"
#include "curves/nodal_curves.h"
#include "curves/process_curves.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "results/splash.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kv {
namespace {

using gfx::line_to_w;
using gfx::move_to_w;

CurveFrame g_last_frame;
std::string g_title;         // the vertical-axis title of the last plot
std::string g_material_line; // the material name of a material curve

void colour(int r, int g, int b) {
    gfx::set_color_rgb(rgb_word(r, g, b));
}
void colour(const int (&c)[3]) {
    colour(c[0], c[1], c[2]);
}

void text_at(double x, double y, std::string_view text) {
    move_to_w(x, y);
    gfx::out_text(text);
}

// What one picture draws.
struct Picture {
    CurvePlan plan;
    CurveTable work;                  // the rows read for this picture
    const CurveTable* kept = nullptr; // or the kept rows of the process values
    const CurveTable& rows() const { return kept ? *kept : work; }
    int n = 0;
    int c = 0;
    bool report = false;
    bool process = false; // c is a process value, material or interface column
    bool nodal = false;
    bool growth = false;
    ToolNumbers tools;
};

bool has_value(const Picture& p, int q) {
    for (int k = 2; k <= p.n; ++k)
        if (std::fabs(p.rows().at(k, q)) > 1e-6) return true;
    return false;
}

// Draws column q: every s-th row inside the horizontal range, raised to Y0; `from_first` starts with a
// move to row 1 (the tool curves).
void draw_column(const Picture& p, const CurveFrame& f, int q, int s, bool from_first) {
    bool started = false;
    // A growth entry without result is a point without value, not a zero of the curve.
    const auto skipped = [&p](int k) { return p.growth && k <= ENTRY_CAPACITY && ENTRY_LOADED(k) == 0; };
    if (from_first) {
        move_to_w(p.rows().at(1, 1), std::max(p.rows().at(1, q), f.Y0));
        started = true;
    }
    for (int k = from_first ? 2 : 1; k <= p.n; ++k) {
        if (k % s != 0 || skipped(k)) continue;
        const double x = p.rows().at(k, 1);
        if (x < f.X0 - 1e-6 || x > f.X1 + 1e-6) continue;
        const double y = std::max(p.rows().at(k, q), f.Y0);
        if (!started) {
            move_to_w(x, y);
            started = true;
        } else {
            line_to_w(x, y);
        }
    }
}

void label_last(const Picture& p, const CurveFrame& f, int q, double dy, const std::string& text) {
    text_at(p.rows().at(p.n, 1) + 0.02 * f.dX, std::max(p.rows().at(p.n, q), f.Y0) + dy * f.dY, text);
}

std::string number_i4(int v) {
    return std::string(trim_blanks(edit_i(v, 4)));
}

// The columns drawn (for the cursor): first and second, 0 for none.
struct Drawn {
    int first = 0, second = 0;
};

Drawn draw_curves(const Picture& p, const CurveFrame& f) {
    const int s = drawing_step(p.n, FRAME_SIZE.child_width);
    const int P = p.plan.P, c = p.c;
    const int h = FRAME_SIZE.child_height;
    Drawn d;
    if (p.process && (c == P - 3 || c == P - 1)) {
        gfx::set_font(curve_font(CurveFont::CurveLabel, h, p.report));
        if (has_value(p, c + 1) || p.tools.second != 0) {
            colour(kFirstCurveRgb);
            draw_column(p, f, c + 1, s, true);
            d.second = c + 1;
            if (p.tools.second != 0) label_last(p, f, c + 1, 0.01, "TL" + number_i4(p.tools.second));
        }
        if (has_value(p, c) || p.tools.first != 0) {
            colour(kSecondCurveRgb);
            draw_column(p, f, c, s, true);
            d.first = c;
            if (p.tools.second != 0) label_last(p, f, c, 0.01, "TL" + number_i4(p.tools.first));
        }
        return d;
    }
    if (p.growth && GROWTH_CHOICES(1) != GROWTH_CHOICES(2)) {
        // The second curve lies under the first.
        colour(kSecondCurveRgb);
        draw_column(p, f, c + 1, s, false);
        d.second = c + 1;
    }
    colour(kFirstCurveRgb);
    draw_column(p, f, c, s, false);
    d.first = c;
    if (p.nodal) {
        gfx::set_font(curve_font(CurveFont::CurveLabel, h, p.report));
        label_last(p, f, c, 0.033, "N" + number_i4(ISOTHERM_SETTINGS(1)));
        if (ISOTHERM_SETTINGS(2) > 0) {
            colour(kSecondCurveRgb);
            draw_column(p, f, c + 1, s, false);
            d.second = c + 1;
            label_last(p, f, c + 1, -0.005, "N" + number_i4(ISOTHERM_SETTINGS(2)));
        }
    }
    return d;
}

void draw_axes(const Picture& p, const CurveFrame& f) {
    const double X0 = f.X0, X1 = f.X1, Y0 = f.Y0, Y1 = f.Y1, dX = f.dX, dY = f.dY;
    const int h = FRAME_SIZE.child_height;
    gfx::set_window(true, X0 - 0.25 * dX, Y0 - 0.2 * dY, X1 + 0.08 * dX, Y1 + 0.03 * dY);
    colour(255, 255, 255);
    gfx::rectangle_w(Paint::Filled, X0 - 0.25 * dX, Y0 - 0.2 * dY, X1 + 0.08 * dX, Y1 + 0.03 * dY);
    colour(0, 0, 0);
    move_to_w(X0, f.ya);
    line_to_w(X1, f.ya);
    for (int i = 0; i <= f.N; ++i) {
        const double x = X0 + i * dX / f.N;
        move_to_w(x, f.ya);
        line_to_w(x, f.ya - 0.02 * dY);
    }
    move_to_w(X0, Y0);
    line_to_w(X0, Y1);
    for (int i = 0; i <= 10; ++i) {
        const double y = Y0 + i * dY / 10;
        move_to_w(X0, y);
        line_to_w(X0 - 0.02 * dX / 1.5236842, y);
    }
    // The labels stand by their measured text: the horizontal ones centred under their ticks, the
    // vertical ones right-aligned before the tick ends and centred on their heights; the rotated titles
    // keep clear of them on the left.
    const AxisLabels a(X0, Y0, X1, Y1);
    const double gap = 4 * a.x_per_pixel, tick_end = X0 - 0.02 * dX / 1.5236842;
    gfx::set_font(curve_font(CurveFont::TickLabel, h, p.report));
    const double ymag = std::max(std::fabs(Y0), std::fabs(Y1));
    std::vector<std::string> y_labels;
    double labels_left = tick_end - gap;
    for (int i = 0; i <= 10; ++i) {
        y_labels.push_back(std::string(
            trim_blanks(curve_number(Y0 + i * dY / 10, ymag >= 999999.999999, ymag >= 999.999999))));
        labels_left = std::min(labels_left, a.left_of(tick_end, y_labels.back()));
    }
    const double left_edge = X0 - 0.25 * dX;
    gfx::set_font(curve_font(CurveFont::AxisTitle, h, p.report));
    text_at(X0 + 0.32 * dX, Y0 - 0.135 * dY, horizontal_axis_title(p.growth, LANGUAGE));
    const double title_h = gfx::text_height() * a.x_per_pixel;
    double beside = labels_left; // the left end of what stands right of the next rotated line
    double material_x = X0 - 0.19 * dX;
    if (!g_material_line.empty()) {
        gfx::set_font(curve_font(CurveFont::MaterialLine, h, p.report));
        material_x = std::max(left_edge + title_h + gap,
                              std::min(material_x, beside - gap - gfx::text_height() * a.x_per_pixel));
        beside = material_x;
    }
    gfx::set_font(curve_font(CurveFont::AxisTitle, h, p.report));
    gfx::set_text_rotation(90);
    text_at(std::max(left_edge, std::min(X0 - 0.23 * dX, beside - gap - title_h)),
            p.report ? Y0 - 0.12 * dY : Y0 + 0.05 * dY, g_title);
    if (!g_material_line.empty()) {
        colour(128, 128, 128);
        gfx::set_font(curve_font(CurveFont::MaterialLine, h, p.report));
        text_at(material_x, Y0 + 0.45 * dY, "[" + g_material_line + "]");
        colour(0, 0, 0);
    }
    gfx::set_text_rotation(0);
    // Tick labels.
    gfx::set_font(curve_font(CurveFont::TickLabel, h, p.report));
    const int every = std::max(f.N / 10 + (f.N > 20 ? 1 : 0), 1);
    const bool x_wide = std::fabs(X1) >= 999999.999999;
    for (int i = 0; i <= f.N; i += every) {
        const double x = X0 + i * dX / f.N;
        a.under(x, f.ya - 0.02 * dY, std::string(trim_blanks(curve_number(x, x_wide, true))));
    }
    for (int i = 0; i <= 10; ++i)
        a.before(tick_end, Y0 + i * dY / 10, y_labels[static_cast<size_t>(i)]);
}

void draw_summary(const Picture& p, const CurveFrame& f) {
    const int c = p.c;
    if (p.report || !p.process || (c != 3 && c != 4 && c != 6)) return;
    const ProcessSummary s = process_summary(p.rows(), p.n, current_schedule_times());
    colour(128, 0, 0);
    gfx::set_font("t'Times New Roman'h20w9i");
    const double x = f.X0 - 0.2 * f.dX, y = f.Y0 - 0.128 * f.dY;
    if (c == 3) text_at(x, y, "I      = " + summary_number(s.rms_current) + " (kA)");
    if (c == 4) text_at(x, y, "E     = " + summary_number(s.energy) + " (J)");
    if (c == 6) {
        text_at(x, y, "t       = " + summary_number(s.melt_time) + " (ms)");
        gfx::set_font("t'Times New Roman'h16w8i");
        text_at(f.X0 - 0.185 * f.dX, f.Y0 - 0.147 * f.dY, "melt");
    }
}

bool splash_marked(const Picture& p) {
    return SPLASH_MARK_OPTION == 1 && p.process && p.c <= p.plan.P &&
           SPLASH_RESULT.time > MACHINE_MODEL.PROCESS_TIMES(1);
}

// grade: of the splash evaluation, 1 low, 2 medium, else high.
void draw_splash_mark(const Picture& p, const CurveFrame& f, int grade) {
    const double ts = SPLASH_RESULT.time;
    if (!splash_marked(p)) return;
    colour(255, 0, 0);
    move_to_w(ts, f.Y0);
    line_to_w(ts, f.Y1);
    gfx::set_font(curve_font(CurveFont::SplashText, FRAME_SIZE.child_height, p.report));
    gfx::set_text_rotation(90);
    text_at(ts - 0.022 * f.dX, f.Y0 + 0.015 * f.dY, edit_f(ts, 6, 1));
    const char* text = grade == 1 ? "Splash - Low" : grade == 2 ? "Splash - Medium" : "Splash - High";
    text_at(ts - 0.022 * f.dX, f.Y1 - (p.report ? 0.30 : 0.15) * f.dY, text);
    gfx::set_text_rotation(0);
}

void draw_cursor(const Picture& p, const CurveFrame& f, const Drawn& d) {
    if (p.report || CURVE_SELECTION(SELECTION_MOVED) == 0) return;
    const long long wanted = p.growth ? CURVE_SELECTION(SELECTED_DATA_FILE)
                                      : static_cast<long long>(CURVE_SELECTION(SELECTED_STEP)) *
                                            std::max<int>(CURVE_STEP_STRIDE, 1);
    const int row = static_cast<int>(std::min<long long>(wanted, p.n));
    if (row < 1) return;
    const double x = p.rows().at(row, 1);
    for (const int q : {d.first, d.second}) {
        if (q == 0) continue;
        const double y = p.rows().at(row, q);
        if (x < f.X0 - 1e-6 || x > f.X1 + 1e-6 || y < f.Y0 - 1e-6 || y > f.Y1 + 1e-6) continue;
        colour(255, 136, 0);
        move_to_w(x, y + 0.013 * f.dY);
        line_to_w(x, y - 0.0136 * f.dY);
        move_to_w(x + 0.009 * f.dX, y);
        line_to_w(x - 0.01 * f.dX, y);
        gfx::set_font("t'Times New Roman'h14w6i");
        text_at(x + 0.012 * f.dX, y + 0.04 * f.dY,
                std::string(trim_right(left_adjusted(edit_es(x, 10, 3)))) + "  " +
                    std::string(trim_right(left_adjusted(edit_es(y, 10, 3)))));
    }
}

// The rows of the last plot into columns 1, c and c + 1.
bool rows_from_kept_copy(Picture& p) {
    p.n = std::min<int>(CURVE_POINT_COUNT, static_cast<int>(CURVE_X_VALUES.size()));
    if (p.n <= 0) return false;
    p.work.reset(p.n, p.plan.width());
    for (int k = 1; k <= p.n; ++k) {
        const auto u = static_cast<std::size_t>(k - 1);
        p.work.at(k, 1) = CURVE_X_VALUES[u];
        if (2 * u + 1 < CURVE_Y_VALUES.size()) {
            p.work.at(k, p.c) = CURVE_Y_VALUES[2 * u];
            p.work.at(k, p.c + 1) = CURVE_Y_VALUES[2 * u + 1];
        }
    }
    return true;
}

enum class Rows { Ready, Quiet, Damaged };

Rows process_rows(Picture& p) {
    bool read = false;
    const int rc = job_process_rows(p.plan, MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND,
                                    p.kept, &read);
    if (read) READ_LST_HEADER();
    if (rc == READ_END && p.report) return Rows::Quiet;
    p.n = p.kept->rows();
    if (p.n <= 0) return Rows::Damaged;
    if (rc == READ_DAMAGED) {
        // The rows read before the damage are still drawn: the box without clearing the screen.
        show_damaged_result_message();
        DISPLAY_STATUS = -1;
    }
    p.tools = job_tool_numbers();
    return Rows::Ready;
}

Rows nodal_rows(Picture& p, int mode) {
    adjust_node_pair(mode);
    NodalRows rows;
    const int rc = read_nodal_rows(mode, rows);
    if (rc == NODAL_MISSING) return Rows::Quiet;
    if (rc != NODAL_READ || rows.count() == 0) return Rows::Damaged;
    const int col = nodal_column(mode);
    p.c = p.plan.B() + col;
    CURVE_QUANTITY = p.c;
    p.n = rows.count();
    p.work.reset(p.n, p.plan.width());
    CURVE_Y_VALUES.assign(static_cast<std::size_t>(p.n) * 2, 0.0);
    for (int k = 1; k <= p.n; ++k) {
        const auto u = static_cast<std::size_t>(k - 1);
        p.work.at(k, 1) = rows.time[u];
        p.work.at(k, p.c) = rows.first[u];
        p.work.at(k, p.c + 1) = rows.second[u];
        CURVE_Y_VALUES[2 * u] = rows.first[u];
        CURVE_Y_VALUES[2 * u + 1] = rows.second[u];
    }
    if (SAVE_NODAL_DATA == 1 && !p.report &&
        write_nodal_export(mode, ISOTHERM_SETTINGS(1), ISOTHERM_SETTINGS(2), rows) != IO_OK)
        return Rows::Damaged;
    return Rows::Ready;
}

// The rows of the picture by display mode.
Rows picture_rows(Picture& p) {
    const int mode = DISPLAY_MODE;
    const int B = p.plan.B();
    if (p.report) {
        if (p.c == B + NODAL_TEMPERATURE) {
            p.nodal = true;
            return nodal_rows(p, 91);
        }
        // The growth curves of the last evaluation keep their marks in the report.
        p.growth = p.c == B + GROWTH_CURVES;
        if (p.c > B) return rows_from_kept_copy(p) ? Rows::Ready : Rows::Damaged;
    }
    if (mode >= 61 && mode <= 63) {
        const std::string path = job_process_path();
        if (!file_exists(path)) {
            report_missing_result(path, BoxIcon::Warning);
            return Rows::Quiet;
        }
    }
    if (mode >= 91 && mode <= 95) {
        p.nodal = true;
        return nodal_rows(p, mode);
    }
    if (mode == 96) {
        p.growth = true;
        p.c = B + GROWTH_CURVES;
        const GrowthRows filled = curve_plot_host().fill_growth_rows(p.plan, p.work, p.n);
        if (filled == GrowthRows::None) return Rows::Quiet;
        return filled == GrowthRows::Filled && p.n > 0 ? Rows::Ready : Rows::Damaged;
    }
    // A quantity beyond the process columns has no rows of its own outside the report.
    if (p.c < 2 || p.c > B) return Rows::Damaged;
    p.process = true;
    return process_rows(p);
}

} // namespace

HostSlot<CurvePlotHost>& curve_plot_slot() {
    static HeadlessCurvePlotHost headless;
    static HostSlot<CurvePlotHost> slot(headless);
    return slot;
}

const CurveFrame& last_curve_frame() {
    return g_last_frame;
}

} // namespace kv

void PLOT_RESULT_CURVES() {
    using namespace kv;
    LOBE_PLOT_SHOWN = 0;
    const int mode = DISPLAY_MODE;
    Picture p;
    p.report = mode == 101;
    p.plan = current_curve_plan(job_process_values());
    p.c = CURVE_QUANTITY;
    if (p.report && p.c == 0) p.c = CURVE_QUANTITY = p.plan.P - 4;
    if (p.report && p.c > p.plan.B() && p.c <= p.plan.B() + 10 && ISOTHERM_SETTINGS(1) == 0 &&
        ISOTHERM_SETTINGS(2) == 0)
        p.c = CURVE_QUANTITY = p.plan.P - 4;
    const bool keep_copy = p.report && p.c > p.plan.B() + NODAL_TEMPERATURE;
    const Rows rows = picture_rows(p);
    if (rows == Rows::Quiet) return;
    if (rows == Rows::Damaged) {
        report_damaged_result();
        return;
    }
    // The kept copy of this plot: the horizontal values of every row and, for the nodal curves (whose
    // path filled them), the two curves; other curves keep zeros there. The growth path keeps its own.
    if (!keep_copy) {
        CURVE_X_VALUES.assign(static_cast<std::size_t>(p.n), 0.0);
        for (int k = 1; k <= p.n; ++k)
            CURVE_X_VALUES[static_cast<std::size_t>(k - 1)] = p.rows().at(k, 1);
        if (!p.nodal && !p.growth) CURVE_Y_VALUES.assign(static_cast<std::size_t>(p.n) * 2, 0.0);
        CURVE_POINT_COUNT = p.n;
    }
    // Titles: a column without one keeps the previous text.
    vertical_axis_title(p.plan, p.c, LANGUAGE, MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT), g_title);
    g_material_line.clear();
    if (p.process && p.c > p.plan.P && p.c <= p.plan.P + p.plan.M) {
        const std::string& name = MODEL_MATERIALS.MATERIAL_NAMES(p.c - p.plan.P);
        g_material_line = std::string(trim_blanks(name.substr(0, std::min<std::size_t>(name.size(), 32))));
    }
    const bool second = ((p.process && (p.c == p.plan.P - 3 || p.c == p.plan.P - 1)) || p.growth ||
                         (p.nodal && ISOTHERM_SETTINGS(2) > 0));
    const int intervals = p.growth ? curve_plot_host().growth_intervals() : 5;
    const CurveFrame f = curve_frame(p.rows(), p.n, p.c, second, p.growth, intervals);
    AUTO_CURVE_SCALES(AUTO_Y_LOWER) = f.auto_y0;
    AUTO_CURVE_SCALES(AUTO_Y_UPPER) = f.auto_y1;
    AUTO_CURVE_SCALES(AUTO_X_LOWER) = f.auto_x0;
    AUTO_CURVE_SCALES(AUTO_X_UPPER) = f.auto_x1;
    g_last_frame = f;
    // The evaluation reads the job's files: before the picture holds the window.
    int32_t splash_kind = 0, splash_grade = 0;
    if (splash_marked(p)) EVALUATE_SPLASH(splash_kind, splash_grade);
    {
        gfx::DrawingScope scope;
        draw_axes(p, f);
        draw_summary(p, f);
        const Drawn d = draw_curves(p, f);
        draw_splash_mark(p, f, splash_grade);
        if (p.growth) curve_plot_host().draw_growth_marks(p.plan, p.rows(), p.n, f);
        draw_cursor(p, f, d);
    }
    if (mode == 96) BATCH_INDEX = CURVE_SELECTION(SELECTED_DATA_FILE);
}
