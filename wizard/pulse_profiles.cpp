#include "wizard/pulse_profiles.h"

#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {
namespace {

constexpr double PEAK_FLOOR = f32(0.001);
constexpr double SQRT_2PI = 2.5066282746310002;
constexpr int MAX_SCALING_STEPS = 1001;

int point_count(const WeldSchedule& s, int j) {
    return std::clamp(s.PULSE_POINT_COUNT(j), 0, PULSE_POINT_CAPACITY);
}

bool capacitor_discharge(const WeldSchedule& s) {
    return s.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
}

// The range convention, then the part of the range that lies within the pulses of the storage.
bool pulse_range(int& first, int& last, int& from, int& to) {
    if (last >= 1000) last = first;
    from = std::max(first, 1);
    to = std::min(last, PULSE_CAPACITY);
    return from <= to;
}

// The conduction angle of the selected machine at `current`. A machine without table rows conducts
// fully.
double conduction_angle_at(const WeldSchedule& s, double current, double previous) {
    const int m = s.MACHINE_SETTINGS(MS_MACHINE);
    if (!Array1<double, MACHINE_CAPACITY>::in_range(m) || MACHINE_DB.angle_rows(m) < 1) return 100.0;
    double angle = previous;
    INTERPOLATE_PROFILE(current, MACHINE_DB.angle_rows, MACHINE_DB.angle_table, m, angle);
    return angle;
}

} // namespace

void interpolate_row(const TableRow& row, int count, double x, double& result) {
    const int n = std::min(count, ANGLE_ROW_CAPACITY);
    if (n < 1) return;
    if (x <= row(1).x) {
        result = row(1).y;
        return;
    }
    for (int i = 1; i <= n; ++i) {
        if (row(i).x > x) {
            double dx = row(i).x - row(i - 1).x;
            if (dx == 0.0) dx = 1e-6;
            result = row(i - 1).y + (row(i).y - row(i - 1).y) * (x - row(i - 1).x) / dx;
            return;
        }
        if (x >= row(n).x) {
            result = row(n).y;
            return;
        }
    }
}

double effective_pulse_value(const WeldSchedule& s, int j) {
    const WeldPulses& p = s.WELD_PULSES;
    const int first = j >= 2 && p.cool(j - 1) < 1e-6 && p.up_slope(j) > 1e-6 ? 2 : 1;
    const int n = point_count(s, j);
    double peak = 0.0, magnitude = 0.0;
    for (int i = first; i <= n; ++i) {
        const double v = s.PULSE_CURVES(j)(i).y;
        if (std::fabs(v) > magnitude) {
            magnitude = std::fabs(v);
            peak = v;
        }
    }
    if (magnitude < PEAK_FLOOR) peak = PEAK_FLOOR;
    if (s.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_AC && s.SUPPLY_VALUES(SV_FREQUENCY) > 1e-6) {
        const double theta = p.conduction_angle(j) * std::numbers::pi / 100.0;
        // Rounding can take the radicand just below 0 for the smallest angles.
        return peak * std::sqrt(std::max(0.0, theta - std::sin(theta) * std::cos(theta))) / SQRT_2PI;
    }
    return peak;
}

} // namespace kv

using kv::WeldSchedule;

void SCALE_PULSE_PROFILES(WeldSchedule& s, int reference_pulse, int& first, int& last, double current) {
    if (kv::capacitor_discharge(s)) return;
    int from = 0, to = 0;
    if (!kv::pulse_range(first, last, from, to)) return;
    kv::WeldPulses& p = s.WELD_PULSES;
    double ratio = 1.0;
    if (kv::Array1<double, kv::PULSE_CAPACITY>::in_range(reference_pulse) &&
        p.base_set_value(reference_pulse) != 0.0)
        ratio = p.set_value(reference_pulse) / p.base_set_value(reference_pulse);
    for (int j = from; j <= to; ++j) {
        p.conduction_angle(j) = kv::conduction_angle_at(s, current, p.conduction_angle(j));
        const int n = kv::point_count(s, j);
        kv::TableRow& curve = s.PULSE_CURVES(j);
        // An all-zero profile gets something to scale at its first point of largest magnitude.
        int k = 1;
        double magnitude = 0.0;
        for (int i = 1; i <= n; ++i) {
            if (std::fabs(curve(i).y) > magnitude) {
                magnitude = std::fabs(curve(i).y);
                k = i;
            }
        }
        if (magnitude < kv::PEAK_FLOOR) curve(k).y = kv::PEAK_FLOOR;
        const double target = p.base_set_value(j) * ratio;
        for (int step = 0; step < kv::MAX_SCALING_STEPS; ++step) {
            const double w = kv::effective_pulse_value(s, j);
            if (std::fabs(target - w) < 1e-6) break;
            if (w == 0.0 || !std::isfinite(w)) break;
            for (int i = 1; i <= n; ++i)
                curve(i).y = curve(i).y * target / w;
        }
    }
}

void AVERAGE_PULSE_VALUE(const WeldSchedule& s, int& first, int& last, double& result) {
    if (kv::capacitor_discharge(s)) return;
    int from = 0, to = 0;
    if (!kv::pulse_range(first, last, from, to)) return;
    double sum = 0.0;
    for (int j = from; j <= to; ++j)
        sum += kv::effective_pulse_value(s, j);
    result = sum / (to - from + 1);
}

void BUILD_PULSE_PROFILE(WeldSchedule& s, int reference_pulse, double& current) {
    int k = s.POWER_SUPPLY(kv::PS_CURRENT_PULSE);
    if (!kv::Array1<double, kv::PULSE_CAPACITY>::in_range(k)) return;
    kv::WeldPulses& p = s.WELD_PULSES;
    const double u = p.up_slope(k), w = p.weld(k), d = p.down_slope(k);
    kv::TableRow& curve = s.PULSE_CURVES(k);
    int n = 0;
    auto add = [&](double t, double v) { curve(++n) = kv::TablePoint{t, v}; };
    if (kv::capacitor_discharge(s)) {
        if (u >= 1e-6) add(0.0, 0.0);
        add(u < 1e-6 ? 0.0 : u, p.cd_peak_voltage);
        s.PULSE_POINT_COUNT(k) = n;
        return;
    }
    int kk = k;
    AVERAGE_PULSE_VALUE(s, k, kk, current);
    constexpr double level = 0.1; // rescaled below
    if (u < 1e-6) {
        add(0.0, level);
        add(w, level);
        if (d > 1e-6) add(w + d, 0.0);
    } else {
        add(0.0, 0.0);
        add(u, level);
        add(u + w, level);
        if (d > 1e-6) add(u + w + d, 0.0);
    }
    s.PULSE_POINT_COUNT(k) = n;
    p.duration(k) = u + w + d;
    kk = k;
    SCALE_PULSE_PROFILES(s, reference_pulse, k, kk, current);
}
