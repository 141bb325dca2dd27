#include "engine/weld_supply.h"

#include "words/status_codes.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

namespace {

constexpr double MICRO = 1e-6;
// Sub-steps of a discharge step: the circuit is propagated exactly between them and i^2 integrated by
// Simpson's rule over them, at least this many per step and per time constant of the circuit.
constexpr int DISCHARGE_SUBSTEPS = 64;
constexpr int SUBSTEPS_PER_TIME_CONSTANT = 16;
constexpr int SUBSTEP_LIMIT = 1000000;

using Mat2 = std::array<double, 4>; // row-major

Mat2 multiply(const Mat2& a, const Mat2& b) {
    return {a[0] * b[0] + a[1] * b[2], a[0] * b[1] + a[1] * b[3], a[2] * b[0] + a[3] * b[2],
            a[2] * b[1] + a[3] * b[3]};
}

// exp(A h) of a 2 x 2 matrix: scaling and squaring of its Taylor series.
Mat2 exponential(const Mat2& a, double h) {
    double norm = 0.0;
    for (double v : a)
        norm = std::max(norm, std::fabs(v * h));
    int squarings = 0;
    while (norm > 0.25 && squarings < 60) {
        norm *= 0.5;
        ++squarings;
    }
    const double scale = h / std::ldexp(1.0, squarings);
    const Mat2 m = {a[0] * scale, a[1] * scale, a[2] * scale, a[3] * scale};
    Mat2 sum = {1.0, 0.0, 0.0, 1.0}, term = sum;
    for (int k = 1; k <= 18; ++k) {
        term = multiply(term, m);
        for (double& v : term)
            v /= k;
        for (int c = 0; c < 4; ++c)
            sum[c] += term[c];
    }
    for (int s = 0; s < squarings; ++s)
        sum = multiply(sum, sum);
    return sum;
}

} // namespace

int WeldSupply::setup(const MachineModel& m, double mains_frequency) {
    SupplyMachine s;
    s.resistance = m.MACHINE_DATA_COPY(1) * MICRO;
    s.reactance = m.MACHINE_DATA_COPY(2) * MICRO;
    s.inductance = mains_frequency > 1e-6 ? s.reactance / (2.0 * std::numbers::pi * mains_frequency) : 0.0;
    s.capacitance = m.SUPPLY_VALUES(SV_FREQUENCY) * 1e-3; // mF for a discharge
    s.max_power = m.MACHINE_DATA_COPY(7) * 1e3;
    s.max_voltage = m.MACHINE_DATA_COPY(8);
    s.max_current = m.MACHINE_DATA_COPY(9) * 1e3;
    return setup(m, s, m.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) == 1);
}

int WeldSupply::setup(const WeldSchedule& s, const SupplyMachine& machine, bool limit_to_machine) {
    machine_ = machine;
    limit_ = limit_to_machine;
    kind_ = s.POWER_SUPPLY(PS_CURRENT_KIND);
    control_ = s.MACHINE_SETTINGS(MS_CONTROL_MODE);
    weld_start_ = s.PROCESS_TIMES(1);
    weld_end_ = weld_start_ + std::max(0.0, s.PROCESS_TIMES(PT_WELD_TIME));
    if (kind_ == SOURCE_CD) {
        if (!(machine_.capacitance > 0.0)) return STATUS_NULL_CAPACITANCE;
        // The capacitor is charged to the peak voltage of pulse 1.
        const int points = std::clamp(static_cast<int>(s.PULSE_POINT_COUNT(1)), 0, PULSE_POINT_CAPACITY);
        double peak = points > 0 ? 0.0 : s.WELD_PULSES.cd_peak_voltage;
        for (int p = 1; p <= points; ++p)
            peak = std::max(peak, s.PULSE_CURVES(1)(p).y);
        if (limit_ && machine_.max_voltage > 0.0) peak = std::min(peak, machine_.max_voltage);
        charge_voltage_ = peak;
        circuit_current_ = 0.0;
        return 0;
    }
    if (kind_ != SOURCE_DC && kind_ != SOURCE_AC) return STATUS_NOT_AVAILABLE;
    double scale = 0.0;
    switch (control_) {
    case CONTROL_BY_CURRENT:
        scale = 1e3;
        break; // kA
    case CONTROL_BY_VOLTAGE:
        scale = 1.0;
        break; // V
    case CONTROL_BY_POWER:
        scale = 1e3;
        break; // kW
    default:
        return STATUS_NOT_AVAILABLE;
    }
    if (kind_ == SOURCE_DC) machine_.reactance = 0.0; // the reactance acts on alternating current only
    pulses_ = std::make_unique<PulseTrain>(s, scale);
    return 0;
}

bool WeldSupply::active(double t0, double t1) const {
    if (kind_ == SOURCE_CD) return std::min(t1, weld_end_) > std::max(t0, weld_start_);
    return pulses_ && pulses_->active(t0, t1);
}

double WeldSupply::limited(double i2, double r_weld) const {
    if (!limit_) return i2;
    const double r = machine_.resistance + r_weld;
    const double z = std::sqrt(r * r + machine_.reactance * machine_.reactance);
    if (machine_.max_current > 0.0) i2 = std::min(i2, machine_.max_current * machine_.max_current);
    if (machine_.max_voltage > 0.0 && z > 0.0) i2 = std::min(i2, std::pow(machine_.max_voltage / z, 2));
    if (machine_.max_power > 0.0 && z > 0.0) i2 = std::min(i2, machine_.max_power / z);
    return i2;
}

double WeldSupply::mean_square_current(double t0, double t1, double r_weld) {
    if (!(t1 > t0) || !(r_weld > 0.0)) return 0.0;
    if (kind_ == SOURCE_CD) return discharge(t0, t1, r_weld);
    if (!pulses_) return 0.0;
    double i2 = 0.0;
    if (control_ == CONTROL_BY_CURRENT) {
        i2 = pulses_->mean_square(t0, t1);
    } else if (control_ == CONTROL_BY_VOLTAGE) {
        const double r = machine_.resistance + r_weld;
        i2 = pulses_->mean_square(t0, t1) / (r * r + machine_.reactance * machine_.reactance);
    } else {
        // The weld takes the power's effective value: its mean under DC, the RMS of the conducting
        // sine under AC (the profile is its peak, as for the current).
        const double p = kind_ == SOURCE_AC ? std::sqrt(pulses_->mean_square(t0, t1)) : pulses_->mean(t0, t1);
        i2 = std::max(0.0, p) / r_weld;
    }
    // The closed-form means of a window that barely conducts can round below zero.
    return limited(std::max(0.0, i2), r_weld);
}

// L di/dt + R i + v = 0 and C dv/dt = i with v the voltage over the capacitor (here taken as the
// source: the capacitor drives i, so dv/dt = -i/C); without inductance i = v/R.
double WeldSupply::discharge(double t0_ms, double t1_ms, double r_weld) {
    const double a_ms = std::max(t0_ms, weld_start_), b_ms = std::min(t1_ms, weld_end_);
    if (!(b_ms > a_ms)) return 0.0;
    const double span = (b_ms - a_ms) * 1e-3, dt = (t1_ms - t0_ms) * 1e-3;
    const double r = machine_.resistance + r_weld, c = machine_.capacitance, l = machine_.inductance;
    double integral = 0.0;
    if (!(l > 0.0)) {
        // R-C: v = v0 exp(-t/RC), i = v/R.
        const double tau = r * c, i0 = charge_voltage_ / r;
        integral = i0 * i0 * tau / 2.0 * (1.0 - std::exp(-2.0 * span / tau));
        charge_voltage_ *= std::exp(-span / tau);
        circuit_current_ = charge_voltage_ / r;
        return integral / dt;
    }
    const Mat2 a = {0.0, -1.0 / c, 1.0 / l, -r / l}; // d(v, i)/dt
    // The fastest rate of the circuit: R/L when overdamped, its natural frequency otherwise.
    const double rate = std::max(r / l, 1.0 / std::sqrt(l * c));
    const int substeps = static_cast<int>(std::clamp(std::ceil(span * rate * SUBSTEPS_PER_TIME_CONSTANT),
                                                     double(DISCHARGE_SUBSTEPS), double(SUBSTEP_LIMIT)));
    const double h = span / substeps;
    const Mat2 half = exponential(a, 0.5 * h);
    double v = charge_voltage_, i = circuit_current_;
    for (int k = 0; k < substeps; ++k) {
        const double vm = half[0] * v + half[1] * i, im = half[2] * v + half[3] * i;
        const double ve = half[0] * vm + half[1] * im, ie = half[2] * vm + half[3] * im;
        integral += h / 6.0 * (i * i + 4.0 * im * im + ie * ie);
        v = ve;
        i = ie;
    }
    charge_voltage_ = v;
    circuit_current_ = i;
    return integral / dt;
}

} // namespace kv
