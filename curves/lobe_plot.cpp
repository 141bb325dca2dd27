// The weldability lobe chart.
#include "curves/lobe_plot.h"

#include "curves/axis_labels.h"
#include "curves/curve_state.h"
#include "curves/growth_state.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kv {
namespace {

using gfx::line_to_w;
using gfx::move_to_w;

struct Rgb {
    int r, g, b;
};

void colour(Rgb c) {
    gfx::set_color_rgb(rgb_word(c.r, c.g, c.b));
}
void text_at(double x, double y, std::string_view text) {
    move_to_w(x, y);
    gfx::out_text(text);
}
double nonzero(double d) {
    return d == 0.0 ? 1e-6 : d;
}
std::string trimmed(const std::string& s) {
    return std::string(trim_blanks(s));
}

int band(int h) {
    return h < 800 ? 0 : h < 1100 ? 1 : h < 1300 ? 2 : 3;
}

// What one drawing works with.
struct Chart {
    const LobeTables* t = nullptr;
    GrowthLimits q;
    LobeAxis ax, ay;
    double xr = 0, yr = 0, hx = 0, hy = 0;
    bool cells = false, report = false, german = false;
    int h = 0;
    double x0() const { return ax.lo; }
    double x1() const { return ax.hi; }
    double y0() const { return ay.lo; }
    double y1() const { return ay.hi; }
};

// Colours of the marker variant and of the cell variant by class.
Rgb marker_colour(LobeClass c) {
    switch (c) {
    case LobeClass::NoResult:
        return {204, 204, 204};
    case LobeClass::ElectrodeSplash:
        return {221, 0, 221};
    case LobeClass::Splash:
        return {221, 0, 0};
    case LobeClass::Undersize:
        return {0, 0, 0};
    case LobeClass::NearSplash1:
        return {221, 136, 0};
    case LobeClass::NearSplash2:
        return {221, 170, 0};
    case LobeClass::NearSplash3:
        return {221, 204, 0};
    case LobeClass::Good:
        break;
    }
    return {0, 204, 0};
}

Rgb cell_colour(LobeClass c) {
    switch (c) {
    case LobeClass::NoResult:
        return {255, 255, 255};
    case LobeClass::ElectrodeSplash:
        return {136, 0, 136};
    case LobeClass::Splash:
        return {136, 0, 0};
    case LobeClass::Undersize:
        return {136, 136, 136};
    case LobeClass::NearSplash1:
        return {136, 102, 0};
    case LobeClass::NearSplash2:
        return {136, 136, 0};
    case LobeClass::NearSplash3:
        return {136, 170, 0};
    case LobeClass::Good:
        break;
    }
    return {0, 136, 0};
}

bool interface_view() {
    return VIEW_OPTIONS.nugget_sizes == 2 && INTERFACE_ORDER(0) >= 1 &&
           VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);
}

void draw_axes(const Chart& c) {
    const double wx0 = c.x0() - 0.25 * c.xr, wy0 = c.y0() - 0.2 * c.yr;
    const double wx1 = c.x1() + 0.08 * c.xr, wy1 = c.y1() + 0.03 * c.yr;
    gfx::set_window(true, wx0, wy0, wx1, wy1);
    colour({255, 255, 255});
    gfx::rectangle_w(Paint::Filled, wx0, wy0, wx1, wy1);
    colour({0, 0, 0});
    move_to_w(c.x0(), c.y0());
    line_to_w(c.x1(), c.y0());
    for (int n = 0; n <= c.ax.ticks + 2; ++n) {
        const double x = c.x0() + n * c.ax.step;
        move_to_w(x, c.y0());
        line_to_w(x, c.y0() - 0.02 * c.yr);
    }
    move_to_w(c.x0(), c.y0());
    line_to_w(c.x0(), c.y1());
    for (int n = 0; n <= c.ay.ticks + 2; ++n) {
        const double y = c.y0() + n * c.ay.step;
        move_to_w(c.x0(), y);
        line_to_w(c.x0() - 0.02 * c.xr / 1.5236842, y);
    }
}

std::string second_axis_title(const Chart& c) {
    const std::string pad(22, ' ');
    const auto& m = MACHINE_MODEL;
    if (SIM_CONTROL.PROCEDURE_PARAMETERS.second_word == 2) {
        const std::string unit = m.MACHINE_SETTINGS(MS_FORCE_UNIT) == 1 ? "  (kN)" : "  (pounds)";
        return pad + (c.german ? "Schweißkraft" : "Weld force") + unit;
    }
    const bool ms = m.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || m.SUPPLY_VALUES(SV_FREQUENCY) < 1e-6;
    return pad + (c.german ? "Schweißzeit" : "Weld time") +
           (ms         ? "  (ms)"
            : c.german ? "  (Zyklen)"
                       : "  (cycles)");
}

void draw_titles_and_ticks(const Chart& c) {
    static const char* const titles[4] = {"t'Arial'h20w10", "t'Arial'h22w11", "t'Arial'h24w12",
                                          "t'Arial'h26w13"};
    static const char* const report_x[4] = {"t'Arial'h12w6", "t'Arial'h14w7", "t'Arial'h14w7",
                                            "t'Arial'h16w8"};
    static const char* const report_y[4] = {"t'Arial'h10w5", "t'Arial'h12w6", "t'Arial'h14w7",
                                            "t'Arial'h16w8"};
    static const char* const report_ticks[4] = {"t'Arial'h10w5", "t'Arial'h12w6", "t'Arial'h12w6",
                                                "t'Arial'h14w7"};
    const int b = band(c.h);
    const char* display_title = b == 3 && c.cells ? "t'Arial'h28w14" : titles[b];
    gfx::set_font(c.report ? report_x[b] : display_title);
    text_at(c.x0() + f32(0.32) * c.xr, c.y0() - f32(0.135) * c.yr,
            c.german ? "Schweißstrom (kA)" : "Weld current (kA)");
    gfx::set_font(c.report ? report_y[b] : display_title);
    gfx::set_text_rotation(90);
    text_at(c.x0() - f32(0.23) * c.xr, c.report ? c.y0() - f32(0.12) * c.yr : c.y0() + 0.05 * c.yr,
            second_axis_title(c));
    gfx::set_text_rotation(0);

    gfx::set_font(c.report ? report_ticks[b] : "t'Arial'h18w9");
    // The labels stand by their measured text, centred under their ticks and right-aligned before them.
    const AxisLabels a(c.x0(), c.y0(), c.x1(), c.y1());
    const int K = c.ax.ticks;
    const int s = std::max(1, K / 20 + (K > 20 ? 1 : 0));
    const bool wide_x = std::fabs(c.x1()) >= 999999.999999;
    for (int n = 0; n <= K + 2; ++n) {
        if ((n - 1) % s != 0) continue;
        const double x = c.x0() + n * c.ax.step;
        a.under(x, c.y0() - 0.02 * c.yr, trim_blanks(wide_x ? edit_es(x, 10, 3) : edit_f(x, 10, 1)));
    }
    const auto& m = MACHINE_MODEL;
    const double hz = m.SUPPLY_VALUES(SV_FREQUENCY);
    const bool force = SIM_CONTROL.PROCEDURE_PARAMETERS.second_word == 2;
    const bool cycles = m.MACHINE_SETTINGS(MS_TIME_UNIT) != 1 && hz >= 1e-6;
    const double big = std::max(std::fabs(c.y0()), std::fabs(c.y1()));
    for (int n = 0; n <= c.ay.ticks + 2; ++n) {
        const double y = c.y0() + n * c.ay.step;
        std::string label;
        if (!force)
            label = edit_f(cycles ? y / (1000.0 / hz) : y, 10, 1);
        else if (big >= 999999.999999)
            label = edit_es(y, 10, 3);
        else
            label = edit_f(y, 10, big >= 999.999999 ? 1 : 3);
        a.before(c.x0() - 0.02 * c.xr / 1.5236842, y, trim_blanks(label));
    }
}

std::string point_sheet_label(int n, double q) {
    if (interface_view()) {
        if (q <= 1e-4 || INTERFACE_ORDER(0) < 2) return {};
        return interface_label(n);
    }
    if (n == 0) return {};
    return sheet_label(n, VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1) && q > 1e-4);
}

void draw_mark(const Chart& c, LobeClass cls, bool solid, double x, double y) {
    const double hx = c.hx, hy = c.hy;
    if (c.cells) {
        colour(cell_colour(cls));
        gfx::rectangle_w(Paint::Filled, x - hx, y - hy, x + hx, y + hy);
        colour({204, 204, 204});
        gfx::rectangle_w(Paint::Outline, x - hx, y - hy, x + hx, y + hy);
        return;
    }
    const Rgb rgb = marker_colour(cls);
    const auto shape = [&](Paint p) {
        switch (cls) {
        case LobeClass::NoResult:
        case LobeClass::Undersize:
            gfx::rectangle_w(p, x - hx, y - hy, x + hx, y + hy);
            break;
        case LobeClass::ElectrodeSplash:
        case LobeClass::Splash: {
            const double e = f32(1.15);
            const WorldPoint tri[3] = {{x, y + e * hy}, {x - e * hx, y - e * hy}, {x + e * hx, y - e * hy}};
            gfx::polygon_w(p, tri, 3);
            break;
        }
        default:
            gfx::ellipse_w(p, x - hx, y - hy, x + hx, y + hy);
            break;
        }
    };
    if (cls == LobeClass::NoResult) {
        colour(rgb);
        shape(Paint::Outline);
        return;
    }
    if (!solid) {
        colour({255, 255, 255});
        shape(Paint::Filled);
    }
    colour(rgb);
    shape(solid ? Paint::Filled : Paint::Outline);
}

void draw_points(const Chart& c) {
    const LobeTables& t = *c.t;
    for (int i = 1; i <= t.n2; ++i)
        for (int j = 1; j <= t.ni; ++j) {
            const double x = t.I(j), y = t.Y(i), q = t.Q(i, j);
            const LobeClass cls = lobe_point_class(t, i, j, c.q);
            const bool solid = t.failure[t.at(i, j)] == FAILURE_PLUG || (c.q.nugget && q > 1e-6);
            draw_mark(c, cls, solid, x, y);
            if (c.report) continue;
            if (c.cells) colour({204, 204, 204});
            gfx::set_font(c.cells ? "t'Arial'h14w6" : "t'Helv'h14w6");
            const double dy = (c.cells ? 1.0 : -1.0) * f32(0.013) * c.yr;
            text_at(x - 0.03 * c.xr, y + dy, edit_f(q, 10, 3));
            const std::string label = point_sheet_label(t.sheet[t.at(i, j)], q);
            if (label.empty()) continue;
            if (c.cells) {
                colour({187, 187, 187});
                gfx::set_font("t'Arial'h10w5");
            } else {
                gfx::set_font(interface_view() ? "t'Arial'h10w5" : "t'Arial'h12w6");
            }
            text_at(x - 0.03 * c.xr + f32(0.018) * c.xr, y + dy - f32(0.018) * c.yr, label);
        }
}

void draw_failure_legend(const Chart& c) {
    if (c.cells || c.q.nugget) return;
    colour({102, 102, 102});
    gfx::set_font(c.report ? "t'Arial'h11w5e" : "t'Arial'h15w7e");
    const double x = c.x0() + 6 * c.hx, tx = c.x0() + 9 * c.hx;
    const double lift = f32(1.15) * c.hy + (c.report ? f32(0.85) * c.hy : 0.0);
    double y = c.y1() - 3 * c.hy;
    gfx::rectangle_w(Paint::Filled, x - c.hx, y - c.hy, x + c.hx, y + c.hy);
    text_at(tx, y + lift, c.german ? "Ausknöpfbruch" : "Plug failure");
    y = c.y1() - 7 * c.hy;
    gfx::rectangle_w(Paint::Outline, x - c.hx, y - c.hy, x + c.hx, y + c.hy);
    text_at(tx, y + lift, c.german ? "Bruch an Fügeebene" : "Interface failure");
}

// One boundary line through the points (X(i), Y(i)); returns whether a point was drawn and the last x.
bool draw_boundary(const Chart& c, const std::vector<double>& X, const std::vector<double>& R, double limit,
                   double& last_x) {
    const LobeTables& t = *c.t;
    const double lo = t.I(1), hi = t.I(t.ni);
    bool started = false;
    for (int i = 1; i <= t.n2; ++i) {
        const double x = X[static_cast<std::size_t>(i - 1)];
        if (!(lo - 1e-4 < x && x < hi + 1e-4)) continue;
        if (!started) {
            move_to_w(x, t.Y(i));
            started = true;
            last_x = x;
            continue;
        }
        if (R[static_cast<std::size_t>(i - 1)] > limit - 1e-4) {
            line_to_w(x, t.Y(i));
            last_x = x;
        }
    }
    return started;
}

void boundary_label(const Chart& c, double x, const std::string& text) {
    const double y = c.t->Y(c.t->n2);
    gfx::set_font(c.report ? "t'Arial'h12w6" : "t'Arial'h16w8");
    if (c.cells)
        text_at(x - 0.025 * c.xr, y + f32(0.036) * c.yr + c.hy, text);
    else
        text_at(x - 4 * c.hx, y + 7 * c.hy, text);
}

void draw_boundaries(const Chart& c) {
    const LobeTables& t = *c.t;
    if (!lobe_has_boundaries(t)) return;
    const auto rows = static_cast<std::size_t>(t.n2);
    std::vector<double> X(rows), R(rows);
    for (int i = 1; i <= t.n2; ++i) {
        double r = 0.0;
        for (int j = 1; j <= t.ni; ++j)
            r = j == 1 ? t.Q(i, j) : std::max(r, t.Q(i, j));
        R[static_cast<std::size_t>(i - 1)] = r;
        X[static_cast<std::size_t>(i - 1)] = lobe_lower_boundary(t, i, c.q);
    }
    double last = 0.0;
    colour({0, 0, 0});
    if (draw_boundary(c, X, R, c.q.lower, last)) {
        std::string text = trimmed(edit_f(c.q.lower, 10, 1));
        if (c.q.nugget) text += " (" + std::to_string(static_cast<long long>(QUALITY_RANGE.second)) + "%)";
        boundary_label(c, last, text);
    }
    for (int i = 1; i <= t.n2; ++i)
        X[static_cast<std::size_t>(i - 1)] =
            lobe_upper_boundary(t, i, c.q, R[static_cast<std::size_t>(i - 1)]);
    colour(c.cells ? Rgb{255, 0, 0} : Rgb{221, 0, 0});
    if (draw_boundary(c, X, R, c.q.upper, last))
        boundary_label(c, last,
                       trimmed(edit_f(c.q.upper, 10, 1)) + " " + (c.german ? "(Spritzer)" : "(Splash)"));
}

std::string lobe_title(bool german) {
    const std::string unit = BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS ? " (pounds)" : " (kN)";
    const std::string en = "Weldability Lobe in ", de = "Schweißfenster-/bereichs-Kurven im ";
    switch (QUALITY_CRITERION) {
    case CRITERION_CTS:
        return (german ? de + "Kopfzugfestigkeit" : en + "Weld Cross Tension Strength") + unit;
    case CRITERION_TSS:
        return (german ? de + "Zugscherfestigkeit" : en + "Weld Tensile Shear Strength") + unit;
    case CRITERION_PS:
        return (german ? de + "Schälfestigkeit" : en + "Weld Peel Strength") + unit;
    default:
        break;
    }
    if (MODEL_HEADER.PROBLEM_TYPE != 1)
        return german ? de + "Größe der Schweißlinse (mm)" : en + "Size of Weld Nugget (mm)";
    if (SIM_CONTROL.NUGGET_TARGET.measure == 2)
        return german ? de + "Eindringtiefe (mm)" : en + "Weld Nugget Height (mm)";
    return german ? de + "Durchmesser der Schweißlinse (mm)" : en + "Weld Nugget Diameter (mm)";
}

std::string fixed_value_text(bool german) {
    const auto& m = MACHINE_MODEL;
    if (SIM_CONTROL.PROCEDURE_PARAMETERS.second_word != 2) {
        const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
        return std::string(german ? "Kraft = " : "Force = ") + trimmed(summary_number(force)) +
               (m.MACHINE_SETTINGS(MS_FORCE_UNIT) == 1 ? " (kN)" : " (pounds)");
    }
    const double weld = m.PROCESS_TIMES(PT_WELD_TIME), hz = m.SUPPLY_VALUES(SV_FREQUENCY);
    const std::string head = german ? "Zeit = " : "Time = ";
    if (m.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || hz < 1e-6)
        return head + std::to_string(static_cast<long long>(weld)) + " (ms)";
    return head + std::to_string(std::llround(weld / (1000.0 / hz))) + (german ? " (Zyklen)" : " (cycles)");
}

void draw_texts(const Chart& c) {
    colour({34, 34, 34});
    gfx::set_font(c.report ? "t'Arial'h14w7" : "t'Arial'h18w8");
    if (c.report)
        text_at(c.x0() + 0.20 * c.xr, c.y1() + 0.04 * c.yr, lobe_title(c.german));
    else
        text_at(c.x0() + 0.30 * c.xr, c.y1() + 0.02 * c.yr, lobe_title(c.german));
    colour({68, 68, 68});
    gfx::set_font(c.report ? "t'Arial'h14w7" : "t'Arial'h16w8");
    text_at(c.x0() - f32(0.2) * c.xr, c.y0() - f32(0.128) * c.yr, fixed_value_text(c.german));
}

void draw_selection(const Chart& c) {
    if (c.report || CURVE_SELECTION(SELECTION_MOVED) == 0) return;
    const LobeTables& t = *c.t;
    const int k = CURVE_SELECTION(SELECTED_DATA_FILE);
    if (k < 1 || k > t.ni * t.n2) return; // an entry outside the grid has no marker
    const int i = (k - 1) / t.ni + 1, j = (k - 1) % t.ni + 1;
    const double x = t.I(j), y = t.Y(i);
    colour(c.cells ? Rgb{255, 204, 0} : Rgb{255, 136, 0});
    move_to_w(x, y + f32(0.013) * c.yr);
    line_to_w(x, y - f32(0.0136) * c.yr);
    move_to_w(x + f32(0.009) * c.xr, y - f32(0.0136) * c.yr);
    line_to_w(x - 0.01 * c.xr, y - f32(0.0136) * c.yr);
    gfx::set_font("t'Times New Roman'h14w6i");
    text_at(x - 0.02 * c.xr, y + f32(0.033) * c.yr, edit_es(t.Q(i, j), 10, 3));
}

bool splashes(int s) {
    return s == 1 || s == 2;
}

} // namespace

LobeClass lobe_point_class(const LobeTables& t, int i, int j, const GrowthLimits& q) {
    const int s = t.S(i, j);
    const double v = t.Q(i, j);
    if (s < 0 && std::fabs(v) < 1e-6) return LobeClass::NoResult;
    if (s == 1) return LobeClass::ElectrodeSplash;
    if (s == 2 || v > q.upper) return LobeClass::Splash;
    if (v < 1e-6 || v < q.lower || (q.nugget && t.height_fraction[t.at(i, j)] < q.thin))
        return LobeClass::Undersize;
    const auto S = [&](int m) { return m <= t.ni ? t.S(i, m) : 0; };
    const auto close = [&](int m) {
        return m <= t.ni && (t.I(j) > f32(0.93) * t.I(m) || v > f32(0.95) * t.Q(i, m));
    };
    if (splashes(S(j + 1)) && close(j + 1)) return LobeClass::NearSplash1;
    if (S(j + 1) != 2 && S(j + 2) == 1 && close(j + 2)) return LobeClass::NearSplash2;
    if (S(j + 1) != 2 && S(j + 2) != 2 && S(j + 3) == 1 && close(j + 3)) return LobeClass::NearSplash3;
    if (S(j + 2) == 2 && close(j + 2)) return LobeClass::NearSplash2;
    if (S(j + 3) == 2 && close(j + 3)) return LobeClass::NearSplash3;
    return LobeClass::Good;
}

LobeAxis lobe_axis(double lo, double hi, int n) {
    const double a = lo;
    const double b = hi - lo < 1e-6 ? lo + 1e-6 : hi;
    double m = std::max(1e-4, (b - a) / std::max(1, n - 1));
    double x0 = a - m, x1 = b + m;
    ROUND_DECIMALS(x0, 5);
    ROUND_DECIMALS(x1, 5);
    ROUND_DECIMALS(m, 5);
    LobeAxis axis;
    axis.lo = x0;
    axis.hi = x1;
    axis.step = m;
    axis.ticks = std::max(1, n - 1);
    return axis;
}

double lobe_lower_boundary(const LobeTables& t, int i, const GrowthLimits& q) {
    const double dI = t.current_step, Imin = t.I(1), Imax = t.I(t.ni);
    double x = Imin - 0.5 * dI;
    const auto H = [&](int m) { return t.height_fraction[t.at(i, m)]; };
    for (int m = 2; m <= t.ni; ++m) {
        if (!(t.Q(i, m) > q.lower && (!q.nugget || H(m) > q.thin))) continue;
        const double xQ = t.I(m - 1) + (q.lower - t.Q(i, m - 1)) * dI / nonzero(t.Q(i, m) - t.Q(i, m - 1));
        x = xQ;
        if (q.nugget) {
            double xH = t.I(m - 1) + (q.thin - H(m - 1)) * dI / nonzero(H(m) - H(m - 1));
            if (xH > Imax) xH = 0.0;
            x = std::max(xQ, xH);
        }
        break;
    }
    if (t.Q(i, 1) > q.lower) x = Imin - 0.5 * dI;
    return x;
}

double lobe_upper_boundary(const LobeTables& t, int i, const GrowthLimits& q, double& row_max) {
    const double dI = t.current_step, Imin = t.I(1), Imax = t.I(t.ni);
    double x = Imin;
    for (int m = 2; m <= t.ni; ++m)
        if (t.Q(i, m) > q.upper) {
            x = t.I(m - 1) + (q.upper - t.Q(i, m - 1)) * dI / nonzero(t.Q(i, m) - t.Q(i, m - 1));
            break;
        }
    if (t.Q(i, t.ni) < q.upper) x = Imax + 0.5 * dI;
    if (t.Q(i, 1) > q.upper) x = Imin - 0.5 * dI;
    for (int m = 1; m <= t.ni; ++m)
        if (splashes(t.S(i, m))) {
            if (t.I(m) < x) {
                x = t.I(m);
                row_max = q.upper;
            }
            break;
        }
    return x;
}

bool lobe_has_boundaries(const LobeTables& t) {
    if (t.ni <= 1) return false;
    double top = 0.0;
    for (int i = 1; i <= t.n2; ++i)
        for (int j = 2; j <= t.ni; ++j)
            top = std::max(top, t.Q(i, j));
    return top >= 1e-5;
}

void draw_lobe_plot(LobeVariant variant) {
    const LobeTables& t = LOBE_TABLES;
    if (t.ni < 1 || t.n2 < 1) return;
    Chart c;
    c.t = &t;
    c.q = growth_limits();
    c.cells = variant == LOBE_CELLS;
    c.report = DISPLAY_MODE == 101;
    c.german = LANGUAGE == LANGUAGE_GERMAN;
    c.h = FRAME_SIZE.child_height;
    c.ax = lobe_axis(t.I(1), t.I(t.ni), t.ni);
    c.ay = lobe_axis(t.Y(1), t.Y(t.n2), t.n2);
    c.xr = c.x1() - c.x0();
    c.yr = c.y1() - c.y0();
    if (c.cells) {
        c.hx = 0.5 * c.ax.step;
        c.hy = 0.5 * c.ay.step;
    } else {
        c.hx = 1.33 * c.xr / (c.report ? 240.0 : 200.0);
        c.hy = 1.23 * c.yr / (c.report ? 120.0 : 150.0);
    }
    draw_axes(c);
    draw_titles_and_ticks(c);
    draw_points(c);
    draw_failure_legend(c);
    draw_boundaries(c);
    draw_texts(c);
    draw_selection(c);
    gfx::set_text_rotation(0);
}

} // namespace kv
