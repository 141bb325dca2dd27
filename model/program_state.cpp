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
int32_t WIZARD_EDIT_MODE = 0;
int32_t NEW_INPUT_FLAG = 0;
int32_t DATABASE_RELOAD_STATUS = 1;

namespace kv {
namespace {

// Routines called in the order of registration; a routine registered twice is kept once.
template <class Hook> struct HookList {
    std::array<Hook, RESET_HOOK_CAPACITY> hooks{};
    int count = 0;
    bool add(Hook hook) {
        const auto end = hooks.begin() + count;
        if (std::find(hooks.begin(), end, hook) != end) return true;
        if (count == RESET_HOOK_CAPACITY || hook == nullptr) return false;
        hooks[static_cast<std::size_t>(count++)] = hook;
        return true;
    }
    template <class... Args> void run(Args... args) const {
        for (int k = 0; k < count; ++k)
            hooks[static_cast<std::size_t>(k)](args...);
    }
};

HookList<void (*)()>& hooks(ResetStage stage) {
    static std::array<HookList<void (*)()>, 3> lists;
    return lists[static_cast<std::size_t>(stage)];
}

HookList<void (*)(unsigned)>& view_resets() {
    static HookList<void (*)(unsigned)> list;
    return list;
}

} // namespace

bool register_reset_hook(ResetStage stage, void (*hook)()) {
    return hooks(stage).add(hook);
}

void clear_reset_hooks() {
    for (ResetStage s : {ResetStage::EditingState, ResetStage::AfterPreferences, ResetStage::MeshAndResults})
        hooks(s).count = 0;
}

void run_reset_hooks(ResetStage stage) {
    hooks(stage).run();
}

bool register_view_reset(void (*hook)(unsigned parts)) {
    return view_resets().add(hook);
}

void clear_view_resets() {
    view_resets().count = 0;
}

void run_view_resets(unsigned parts) {
    view_resets().run(parts);
}

} // namespace kv
