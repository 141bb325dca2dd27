// The supply and its control: the capacitor discharge against the analytic R-L-C current, voltage and
// power control against their set values, and the machine's maxima.
#include "engine/weld_supply.h"
#include "words/status_codes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>

namespace kv {
namespace {

// A 10 ms squeeze and a single pulse of 20 ms, its profile constant at `value` (kA, V or kW).
std::unique_ptr<WeldSchedule> flat_pulse(int kind, int control, double value) {
    auto s = std::make_unique<WeldSchedule>();
    s->PROCESS_TIMES(1) = 10.0;
    s->PROCESS_TIMES(2) = 20.0;
    s->POWER_SUPPLY(PS_PULSE_COUNT) = 1;
    s->POWER_SUPPLY(PS_CURRENT_KIND) = kind;
    s->MACHINE_SETTINGS(MS_CONTROL_MODE) = control;
    s->SUPPLY_VALUES(SV_FREQUENCY) = kind == SOURCE_AC ? 50.0 : 0.0;
    s->WELD_PULSES.duration(1) = 20.0;
    s->WELD_PULSES.conduction_angle(1) = 100.0;
    s->PULSE_POINT_COUNT(1) = 2;
    s->PULSE_CURVES(1)(1) = {0.0, value};
    s->PULSE_CURVES(1)(2) = {20.0, value};
    return s;
}

// The series R-L-C current of a capacitor charged to v0, from t = 0 (s): the roots of
// L s^2 + R s + 1/C, complex when underdamped; i = v0 (e^{s1 t} - e^{s2 t}) / (L (s1 - s2)).
double rlc_current(double v0, double r, double l, double c, double t) {
    if (l == 0.0) return v0 / r * std::exp(-t / (r * c));
    using C = std::complex<double>;
    const C root = std::sqrt(C(r * r - 4.0 * l / c, 0.0));
    const C s1 = (-r + root) / (2.0 * l), s2 = (-r - root) / (2.0 * l);
    if (std::abs(s1 - s2) < 1e-9 * std::abs(s1)) return v0 / l * t * std::exp(-r / (2.0 * l) * t);
    return (v0 * (std::exp(s1 * t) - std::exp(s2 * t)) / (l * (s1 - s2))).real();
}

TEST(WeldSupply, DischargeFollowsTheAnalyticRlcCurrent) {
    const struct {
        const char* name;
        double r, l, c; // Ohm, H, F
    } cases[] = {
        {"underdamped", 200e-6, 2e-6, 0.05}, // R^2 = 4e-8 < 4 L / C = 1.6e-4
        {"overdamped", 20e-3, 1e-7, 0.05},   // R^2 = 4e-4 > 8e-6
        {"without inductance", 1e-3, 0.0, 0.05},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = flat_pulse(SOURCE_CD, CONTROL_BY_VOLTAGE, 0.0);
        s->PULSE_POINT_COUNT(1) = 2;
        s->PULSE_CURVES(1)(1) = {0.0, 0.0};
        s->PULSE_CURVES(1)(2) = {2.0, 300.0}; // charged to 300 V
        SupplyMachine m;
        m.resistance = 0.25 * c.r; // the machine's share of the circuit resistance
        m.inductance = c.l;
        m.capacitance = c.c;
        WeldSupply supply;
        ASSERT_EQ(supply.setup(*s, m, false), 0);
        EXPECT_FALSE(supply.active(0.0, 10.0));
        // Steps of 0.5 ms from the squeeze into the weld; the first one straddles the weld start.
        double checked = 0.0;
        for (double t = 9.75; t < 30.0; t += 0.5) {
            const double got = supply.mean_square_current(t, t + 0.5, 0.75 * c.r);
            const double a = std::max(t, 10.0) - 10.0, b = std::min(t + 0.5, 30.0) - 10.0;
            double expected = 0.0;
            const int n = 2000;
            for (int k = 0; k < n; ++k) {
                const double i = rlc_current(300.0, c.r, c.l, c.c, (a + (b - a) * (k + 0.5) / n) * 1e-3);
                expected += i * i * (b - a) / n / 0.5;
            }
            EXPECT_NEAR(got, expected, 1e-5 * expected + 1e-9) << t;
            checked = std::max(checked, expected);
        }
        EXPECT_GT(checked, 1e6);
    }
}

TEST(WeldSupply, VoltageAndPowerControlMeetTheirSetValues) {
    const double rw = 100e-6; // the weld
    const struct {
        const char* name;
        int kind, control;
        double value, expected; // profile value; mean i^2 over a whole half-wave, A^2
    } cases[] = {
        {"DC voltage over machine and weld", SOURCE_DC, CONTROL_BY_VOLTAGE, 1.5, std::pow(1.5 / 150e-6, 2)},
        // AC: the RMS of a full-wave sine of peak 2 V over |R + jX| with X = 200 micro-ohm.
        {"AC voltage over the impedance", SOURCE_AC, CONTROL_BY_VOLTAGE, 2.0,
         2.0 / (150e-6 * 150e-6 + 200e-6 * 200e-6)},
        {"DC power in the weld", SOURCE_DC, CONTROL_BY_POWER, 20.0, 20e3 / rw},
        // AC: the profile is the peak, the weld takes the effective value the schedule sets, 20 / sqrt 2.
        {"AC power in the weld", SOURCE_AC, CONTROL_BY_POWER, 20.0, 20e3 / std::sqrt(2.0) / rw},
        {"DC current", SOURCE_DC, CONTROL_BY_CURRENT, 9.0, 81e6},
    };
    SupplyMachine m;
    m.resistance = 50e-6;
    m.reactance = 200e-6;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = flat_pulse(c.kind, c.control, c.value);
        WeldSupply supply;
        ASSERT_EQ(supply.setup(*s, m, false), 0);
        EXPECT_NEAR(supply.mean_square_current(10.0, 20.0, rw), c.expected, 1e-9 * c.expected);
        EXPECT_EQ(supply.mean_square_current(0.0, 10.0, rw), 0.0);
        // The power of the weld is the set value: I^2 R over the whole pulse.
        if (c.control == CONTROL_BY_POWER && c.kind == SOURCE_DC) {
            EXPECT_NEAR(supply.mean_square_current(10.0, 30.0, rw) * rw, 20e3, 1e-6);
        }
    }
}

TEST(WeldSupply, MachineMaximaCapTheValuesWhenTheTaskAsks) {
    const double rw = 100e-6;
    SupplyMachine m;
    m.resistance = 50e-6; // |Z| = 150 micro-ohm under DC
    const struct {
        const char* name;
        double max_current, max_voltage, max_power, expected;
    } cases[] = {
        {"no maxima", 0.0, 0.0, 0.0, 144e6},
        {"current", 10e3, 0.0, 0.0, 100e6},
        {"secondary voltage", 0.0, 1.2, 0.0, std::pow(1.2 / 150e-6, 2)},
        {"power", 0.0, 0.0, 9e3, 9e3 / 150e-6},
        {"the lowest of them", 11e3, 1.2, 30e3, std::pow(1.2 / 150e-6, 2)},
    };
    auto s = flat_pulse(SOURCE_DC, CONTROL_BY_CURRENT, 12.0);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m.max_current = c.max_current;
        m.max_voltage = c.max_voltage;
        m.max_power = c.max_power;
        for (bool limit : {true, false}) {
            WeldSupply supply;
            ASSERT_EQ(supply.setup(*s, m, limit), 0);
            const double expected = limit ? c.expected : 144e6;
            EXPECT_NEAR(supply.mean_square_current(10.0, 20.0, rw), expected, 1e-9 * expected) << limit;
        }
    }
}

TEST(WeldSupply, SuppliesThatCannotRunAreRefused) {
    SupplyMachine m;
    WeldSupply supply;
    EXPECT_EQ(supply.setup(*flat_pulse(SOURCE_CD, CONTROL_BY_VOLTAGE, 100.0), m, false),
              STATUS_NULL_CAPACITANCE);
    EXPECT_EQ(supply.setup(*flat_pulse(SOURCE_DC, 2, 5.0), m, false), STATUS_NOT_AVAILABLE);
    EXPECT_EQ(supply.setup(*flat_pulse(7, CONTROL_BY_CURRENT, 5.0), m, false), STATUS_NOT_AVAILABLE);
}

} // namespace
} // namespace kv
