#pragma once
// The time line of a run: the phases squeeze, weld, hold, off and idle with their process times,
// time steps and save intervals, and the weld current of the pulses.
#include "model/weld_task_model.h"

#include <vector>

namespace kv {

// Phases in the order of PROCESS_TIMES.
enum RunPhase : int { PHASE_OF_SQUEEZE = 1, PHASE_OF_WELD, PHASE_OF_HOLD, PHASE_OF_OFF, PHASE_OF_IDLE };

struct TimeStep {
    double t0 = 0.0;   // ms
    double t1 = 0.0;   // ms
    int phase = 0;     // RunPhase
    bool save = false; // a saved step: every save interval of the phase, and the phase end
};

// The most steps a run may take.
inline constexpr int RUN_STEP_LIMIT = 200000;

// The steps of the whole process: each phase of positive time is cut into steps of its time step
// (SIM_TIME_STEPS element phase + 1, ms), the last one ending on the phase end; every SIM_SAVE_STEPS
// (phase)-th step counted from the phase start and the last step of the phase are saved. status: 0,
// -100 for a phase of positive time whose time step is not positive or a run beyond RUN_STEP_LIMIT.
int plan_time_steps(const SimControl& sim, const WeldSchedule& schedule, std::vector<TimeStep>& steps);

// The current of the pulses (A): pulse j starts after the squeeze time and the pulses and cool times
// before it and follows its profile (PULSE_CURVES, ms from its start, kA) over its duration; no current
// outside the pulses or after the weld time.
class PulseTrain {
  public:
    explicit PulseTrain(const WeldSchedule& schedule);
    double current(double t_ms) const;
    // The exact mean of i^2 over [t0, t1] (ms), A^2: the profile is linear between its points.
    double mean_square(double t0_ms, double t1_ms) const;

  private:
    struct Piece {
        double t0, t1, i0, i1; // ms, A
    };
    std::vector<Piece> pieces_;
};

} // namespace kv
