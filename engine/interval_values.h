#pragma once
// The electrical values of a saved interval, as a weld monitor shows them: the RMS current and voltage
// and the mean power over the time since the last saved step, so that the power times the interval,
// summed over the saved steps, is the Joule energy of the run. Under alternating current an interval
// shorter than a half-wave would catch one point of the wave (zero at the crossings): the RMS values
// and the resistance then take the last full half-wave.
#include <deque>
#include <utility>

namespace kv {

struct IntervalValues {
    double current = 0.0;    // RMS, A
    double voltage = 0.0;    // RMS, V
    double power = 0.0;      // mean over the interval, W
    double resistance = 0.0; // mean power over RMS current squared (over the RMS window), Ohm
};

class IntervalMeans {
  public:
    // `half_wave_ms`: the half-wave of an alternating supply, 0 for direct current.
    explicit IntervalMeans(double half_wave_ms = 0.0) : half_wave_(half_wave_ms) {}
    // One step [t0, t1] ms with its mean square current (A^2), mean square voltage (V^2) and mean
    // power (W); a step without current adds zeros.
    void add(double t0, double t1, double i2, double v2, double power);
    // The values of the interval from the last take() (or the start) to now, and starts the next.
    IntervalValues take();

    struct Step {
        double t0, t1, i2, v2, p;
    };
    // The interval as it stands (its start, ms, and the steps kept), to carry a run on where it stopped.
    double interval_start() const { return interval_start_; }
    const std::deque<Step>& kept_steps() const { return steps_; }
    void restore(double interval_start, std::deque<Step> steps) {
        interval_start_ = interval_start;
        steps_ = std::move(steps);
    }

  private:
    double half_wave_;
    double interval_start_ = 0.0;
    std::deque<Step> steps_; // the current interval, and the last half-wave before it
};

} // namespace kv
