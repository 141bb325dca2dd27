// Press tools, tool schedules and the nominal contact pressure.
#include "forming/press_tools.h"

#include "forming/solver_state.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kv::forming {

namespace {

SolverState& st = SOLVER_STATE;

// Tools of these loading kinds never press.
bool never_presses(int loading) {
    return loading >= 7 && loading <= 10;
}

int tool_limit() {
    return std::clamp(st.TOOL_COUNT, 0, TOOL_CAPACITY);
}

double mean_magnitude(int t) {
    const double mx = st.TOOL_PROFILE_MEAN(1, t);
    const double my = st.TOOL_PROFILE_MEAN(2, t);
    return std::sqrt(mx * mx + my * my);
}

int direction_of(int t) {
    return std::fabs(st.TOOL_PROFILE_MEAN(2, t)) >= std::fabs(st.TOOL_PROFILE_MEAN(1, t)) ? 2 : 1;
}

// 1e-6 with the sign of the tool's mean profile value in direction d; a mean of 0 gives +1e-6.
double least_drive(int d, int t) {
    return st.TOOL_PROFILE_MEAN(d, t) < 0.0 ? -1e-6 : 1e-6;
}

void keep_driven(int t) {
    if (t < 1 || t > TOOL_CAPACITY) return;
    const int d = st.PRESS_DIRECTION;
    if (st.TOOL_LOADING(t) == 1 && std::fabs(st.TOOL_TARGET_FORCE(d, t)) < 1e-6)
        st.TOOL_TARGET_FORCE(d, t) = least_drive(d, t);
    else if (st.TOOL_LOADING(t) == 2 && std::fabs(st.TOOL_VELOCITY(d, t)) < 1e-6)
        st.TOOL_VELOCITY(d, t) = least_drive(d, t);
}

} // namespace

void SELECT_PRESS_TOOLS() {
    st.TOOL_PROFILE_MEAN.fill(0.0);
    st.PRESS_TOOL = 0;
    st.PRESS_TOOL_2 = 0;
    st.PRESS_CONTROL = 0;
    st.PRESS_DIRECTION = 2;
    for (int t = 1; t <= tool_limit(); ++t) {
        if (never_presses(st.TOOL_LOADING(t))) continue;
        const int n = std::min(st.TOOL_PROFILE_COUNT(t), PROFILE_POINT_CAPACITY);
        if (n > 0) {
            for (int c = 1; c <= 2; ++c) {
                double sum = 0.0;
                int counted = 0;
                for (int k = 1; k <= n; ++k) {
                    const double v = st.TOOL_PROFILES(c + 1, k, t);
                    if (std::fabs(v) > 1e-6) {
                        sum += v;
                        ++counted;
                    }
                }
                if (counted > 0) st.TOOL_PROFILE_MEAN(c, t) = sum / counted;
            }
        }
        const double mx = st.TOOL_PROFILE_MEAN(1, t);
        const double my = st.TOOL_PROFILE_MEAN(2, t);
        if (std::max(std::fabs(mx), std::fabs(my)) <= 1e-6) continue;
        if (st.PRESS_TOOL == 0) {
            st.PRESS_TOOL = t;
            st.PRESS_DIRECTION = direction_of(t);
            if (st.TOOL_LOADING(t) == 1) st.PRESS_CONTROL = 1;
        } else if (mean_magnitude(t) > mean_magnitude(st.PRESS_TOOL) + 1e-6) {
            st.PRESS_TOOL_2 = st.PRESS_TOOL;
            st.PRESS_TOOL = t;
            st.PRESS_DIRECTION = direction_of(t);
        } else {
            st.PRESS_TOOL_2 = t;
        }
    }
}

void INTERPOLATE_TOOL_PROFILE(double& time, int t, double& x, double& y) {
    if (time < st.PHASE_TIME_STEPS(1)) time = st.PHASE_TIME_STEPS(1);
    if (t < 1 || t > TOOL_CAPACITY) return;
    const int n = std::min(st.TOOL_PROFILE_COUNT(t), PROFILE_POINT_CAPACITY);
    if (n <= 0) return;
    if (st.TOOL_PROFILES(1, 1, t) >= time) {
        x = st.TOOL_PROFILES(2, 1, t);
        y = st.TOOL_PROFILES(3, 1, t);
        return;
    }
    for (int k = 1; k <= n; ++k) {
        const double tk = st.TOOL_PROFILES(1, k, t);
        if (tk > time) {
            const double t0 = st.TOOL_PROFILES(1, k - 1, t);
            double dt = tk - t0;
            if (dt == 0.0) dt = 1e-6;
            const double x0 = st.TOOL_PROFILES(2, k - 1, t);
            const double y0 = st.TOOL_PROFILES(3, k - 1, t);
            x = x0 + (st.TOOL_PROFILES(2, k, t) - x0) * (time - t0) / dt;
            y = y0 + (st.TOOL_PROFILES(3, k, t) - y0) * (time - t0) / dt;
            return;
        }
        if (time >= st.TOOL_PROFILES(1, n, t)) {
            x = st.TOOL_PROFILES(2, n, t);
            y = st.TOOL_PROFILES(3, n, t);
            return;
        }
    }
}

void SCHEDULE_TOOL_MOTION() {
    st.TOOLS_MOVING = 0;
    double q = (st.CURRENT_TIME + st.TIME_STEP) * 1000.0;
    const int d = st.PRESS_DIRECTION;
    for (int t = 1; t <= tool_limit(); ++t) {
        if (st.TOOL_LOADING(t) == 1) {
            INTERPOLATE_TOOL_PROFILE(q, t, st.TOOL_TARGET_FORCE(1, t), st.TOOL_TARGET_FORCE(2, t));
            if (std::fabs(st.TOOL_TARGET_FORCE(d, t)) > 1e-6) st.TOOLS_MOVING = 1;
        } else {
            INTERPOLATE_TOOL_PROFILE(q, t, st.TOOL_VELOCITY(1, t), st.TOOL_VELOCITY(2, t));
            if (std::fabs(st.TOOL_VELOCITY(d, t)) > 1e-6) st.TOOLS_MOVING = 1;
        }
    }
    keep_driven(st.PRESS_TOOL);
    if (st.PRESS_TOOL_2 != 0) keep_driven(st.PRESS_TOOL_2);
}

void ESTIMATE_CONTACT_PRESSURE(InterfacePressures& pressure) {
    const int P = st.PRESS_TOOL;
    double F = 0.0;
    if (P >= 1 && P <= TOOL_CAPACITY)
        F = std::sqrt(st.TOOL_TARGET_FORCE(1, P) * st.TOOL_TARGET_FORCE(1, P) +
                      st.TOOL_TARGET_FORCE(2, P) * st.TOOL_TARGET_FORCE(2, P));
    double xmin = 1e10;
    double xmax = -1e10;
    double width_sum = 0.0;
    int workpieces = 0;
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        const int o = st.ELEMENT_NODES(5, e);
        const int kind = st.OBJECT_KIND.in_range(o) ? st.OBJECT_KIND(o) : 0;
        if (kind == 1) {
            for (int c = 1; c <= 4; ++c) {
                const double x = st.NODE_COORDS(1, st.ELEMENT_NODES(c, e));
                xmin = std::min(xmin, x);
                xmax = std::max(xmax, x);
            }
        } else if (kind == 2) {
            ++workpieces;
            width_sum += st.ELEMENT_WIDTH(e);
        }
    }
    if (xmin < 1e-6) xmin = 0.0;
    const bool electrodes = xmax >= xmin;
    double A = 0.0;
    if (st.PROBLEM_TYPE == 0) {
        if (electrodes && workpieces > 0) A = std::fabs(width_sum / workpieces) * (xmax - xmin);
    } else if (electrodes) {
        const double pi = 3.141592653589793;
        if (xmin == 0.0) {
            const double rc = f32(0.382) * xmax;
            A = std::fabs(rc * rc) * pi;
        } else {
            A = std::fabs(xmax * xmax - xmin * xmin) * pi;
        }
    }
    // An empty or degenerate pressed area carries no nominal pressure.
    const double p = A > 0.0 && std::isfinite(A) ? F / A : 0.0;
    const int entries = std::clamp(st.CONTACT_LIST(0), 0, CONTACT_LIST_CAPACITY);
    for (int k = 1; k <= entries; ++k) {
        const long long id = std::llabs(static_cast<long long>(st.CONTACT_LIST(k)));
        if (id <= InterfacePressures::upper) pressure(static_cast<int>(id)) = p;
    }
}

} // namespace kv::forming
