// The force-controlled increment: a search for the press speeds whose reaction forces meet the scheduled
// targets, sub-step by sub-step.
#include "forming/contact.h"
#include "forming/element.h"
#include "forming/increment.h"
#include "forming/iterate_deformation.h"
#include "forming/solver_state.h"
#include "forming/step_limit.h"
#include "platform/records/f32.h"

#include <algorithm>
#include <cmath>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

const double C618 = f32(0.618);
const double C382 = f32(0.382);
const double C1382 = f32(1.382);
const double C115 = f32(1.15);
const double C03 = f32(0.3);
const double C016 = f32(0.16);
const double C01 = f32(0.1);
const double C002 = f32(0.02);
const double C005 = f32(0.05);
constexpr int PASS_LIMIT = 100;
constexpr int LONG_PASS_LIMIT = 10;

// One press tool of the search.
struct Press {
    int tool = 0;     // 0: not searched
    double T = 0.0;   // target force, signed
    double g = 0.0;   // sign of the target
    double u = 0.0;   // starting speed, signed
    double H = 0.0;   // reaction of the last pass, signed as the target
    double p = 0.0;   // reaction of the pass before
    double r = 0.0;   // force error of the last pass
    double f = 1.0;   // step factor of the speed correction
    double b = 0.0;   // the step this tool allows
    double D = 0.0;   // press travel of the increment
    int accepted = 0; // the search for this tool has ended
    double V(int d) const { return tool ? st.TOOL_VELOCITY(d, tool) : 0.0; }
};

double sign_or_plus(double v) {
    return v < 0.0 ? -1.0 : 1.0;
}

void set_up(Press& P, int tool, int d) {
    P.tool = tool;
    if (!tool) return;
    P.T = st.TOOL_TARGET_FORCE(d, tool);
    if (std::fabs(P.T) > 1e-6) {
        P.g = P.T / std::fabs(P.T);
    } else {
        P.g = sign_or_plus(st.TOOL_PROFILE_MEAN(d, tool));
        P.T = 1e-6 * P.g;
    }
}

void read_force(Press& P, int d) {
    P.p = P.H;
    if (!P.tool) return;
    P.H = std::fabs(st.TOOL_REACTION_FORCE(d, P.tool)) * P.g;
    P.r = (std::fabs(P.H) - std::fabs(P.T)) / std::fabs(P.T);
}

struct Limits {
    double vmax, vs, vn, a, B;
};

// The power-law correction of one tool's speed after pass k.
void adjust(Press& P, int d, int k, const Limits& L) {
    if (!P.tool) return;
    double e = (std::fabs(P.p) - std::fabs(P.T)) / std::fabs(P.T);
    if (e == 0.0) e = 1e-6;
    const double h = (e - P.r) / e;
    double q = std::fabs(P.T / P.H);
    if (q > 3.0) q = 3.0 + std::pow(q - 3.0, C618);
    if (k > 1) {
        const double H = std::fabs(P.H), p = std::fabs(P.p), T = std::fabs(P.T);
        if (H > p && T > H) {
            if (h < C01) P.f = std::min(2.0, P.f / C618);
        } else if (p > H && H > T) {
            if (h < C01) P.f = std::max(C03, P.f * C618);
        } else {
            P.f = 1.0;
        }
    }
    double v = std::fabs(P.V(d) * std::pow(q, 0.618) * P.f);
    // No force yet (q infinite) on a standing tool gives no number: press as fast as allowed.
    if (!(v <= std::fabs(L.vmax))) {
        v = std::fabs(L.vmax);
        st.PRESS_FORCE_REACHED = 1;
        P.accepted = 1;
    }
    if (v > L.vs) {
        v = L.vs;
        P.accepted = 1;
    }
    if (v > L.vn) {
        P.b = std::max(0.01 * L.B, std::max(0.01, L.vn / v) * L.a);
        const double M = st.TOOL_PROFILE_MEAN(d, P.tool);
        if (std::fabs(C382 * M) > std::fabs(P.T))
            v = L.vn;
        else if (std::fabs(C618 * M) > std::fabs(P.T))
            v = std::fabs(v * C618 + C382 * L.vn);
        P.accepted = 1;
    }
    st.TOOL_VELOCITY(d, P.tool) = v * P.g;
}

bool within(const Press& P, double c) {
    return std::fabs(P.r) < c;
}

// The search on the signed press speed, for a work that swells as it heats. A swelling stack can carry
// the target force with the press standing or backing off, which the power law above, a factor on a
// speed towards the work, never reaches. The speed u is taken positive towards the work; the reaction
// grows with it. The search steps outwards from the starting speed until the target is bracketed,
// then closes in by regula falsi (the Illinois form, which halves the weight of an end kept twice).
struct SignedSearch {
    bool below = false, above = false; // a pass with the reaction under / over the target
    double u_below = 0.0, f_below = 0.0, u_above = 0.0, f_above = 0.0;
    int kept = 0;      // +1 / -1: the end below / above was kept by the last step
    double step = 0.0; // the outward step while the target is not bracketed
};

// The reaction of P's last pass, signed positive while it presses, into H and r as read_force does.
double read_signed_force(Press& P) {
    P.p = P.H;
    const double f = st.PRESS_LOAD(P.tool);
    P.H = std::fabs(f) * P.g;
    P.r = (f - std::fabs(P.T)) / std::fabs(P.T);
    return f;
}

void adjust_signed(Press& P, SignedSearch& S, double f, int d, const Limits& L) {
    if (!P.tool) return;
    const double T = std::fabs(P.T);
    const double u = P.V(d) * P.g;
    if (f > T) {
        if (S.above && S.kept == -1) S.f_below = T + (S.f_below - T) / 2.0;
        S.above = true;
        S.u_above = u;
        S.f_above = f;
        S.kept = S.below ? 1 : 0;
    } else {
        if (S.below && S.kept == 1) S.f_above = T + (S.f_above - T) / 2.0;
        S.below = true;
        S.u_below = u;
        S.f_below = f;
        S.kept = S.above ? -1 : 0;
    }
    double next = u;
    if (S.below && S.above) {
        const double span = S.f_above - S.f_below;
        next = span > 0.0 ? S.u_below + (T - S.f_below) * (S.u_above - S.u_below) / span
                          : (S.u_below + S.u_above) / 2.0;
    } else {
        if (S.step == 0.0) S.step = std::max(0.5 * std::fabs(u), 1e-3 * std::fabs(L.vmax));
        next = f > T ? u - S.step : u + S.step;
        S.step *= 2.0;
    }
    const double vmax = std::fabs(L.vmax);
    next = std::clamp(next, -vmax, vmax);
    if (std::fabs(next) > L.vn) P.b = std::max(0.01 * L.B, std::max(0.01, L.vn / std::fabs(next)) * L.a);
    st.TOOL_VELOCITY(d, P.tool) = next * P.g;
}

// The forced press of the iteration for the time of one force-controlled increment.
struct ForcedPressScope {
    explicit ForcedPressScope(const ForcedPress* press) { set_forced_press(press); }
    ~ForcedPressScope() { set_forced_press(nullptr); }
    ForcedPressScope(const ForcedPressScope&) = delete;
    ForcedPressScope& operator=(const ForcedPressScope&) = delete;
};

} // namespace

void RUN_FORCE_INCREMENT(const char* folder, int& status) {
    status = 1;
    const int d = st.PRESS_DIRECTION;
    const double B = st.BASE_TIME_STEP;
    Press P1, P2;
    set_up(P1, st.PRESS_TOOL, d);
    // A second press tool without a sign of its own (mean 0 in the press direction) is not searched.
    const int second = st.PRESS_TOOL_2;
    set_up(P2, second >= 1 && second <= TOOL_CAPACITY && st.TOOL_PROFILE_MEAN(d, second) != 0.0 ? second : 0,
           d);
    // After a splash recorded past the squeeze the targets rise.
    if (st.CURRENT_TIME > st.LST_REFERENCE_TIME && st.LST_REFERENCE_TIME > st.PHASE_DURATIONS(1)) {
        P1.T *= C115;
        P2.T *= C115;
    }
    // A heated stack swells. Its press speed is searched with its sign from the start when the press
    // stands or backs off, and from the pass at which the power law has failed to bring an excess
    // force down twice.
    const bool swelling = thermal_dilatation_present();
    bool backing = false;
    for (Press* P : {&P1, &P2}) {
        if (!P->tool) continue;
        P->H = std::fabs(st.TOOL_REACTION_FORCE(d, P->tool)) * P->g;
        backing = backing || P->V(d) * P->g <= 0.0;
    }
    bool signed_search = swelling && backing;
    for (Press* P : {&P1, &P2}) {
        if (!P->tool) continue;
        P->u = signed_search ? P->V(d) : std::fabs(P->V(d)) * P->g;
    }
    // Two opposed presses of one target start from one speed.
    if (P2.tool && P1.T * P2.T < -1e-6 && std::fabs(std::fabs(P1.T) - std::fabs(P2.T)) < 1e-4) {
        const double w = (std::fabs(P1.u) + std::fabs(P2.u)) / 2.0;
        P1.u = P1.g * w;
        P2.u = P2.g * w;
        st.TOOL_VELOCITY(d, P1.tool) = P1.u;
        st.TOOL_VELOCITY(d, P2.tool) = P2.u;
    }
    st.MACHINE_LIMITS(1) = std::max(0.001, st.MACHINE_LIMITS(1));
    Limits L{};
    L.vmax = st.MACHINE_LIMITS(1);
    L.B = B;
    double s = st.TIME_STEP;
    L.vs = std::max(0.001, std::max(std::fabs(P1.u), std::fabs(P2.u)) +
                               std::fabs(st.MACHINE_LIMITS(2) * st.TIME_STEP));
    L.vn = std::max(0.001, 3.0 * st.CONTACT_TOLERANCE / st.TIME_STEP);
    st.SUBSTEP_TIME = st.CURRENT_TIME;
    st.NEW_TIME = st.CURRENT_TIME + B;
    if (st.NEW_TIME - 1e-9 <= st.CURRENT_TIME) return;
    // A swelling stack under one press: its speed is solved with the velocities, the force being its
    // equation; the signed search remains for the passes that do not meet it.
    ForcedPress forced;
    if (swelling && !P2.tool && P1.tool) {
        forced.tool = P1.tool;
        forced.direction = d;
        forced.target = std::fabs(P1.T);
        forced.sign = P1.g;
        forced.speed_limit = std::fabs(L.vmax);
        signed_search = true;
    }
    const ForcedPressScope forced_scope(forced.tool ? &forced : nullptr);

    for (;;) { // sub-steps; the step limit keeps each at 1 % of B at least
        UPDATE_CONTACT(0);
        LIMIT_STEP_SIZE();
        st.PRESS_FORCE_REACHED = 0;
        L.a = st.TIME_STEP;
        for (Press* P : {&P1, &P2}) {
            P->b = L.a;
            P->accepted = 0;
            P->f = 1.0;
        }
        IterationControl control;
        SignedSearch S1, S2;
        bool fallback = false;
        bool keep = false;
        for (int k = 1;;) { // passes
            if (!keep) {
                st.ITERATION_CONVERGED = 0;
                control = {};
            }
            const bool direct = control.long_limit == 1 || (st.INCREMENT_NUMBER <= 1 && k == 1);
            ITERATE_INCREMENT(folder, direct, true, control, status);
            if (status < 0) return;
            double f1 = 0.0, f2 = 0.0;
            if (signed_search) {
                if (P1.tool) f1 = read_signed_force(P1);
                if (P2.tool) f2 = read_signed_force(P2);
            } else {
                read_force(P1, d);
                read_force(P2, d);
            }
            if (control.long_limit == 1 && control.long_passes > LONG_PASS_LIMIT) {
                fallback = true;
                break;
            }
            if (std::isnan(P1.H) || std::isnan(P2.H)) {
                control.long_limit = 1; // the same pass again, under the long limit
                keep = true;
                continue;
            }
            bool accept = false;
            if (!P2.tool) {
                if (within(P1, C016)) st.PRESS_FORCE_REACHED = 0;
                accept = within(P1, C01) || P1.accepted == 1;
            } else {
                if (within(P1, C016) && within(P2, C016)) st.PRESS_FORCE_REACHED = 0;
                accept = ((within(P1, C01) || P1.accepted == 1) && (within(P2, C01) || P2.accepted == 1)) ||
                         (within(P1, C002) && std::fabs(P2.V(d)) < C005) ||
                         (within(P2, C002) && std::fabs(P1.V(d)) < C005);
            }
            // The pass solved the speed with the velocities: its force is met, or the press stands at
            // its speed limit as the power law's would.
            if (const ForcedOutcome o = forced.tool ? forced_press_outcome() : ForcedOutcome::none;
                o != ForcedOutcome::none) {
                if (o == ForcedOutcome::at_limit) st.PRESS_FORCE_REACHED = 1;
                const double u = std::fabs(P1.V(d));
                if (u > L.vn) P1.b = std::max(0.01 * L.B, std::max(0.01, L.vn / u) * L.a);
                accept = true;
            }
            if (accept) break;
            if (swelling && !signed_search && k >= 3 && (P1.r > C01 || (P2.tool && P2.r > C01))) {
                signed_search = true;
                if (P1.tool) f1 = read_signed_force(P1);
                if (P2.tool) f2 = read_signed_force(P2);
            }
            if (signed_search) {
                adjust_signed(P1, S1, f1, d, L);
                adjust_signed(P2, S2, f2, d, L);
            } else {
                adjust(P1, d, k, L);
                adjust(P2, d, k, L);
            }
            if (++k > PASS_LIMIT) {
                fallback = true;
                break;
            }
            keep = control.long_limit == 1;
        }
        if (fallback) {
            // The search gave up: a speed from the starting one, solved once by direct iteration; the
            // sub-step then completes once, as an accepted one.
            const double factor = st.ITERATION_CONVERGED == 1 && P1.r < -C618 ? C1382 : C618;
            for (Press* P : {&P1, &P2}) {
                if (!P->tool) continue;
                double v = factor * std::fabs(P->u) * P->g;
                if (std::fabs(v) > std::fabs(L.vmax)) {
                    v = std::fabs(L.vmax) * P->g;
                    st.PRESS_FORCE_REACHED = 1;
                }
                st.TOOL_VELOCITY(d, P->tool) = v;
            }
            IterationControl last;
            last.long_limit = 1;
            ITERATE_INCREMENT(folder, true, true, last, status);
            if (status < 0) return;
        }
        // Completion of the sub-step.
        st.TIME_STEP = P2.tool ? std::min(P1.b, P2.b) : P1.b;
        st.SUBSTEP_TIME += st.TIME_STEP;
        int flag = 0;
        UPDATE_DEFORMED_STATE(status, flag);
        if (status < 0) return;
        for (Press* P : {&P1, &P2}) {
            if (!P->tool) continue;
            P->D += std::fabs(P->V(d)) * st.TIME_STEP;
            if (P->D > std::fabs(L.vmax) * B) {
                st.PRESS_FORCE_REACHED = 1;
                return;
            }
            if (P->D > L.vs * B) return;
        }
        if (st.TIME_STEP >= s - 1e-8) return;
        s -= st.TIME_STEP;
        st.TIME_STEP = s;
        if (s < 0.01 * B || st.NEW_TIME - 1e-9 <= st.SUBSTEP_TIME) return;
    }
}

} // namespace kv::forming
