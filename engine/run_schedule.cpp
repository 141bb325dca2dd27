#include "engine/run_schedule.h"

#include "words/status_codes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

weld_schedule::Phases schedule_phases(const SimControl& sim, const WeldSchedule& schedule) {
    weld_schedule::Phases p;
    for (int phase = PHASE_OF_SQUEEZE; phase <= PHASE_OF_IDLE; ++phase) {
        p.duration[phase - 1] = schedule.PROCESS_TIMES(phase) / 1000.0;
        // The deformation solver takes a step of at least a microsecond.
        p.step[phase - 1] = std::fmax(MIN_TIME_STEP_MS, sim.SIM_TIME_STEPS(phase + 1)) / 1000.0;
        p.save[phase - 1] = std::max(1, static_cast<int>(sim.SIM_SAVE_STEPS(phase)));
    }
    return p;
}

int plan_time_steps(const SimControl& sim, const WeldSchedule& schedule, std::vector<TimeStep>& steps) {
    steps.clear();
    double count = 0.0;
    for (int phase = PHASE_OF_SQUEEZE; phase <= PHASE_OF_IDLE; ++phase) {
        const double length = schedule.PROCESS_TIMES(phase);
        if (!std::isfinite(length) || length < 0.0) return STATUS_INVALID_INPUT;
        if (length == 0.0) continue;
        const double dt = sim.SIM_TIME_STEPS(phase + 1);
        if (!(dt > 0.0) || !std::isfinite(dt)) return STATUS_INVALID_INPUT;
        count += length / dt;
        if (count > RUN_STEP_LIMIT) return STATUS_STEP_LIMIT;
    }
    // The steps the deformation solver takes, through off and idle; each end within a microsecond of a
    // phase end is that phase end, so the phases join exactly.
    const weld_schedule::Phases p = schedule_phases(sim, schedule);
    const std::vector<weld_schedule::PlannedStep> planned =
        weld_schedule::plan(p, RUN_STEP_LIMIT, PHASE_OF_IDLE);
    double ends[5], sum = 0.0;
    for (int k = 0; k < 5; ++k)
        ends[k] = sum += schedule.PROCESS_TIMES(k + 1);
    auto in_ms = [&](double t) {
        const double ms = t * 1000.0;
        for (double e : ends)
            if (std::fabs(ms - e) < 1e-3) return e;
        return ms;
    };
    for (const weld_schedule::PlannedStep& step : planned)
        steps.push_back({in_ms(step.start), in_ms(step.end), step.phase, step.saved});
    return 0;
}

namespace {

// The integral over [u, v] of q(tau) = a + b tau + c tau^2, and of q(tau) cos(k tau).
double poly_integral(double a, double b, double c, double u, double v) {
    auto f = [&](double t) { return t * (a + t * (b / 2.0 + t * c / 3.0)); };
    return f(v) - f(u);
}

double poly_cos_integral(double a, double b, double c, double k, double u, double v) {
    // Integration by parts, exact for a quadratic: q sin/k + q' cos/k^2 - q'' sin/k^3.
    auto f = [&](double t) {
        const double q = a + t * (b + t * c), dq = b + 2.0 * c * t, ddq = 2.0 * c;
        return q * std::sin(k * t) / k + dq * std::cos(k * t) / (k * k) - ddq * std::sin(k * t) / (k * k * k);
    };
    return f(v) - f(u);
}

} // namespace

PulseTrain::PulseTrain(const WeldSchedule& s, double scale) {
    const double weld_start = s.PROCESS_TIMES(1);
    const double weld_end = weld_start + std::max(0.0, s.PROCESS_TIMES(PT_WELD_TIME));
    const int pulses = std::clamp(static_cast<int>(s.POWER_SUPPLY(PS_PULSE_COUNT)), 0, PULSE_CAPACITY);
    const double frequency = s.SUPPLY_VALUES(SV_FREQUENCY);
    if (s.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_AC && frequency > 1e-6)
        omega_ = 2.0 * std::numbers::pi * frequency * 1e-3;
    double start = weld_start;
    for (int j = 1; j <= pulses; ++j) {
        const int points = std::clamp(static_cast<int>(s.PULSE_POINT_COUNT(j)), 0, PULSE_POINT_CAPACITY);
        const double duration = std::max(0.0, s.WELD_PULSES.duration(j));
        const double theta = omega_ > 0.0 ? std::clamp(s.WELD_PULSES.conduction_angle(j), 0.0, 100.0) *
                                                std::numbers::pi / 100.0
                                          : 0.0;
        for (int p = 1; p < points; ++p) {
            const TablePoint& a = s.PULSE_CURVES(j)(p);
            const TablePoint& b = s.PULSE_CURVES(j)(p + 1);
            double t0 = start + std::max(0.0, a.x), t1 = start + std::min(duration, b.x);
            if (!(t1 > t0) || !(b.x > a.x)) continue;
            // Clip to the pulse and the weld time, keeping the line through the two points.
            auto at = [&](double t) { return (a.y + (b.y - a.y) * (t - start - a.x) / (b.x - a.x)) * scale; };
            t1 = std::min(t1, weld_end);
            if (!(t1 > t0)) continue;
            pieces_.push_back({t0, t1, at(t0), at(t1), start, theta});
        }
        start += duration + std::max(0.0, s.WELD_PULSES.cool(j));
    }
}

double PulseTrain::current(double t) const {
    for (const Piece& p : pieces_)
        if (t >= p.t0 && t <= p.t1) return p.i0 + (p.i1 - p.i0) * (t - p.t0) / (p.t1 - p.t0);
    return 0.0;
}

bool PulseTrain::active(double t0, double t1) const {
    for (const Piece& p : pieces_)
        if (std::min(t1, p.t1) > std::max(t0, p.t0)) return true;
    return false;
}

double PulseTrain::integral(double t0, double t1, bool square) const {
    double sum = 0.0;
    for (const Piece& p : pieces_) {
        const double a = std::max(t0, p.t0), b = std::min(t1, p.t1);
        if (!(b > a)) continue;
        // The profile as a line in tau = t - pulse start, and the integrand polynomial q(tau).
        const double slope = (p.i1 - p.i0) / (p.t1 - p.t0);
        const double v0 = p.i0 - slope * (p.t0 - p.start);
        const double qa = square ? v0 * v0 : v0, qb = square ? 2.0 * v0 * slope : slope,
                     qc = square ? slope * slope : 0.0;
        const double u = a - p.start, v = b - p.start;
        if (omega_ <= 0.0) {
            sum += poly_integral(qa, qb, qc, u, v);
            continue;
        }
        // Conduction windows [(k + 1) pi - theta, (k + 1) pi] / omega of the half-waves k; there
        // sin^2 = (1 - cos 2 omega tau) / 2.
        const double half = std::numbers::pi / omega_, on = p.theta / omega_;
        for (double k = std::floor(u / half); k * half < v; k += 1.0) {
            const double w0 = std::max(u, (k + 1.0) * half - on), w1 = std::min(v, (k + 1.0) * half);
            if (!(w1 > w0)) continue;
            sum += 0.5 *
                   (poly_integral(qa, qb, qc, w0, w1) - poly_cos_integral(qa, qb, qc, 2.0 * omega_, w0, w1));
        }
    }
    return sum;
}

double PulseTrain::mean_square(double t0, double t1) const {
    return t1 > t0 ? integral(t0, t1, true) / (t1 - t0) : 0.0;
}

double PulseTrain::mean(double t0, double t1) const {
    return t1 > t0 ? integral(t0, t1, false) / (t1 - t0) : 0.0;
}

} // namespace kv
