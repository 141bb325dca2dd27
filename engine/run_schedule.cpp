#include "engine/run_schedule.h"

#include "app/status_table.h"

#include <algorithm>
#include <cmath>

namespace kv {

int plan_time_steps(const SimControl& sim, const WeldSchedule& schedule, std::vector<TimeStep>& steps) {
    steps.clear();
    double start = 0.0;
    for (int phase = PHASE_OF_SQUEEZE; phase <= PHASE_OF_IDLE; ++phase) {
        const double length = schedule.PROCESS_TIMES(phase);
        if (!(length > 0.0)) continue;
        const double dt = sim.SIM_TIME_STEPS(phase + 1);
        if (!(dt > 0.0) || length / dt > RUN_STEP_LIMIT) return STATUS_INVALID_INPUT;
        const int every = std::max(1, static_cast<int>(sim.SIM_SAVE_STEPS(phase)));
        const double end = start + length;
        int k = 0;
        double t = start;
        while (t < end) {
            // A remainder below a millionth of a step joins the last step.
            double t1 = t + dt;
            if (t1 > end - 1e-6 * dt) t1 = end;
            ++k;
            steps.push_back({t, t1, phase, k % every == 0 || t1 == end});
            if (static_cast<int>(steps.size()) > RUN_STEP_LIMIT) return STATUS_INVALID_INPUT;
            t = t1;
        }
        start = end;
    }
    return 0;
}

PulseTrain::PulseTrain(const WeldSchedule& s) {
    const double weld_start = s.PROCESS_TIMES(1);
    const double weld_end = weld_start + std::max(0.0, s.PROCESS_TIMES(PT_WELD_TIME));
    const int pulses = std::clamp(static_cast<int>(s.POWER_SUPPLY(PS_PULSE_COUNT)), 0, PULSE_CAPACITY);
    double start = weld_start;
    for (int j = 1; j <= pulses; ++j) {
        const int points = std::clamp(static_cast<int>(s.PULSE_POINT_COUNT(j)), 0, PULSE_POINT_CAPACITY);
        const double duration = std::max(0.0, s.WELD_PULSES.duration(j));
        for (int p = 1; p < points; ++p) {
            const TablePoint& a = s.PULSE_CURVES(j)(p);
            const TablePoint& b = s.PULSE_CURVES(j)(p + 1);
            double t0 = start + std::max(0.0, a.x), t1 = start + std::min(duration, b.x);
            double i0 = a.y * 1e3, i1 = b.y * 1e3;
            if (!(t1 > t0) || !(b.x > a.x)) continue;
            // Clip to the pulse and the weld time, keeping the line through the two points.
            auto at = [&](double t) {
                return a.y * 1e3 + (b.y - a.y) * 1e3 * (t - start - a.x) / (b.x - a.x);
            };
            t1 = std::min(t1, weld_end);
            if (!(t1 > t0)) continue;
            i0 = at(t0);
            i1 = at(t1);
            pieces_.push_back({t0, t1, i0, i1});
        }
        start += duration + std::max(0.0, s.WELD_PULSES.cool(j));
    }
}

double PulseTrain::current(double t) const {
    for (const Piece& p : pieces_)
        if (t >= p.t0 && t <= p.t1) return p.i0 + (p.i1 - p.i0) * (t - p.t0) / (p.t1 - p.t0);
    return 0.0;
}

double PulseTrain::mean_square(double t0, double t1) const {
    if (!(t1 > t0)) return 0.0;
    double sum = 0.0;
    for (const Piece& p : pieces_) {
        const double a = std::max(t0, p.t0), b = std::min(t1, p.t1);
        if (!(b > a)) continue;
        // i is linear on the piece, so Simpson's rule integrates i^2 exactly.
        auto line = [&](double t) { return p.i0 + (p.i1 - p.i0) * (t - p.t0) / (p.t1 - p.t0); };
        const double ia = line(a), im = line(0.5 * (a + b)), ib = line(b);
        sum += (b - a) / 6.0 * (ia * ia + 4.0 * im * im + ib * ib);
    }
    return sum / (t1 - t0);
}

} // namespace kv
