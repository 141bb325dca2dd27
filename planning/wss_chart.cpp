// The weld planning chart of the planning report.
#include "planning/wss_chart.h"

#include "curves/curve_state.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace kv {

namespace {

namespace g = kv::gfx;

constexpr RgbWord kBlack = rgb_word(0, 0, 0), kWhite = rgb_word(255, 255, 255), kBlue = rgb_word(0, 68, 255),
                  kRed = rgb_word(204, 0, 0), kGreen = rgb_word(0, 136, 0), kDarkGrey = rgb_word(68, 68, 68);
constexpr char kValueFont[] = "t'Arial'h12w6";
constexpr char kScheduleFont[] = "t'Arial'h14w7e";

WssChartView g_last;

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

// A point of the chart: its number (1 minimum size, 2 splash, 3 the third) and its values.
struct Point {
    int id = 0;
    double current = 0.0;
    double size = 0.0;
};

std::optional<Point> point(const PlanningChart& c, int id) {
    if (id > c.points) return std::nullopt;
    const PlanningChartPoint& p = c.point[static_cast<size_t>(id - 1)];
    return Point{id, p.current, p.size};
}

void line(double x1, double y1, double x2, double y2) {
    g::move_to_w(x1, y1);
    g::line_to_w(x2, y2);
}

std::string right_trimmed(const std::string& field) {
    return std::string(trim_right(field));
}

// A current or force of the schedule lines in its field.
std::string schedule_value(double v) {
    if (v >= 999999.999999) return right_trimmed(edit_es(v, 10, 3));
    return right_trimmed(edit_f(v, 10, v >= 99.999999 ? 1 : 2));
}

struct Chart {
    std::vector<ProfileText>& texts;
    double X = 0.0, Y = 0.0, mx = 0.0, my = 0.0;
    int h = 0;
};

void axes(Chart& c) {
    const double X = c.X, Y = c.Y;
    g::set_color_rgb(kBlack);
    line(0.0, 0.0, X, 0.0);
    for (int i = 0; i <= 5; ++i)
        line(i * X / 5.0, 0.0, i * X / 5.0, -0.02 * Y);
    line(0.0, 0.0, 0.0, Y);
    for (int i = 0; i <= 10; ++i)
        line(0.0, i * Y / 10.0, -0.02 * X / 1.5236842, i * Y / 10.0);
    g::set_font(c.h < 800    ? "t'Arial'h10w5"
                : c.h < 1100 ? "t'Arial'h12w6"
                : c.h < 1300 ? "t'Arial'h14w7"
                             : "t'Arial'h16w8");
    chart_text(c.texts, 0.32 * X, -0.135 * Y, german() ? "Schweißstrom (kA)" : "Weld current (kA)", kBlack);
    rotated_chart_text(c.texts, -0.23 * X, 0.08 * Y,
                       german() ? "        Größe der Schweißlinse (mm)" : "        Weld Nugget Size (mm)",
                       kBlack);
    g::set_font(c.h < 800 ? "t'Arial'h12w6" : c.h < 1300 ? "t'Arial'h14w7" : "t'Arial'h16w8");
    for (int i = 0; i <= 5; ++i) {
        const double v = i * X / 5.0;
        chart_text(c.texts, v - 0.055 * X, -0.04 * Y,
                   std::abs(X) >= 999999.999999 ? edit_es(v, 10, 3) : edit_f(v, 10, 1), kBlack);
    }
    for (int i = 0; i <= 10; ++i) {
        const double v = i * Y / 10.0;
        const double a = std::abs(Y);
        chart_text(c.texts, -0.18 * X, v + 0.03 * Y,
                   a < 999.999999      ? edit_f(v, 10, 3)
                   : a < 999999.999999 ? edit_f(v, 10, 1)
                                       : edit_es(v, 10, 3),
                   kBlack);
    }
}

bool in_range(const Chart& c, const Point& p) {
    return p.current >= -0.000001 && p.current <= c.X + 0.000001;
}

// The curve through A, B and C and the markers of the points by their identity.
void curve_and_markers(const Chart& c, const std::vector<Point>& seq, const std::optional<Point>& p1,
                       const std::optional<Point>& p2) {
    g::set_color_rgb(kBlue);
    bool started = false;
    for (const Point& p : seq) {
        if (!in_range(c, p)) continue;
        const double y = std::max(0.0, p.size);
        if (!started)
            g::move_to_w(p.current, y);
        else
            g::line_to_w(p.current, y);
        started = true;
    }
    if (c.mx < 0.000001) return;
    for (const Point& p : seq) {
        if (!in_range(c, p)) continue;
        const double x = p.current, y = std::max(0.0, p.size);
        if (p2 && std::abs(x - p2->current) <= 0.000001) {
            g::set_color_rgb(kRed);
            g::rectangle_w(Paint::Filled, x - c.mx, y - c.my, x + c.mx, y + c.my);
        } else {
            g::set_color_rgb(p1 && std::abs(x - p1->current) <= 0.000001 ? kBlack : kGreen);
            g::ellipse_w(Paint::Filled, x - c.mx, y - c.my, x + c.mx, y + c.my);
        }
    }
}

void value_marks(Chart& c, const Point& p, RgbWord colour) {
    const double x = std::max(0.0, p.current), y = p.size;
    const double ax = c.mx / 2.0, ay = c.my / 2.0;
    g::set_color_rgb(colour);
    g::ellipse_w(Paint::Filled, x - ax, -ay, x + ax, ay);
    line(x, 0.0, x, y);
    g::ellipse_w(Paint::Filled, x - ax, y - ay, x + ax, y + ay);
    if (p.id != 3 && y < 0.21 * c.Y) line(x, y, x, 0.22 * c.Y);
    g::set_font(kValueFont);
    rotated_chart_text(c.texts, std::max(0.0, p.current - 0.022 * c.X), y + 0.05 * c.Y + c.my,
                       edit_f(p.size, 6, 2), colour);
    chart_text(c.texts, std::max(0.0, p.current - 0.025 * c.X), c.my - 0.01 * c.Y, edit_f(p.current, 6, 1),
               colour);
}

void process_window(Chart& c, const Point& p1, const Point& p2) {
    const double x1 = p1.current, x1c = std::max(0.0, x1), x2 = p2.current, y = 0.2 * c.Y;
    g::set_color_rgb(kGreen);
    line(x1c, y, x2, y);
    const WorldPoint left[3] = {{x1c, y}, {x1c + 2 * c.mx, y - c.my / 2}, {x1c + 2 * c.mx, y + c.my / 2}};
    const WorldPoint right[3] = {{x2, y}, {x2 - 2 * c.mx, y + c.my / 2}, {x2 - 2 * c.mx, y - c.my / 2}};
    g::set_color_rgb(kBlack);
    g::polygon_w(Paint::Filled, left, 3);
    g::set_color_rgb(kRed);
    g::polygon_w(Paint::Filled, right, 3);
    g::set_font(kValueFont);
    chart_text(c.texts, std::max(0.0, x1 + (x2 - x1) / 2 - 0.022 * c.X), 0.236 * c.Y + c.my,
               edit_f(x2 - x1, 6, 2) + " kA", kGreen);
}

// A time of the schedule in whole ms, or in whole cycles of the mains frequency (0.5 added).
std::string schedule_time(double ms, bool cycles, double frequency) {
    const double v = cycles ? ms / (1000.0 / frequency) + 0.5 : ms;
    return right_trimmed(edit_i(static_cast<long long>(v), 10));
}

void schedule_lines(Chart& c) {
    const MachineModel& m = MACHINE_MODEL;
    const bool de = german();
    const double f = m.SUPPLY_VALUES(SV_FREQUENCY);
    const bool cycles = m.MACHINE_SETTINGS(MS_TIME_UNIT) != 1 && f >= 0.000001;
    const std::string time_unit = cycles ? (de ? " (Zyklen)" : " (cycles)") : " (ms)";
    const double x = 9 * c.mx, Y = c.Y, my = c.my;
    g::set_font(kScheduleFont);
    const int ref = SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
    if (ref >= 1 && ref <= PULSE_CAPACITY)
        chart_text(c.texts, x, Y - my,
                   (de ? "Stromstärke    = " : "Current      = ") +
                       schedule_value(m.WELD_PULSES.set_value(ref)) + " (kA)",
                   kDarkGrey);
    const bool kn = m.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_KN;
    chart_text(c.texts, x, Y - 8 * my,
               (de ? "Kraft               = " : "Force         = ") +
                   schedule_value(WELD_TASK_INPUT.ELECTRODE_FORCE) + (kn ? " (kN)" : " (pounds)"),
               kDarkGrey);
    double weld = 0.0; // ms, the pulses' up-slope, weld and down-slope times
    const int pulses = std::clamp<int>(m.POWER_SUPPLY(PS_PULSE_COUNT), 0, PULSE_CAPACITY);
    for (int p = 1; p <= pulses; ++p)
        weld += m.WELD_PULSES.duration(p);
    chart_text(c.texts, x, Y - 15 * my,
               (de ? "Schweißzeit    = " : "Weld Time  = ") + schedule_time(weld, cycles, f) + time_unit,
               kDarkGrey);
    chart_text(c.texts, x, Y - 22 * my,
               (de ? "Nachhaltezeit  = " : "Hold Time   = ") + schedule_time(m.PROCESS_TIMES(3), cycles, f) +
                   time_unit,
               kDarkGrey);
}

void negative_window_note(Chart& c, int criterion) {
    const double x = 9 * c.mx;
    g::set_font(kScheduleFont);
    chart_text(c.texts, x, c.Y - 34.2 * c.my, "Note: Negative process window means", kBlack);
    chart_text(c.texts, x, c.Y - 39.2 * c.my,
               criterion == 2 ? "the requested minimum nugget height"
                              : "the requested minimum nugget diameter",
               kBlack);
    chart_text(c.texts, x, c.Y - 44.2 * c.my, "is unreachable before splash.", kBlack);
}

// The planned schedule that misses the minimum size although the window itself is not negative.
void no_optimum_note(Chart& c, int criterion) {
    const double x = 9 * c.mx;
    g::set_font(kScheduleFont);
    chart_text(c.texts, x, c.Y - 34.2 * c.my, "Note: No optimal weld schedule:", kBlack);
    chart_text(c.texts, x, c.Y - 39.2 * c.my, "the nugget at the splash limit is", kBlack);
    chart_text(c.texts, x, c.Y - 44.2 * c.my, "below the requested minimum", kBlack);
    chart_text(c.texts, x, c.Y - 49.2 * c.my, criterion == 2 ? "nugget height." : "nugget diameter.", kBlack);
}

} // namespace

const WssChartView& last_wss_chart() {
    return g_last;
}

bool planning_chart_optimal(const PlanningChart& chart) {
    if (chart.points < PLANNING_CHART_POINTS) return false;
    const PlanningChartPoint &minimum = chart.point[0], &splash = chart.point[1], &planned = chart.point[2];
    if (minimum.current > splash.current || planned.current < minimum.current) return false;
    return !(planned.size < chart.header[0]);
}

} // namespace kv

void DRAW_WSS_CHART() {
    using namespace kv;
    LOBE_PLOT_SHOWN = 0;
    WssChartView view;
    std::string path;
    existing_job_file("wss", path);
    if (read_planning_chart(path, view.chart) == READ_DAMAGED) {
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        show_damaged_result_box();
        DISPLAY_STATUS = -1;
        g_last = std::move(view);
        return;
    }
    const PlanningChart& chart = view.chart;
    const std::optional<Point> p1 = point(chart, 1), p2 = point(chart, 2), p3 = point(chart, 3);
    // A, then B and C: points 2 and 3 by ascending current (point 2 first at equal currents).
    std::vector<Point> seq;
    if (p1) seq.push_back(*p1);
    std::vector<Point> bc;
    if (p2) bc.push_back(*p2);
    if (p3) bc.push_back(*p3);
    if (bc.size() == 2 && bc[1].current < bc[0].current) std::swap(bc[0], bc[1]);
    seq.insert(seq.end(), bc.begin(), bc.end());

    // The axes from the largest current of points 2 and 3 (of point 1 when neither is there) and the
    // largest size.
    const double top_current = bc.empty() ? (p1 ? p1->current : 0.0) : bc.back().current;
    double largest = 0.0;
    for (const Point& p : seq)
        largest = std::max(largest, p.size);
    double X = std::trunc(top_current * f32(1.3));
    double Y = std::trunc(largest + f32(1.6));
    if (std::abs(X) < 0.000001) X = 0.000001;
    if (std::abs(Y) < 0.000001) Y = 0.000001;

    const g::DrawingScope scope;
    const double wx1 = -0.25 * X, wx2 = 1.08 * X, wy1 = -0.2 * Y, wy2 = 1.03 * Y;
    g::set_window(true, wx1, wy1, wx2, wy2);
    g::set_color_rgb(kWhite);
    g::rectangle_w(Paint::Filled, wx1, wy1, wx2, wy2);
    Chart c{view.texts, X, Y, (wx2 - wx1) / 240.0, (wy2 - wy1) / 120.0, FRAME_SIZE.child_height};
    axes(c);
    curve_and_markers(c, seq, p1, p2);
    if (Y >= 0.00001) {
        if (p2) value_marks(c, *p2, kRed);
        if (p3) value_marks(c, *p3, kGreen);
        if (p1) value_marks(c, *p1, kBlack);
        if (p1 && p2) process_window(c, *p1, *p2);
    }
    schedule_lines(c);
    if (p1 && p2 && p1->current > p2->current)
        negative_window_note(c, chart.criterion);
    else if (p3 && !planning_chart_optimal(chart))
        no_optimum_note(c, chart.criterion);
    view.X = X;
    view.Y = Y;
    g_last = std::move(view);
}
