// The marks of the weld growth plot.
#include "curves/growth_marks.h"

#include "curves/curve_state.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "wizard/pulse_profiles.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

using gfx::line_to_w;
using gfx::move_to_w;

int sp(int j) {
    return j >= 1 && j <= ENTRY_CAPACITY ? ENTRY_SPLASH_KINDS(j) : 0;
}
bool loaded(int k) {
    return k >= 1 && k <= ENTRY_CAPACITY && ENTRY_LOADED(k) != 0;
}
double nonzero(double d) {
    return d == 0.0 ? 1e-6 : d;
}

void colour(int r, int g, int b) {
    gfx::set_color_rgb(rgb_word(r, g, b));
}
void text_at(double x, double y, std::string_view text) {
    move_to_w(x, y);
    gfx::out_text(text);
}

struct Rgb {
    int r, g, b;
};

enum class Symbol { Square, Circle, Triangle };

struct Look {
    Symbol symbol;
    Rgb rgb;
};

Look look_of(int cls, bool second) {
    switch (cls) {
    case CLASS_LOW:
        return {Symbol::Square, {0, 0, 0}};
    case CLASS_SPLASH:
        return {Symbol::Triangle, second ? Rgb{221, 34, 34} : Rgb{255, 0, 0}};
    case CLASS_ELECTRODE_SPLASH:
        return {Symbol::Triangle, second ? Rgb{221, 34, 221} : Rgb{255, 0, 255}};
    case CLASS_SPLASH_NEXT:
        return {Symbol::Circle, second ? Rgb{238, 119, 0} : Rgb{221, 136, 0}};
    case CLASS_SPLASH_SECOND:
        return {Symbol::Circle, second ? Rgb{238, 153, 0} : Rgb{221, 170, 0}};
    case CLASS_SPLASH_THIRD:
        return {Symbol::Circle, second ? Rgb{238, 187, 0} : Rgb{221, 204, 0}};
    case CLASS_FAILED:
        return {Symbol::Square, {204, 204, 204}};
    default:
        return {Symbol::Circle, second ? Rgb{34, 221, 34} : Rgb{0, 255, 0}};
    }
}

void draw_symbol(const Look& l, bool filled, double x, double y, double rx, double ry) {
    const Paint paint = filled ? Paint::Filled : Paint::Outline;
    const auto shape = [&](Paint p) {
        switch (l.symbol) {
        case Symbol::Square:
            gfx::rectangle_w(p, x - rx, y + ry, x + rx, y - ry);
            break;
        case Symbol::Circle:
            gfx::ellipse_w(p, x - rx, y + ry, x + rx, y - ry);
            break;
        case Symbol::Triangle: {
            const WorldPoint t[3] = {
                {x, y + 1.15 * ry}, {x - 1.15 * rx, y - 1.15 * ry}, {x + 1.15 * rx, y - 1.15 * ry}};
            gfx::polygon_w(p, t, 3);
            break;
        }
        }
    };
    if (!filled) {
        // Hollow: white inside, outlined in the class colour.
        colour(255, 255, 255);
        shape(Paint::Filled);
    }
    colour(l.rgb.r, l.rgb.g, l.rgb.b);
    shape(paint);
}

bool above_8_1() {
    return VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);
}

std::string marker_label(int e, double y) {
    if (e == 0 || std::fabs(y) <= 1e-4) return {};
    if (VIEW_OPTIONS.nugget_sizes == 2 && INTERFACE_ORDER(0) >= 1 && above_8_1()) {
        if (INTERFACE_ORDER(0) < 2) return {};
        gfx::set_font("t'Arial'h10w5");
        return interface_label(e);
    }
    gfx::set_font("t'Arial'h12w6");
    return sheet_label(e, above_8_1());
}

struct Context {
    GrowthSeries s;
    GrowthLimits q;
    const CurveFrame* f = nullptr;
    double rx = 0, ry = 0;
    bool report = false;
    bool german = false;
};

void draw_markers(const Context& c, const CurveTable& work, int col, bool second, int step) {
    const CurveFrame& f = *c.f;
    for (int k = 1; k <= c.s.n(); ++k) {
        if (k % step != 0) continue;
        const double x = c.s.current(k);
        if (x < f.X0 - 1e-6 || x > f.X1 + 1e-6) continue;
        const double y = std::max(work.at(k, col), f.Y0);
        int cls = 0;
        if (!second) {
            cls = growth_marker_class(k, y, c.q);
            ENTRY_QUALITY_CLASSES(k) = cls;
        } else {
            cls = ENTRY_QUALITY_CLASSES(k);
        }
        const Look l = look_of(cls, second);
        const bool plug = ENTRY_FAILURE_MODES(k, second ? 2 : 1) == FAILURE_PLUG;
        bool filled = plug || c.q.nugget;
        if (l.symbol == Symbol::Square) filled = plug || (c.q.nugget && y > 1e-6);
        if (cls == CLASS_FAILED) filled = false;
        draw_symbol(l, filled, x, y, c.rx, c.ry);
        if (cls == CLASS_FAILED) continue;
        const std::string label = marker_label(ENTRY_SHEETS(k, second ? 2 : 1), y);
        if (label.empty()) continue;
        colour(l.rgb.r, l.rgb.g, l.rgb.b);
        text_at(x + 0.8 * f.dX / 100, y - 0.8 * f.dY / 100, label);
    }
}

void draw_legend(const Context& c) {
    if (c.q.nugget) return;
    const CurveFrame& f = *c.f;
    const double rx = c.rx, ry = c.ry, raise = c.report ? 0.85 * ry : 0.0;
    colour(102, 102, 102);
    gfx::set_font("t'Arial'h15w7e");
    const double x = f.X0 + 6 * rx;
    gfx::rectangle_w(Paint::Filled, x - rx, f.Y1 - 3 * ry + ry, x + rx, f.Y1 - 3 * ry - ry);
    text_at(f.X0 + 9 * rx, f.Y1 - 3 * ry + 1.15 * ry + raise, c.german ? "Ausknöpfbruch" : "Plug failure");
    gfx::rectangle_w(Paint::Outline, x - rx, f.Y1 - 7 * ry + ry, x + rx, f.Y1 - 7 * ry - ry);
    text_at(f.X0 + 9 * rx, f.Y1 - 7 * ry + 1.15 * ry + raise,
            c.german ? "Bruch an Fügeebene" : "Interface failure");
}

std::string f6(double v, int d = 1) {
    return std::string(trim_blanks(edit_f(v, 6, d)));
}

// One end of the window: the line from the axis to the point with a dot at each end.
void draw_window_end(const Context& c, const WindowPoint& p, const Rgb& rgb, const std::string& value_text) {
    const CurveFrame& f = *c.f;
    colour(rgb.r, rgb.g, rgb.b);
    const double xa = std::max(f.X0, p.x);
    const double hx = 0.5 * c.rx, hy = 0.5 * c.ry;
    gfx::ellipse_w(Paint::Filled, xa - hx, f.Y0 + hy, xa + hx, f.Y0 - hy);
    move_to_w(xa, f.Y0);
    line_to_w(xa, p.y);
    gfx::ellipse_w(Paint::Filled, xa - hx, p.y + hy, xa + hx, p.y - hy);
    if (p.y < f.Y0 + 0.21 * f.dY) line_to_w(xa, f.Y0 + 0.22 * f.dY);
    gfx::set_font(c.report ? "t'Arial'h10w5" : "t'Arial'h16w8");
    const double xt = p.x > c.s.Imax ? p.x + 0.1 * c.s.dI : p.x;
    const double tx = std::max(f.X0, xt - 0.022 * f.dX);
    text_at(tx, p.y - 0.01 * f.dY + c.ry, value_text);
    text_at(tx, f.Y0 - 0.01 * f.dY + c.ry, left_adjusted(edit_f(p.x, 6, 1)));
}

void draw_window(const Context& c) {
    const CurveFrame& f = *c.f;
    if (f.Y1 < 1e-5) return;
    SPLASH_POINT = growth_splash_point(c.s, c.q);
    LOWER_POINT = growth_lower_point(c.s, c.q, SPLASH_POINT);
    gfx::set_text_rotation(90);
    const bool splash_shown = SPLASH_POINT.x <= f.X1;
    if (splash_shown)
        draw_window_end(c, SPLASH_POINT, {204, 0, 0},
                        f6(SPLASH_POINT.y) + " " + (c.german ? "(Spritzer)" : "(Splash)"));
    draw_window_end(c, LOWER_POINT, {68, 68, 68}, left_adjusted(edit_f(LOWER_POINT.y, 6, 1)));
    gfx::set_text_rotation(0);
    if (!splash_shown) return;
    const double yb = f.Y0 + 0.2 * f.dY, xl = LOWER_POINT.x, xs = SPLASH_POINT.x;
    colour(34, 136, 34);
    move_to_w(std::max(f.X0, xl), yb);
    line_to_w(xs, yb);
    const double xa = std::max(f.X0, xl);
    colour(68, 68, 68);
    const WorldPoint lo[3] = {{xa, yb}, {xa + 2 * c.rx, yb - 0.5 * c.ry}, {xa + 2 * c.rx, yb + 0.5 * c.ry}};
    gfx::polygon_w(Paint::Filled, lo, 3);
    colour(204, 0, 0);
    const WorldPoint hi[3] = {{xs, yb}, {xs - 2 * c.rx, yb - 0.5 * c.ry}, {xs - 2 * c.rx, yb + 0.5 * c.ry}};
    gfx::polygon_w(Paint::Filled, hi, 3);
    colour(34, 136, 34);
    gfx::set_font("t'Arial'h18w8e");
    double xm = xl + 0.5 * (xs - xl);
    if (xm > c.s.Imax) xm += 0.1 * c.s.dI;
    text_at(std::max(f.X0, xm - 0.022 * f.dX), f.Y0 + 0.226 * f.dY + c.ry, f6(xs - xl, 2) + " kA");
}

void draw_annotation(const Context& c) {
    const CurveFrame& f = *c.f;
    colour(68, 68, 68);
    gfx::set_font("t'Arial'h16w8");
    const double weld = MACHINE_MODEL.PROCESS_TIMES(PT_WELD_TIME);
    const double hz = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
    std::string time;
    if (MACHINE_MODEL.MACHINE_SETTINGS(MS_TIME_UNIT) == 1 || hz < 1e-6)
        time = std::string(c.german ? "Zeit = " : "Time = ") +
               std::string(trim_blanks(edit_i(static_cast<long long>(weld), 10))) + " (ms)";
    else
        time = std::string(c.german ? "Zeit  = " : "Time  = ") +
               std::string(trim_blanks(edit_i(static_cast<long long>(weld / (1000.0 / hz) + 0.5), 10))) +
               (c.german ? " (Zyklen)" : " (cycles)");
    const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
    const std::string force_text =
        std::string(c.german ? "Kraft = " : "Force = ") + std::string(trim_blanks(summary_number(force))) +
        (MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == 1 ? " (kN)" : " (pounds)");
    const double drop = c.report ? (FRAME_SIZE.child_height < 800 ? 0.02 : 0.01) * f.dY : 0.0;
    const double x = f.X0 - 0.2 * f.dX, y = f.Y0 - 0.128 * f.dY - drop;
    text_at(x, y, time);
    text_at(x, y - 0.03 * f.dY, force_text);
}

} // namespace

GrowthLimits growth_limits() {
    GrowthLimits q;
    q.lower = QUALITY_RANGE.lower;
    q.upper = QUALITY_RANGE.upper < 1e-4 ? 99.0 : QUALITY_RANGE.upper;
    q.thin = QUALITY_RANGE.second / 100.0;
    q.nugget = QUALITY_CRITERION == CRITERION_NUGGET;
    return q;
}

int growth_marker_class(int k, double y, const GrowthLimits& q) {
    if (!loaded(k)) return CLASS_FAILED;
    if (sp(k) == 1) return CLASS_ELECTRODE_SPLASH;
    if (sp(k) == 2) return CLASS_SPLASH;
    if (sp(k + 1) == 1) return CLASS_SPLASH_NEXT;
    if (sp(k + 1) != 2 && sp(k + 2) == 1) return CLASS_SPLASH_SECOND;
    if (sp(k + 1) != 2 && sp(k + 2) != 2 && sp(k + 3) == 1) return CLASS_SPLASH_THIRD;
    if (y > q.upper) return CLASS_SPLASH;
    if (sp(k + 1) == 2) return CLASS_SPLASH_NEXT;
    if (sp(k + 2) == 2) return CLASS_SPLASH_SECOND;
    if (sp(k + 3) == 2) return CLASS_SPLASH_THIRD;
    if (y < q.lower || (q.nugget && q.thin > ENTRY_HEIGHT_FRACTIONS(k))) return CLASS_LOW;
    return CLASS_GOOD;
}

// The crossings interpolate between an entry and the loaded entry before it, so an entry without result
// takes no part in the window.
WindowPoint growth_splash_point(const GrowthSeries& s, const GrowthLimits& q) {
    const int n = s.n();
    const double U = q.upper;
    int last = 0;
    for (int k = 1; k <= n; ++k)
        if (loaded(k)) last = k;
    WindowPoint p{s.Imin, U};
    bool found = false;
    int prev = loaded(1) ? 1 : 0;
    for (int k = 2; k <= n && !found; ++k) {
        if (!loaded(k)) continue;
        if (sp(k) > 0) {
            p = {s.current(k), s.at(k)};
            found = true;
        } else if (s.at(k) > U) {
            if (prev == 0)
                p = {s.current(k), U};
            else
                p = {s.current(prev) +
                         (U - s.at(prev)) * (s.current(k) - s.current(prev)) / nonzero(s.at(k) - s.at(prev)),
                     U};
            found = true;
        }
        prev = k;
    }
    if (!found) {
        const double y_last = last > 0 ? s.at(last) : 0.0;
        return U > y_last ? WindowPoint{s.Imax + 0.1 * s.dI, U} : WindowPoint{s.Imin, U};
    }
    for (int j = 1; j <= n; ++j)
        if (loaded(j) && sp(j) > 0 && s.current(j) < p.x) return {s.current(j), s.at(j)};
    return p;
}

WindowPoint growth_lower_point(const GrowthSeries& s, const GrowthLimits& q, const WindowPoint& splash) {
    const int n = s.n();
    int first = 0, last = 0;
    for (int k = 1; k <= n; ++k)
        if (loaded(k)) {
            if (first == 0) first = k;
            last = k;
        }
    const double L = q.nugget ? q.lower : std::max(q.lower, first > 0 ? s.at(first) : 0.0);
    WindowPoint p;
    bool found = false;
    int prev = loaded(1) ? 1 : 0;
    for (int k = 2; k <= n && !found; ++k) {
        if (!loaded(k)) continue;
        const bool over = s.at(k) > L && (!q.nugget || ENTRY_HEIGHT_FRACTIONS(k) > q.thin);
        if (over && prev != 0) {
            const double I0 = s.current(prev), dI = nonzero(s.current(k) - I0);
            const double y0 = s.at(prev), y1 = s.at(k);
            const double x_size = I0 + (L - y0) * dI / nonzero(y1 - y0);
            if (!q.nugget) {
                p = {x_size, L};
            } else {
                const double h0 = ENTRY_HEIGHT_FRACTIONS(prev), h1 = ENTRY_HEIGHT_FRACTIONS(k);
                const double x_thin = I0 + (q.thin - h0) * dI / nonzero(h1 - h0);
                const double x = std::max(x_size, x_thin);
                p = {x, y0 + (y1 - y0) * (x - I0) / dI};
            }
            found = true;
        }
        prev = k;
    }
    if (!found) {
        const double y_last = last > 0 ? s.at(last) : 0.0;
        p = {L > y_last ? s.Imax + 0.1 * s.dI : s.Imin, L};
    }
    p.x = std::min(p.x, splash.x);
    return p;
}

std::string interface_label(int e) {
    const int count = INTERFACE_ORDER(0);
    if (e < 1 || e > count) return {};
    std::string upper, lower;
    for (int i = 1; i <= count; ++i) {
        const std::string letters(trim_blanks(INTERFACE_LETTERS(i)));
        if (i <= e && !letters.empty()) upper += letters.front();
        if (i >= e && letters.size() >= 2) lower += letters[1];
    }
    return "(" + upper + "--" + lower + ")";
}

std::string sheet_label(int e, bool newer) {
    const std::string m = std::to_string(std::abs(e));
    if (!newer) return "( " + m + " )";
    return "(" + m + (e > 0 ? "¯" : "_") + " )";
}

void draw_growth_marks(const CurvePlan& plan, const CurveTable& work, int rows, const CurveFrame& f) {
    Context c;
    c.f = &f;
    c.q = growth_limits();
    c.report = DISPLAY_MODE == 101;
    c.german = LANGUAGE == LANGUAGE_GERMAN;
    const int col = plan.B() + GROWTH_CURVES;
    const int n = std::min(rows, BATCH_CAPACITY);
    for (int k = 1; k <= n; ++k) {
        c.s.I.push_back(work.at(k, 1));
        c.s.y.push_back(work.at(k, col));
    }
    const auto& range = SIM_CONTROL.PROCEDURE_PARAMETERS.current;
    c.s.Imin = range.start;
    c.s.Imax = range.end;
    c.s.dI = n <= 1 ? 0.0 : (range.end - range.start) / (n - 1);
    const double width = 1.33 * f.dX, height = 1.23 * f.dY;
    c.rx = width / (c.report ? 240.0 : 200.0);
    c.ry = height / (c.report ? 120.0 : 150.0);
    const int step = drawing_step(n, FRAME_SIZE.child_width);
    if (c.rx >= 1e-6) {
        draw_markers(c, work, col, false, step);
        if (GROWTH_CHOICES(1) != GROWTH_CHOICES(2)) draw_markers(c, work, col + 1, true, step);
    }
    draw_legend(c);
    draw_window(c);
    draw_annotation(c);
}

} // namespace kv
