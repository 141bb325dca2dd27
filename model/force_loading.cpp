// The electrode force profiles of the weld-task input.
#include "model/force_loading.h"

#include "model/weld_task_model.h"

#include <algorithm>
#include <cmath>

namespace {

using kv::ProfilePoint;

void clear_profiles() {
    kv::MachineModel& m = MACHINE_MODEL;
    for (int t = 1; t <= kv::TOOL_CAPACITY; ++t)
        for (int j = 1; j <= kv::TOOL_PROFILE_CAPACITY; ++j)
            m.TOOL_PROFILES(j, t) = ProfilePoint{};
}

// Tool t stands still: by velocity with the single point (0, 0, 0).
void stand_still(int t) {
    MACHINE_MODEL.TOOL_LOADING.kind(t) = kv::LOADING_BY_VELOCITY;
    MACHINE_MODEL.TOOL_LOADING.points(t) = 1;
}

// Whether tool 1 (upper) and tool 2 (lower) press, by the loading word.
bool presses(int tool) {
    const int word = WELD_TASK_INPUT.STACK_OPTIONS.stack_word;
    if (word == 1) return tool == 1;
    if (word == 2) return tool == 2;
    return true;
}

double sign_of(int tool) {
    return tool == 1 ? -1.0 : 1.0;
}

} // namespace

void BUILD_FORCE_PROFILE() {
    kv::WeldTaskInput& w = WELD_TASK_INPUT;
    clear_profiles();
    const int n = std::clamp(w.FORCE_STEP_COUNT(1), 1, kv::FORCE_STEPS_IN_PROFILE);
    for (int j = 1; j <= n; ++j) {
        for (double* v : {&w.FORCE_PROFILE.ramp_time(j), &w.FORCE_PROFILE.hold_time(j)})
            if (std::fabs(*v) < 0.001) *v = 0.0001;
    }
    for (int tool = 1; tool <= 2; ++tool) {
        if (!presses(tool)) {
            stand_still(tool);
            continue;
        }
        MACHINE_MODEL.TOOL_LOADING.kind(tool) = kv::LOADING_BY_FORCE;
        MACHINE_MODEL.TOOL_LOADING.points(tool) = 2 * n + 1;
        double t = 0.0;
        for (int j = 1; j <= n; ++j) {
            const double f = sign_of(tool) * std::fabs(w.FORCE_PROFILE.force(j));
            t += w.FORCE_PROFILE.ramp_time(j);
            MACHINE_MODEL.TOOL_PROFILES(2 * j, tool) = ProfilePoint{t, 0.0, f};
            t += w.FORCE_PROFILE.hold_time(j);
            MACHINE_MODEL.TOOL_PROFILES(2 * j + 1, tool) = ProfilePoint{t, 0.0, f};
        }
    }
}

void SET_FORCE_LOADING() {
    clear_profiles();
    const double t = MACHINE_MODEL.PROCESS_TIMES(1) / 3.0;
    const double f = std::fabs(WELD_TASK_INPUT.ELECTRODE_FORCE);
    for (int tool = 1; tool <= 2; ++tool) {
        if (!presses(tool)) {
            stand_still(tool);
            continue;
        }
        MACHINE_MODEL.TOOL_LOADING.kind(tool) = kv::LOADING_BY_FORCE;
        MACHINE_MODEL.TOOL_LOADING.points(tool) = 2;
        MACHINE_MODEL.TOOL_PROFILES(2, tool) = ProfilePoint{t, 0.0, sign_of(tool) * f};
    }
}

void SET_RANGE_FORCE(int first, int last, int reference, double force) {
    kv::WeldTaskInput& w = WELD_TASK_INPUT;
    auto& steps = w.FORCE_PROFILE.force;
    if (reference < 1 || reference > kv::FORCE_STEP_CAPACITY) return;
    const double old = steps(reference);
    for (int j = std::max(first, 1); j <= std::min(last, kv::FORCE_STEP_CAPACITY); ++j)
        if (j != reference) steps(j) = old == 0.0 ? force : steps(j) * (force / old);
    steps(reference) = force;
    const int n = std::clamp(w.FORCE_STEP_COUNT(1), 1, kv::FORCE_STEP_CAPACITY);
    double largest = 0.0;
    for (int j = 1; j <= n; ++j)
        largest = std::max(largest, steps(j));
    w.ELECTRODE_FORCE = largest;
    BUILD_FORCE_PROFILE();
}
