// The planned force and current profiles of the model's weld schedule.
#include "report/planned_profiles.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "results/colour_scale.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>

namespace kv {

namespace {

namespace g = kv::gfx;

constexpr RgbWord kBlack = rgb_word(0, 0, 0), kDarkRed = rgb_word(170, 0, 0),
                  kMagenta = rgb_word(204, 0, 204), kDarkBlue = rgb_word(0, 0, 170),
                  kLightBlue = rgb_word(68, 136, 255), kWhite = rgb_word(255, 255, 255),
                  kSqueezeBand = rgb_word(224, 224, 224), kWeldBand = rgb_word(200, 200, 200),
                  kOffBand = rgb_word(240, 240, 240);
constexpr int kReportMode = 101;
constexpr char kLabelFont[] = "t'Arial'h12w6";

// The last drawings, for the scale dialog and a look from outside; guarded because the zoom pick
// worker draws the chart too.
std::mutex g_mutex;
PlannedProfileView g_view;

struct Span {
    double squeeze = 0.0, weld = 0.0, hold = 0.0, off = 0.0, T = 0.0, dt = 0.0;
};
Span span() {
    const auto& pt = MACHINE_MODEL.PROCESS_TIMES;
    Span s{pt(1), pt(2), pt(3), pt(4)};
    s.T = s.squeeze + s.weld + s.hold + s.off;
    s.dt = s.T / PROFILE_SAMPLES;
    return s;
}

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}

int pulse_count() {
    return std::clamp<int>(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), 0, PULSE_CAPACITY);
}
int supply_kind() {
    return MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND);
}

// A number in its 10-character field (6 for whole numbers) with the blanks moved to the other side.
std::string left_aligned(const std::string& field) {
    const std::string_view t = trim_blanks(field);
    return std::string(t) + std::string(field.size() - t.size(), ' ');
}
std::string right_aligned(const std::string& field) {
    const std::string_view t = trim_blanks(field);
    return std::string(field.size() - t.size(), ' ') + std::string(t);
}
// Scientific (one digit before the point, three after) or fixed with `decimals`.
std::string number_field(double v, bool scientific, int decimals) {
    return scientific ? edit_es(v, 10, 3) : edit_f(v, 10, decimals);
}
std::string trimmed_f(double v, int decimals) {
    return std::string(trim_blanks(edit_f(v, 10, decimals)));
}

void line(double x1, double y1, double x2, double y2) {
    g::move_to_w(x1, y1);
    g::line_to_w(x2, y2);
}

// The limits of an axis: the user's while the report's flag says so, else the automatic ones, which are
// kept as the user's too; the automatic ones are always stored.
void take_limits(double& lower, double& upper, int user_word, int auto_word) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    PROFILE_SCALES(auto_word) = lower;
    PROFILE_SCALES(auto_word + 1) = upper;
    if (USER_SCALES(kReportMode).flag == 1) {
        lower = PROFILE_SCALES(user_word);
        upper = PROFILE_SCALES(user_word + 1);
        if (!(upper - lower >= 1e-6)) upper = lower + 1e-6; // a user range of nothing still maps
    } else {
        PROFILE_SCALES(user_word) = lower;
        PROFILE_SCALES(user_word + 1) = upper;
    }
}

// Tool profile lookup: the magnitude of the (x, y) value of tool c at time t; 0 without points.
double tool_magnitude(int c, double t) {
    const MachineModel& m = MACHINE_MODEL;
    const int n = std::clamp<int>(m.TOOL_LOADING.points(c), 0, TOOL_PROFILE_CAPACITY);
    if (n == 0) return 0.0;
    double x = 0.0, y = 0.0;
    if (t <= m.TOOL_PROFILES(1, c).t) {
        x = m.TOOL_PROFILES(1, c).a, y = m.TOOL_PROFILES(1, c).b;
    } else if (t >= m.TOOL_PROFILES(n, c).t) {
        x = m.TOOL_PROFILES(n, c).a, y = m.TOOL_PROFILES(n, c).b;
    } else {
        int j = 2;
        while (j < n && m.TOOL_PROFILES(j, c).t <= t)
            ++j;
        const ProfilePoint& p = m.TOOL_PROFILES(j - 1, c);
        const ProfilePoint& q = m.TOOL_PROFILES(j, c);
        double step = q.t - p.t;
        if (step == 0.0) step = 1e-6;
        const double f = (t - p.t) / step;
        x = p.a + f * (q.a - p.a);
        y = p.b + f * (q.b - p.b);
    }
    return std::sqrt(x * x + y * y);
}

// The tool whose profile reaches the largest magnitude first (lower numbers first at equal values);
// tool 1 when no profile rises above 0.
int chosen_tool(const Span& s) {
    const int tools = std::clamp<int>(MACHINE_MODEL.TOOL_COUNT, 0, TOOL_CAPACITY);
    int chosen = 1;
    double best = 0.0;
    for (int k = 1; k <= PROFILE_SAMPLES; ++k)
        for (int c = 1; c <= tools; ++c) {
            const double v = tool_magnitude(c, k * s.dt);
            if (v > best) best = v, chosen = c;
        }
    return chosen;
}

std::string force_title(int tool) {
    if (MACHINE_MODEL.TOOL_LOADING.kind(tool) != LOADING_BY_FORCE)
        return german() ? "   Geschwindigkeit (mm/s)" : "   Velocity (mm/s)";
    const bool pounds = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND;
    if (german()) return pounds ? "      Kraft (pounds)" : "      Kraft (kN)";
    return pounds ? "      Force (pounds)" : "      Force (kN)";
}

// The segment of the force curve ending at x is light blue while the force page of the wizard edits
// one step of several and x lies within that step.
bool in_edited_step(double x) {
    const WeldTaskInput& in = WELD_TASK_INPUT;
    const int steps = std::clamp<int>(in.FORCE_STEP_COUNT(1), 0, FORCE_STEP_CAPACITY);
    const int edited = in.FORCE_STEP_COUNT(2);
    if (WIZARD_STEP != 6 || steps <= 1 || edited < 1 || edited > steps) return false;
    double start = 0.0;
    for (int k = 1; k < edited; ++k)
        start += in.FORCE_PROFILE.ramp_time(k) + in.FORCE_PROFILE.hold_time(k);
    const double end = start + in.FORCE_PROFILE.ramp_time(edited) + in.FORCE_PROFILE.hold_time(edited);
    return x > start && x <= end;
}

// The pulse in which the weld-period time tw falls and its start; false in no pulse.
bool pulse_at(double tw, int& p, double& start) {
    const WeldPulses& w = MACHINE_MODEL.WELD_PULSES;
    const int n = pulse_count();
    if (n == 0) {
        p = 1, start = 0.0;
        return true;
    }
    double end = 0.0;
    for (int k = 1; k <= n; ++k) {
        start = end;
        end += w.duration(k) + w.cool(k);
        if (end > tw) {
            p = k;
            return true;
        }
    }
    return false;
}

// The current sample at chart time t and whether it belongs to the selected pulse.
double current_sample(const Span& s, double t, int& mark) {
    const MachineModel& m = MACHINE_MODEL;
    mark = 0;
    if (t < s.squeeze || t > s.squeeze + s.weld) return 0.0;
    const double tw = t - s.squeeze;
    int p = 1;
    double start = 0.0;
    if (!pulse_at(tw, p, start)) return 0.0;
    const double d = tw - start;
    if (d > m.WELD_PULSES.duration(p)) return 0.0;
    if (p == m.POWER_SUPPLY(PS_CURRENT_PULSE) && pulse_count() >= 2) mark = 1;
    const int points = std::clamp<int>(m.PULSE_POINT_COUNT(p), 0, PULSE_POINT_CAPACITY);
    double y = 0.0;
    INTERPOLATE_TABLE(p, d, points, m.PULSE_CURVES, y);
    const double f = m.SUPPLY_VALUES(SV_FREQUENCY);
    switch (supply_kind()) {
    case SOURCE_CD:
        // A discharge ends with its last profile point (at once without points).
        return points > 0 && tw <= m.PULSE_CURVES(p)(points).x + s.dt - 1e-6 ? y : 0.0;
    case SOURCE_AC: {
        if (f <= 1e-6) return y;
        const double phi = m.SUPPLY_VALUES(SV_SECOND);
        const double half = 1000.0 / f * 0.5;
        const double blocked = half * (100.0 - m.WELD_PULSES.conduction_angle(p)) / 100.0;
        if (std::fmod(d + half * phi, half) < blocked) return 0.0;
        return y * std::sin(std::numbers::pi * phi + 2.0 * std::numbers::pi * f * d / 1000.0);
    }
    default:
        return y;
    }
}

// A process time as its label: whole cycles of the mains frequency, or whole ms.
std::string time_label(double t) {
    const double f = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
    const double v = std::abs(f) > 1e-6 && supply_kind() != SOURCE_CD ? t / (1000.0 / f) + 0.5 : t;
    std::string s = "<" + std::string(trim_blanks(edit_i(static_cast<long long>(v), 6))) + ">";
    if (s.size() > 6) s.resize(6);
    return s;
}

// The pulse of the report lines: the reference pulse of the current range, else the longest.
int shown_pulse() {
    const int ref = SIM_CONTROL.PROCEDURE_PULSE_RANGES(RANGE_REFERENCE, RANGE_CURRENT);
    if (ref >= 1 && ref <= PULSE_CAPACITY) return ref;
    int p = 1;
    double longest = 0.0;
    for (int k = 1; k <= pulse_count(); ++k)
        if (MACHINE_MODEL.WELD_PULSES.duration(k) > longest)
            longest = MACHINE_MODEL.WELD_PULSES.duration(k), p = k;
    return p;
}

void report_lines(std::vector<ProfileText>& texts, const Span& s, const ProfileFonts& fonts, double bottom,
                  double R, double& rms_current, double peak_power, double energy) {
    int p = shown_pulse();
    MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_PULSE) = p;
    AVERAGE_PULSE_VALUE(MACHINE_MODEL, p, p, rms_current);
    const std::string value = trimmed_f(rms_current, rms_current < 1.0 ? 3 : 1);
    const std::string hz = std::string(
        trim_blanks(edit_i(static_cast<long long>(MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY)), 6)));
    std::string line = "I_rms = " + value + " (kA)";
    if (supply_kind() == SOURCE_AC)
        line += "  ~ " + hz + "Hz";
    else if (supply_kind() != SOURCE_CD)
        line += "  -- " + hz + "Hz";
    g::set_font(fonts.rms_line);
    chart_text(texts, -0.21 * s.T, bottom - 0.135 * R, line, kDarkRed);
    if (peak_power <= 1e-6) return;
    g::set_font(fonts.report_lines);
    chart_text(texts, 0.91 * s.T, bottom - 0.09 * R, "P_max", kDarkRed);
    chart_text(texts, 1.02 * s.T, bottom - 0.09 * R, "= " + trimmed_f(peak_power, 1) + " (KVA)", kDarkRed);
    chart_text(texts, 0.91 * s.T, bottom - 0.145 * R, "E_tot", kDarkRed);
    chart_text(texts, 1.02 * s.T, bottom - 0.145 * R, "= " + trimmed_f(energy, 1) + " (J)", kDarkRed);
}

void pulse_labels(std::vector<ProfileText>& texts, const Span& s, double bottom, double top, double R) {
    const WeldPulses& w = MACHINE_MODEL.WELD_PULSES;
    const int n = pulse_count();
    bool differ = false;
    for (int p = 2; p <= n; ++p)
        differ = differ || std::abs(w.set_value(p) - w.set_value(1)) > 1e-6;
    g::set_font(kLabelFont);
    double start = 0.0;
    for (int p = 1; p <= n; ++p) {
        const double x = s.squeeze - 0.02 * s.T + start + 0.5 * w.duration(p);
        if (differ) chart_text(texts, x, top - 0.05 * R, "[ " + trimmed_f(w.set_value(p), 1) + " ]", kBlack);
        chart_text(texts, x, bottom + 0.05 * R, time_label(w.duration(p)), kBlack);
        if (std::abs(w.cool(p)) > 1e-6 && p != n)
            chart_text(texts, s.squeeze - 0.03 * s.T + start + w.duration(p) + 0.5 * w.cool(p),
                       bottom + 0.05 * R, time_label(w.cool(p)), kBlack);
        start += w.duration(p) + w.cool(p);
    }
}

std::string current_title() {
    const bool de = german();
    if (supply_kind() == SOURCE_CD) return de ? "    Spannung  (V)" : "    Voltage  (V)";
    switch (MACHINE_MODEL.MACHINE_SETTINGS(MS_CONTROL_MODE)) {
    case 1:
        return de ? "    Strom  (kA)" : "    Current  (kA)";
    case 3:
        return de ? "    Leistung  (kW)" : "    Power  (kW)";
    default:
        return de ? "    Spannung  (V)" : "    Voltage  (V)";
    }
}

} // namespace

void chart_text(std::vector<ProfileText>& texts, double x, double y, const std::string& text,
                RgbWord colour) {
    gfx::set_color_rgb(colour);
    gfx::move_to_w(x, y);
    gfx::out_text(text);
    texts.push_back({x, y, text, colour});
}

void rotated_chart_text(std::vector<ProfileText>& texts, double x, double y, const std::string& text,
                        RgbWord colour) {
    gfx::set_text_rotation(90);
    chart_text(texts, x, y, text, colour);
    gfx::set_text_rotation(0);
}

ProfileFonts profile_fonts(int h) {
    if (h < 800)
        return {"t'Arial'h16w8", "t'Arial'h10w5", "t'Times New Roman'h12w6", "t'Times New Roman'h10w5"};
    if (h < 1300)
        return {"t'Arial'h18w9", "t'Arial'h12w6", "t'Times New Roman'h14w7", "t'Times New Roman'h12w6"};
    return {"t'Arial'h20w10", "t'Arial'h14w7", "t'Times New Roman'h16w8", "t'Times New Roman'h14w7"};
}

PlannedProfileView planned_profile_view() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    return g_view;
}

ProfileLimits profile_limits_in_effect() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    return {PROFILE_SCALES(PROFILE_CURRENT_LOWER), PROFILE_SCALES(PROFILE_CURRENT_UPPER),
            PROFILE_SCALES(PROFILE_FORCE_LOWER), PROFILE_SCALES(PROFILE_FORCE_UPPER)};
}

ProfileLimits automatic_profile_limits() {
    const std::lock_guard<std::mutex> lock(g_mutex);
    return {PROFILE_SCALES(PROFILE_AUTO_CURRENT_LOWER), PROFILE_SCALES(PROFILE_AUTO_CURRENT_UPPER),
            PROFILE_SCALES(PROFILE_AUTO_FORCE_LOWER), PROFILE_SCALES(PROFILE_AUTO_FORCE_UPPER)};
}

void set_profile_limits_in_effect(const ProfileLimits& l) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    PROFILE_SCALES(PROFILE_CURRENT_LOWER) = l.current_lower;
    PROFILE_SCALES(PROFILE_CURRENT_UPPER) = l.current_upper;
    PROFILE_SCALES(PROFILE_FORCE_LOWER) = l.force_lower;
    PROFILE_SCALES(PROFILE_FORCE_UPPER) = l.force_upper;
}

void set_report_user_scale(int flag) {
    const std::lock_guard<std::mutex> lock(g_mutex);
    USER_SCALES(kReportMode).flag = flag;
}

} // namespace kv

void PLOT_PLANNED_FORCE() {
    using namespace kv;
    const Span s = span();
    if (s.T < 1e-6) return;
    const g::DrawingScope scope;
    const ProfileFonts fonts = profile_fonts(FRAME_SIZE.child_height);
    const int tool = chosen_tool(s);
    std::vector<double> v(PROFILE_SAMPLES + 1, 0.0); // 1-based
    for (int k = 1; k <= PROFILE_SAMPLES; ++k)
        v[k] = k * s.dt > s.squeeze + s.weld + s.hold + 1e-6 ? 0.0 : tool_magnitude(tool, k * s.dt);
    double ymin = std::min(0.0, *std::min_element(v.begin() + 1, v.end()));
    double ymax = *std::max_element(v.begin() + 1, v.end());
    if (ymax - ymin < 1e-6) ymax = 1e-6;
    take_limits(ymin, ymax, PROFILE_FORCE_LOWER, PROFILE_AUTO_FORCE_LOWER);
    const double R = ymax - ymin;
    const double T = s.T;
    std::vector<ProfileText> texts;

    g::set_window(true, -0.25 * T, ymin - 0.2 * R, 1.25 * T, ymax + 0.03 * R);
    g::set_color_rgb(kWhite);
    g::rectangle_w(Paint::Filled, -0.25 * T, ymin - 0.2 * R, 1.25 * T, ymax + 0.03 * R);
    const double bands[4][2] = {{0.0, s.squeeze},
                                {s.squeeze, s.squeeze + s.weld},
                                {s.squeeze + s.weld, s.squeeze + s.weld + s.hold},
                                {s.squeeze + s.weld + s.hold, T}};
    const RgbWord band_colours[4] = {kSqueezeBand, kWeldBand, kSqueezeBand, kOffBand};
    for (int b = 0; b < 4; ++b) {
        g::set_color_rgb(band_colours[b]);
        g::rectangle_w(Paint::Filled, bands[b][0], ymin, bands[b][1], ymax);
    }
    g::set_color_rgb(kBlack);
    line(T, ymin, T, ymax);
    const bool scientific = std::abs(ymin) >= 999999.999999 || std::abs(ymax) >= 999999.999999;
    const int decimals = std::abs(ymin) >= 99.999999 || std::abs(ymax) >= 99.999999 ? 1 : 4;
    g::set_font(fonts.tick);
    for (int j = 0; j <= 10; ++j) {
        const double y = ymin + j * R / 10.0;
        g::set_color_rgb(kBlack);
        line(T, y, T + 0.02 * T / 1.5236842, y);
        chart_text(texts, 1.06 * T, y + 0.028 * R, left_aligned(number_field(y, scientific, decimals)),
                   kBlack);
    }
    g::set_font(fonts.axis_title);
    rotated_chart_text(texts, 1.2 * T, ymin + 0.12 * R, force_title(tool), kDarkBlue);
    g::move_to_w(s.dt, v[1]);
    for (int k = 2; k <= PROFILE_SAMPLES; ++k) {
        g::set_color_rgb(in_edited_step(k * s.dt) ? kLightBlue : kDarkBlue);
        g::line_to_w(k * s.dt, v[k]);
    }

    const std::lock_guard<std::mutex> lock(g_mutex);
    g_view.force.assign(v.begin() + 1, v.end());
    g_view.force_tool = tool;
    g_view.force_texts = std::move(texts);
}

void PLOT_PLANNED_CURRENT(double& rms_current, double& peak_power, double& energy) {
    using namespace kv;
    const Span s = span();
    if (s.T < 1e-6) return;
    const g::DrawingScope scope;
    const ProfileFonts fonts = profile_fonts(FRAME_SIZE.child_height);
    const double T = s.T;
    std::vector<double> v(PROFILE_SAMPLES, 0.0);
    std::vector<int> marks(PROFILE_SAMPLES, 0);
    for (int i = 0; i < PROFILE_SAMPLES; ++i)
        v[i] = current_sample(s, (i + 1) * s.dt, marks[i]);
    double ymin = std::min(0.0, *std::min_element(v.begin(), v.end()));
    double ymax = std::max(0.0, *std::max_element(v.begin(), v.end()));
    if (ymax - ymin < 1e-6) ymax = 1e-6;
    if (ymin * ymax < -1e-6) {
        const double a = std::max(std::abs(ymin), std::abs(ymax));
        ymin = -a, ymax = a;
    }
    take_limits(ymin, ymax, PROFILE_CURRENT_LOWER, PROFILE_AUTO_CURRENT_LOWER);
    const double inc = (ymax - ymin) / 8.0;
    const double top = ymax + inc;
    const double bottom = ymin < -1e-6 ? ymin - inc : ymin;
    const double y0 = bottom > 1e-6 ? bottom : 0.0;
    const double R = top - bottom;
    std::vector<ProfileText> texts;

    g::set_window(true, -0.25 * T, bottom - 0.2 * R, 1.25 * T, top + 0.03 * R);
    g::set_color_rgb(kBlack);
    line(0.0, y0, T, y0);
    for (int k = 0; k <= 5; ++k)
        line(k * T / 5.0, y0, k * T / 5.0, y0 - 0.02 * R);
    g::set_font(fonts.axis_title);
    chart_text(texts, 0.32 * T, bottom - 0.12 * R, german() ? "Prozesszeit (ms)" : "Process time (ms)",
               kBlack);
    if (DISPLAY_MODE == 101) report_lines(texts, s, fonts, bottom, R, rms_current, peak_power, energy);

    g::set_font(fonts.tick);
    const bool time_scientific = std::abs(T) >= 999999.999999;
    const int time_decimals = std::abs(T) >= 9.999999 ? 1 : 3;
    for (int k = 0; k <= 5; ++k) {
        const double x = k == 0 && bottom < -1e-6 ? 0.01 * T : k * T / 5.0 - 0.02 * T;
        chart_text(texts, x, y0 - 0.04 * R,
                   left_aligned(number_field(k * T / 5.0, time_scientific, time_decimals)), kBlack);
    }
    g::set_color_rgb(kBlack);
    line(0.0, bottom, 0.0, top);
    int j0 = 0, j1 = 8;
    if (top * bottom < -1e-6)
        j0 = 1, j1 = 9;
    else if (std::abs(bottom) > std::abs(top))
        j0 = 2, j1 = 10;
    const bool scientific = std::abs(bottom) >= 999999.999999 || std::abs(top) >= 999999.999999;
    const int decimals = std::abs(bottom) >= 99.999999 || std::abs(top) >= 99.999999 ? 1 : 3;
    for (int j = j0; j <= j1; ++j) {
        const double y = bottom + j * inc;
        g::set_color_rgb(kBlack);
        line(0.0, y, -0.02 * T / 1.5236842, y);
        chart_text(texts, -0.17 * T, y + 0.026 * R, right_aligned(number_field(y, scientific, decimals)),
                   kBlack);
    }
    g::set_font(fonts.axis_title);
    rotated_chart_text(texts, -0.22 * T, bottom + 0.08 * R, current_title(), kDarkRed);

    const bool model_view = DISPLAY_MODE < 100;
    g::move_to_w(s.dt, v[0]);
    for (int i = 1; i < PROFILE_SAMPLES; ++i) {
        g::set_color_rgb(marks[i] == 1 && model_view ? kMagenta : kDarkRed);
        g::line_to_w((i + 1) * s.dt, v[i]);
    }

    g::set_font(kLabelFont);
    const double y = bottom + 0.05 * R;
    chart_text(texts, 0.5 * s.squeeze - 0.03 * T, y, time_label(s.squeeze), kBlack);
    chart_text(texts, s.squeeze + s.weld + 0.5 * s.hold - 0.02 * T, y, time_label(s.hold), kBlack);
    chart_text(texts, s.squeeze + s.weld + s.hold + 0.5 * s.off - 0.02 * T, y, time_label(s.off), kBlack);
    pulse_labels(texts, s, bottom, top, R);

    const std::lock_guard<std::mutex> lock(g_mutex);
    g_view.current = std::move(v);
    g_view.marks = std::move(marks);
    g_view.current_texts = std::move(texts);
}
