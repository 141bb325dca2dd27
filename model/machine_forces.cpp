#include "model/machine_forces.h"

#include "model/weld_task_model.h"
#include "words/shell_state.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

constexpr double FORCE_STEP_CHANGE = 1e-4;
constexpr double SHORTEST_STEP_TIME = f32(1e-4);

int within(int n, int capacity) {
    return std::clamp(n, 0, capacity);
}
int tool_count() {
    return within(MACHINE_MODEL.TOOL_COUNT, TOOL_CAPACITY);
}
int profile_points(int t) {
    return within(MACHINE_MODEL.TOOL_LOADING.points(t), TOOL_PROFILE_CAPACITY);
}
bool loaded_by_force(int t) {
    return MACHINE_MODEL.TOOL_LOADING.kind(t) == LOADING_BY_FORCE;
}

void scale_range(ProcedureRange& r, double factor) {
    r.start *= factor;
    r.end *= factor;
    r.step *= factor;
}

} // namespace

bool convert_force_unit(int unit) {
    auto& settings = MACHINE_MODEL.MACHINE_SETTINGS;
    if ((unit != 1 && unit != 2) || settings(MS_FORCE_UNIT) == unit) return false;
    settings(MS_FORCE_UNIT) = unit;
    const double factor = unit == 1 ? FORCE_KN_PER_POUND : 1.0 / FORCE_KN_PER_POUND;
    for (int t = 1; t <= tool_count(); ++t) {
        if (!loaded_by_force(t)) continue;
        for (int j = 1; j <= profile_points(t); ++j) {
            MACHINE_MODEL.TOOL_PROFILES(j, t).a *= factor;
            MACHINE_MODEL.TOOL_PROFILES(j, t).b *= factor;
        }
    }
    WeldTaskInput& w = WELD_TASK_INPUT;
    w.ELECTRODE_FORCE *= factor;
    w.WELD_CURRENT_CHOICE.PREFERRED_FORCE *= factor;
    for (int s = 1; s <= FORCE_STEP_CAPACITY; ++s)
        w.FORCE_PROFILE.force(s) *= factor;
    for (int k = 1; k <= 4; ++k)
        w.FORCE_PROFILE.further(k) *= factor;
    // The lobe's force range is held in the force unit whichever second variable is chosen; the
    // second range mirrors it only when the force is chosen.
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    scale_range(p.force, factor);
    if (p.second_word == 2) scale_range(p.second, factor);
    return true;
}

bool derive_force_steps(bool any_force_tool) {
    const MachineModel& mm = MACHINE_MODEL;
    int tool = 0;
    bool along_x = false;
    double strongest = 0.0;
    for (int t = 1; t <= tool_count(); ++t) {
        if (!loaded_by_force(t) || (any_force_tool && profile_points(t) == 0)) continue;
        double fx = 0.0, fy = 0.0;
        for (int j = 1; j <= profile_points(t); ++j) {
            fx = std::max(fx, std::fabs(mm.TOOL_PROFILES(j, t).a));
            fy = std::max(fy, std::fabs(mm.TOOL_PROFILES(j, t).b));
        }
        if (std::max(fx, fy) > strongest || (any_force_tool && tool == 0)) {
            strongest = std::max(fx, fy);
            tool = t;
            along_x = fx > fy;
        }
    }
    if (tool == 0) return false;

    WeldTaskInput& w = WELD_TASK_INPUT;
    w.FORCE_PROFILE.ramp_time.fill(SHORTEST_STEP_TIME);
    w.FORCE_PROFILE.hold_time.fill(SHORTEST_STEP_TIME);
    const auto force = [&](int j) {
        return along_x ? mm.TOOL_PROFILES(j, tool).a : mm.TOOL_PROFILES(j, tool).b;
    };
    int steps = 0;
    for (int k = 1; k < profile_points(tool); ++k) {
        const double dt = mm.TOOL_PROFILES(k + 1, tool).t - mm.TOOL_PROFILES(k, tool).t;
        const double change = std::fabs(force(k + 1) - force(k));
        if (change > FORCE_STEP_CHANGE && steps < FORCE_STEP_CAPACITY) {
            ++steps;
            w.FORCE_PROFILE.ramp_time(steps) = dt;
            w.FORCE_PROFILE.force(steps) = std::fabs(force(k + 1));
        } else if (change < FORCE_STEP_CHANGE) {
            w.FORCE_PROFILE.hold_time(std::max(steps, 1)) = dt;
        }
    }
    w.FORCE_STEP_COUNT(1) = steps;
    w.FORCE_STEP_COUNT(2) = 1;
    return true;
}

namespace {
bool machine_in_database(int m) {
    return m >= 1 && m <= std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY);
}
} // namespace

double machine_force_limit() {
    const int m = MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE);
    if (!machine_in_database(m)) return 0.0;
    const double f = MACHINE_DB.f_max(m);
    const int model = MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT), held = PREFERENCES.PREF_FORCE_UNIT;
    if (model == FORCE_UNIT_KN && held == FORCE_UNIT_POUND) return f * FORCE_KN_PER_POUND;
    if (model == FORCE_UNIT_POUND && held == FORCE_UNIT_KN) return f / FORCE_KN_PER_POUND;
    return f;
}

void limit_tool_forces(double limit) {
    for (int t = 1; t <= tool_count(); ++t) {
        if (!loaded_by_force(t)) continue;
        for (int j = 1; j <= profile_points(t); ++j) {
            ProfilePoint& p = MACHINE_MODEL.TOOL_PROFILES(j, t);
            for (double* v : {&p.a, &p.b})
                if (std::fabs(*v) > limit) *v = std::copysign(limit, *v);
        }
    }
}

double limited_to_machine_force(double force) {
    const int m = MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE);
    if (MACHINE_MODEL.MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE) != 1 || !machine_in_database(m)) return force;
    const double top = machine_force_limit();
    return std::fabs(force) > top ? std::copysign(top, force) : force;
}

} // namespace kv
