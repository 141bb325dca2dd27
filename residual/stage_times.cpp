#include "residual/stage_times.h"

namespace kv::residual {

StageTimes* RESIDUAL_STAGE_TIMES = nullptr;

void start_stages() {
    if (RESIDUAL_STAGE_TIMES != nullptr) RESIDUAL_STAGE_TIMES->last = std::chrono::steady_clock::now();
}

void mark_stage(Stage stage) {
    StageTimes* t = RESIDUAL_STAGE_TIMES;
    if (t == nullptr) return;
    const auto now = std::chrono::steady_clock::now();
    t->seconds[static_cast<int>(stage)] += std::chrono::duration<double>(now - t->last).count();
    t->last = now;
}

} // namespace kv::residual
