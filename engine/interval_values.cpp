#include "engine/interval_values.h"

#include <algorithm>
#include <cmath>

namespace kv {

void IntervalMeans::add(double t0, double t1, double i2, double v2, double power) {
    if (!(t1 > t0)) return;
    steps_.push_back({t0, t1, i2, v2, power});
}

IntervalValues IntervalMeans::take() {
    IntervalValues out;
    if (steps_.empty()) return out;
    const double now = steps_.back().t1;
    // The mean power: the interval itself.
    double energy = 0.0;
    for (const Step& s : steps_) {
        const double a = std::max(s.t0, interval_start_);
        if (s.t1 > a) energy += s.p * (s.t1 - a);
    }
    const double length = now - interval_start_;
    if (length > 0.0) out.power = energy / length;
    // The RMS window: the interval, or the last half-wave where that is longer.
    const double from = std::min(interval_start_, now - half_wave_);
    double i2 = 0.0, v2 = 0.0, p = 0.0, span = 0.0;
    for (const Step& s : steps_) {
        const double a = std::max(s.t0, from), w = s.t1 - a;
        if (!(w > 0.0)) continue;
        i2 += s.i2 * w;
        v2 += s.v2 * w;
        p += s.p * w;
        span += w;
    }
    if (span > 0.0) {
        out.current = std::sqrt(i2 / span);
        out.voltage = std::sqrt(v2 / span);
        if (i2 > 0.0) out.resistance = p / i2;
    }
    // Keep what the next window may still need: the last half-wave.
    interval_start_ = now;
    while (!steps_.empty() && steps_.front().t1 <= now - half_wave_)
        steps_.pop_front();
    return out;
}

} // namespace kv
