#pragma once
// The welding supply and its control: the mean of i^2 the weld carries over a step, given the weld's
// resistance between the supply faces at the start of the step.
//  - current control: the pulses' current (DC, or the AC sine of the conduction angle);
//  - voltage control: the secondary voltage of the pulses over the machine impedance and the weld;
//  - power control: the pulses' power (kW) as I^2 R of the weld (under AC the effective value of the
//    conducting sine whose peak the profile holds);
//  - capacitor discharge: the series R-L-C circuit of the machine, the capacitor charged to the peak
//    voltage of pulse 1 and discharged from the start of the weld time to its end.
// Where the task limits parameters to the machine, the machine's maximum current, secondary voltage
// and power cap the values.
#include "engine/run_schedule.h"
#include "model/weld_task_model.h"

#include <array>
#include <memory>

namespace kv {

// The machine values the supply uses, SI units.
struct SupplyMachine {
    double resistance = 0.0;  // Ohm, R.sys
    double reactance = 0.0;   // Ohm, Lw.sys at the mains frequency
    double inductance = 0.0;  // H, Lw.sys / (2 pi f_mains), for the discharge circuit
    double capacitance = 0.0; // F
    double max_current = 0.0; // A, 0 no limit
    double max_voltage = 0.0; // V, 0 no limit
    double max_power = 0.0;   // VA, 0 no limit
};

class WeldSupply {
  public:
    // From the machine model: the supply kind, the control mode, the pulses, the machine copy and the
    // mains frequency. status: 0; -306 a capacitor discharge without capacitance; -104 a control
    // mode the engine does not know.
    int setup(const MachineModel& machine, double mains_frequency);
    // The same with the machine values given (tests).
    int setup(const WeldSchedule& schedule, const SupplyMachine& machine, bool limit_to_machine);
    // True when current may flow in [t0, t1] (ms).
    bool active(double t0_ms, double t1_ms) const;
    // The mean of i^2 over [t0, t1] (ms), A^2, with the weld resistance r_weld (Ohm) held over the step.
    // A discharge advances its circuit state, so the steps must be taken in order, each once.
    double mean_square_current(double t0_ms, double t1_ms, double r_weld);
    // The state a discharge carries from step to step: capacitor voltage (V) and circuit current (A).
    std::array<double, 2> circuit_state() const { return {charge_voltage_, circuit_current_}; }
    // After setup(): the circuit as an earlier part of the run left it.
    void restore_circuit(const std::array<double, 2>& state) {
        charge_voltage_ = state[0];
        circuit_current_ = state[1];
    }

  private:
    double discharge(double t0_ms, double t1_ms, double r_weld);
    double limited(double i2, double r_weld) const;
    std::unique_ptr<PulseTrain> pulses_;
    SupplyMachine machine_;
    int kind_ = SOURCE_DC;
    int control_ = CONTROL_BY_CURRENT;
    bool limit_ = false;
    double weld_start_ = 0.0, weld_end_ = 0.0; // ms
    double charge_voltage_ = 0.0;              // V on the capacitor now
    double circuit_current_ = 0.0;             // A in the discharge circuit now
};

} // namespace kv
