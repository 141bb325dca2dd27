// The save grid of the process phases and the seeks of the animation control.
#include "ui/results/animation_seek.h"

#include "model/weld_task_model.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/step_files.h"
#include "ui/results/animation_thread.h"
#include "ui/results/step_index.h"
#include "view/view_lock.h"

#include <cmath>

double REQUESTED_STEP_TIME = -1.0;
int32_t REQUESTED_WELD = 1;

namespace kv {

double PhaseGrid::start(int k) const {
    double s = 0.0;
    for (int j = 1; j < k; ++j)
        s += time[j];
    return s;
}

PhaseGrid phase_grid() {
    PhaseGrid g;
    for (int k = 1; k <= 5; ++k) {
        g.time[k] = MACHINE_MODEL.PROCESS_TIMES(k);
        g.interval[k] = SIM_CONTROL.SIM_SAVE_STEPS(k) * SIM_CONTROL.SIM_TIME_STEPS(k + 1);
    }
    return g;
}

double round_to_save_grid(const PhaseGrid& g, double c) {
    for (int k = 5; k >= 2; --k) {
        if (c > g.end(k - 1) + 1e-6 && g.present(k)) {
            const double s = g.start(k);
            return s + std::trunc((c - s) / g.interval[k]) * g.interval[k];
        }
    }
    if (g.present(1)) return std::trunc(c / g.interval[1]) * g.interval[1];
    return c;
}

BackMove back_move(const PhaseGrid& g, double c, int32_t weld, double requested) {
    BackMove m;
    m.weld = weld;
    if (c < 1e-6 && weld <= 1) return m;
    int phase = 0;
    for (int k = 1; k <= 5 && phase == 0; ++k)
        if ((k == 5 || c < g.end(k) + 1e-6) && g.present(k)) phase = k;
    double t = phase ? c - g.interval[phase] : requested;
    if (t < 1e-6 && weld > 1) {
        m.weld = weld - 1;
        t = g.total();
    } else if (t < 1e-6 && phase == 1) {
        m.kind = BackMove::First;
        return m;
    }
    m.kind = BackMove::Seek;
    m.target = t;
    return m;
}

namespace {

// The first present phase, in the order squeeze .. off, whose end lies beyond `time`; else idle when
// present; 0 for none.
int phase_before_end(const PhaseGrid& g, double time) {
    for (int k = 1; k <= 4; ++k)
        if (time < g.end(k) - 1e-6 && g.present(k)) return k;
    return g.present(5) ? 5 : 0;
}

} // namespace

bool back_reached(const PhaseGrid& g, double t, double c) {
    const int k = phase_before_end(g, c);
    return k != 0 && t - c < 1.05 * g.interval[k];
}

double goto_time(const PhaseGrid& g, double t) {
    for (int k = 5; k >= 2; --k) {
        const double e = t - g.start(k);
        if (g.present(k) && e > 1e-6 && e < g.interval[k] - 1e-6) return g.start(k);
    }
    return t;
}

bool goto_reached(const PhaseGrid& g, double t, double c) {
    // The save interval after the step read, not that of the target's phase: at the start of a coarser
    // phase the last step of a finer one before it would otherwise stand in for the target.
    const int k = phase_before_end(g, c);
    return k != 0 && t - c < g.interval[k] - 1e-6;
}

int32_t displayed_weld() {
    return SIM_CONTROL.MULTIPLE_WELDS.weld_count > 1 ? std::max(STEP_WELD_NUMBER, 1) : 1;
}

void rewind_step_files() {
    ViewLock lock;
    FIELD_FILE.rewind();
    GEOMETRY_FILE.rewind();
    ELEMENT_SIDE_VALUES.fill(0.0);
    ELEMENT_SIDE_CODES.fill(0);
    RESULT_ELEMENT_VALUES.fill(0.0);
    step_files_rewound(true);
}

bool read_one_step() {
    ViewLock lock;
    return READ_NEXT_SAVED_STEP() == READ_DONE;
}

} // namespace kv
