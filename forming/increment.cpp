// The displacement-controlled increment, its iteration, the increment step and the contact-model-4
// schedule.
#include "forming/increment.h"

#include "forming/conduction_path.h"
#include "forming/contact.h"
#include "forming/element.h"
#include "forming/iterate_deformation.h"
#include "forming/solver_state.h"
#include "forming/step_limit.h"
#include "forming/tool_forces.h"
#include "forming/velocity_conditions.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

// Whether element e has a node in contact with a press tool.
bool touches_press_tool(int e) {
    for (int c = 1; c <= 4; ++c) {
        const int n = st.ELEMENT_NODES(c, e);
        if (n < 1 || n > st.NODE_COUNT) continue;
        const int t = st.CONTACT_TOOL(n);
        if (t != 0 && (t == st.PRESS_TOOL || t == st.PRESS_TOOL_2) && st.CONTACT_CODES(2, n) == 3)
            return true;
    }
    return false;
}

void refresh_press_contact_stresses() {
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        if (touches_press_tool(e)) renew_element_stress(e);
    }
}

// +1 or -1 by the sign of v, + for 0.
double sign_or_plus(double v) {
    return v < 0.0 ? -1.0 : 1.0;
}

} // namespace

void ADVANCE_CONTACT4_SCHEDULE() {
    CarriedState& c = SOLVER_CARRIED;
    c.CONTACT4_RATIO = f32(0.8);
    if (c.CONTACT4_LIMIT < 1) c.CONTACT4_LIMIT = 2;
    c.CONTACT4_PERIOD = 60;
    if (c.CONTACT4_STARTED > 0) ++c.CONTACT4_COUNTER;
    if (c.CONTACT4_COUNTER > c.CONTACT4_LIMIT) {
        ++c.CONTACT4_SWITCHES;
        c.CONTACT4_COUNTER = 0;
        c.CONTACT4_LIMIT = c.CONTACT4_SWITCHES % 2 == 1 ? 120 : 2;
        if (c.CONTACT4_SELECTOR == 1 || c.CONTACT4_SELECTOR == 2) c.CONTACT4_SELECTOR = 2;
    }
}

void ITERATE_INCREMENT(const char* folder, bool start_direct, bool refresh_press_stresses,
                       IterationControl& control, int& status) {
    ROTATE_TO_LOCAL_FRAMES();
    bool newton = !start_direct && control.long_limit != 1;
    // Every round ends with a converged Newton-Raphson pass or raises the retry count; the second
    // failure sets the long limit, and the direct pass under it ends the loop.
    for (;;) {
        if (newton) {
            st.ITERATION_METHOD = 1;
            ITERATE_DEFORMATION(folder, 256, status, control.long_limit);
            if (status < 0) return;
            if (st.ITERATION_CONVERGED != 0) break;
            if (control.retries >= 1)
                control.long_limit = 1;
            else
                ++control.retries;
        }
        st.ITERATION_METHOD = 0;
        ITERATE_DEFORMATION(folder, 256, status, control.long_limit);
        if (status < 0) return;
        if (control.long_limit == 1) {
            ++control.long_passes;
            st.ITERATION_CONVERGED = 1;
            break;
        }
        newton = true;
    }
    ROTATE_TO_GLOBAL_FRAMES();
    if (refresh_press_stresses) refresh_press_contact_stresses();
    COMPUTE_TOOL_FORCES(status);
}

void RUN_INCREMENT(const char* folder, int direct_first, int& status) {
    status = 1;
    ADVANCE_CONTACT4_SCHEDULE();
    st.NEW_TIME = st.CURRENT_TIME + st.BASE_TIME_STEP;
    st.SUBSTEP_TIME = st.CURRENT_TIME;
    double s = st.TIME_STEP;
    if (st.NEW_TIME - 1e-9 <= st.CURRENT_TIME) return;
    // The step limit never cuts below 1 % of the base step, so the loop ends within about 100 sub-steps.
    for (;;) {
        st.ITERATION_CONVERGED = 1;
        IterationControl control;
        LIMIT_STEP_SIZE();
        UPDATE_CONTACT(0);
        status = 1;
        const bool direct = direct_first == 1 || (st.INCREMENT_NUMBER == 1 && st.PRESS_CONTROL != 1);
        ITERATE_INCREMENT(folder, direct, false, control, status);
        if (status < 0) return;
        st.SUBSTEP_TIME += st.TIME_STEP;
        int second = 0;
        UPDATE_DEFORMED_STATE(status, second);
        if (status < 0) return;
        if (st.TIME_STEP >= s - 1e-8) return;
        s -= st.TIME_STEP;
        st.TIME_STEP = s;
        if (s < 0.01 * st.BASE_TIME_STEP || st.NEW_TIME - 1e-9 <= st.SUBSTEP_TIME) return;
    }
}

void set_strain_start() {
    auto& start = SOLVER_CARRIED.ELEMENT_STRAIN_START;
    start.fill(0.001);
    for (int e = 1; e <= std::clamp(st.ELEMENT_COUNT, 0, ELEMENT_CAPACITY); ++e)
        if (std::fabs(st.ELEMENT_STRAIN(e, 1)) > std::fabs(start(e))) start(e) = st.ELEMENT_STRAIN(e, 1);
}

void INCREMENT_STEP(const char* folder, int& status) {
    status = 1;
    // A gap between an electrode body and the stack closes at time 0; after the hold the bodies open.
    CHECK_CONDUCTION_PATH();
    // The start strains always come from the job's own elements, also for the speed-rescaled increment:
    // a value kept from an earlier call or another job would clamp the strains of this one.
    set_strain_start();
    const int d = st.PRESS_DIRECTION, P1 = st.PRESS_TOOL, P2 = st.PRESS_TOOL_2;
    const bool press = st.PRESS_CONTROL == 1 && (d == 1 || d == 2) && P1 >= 1 && P1 <= TOOL_CAPACITY;
    if (!press) {
        RUN_INCREMENT(folder, 0, status);
        return;
    }
    // A second press tool whose mean profile value in the press direction is 0 has no sign to search
    // with: it takes no part in the force control.
    const bool second = P2 >= 1 && P2 <= TOOL_CAPACITY && st.TOOL_PROFILE_MEAN(d, P2) != 0.0;
    COMPUTE_TOOL_FORCES(status);
    const auto target = [d](int P) {
        const double T = st.TOOL_TARGET_FORCE(d, P);
        return std::fabs(T) < 1e-6 ? 1e-6 * sign_or_plus(st.TOOL_PROFILE_MEAN(d, P)) : T;
    };
    const auto error = [d](int P, double T) {
        return (std::fabs(st.TOOL_REACTION_FORCE(d, P)) - std::fabs(T)) / std::fabs(T);
    };
    const double T1 = target(P1), r1 = error(P1, T1);
    const double T2 = second ? target(P2) : 0.0, r2 = second ? error(P2, T2) : 0.0;
    const double d1 = st.PHASE_DURATIONS(1);
    const double low = -f32(0.618);
    if (st.INCREMENT_NUMBER > 3 && (st.NEW_TIME >= d1 / 5.0 || (r1 >= low && r2 >= low))) {
        RUN_FORCE_INCREMENT(folder, status);
        return;
    }
    // The start of pressing: the press closes at a fraction of the speed that covers three contact
    // tolerances in a step, slower the earlier in the squeeze.
    double v = std::min(std::fabs(st.MACHINE_LIMITS(1)), 3.0 * st.CONTACT_TOLERANCE / st.TIME_STEP);
    v = std::max(v, 1e-6);
    if (st.NEW_TIME < d1 / 20.0)
        v *= f32(0.01);
    else if (st.NEW_TIME < d1 / 10.0)
        v *= f32(0.1);
    else
        v *= 0.5;
    const auto drive = [d, v](int P, double T) {
        double& V = st.TOOL_VELOCITY(d, P);
        const double a = std::fabs(V);
        V = sign_or_plus(T) * (a < 1e-6 ? v : std::max(a, v));
    };
    drive(P1, T1);
    if (second) drive(P2, T2);
    RUN_INCREMENT(folder, 0, status);
    if (status < 0) return;
    COMPUTE_TOOL_FORCES(status);
    st.PRESS_FORCE_REACHED = 0;
}

} // namespace kv::forming
