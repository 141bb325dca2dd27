#include "model/program_state.h"

#include <algorithm>
#include <array>

kv::Array1<double, 4> VERSION_TABLE = [] {
    kv::Array1<double, 4> v{"VERSION_TABLE"};
    v(kv::VERSION_PROGRAM) = kv::PROGRAM_VERSION;
    v(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION; // a new task has the program's version
    v(kv::VERSION_SHAPE_DBS) = kv::f32(10.8);
    v(kv::VERSION_MACHINE_DB) = kv::f32(11.35);
    return v;
}();
int32_t DISPLAY_MODE = -1;
int32_t MESSAGES_ENABLED = 1;
int32_t DISPLAY_STATUS = 1;
int32_t MODEL_EDITABLE = 1;
int32_t HIGH_CURRENT_CONFIRMED = 0;
int32_t HIGH_FORCE_CONFIRMED = 0;
int32_t WIZARD_STEP = 99;
int32_t NEW_INPUT_FLAG = 0;
int32_t DATABASE_RELOAD_STATUS = 1;

namespace kv {
namespace {

struct HookList {
    std::array<void (*)(), RESET_HOOK_CAPACITY> hooks{};
    int count = 0;
};

HookList& hooks(ResetStage stage) {
    static std::array<HookList, 3> lists;
    return lists[static_cast<std::size_t>(stage)];
}

} // namespace

bool register_reset_hook(ResetStage stage, void (*hook)()) {
    HookList& list = hooks(stage);
    const auto end = list.hooks.begin() + list.count;
    if (std::find(list.hooks.begin(), end, hook) != end) return true;
    if (list.count == RESET_HOOK_CAPACITY || hook == nullptr) return false;
    list.hooks[static_cast<std::size_t>(list.count++)] = hook;
    return true;
}

void clear_reset_hooks() {
    for (ResetStage s : {ResetStage::EditingState, ResetStage::AfterPreferences, ResetStage::MeshAndResults})
        hooks(s).count = 0;
}

void run_reset_hooks(ResetStage stage) {
    const HookList& list = hooks(stage);
    for (int k = 0; k < list.count; ++k)
        list.hooks[static_cast<std::size_t>(k)]();
}

} // namespace kv
