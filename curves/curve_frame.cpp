// Axis ranges, drawing steps and the summary of the process curves.
#include "curves/curve_frame.h"

#include "curves/curve_state.h"
#include "model/weld_task_model.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kv {

CurveFrame curve_frame(const CurveTable& t, int n, int c, bool second, bool growth, int intervals) {
    CurveFrame f;
    f.X0 = growth ? t.at(1, 1) : 0.0;
    f.X1 = t.at(n, 1);
    if (std::fabs(f.X1 - f.X0) < 1e-6) f.X1 = f.X0 + 1e-6;
    const int s = n / 1000 + 1;
    double lo = std::numeric_limits<double>::infinity();
    double hi = -lo;
    for (int k = 1; k <= n; ++k) {
        if (k != 1 && k % s != 0) continue;
        for (int q = c; q <= (second ? c + 1 : c); ++q) {
            lo = std::min(lo, t.at(k, q));
            hi = std::max(hi, t.at(k, q));
        }
    }
    f.Y0 = std::min(0.0, lo);
    f.Y1 = hi;
    f.auto_y0 = f.Y0;
    f.auto_y1 = f.Y1;
    f.auto_x0 = f.X0;
    f.auto_x1 = f.X1;
    if (c >= 1 && c <= CURVE_SCALE_LAST && CURVE_USER_SCALES(c).flag == 1) {
        f.Y0 = CURVE_USER_SCALES(c).lower;
        f.Y1 = CURVE_USER_SCALES(c).upper;
    }
    if (CURVE_USER_SCALES(0).flag == 1) {
        f.X0 = CURVE_USER_SCALES(0).lower;
        f.X1 = CURVE_USER_SCALES(0).upper;
        if (std::fabs(f.X1 - f.X0) < 1e-6) f.X1 = f.X0 + 1e-6;
    }
    if (std::fabs(f.Y1 - f.Y0) < 1e-6) f.Y1 = f.Y0 + 1e-6;
    f.dX = f.X1 - f.X0;
    f.dY = f.Y1 - f.Y0;
    f.ya = f.Y0 > 1e-6 ? f.Y0 : 0.0;
    f.N = std::max(intervals, 1);
    return f;
}

int drawing_step(int n, int width) {
    return std::max(n / std::max(width, 1) + 1, 1);
}

int position_stride(int k, int width) {
    return std::max(k, 0) / std::max(width - 4, 1) + 1;
}

int position_count(int k, int width) {
    return std::max(k, 0) / position_stride(k, width);
}

ScheduleTimes current_schedule_times() {
    ScheduleTimes s;
    for (int i = 0; i < 5; ++i)
        s.times[i] = MACHINE_MODEL.PROCESS_TIMES(i + 1);
    s.pulses = std::clamp<int>(MACHINE_MODEL.POWER_SUPPLY(PS_PULSE_COUNT), 0, PULSE_CAPACITY);
    s.weld = MACHINE_MODEL.WELD_PULSES.weld.data();
    s.cool = MACHINE_MODEL.WELD_PULSES.cool.data();
    return s;
}

namespace {

// The on-time of one weld whose simulation reached `end` ms of it.
double weld_on_time(double end, const ScheduleTimes& s) {
    const double squeeze = s.times[0], weld_time = s.times[1];
    const double T = end > squeeze + weld_time ? weld_time : std::max(end - squeeze, 0.0);
    double t = 0.0, on = 0.0;
    for (int i = 0; i < s.pulses; ++i) {
        if (t + s.weld[i] >= T) {
            on += T - t;
            break;
        }
        t += s.weld[i] + s.cool[i];
        on += s.weld[i];
    }
    return on;
}

} // namespace

double current_on_time(double end, const ScheduleTimes& s) {
    const double cycle = s.times[0] + s.times[1] + s.times[2] + s.times[3] + s.times[4];
    if (cycle <= 1e-6) return weld_on_time(end, s);
    double on = 0.0;
    // A weld starts every cycle; the run of the last weld ends at `end`.
    for (int w = 0; w < 1000 && end - w * cycle > 1e-6; ++w)
        on += weld_on_time(std::min(end - w * cycle, cycle), s);
    return on;
}

ProcessSummary process_summary(const CurveTable& t, int n, const ScheduleTimes& s) {
    ProcessSummary r;
    if (n < 2) return r;
    double si = 0.0;
    for (int k = 1; k < n; ++k) {
        const double dt = t.at(k + 1, 1) - t.at(k, 1);
        si += t.at(k, 3) * t.at(k, 3) * dt;
        r.energy += t.at(k, 4) * dt;
    }
    for (int j = 2; j <= n - 1; ++j)
        if (t.at(j + 1, 6) - t.at(j, 6) > 1e-6) {
            r.melt_time = t.at(j, 1);
            break;
        }
    r.on_time = current_on_time(t.at(n, 1), s);
    r.rms_current = r.on_time > 1e-6 ? std::sqrt(si / r.on_time) : 0.0;
    return r;
}

int keep_in_user_range(int selection, int count, int stride, const std::vector<double>& x, double lo,
                       double hi) {
    const auto X = [&](int k) {
        const long long row = std::min<long long>(static_cast<long long>(k) * std::max(stride, 1),
                                                  static_cast<long long>(x.size()));
        return row >= 1 ? x[static_cast<std::size_t>(row - 1)] : 0.0;
    };
    int first = 1, last = count;
    if (count >= 2) {
        for (int k = 2; k <= count; ++k)
            if (X(k) < lo + 1e-6) first = k;
        for (int k = count - 1; k >= 1; --k)
            if (X(k) > hi - 1e-6) last = k;
    }
    return std::min(last, std::max(first, selection));
}

} // namespace kv
