// The FORMING entry point: the start of every call, the dispatch by mode, the time increment with its
// writes and recovery, the end of the schedule, and the release of the call's work storage on every
// return.
#include "forming/call_profile.h"
#include "forming/conduction_path.h"
#include "forming/contact.h"
#include "forming/element_stress_field.h"
#include "forming/forming.h"
#include "forming/hand_over.h"
#include "forming/increment.h"
#include "forming/increment_numbering.h"
#include "forming/iterate_deformation.h"
#include "forming/load_solver_model.h"
#include "forming/residual_coupling.h"
#include "forming/restart_file.h"
#include "forming/skyline_profile.h"
#include "forming/solver_state.h"
#include "forming/state_file.h"
#include "forming/step_fields.h"
#include "platform/records/internal_fault.h"
#include "platform/records/safe_file.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <utility>

namespace kv::forming {
namespace {

struct CallWords {
    const char* base;
    const char* folder;
    int32_t mode;
    int32_t geometry_method;
    int32_t entry_status;
    int32_t element_count;
    int32_t node_count;
    double* element_field;
    int32_t weld_number;
    double hold_ms;
    double version;
    int32_t threads;
};

SolverState& st = SOLVER_STATE;

ResidualCall residual_call(const CallWords& w) {
    return {w.base, w.folder, w.element_count, w.node_count, w.version};
}

void clear_field(const CallWords& w) {
    if (w.element_field != nullptr)
        std::fill(w.element_field, w.element_field + std::max(w.element_count, 0), 0.0);
}

void clear_tool_motion() {
    st.TOOL_TARGET_FORCE.fill(0.0);
    st.TOOL_VELOCITY.fill(0.0);
}

// A saved step: the state and restart files that an in-process hand-over holds go to disk with its
// frames.
int save_step(const char* base) {
    const int status = write_handed_files();
    return status < 0 ? status : APPEND_STEP_FIELDS(base);
}

// The state file of the state reached, its hook, and the saved step when one is due: at every
// SAVE_INTERVAL-th step of a phase, and at its step 0.
int write_state(int mode, const char* base) {
    int32_t status = 1;
    WRITE_LSG_FILE(mode, base, status);
    if (status < 0) return status;
    WRITE_STEP_HOOK(mode, base);
    const bool due = st.SAVE_INTERVAL >= 1 && st.PHASE_STEP_NUMBER % st.SAVE_INTERVAL == 0;
    return due ? save_step(base) : 1;
}

// The initial state of a weld: contact, state and restart files, and its saved step.
int write_initial_state(const char* base) {
    UPDATE_CONTACT(0);
    int32_t status = 1;
    WRITE_LSG_FILE(0, base, status);
    if (status < 0) return status;
    WRITE_RSG_FILE(0, base, status);
    if (status < 0) return status;
    return save_step(base);
}

// The start of a further weld of a sequence on new sheets, the same sheets, or as loaded.
int start_further_weld(const CallWords& w, const CallWork& work) {
    st.INCREMENT_NUMBER = 0;
    st.CURRENT_TIME = 0.0;
    st.NEW_TIME = 0.0;
    clear_field(w);
    clear_tool_motion();
    if (st.NEW_WELD_SHEETS == 1) {
        st.NODE_COORDS = work.START_NODE_COORDS;
        st.TOOL_CONTOUR_X = work.START_CONTOUR_X;
        st.TOOL_CONTOUR_Y = work.START_CONTOUR_Y;
        for (int e = 1; e <= st.ELEMENT_COUNT; ++e)
            for (int k = 1; k <= 5; ++k) {
                st.ELEMENT_STRAIN(e, k) = 0.0;
                st.ELEMENT_STRAIN_RATE(k, e) = 0.0;
                st.ELEMENT_STRESS(k, e) = 0.0;
            }
    } else if (st.NEW_WELD_SHEETS == 2) {
        const int status = READ_RSG_FILE(w.base);
        if (status < 0) return status;
    }
    CHECK_CONDUCTION_PATH();
    return write_initial_state(w.base);
}

// After the hold: the state without tool motion written once more as the final one.
int end_of_schedule(const CallWords& w) {
    CHECK_CONDUCTION_PATH();
    clear_tool_motion();
    UPDATE_CONTACT(0);
    int32_t status = 1;
    WRITE_RSG_FILE(0, w.base, status);
    if (status < 0) return status;
    // The residual state, or that of the state file. A residual run that failed is reported once the
    // state file is written; incomplete phase fields (-510) leave a usable state.
    const int residual = st.SWITCH_RESIDUALS == 1 ? residual_end_processing(residual_call(w)) : 1;
    if (st.SWITCH_RESIDUALS != 1) READ_LSG_FILE(w.base);
    // The state taken back from the state file opens again as the one written.
    if (st.SWITCH_RESIDUALS != 1 || residual < 0) CHECK_CONDUCTION_PATH();
    UPDATE_CONTACT(0);
    status = write_state(1, w.base);
    return status < 0 ? status : residual;
}

// A failed increment after the first ones is skipped: the state of the restart and state files is
// written again for the new time.
int skip_increment(const CallWords& w) {
    clear_field(w);
    int32_t status = READ_RSG_FILE(w.base);
    if (status < 0) return status;
    WRITE_RSG_FILE(1, w.base, status);
    if (status < 0) return status;
    READ_LSG_FILE(w.base);
    return write_state(1, w.base);
}

// One time increment with its writes.
int time_increment(const CallWords& w) {
    SOLVER_CARRIED.STRAIN_RATE_FLOOR = st.SWITCH_ELASTIC_LOADING != 0 ? 0.0001 : 0.001;
    if (st.WELD_NUMBER < 2 && st.CURRENT_TIME < 1e-6) {
        st.INCREMENT_NUMBER = 0;
        st.NEW_TIME = 0.0;
        clear_field(w);
        clear_tool_motion();
        const int status = write_initial_state(w.base);
        if (status < 0) return status;
    }
    number_increment();
    const auto& d = st.PHASE_DURATIONS;
    if (st.NEW_TIME > d(1) + d(2) + d(3) + 1e-6) return end_of_schedule(w);

    int status = 1;
    INCREMENT_STEP(w.folder, status);
    if (status < 0) {
        if (st.INCREMENT_NUMBER > 1 && status != FORMING_STOPPED) return skip_increment(w);
        return status;
    }
    WRITE_RSG_FILE(1, w.base, status);
    if (status < 0) return status;
    // The thermal strains past the squeeze; a failed residual run leaves the increment's state as it
    // is and is reported once the files are written.
    int coupling = 1;
    if (st.SWITCH_THERMAL_STRESSES == 1 && st.NEW_TIME > d(1) && st.INCREMENT_NUMBER > 1)
        coupling = THERMAL_STRESS_COUPLING(residual_call(w));
    status = write_state(1, w.base);
    if (status < 0) return status;
    COMPUTE_ELEMENT_STRESS(w.element_field, w.element_count);
    return coupling < 0 ? coupling : 1;
}

// One call; returns its status. The work storage is released when it returns, on every path.
int run_call(const CallWords& w) {
    const CallTimer timer;
    std::unique_ptr<CallWork> work(new (std::nothrow) CallWork());
    if (!work) return FORMING_OUT_OF_MEMORY;

    clear_solver_state();
    st.HOLD_TIME_OVERRIDE = w.hold_ms / 1000.0;
    st.SOLVER_THREAD_COUNT = w.threads;
    st.ENTRY_STATUS = w.entry_status;
    st.WELD_NUMBER = w.weld_number;

    // A further weld is the first one again when it is numbered as such.
    const int mode =
        w.mode == FORMING_FURTHER_WELD && w.weld_number < 2 ? FORMING_CONTACT_WITH_STATE : w.mode;
    int32_t status = FORMING_DONE;
    const IndexMissWatch watch; // storage indexed outside its entries fails the call, whatever it says
    int32_t method = w.geometry_method;
    LOAD_SOLVER_MODEL(w.base, mode, method, status, *work, w.version);
    if (status < 0) return status;
    if (watch.missed()) return FORMING_DATA_FILE_UNREADABLE;
    SET_TOOL_SIDES();
    initial_skyline_profile();

    // Modes 0 and 8 and an increment in which no tool moves after time 0 evaluate the contact and
    // write the state file (mode 0) or the contact table (mode 8).
    const bool contact_only =
        mode == FORMING_CONTACT_WITH_STATE || mode == FORMING_CONTACT_TABLE ||
        (mode != FORMING_FURTHER_WELD && st.CURRENT_TIME > 1e-6 && st.TOOLS_MOVING == 0);
    if (contact_only) {
        const int32_t write_mode = mode == FORMING_CONTACT_TABLE ? 8 : 0;
        UPDATE_CONTACT(write_mode);
        if (watch.missed()) return FORMING_INTERNAL_ERROR;
        WRITE_LSG_FILE(write_mode, w.base, status);
        return status;
    }
    // The caller's arrays must hold the mesh: word 10 one value per element.
    if (w.element_count < st.ELEMENT_COUNT || w.node_count < st.NODE_COUNT) return FORMING_MESH_UNREADABLE;
    status = mode == FORMING_FURTHER_WELD ? start_further_weld(w, *work) : time_increment(w);
    if (watch.missed()) return FORMING_INTERNAL_ERROR;
    return status;
}

} // namespace

// The solver's storage is static: a second caller waits until the call under way has returned.
std::mutex& one_call_at_a_time() {
    static std::mutex m;
    return m;
}

} // namespace kv::forming

extern "C" __attribute__((visibility("default"))) void
FORMING(const char* base, int32_t /*base_length*/, const char* program_folder, int32_t /*folder_length*/,
        const int32_t* mode, const int32_t* geometry_method, int32_t* status, const int32_t* element_count,
        const int32_t* node_count, double* element_field, const int32_t* /*word11*/,
        const int32_t* weld_number, const double* hold_ms, const double* version, const int32_t* threads) {
    if (status == nullptr) return;
    if (base == nullptr || mode == nullptr || geometry_method == nullptr || weld_number == nullptr ||
        hold_ms == nullptr || version == nullptr || threads == nullptr) {
        *status = FORMING_DATA_FILE_UNREADABLE; // no job to read
        return;
    }
    // The increment modes need the caller's counts and field.
    const bool increment = *mode != FORMING_CONTACT_WITH_STATE && *mode != FORMING_CONTACT_TABLE;
    if (increment && (element_count == nullptr || node_count == nullptr || element_field == nullptr)) {
        *status = FORMING_DATA_FILE_UNREADABLE;
        return;
    }
    static const char blank_folder[256] = {};
    const std::lock_guard<std::mutex> lock(kv::forming::one_call_at_a_time());
    try {
        *status = kv::forming::run_call({base, program_folder != nullptr ? program_folder : blank_folder,
                                         *mode, *geometry_method, *status, increment ? *element_count : 0,
                                         increment ? *node_count : 0, element_field, *weld_number, *hold_ms,
                                         *version, *threads});
    } catch (const std::bad_alloc&) {
        *status = FORMING_OUT_OF_MEMORY;
    } catch (...) {
        kv::internal_fault("FORMING");
        *status = FORMING_INTERNAL_ERROR;
    }
    kv::forming::drop_handed_inputs(base); // handed for this one call
}

extern "C" __attribute__((visibility("default"))) void FORMING_PROFILE(double* values, int32_t count,
                                                                       int32_t reset) {
    const kv::forming::CallProfile p = kv::forming::call_profile();
    const double all[] = {p.seconds[0],
                          p.seconds[1],
                          p.seconds[2],
                          p.seconds[3],
                          p.seconds[4],
                          p.seconds[5],
                          p.total,
                          static_cast<double>(p.calls),
                          static_cast<double>(p.iterations),
                          static_cast<double>(p.passes),
                          static_cast<double>(p.solves),
                          static_cast<double>(p.analyses)};
    static_assert(kv::forming::CALL_PART_COUNT == 6);
    for (int32_t k = 0; values != nullptr && k < count && k < static_cast<int32_t>(std::size(all)); ++k)
        values[k] = all[k];
    if (reset == 1) kv::forming::reset_call_profile();
}

extern "C" __attribute__((visibility("default"))) void FORMING_STEP_RULE(int32_t rule) {
    kv::forming::set_step_rule(rule == FORMING_STEP_LINE_SEARCH ? kv::forming::StepRule::line_search
                                                                : kv::forming::StepRule::carried_factor);
}

extern "C" __attribute__((visibility("default"))) int32_t FORMING_WRITE_FAILURE(char* text, int32_t capacity,
                                                                                int32_t reset) {
    // The library's own record of its writers: the caller's record never sees them.
    return kv::copy_write_failure(text, capacity, reset == 1);
}

extern "C" __attribute__((visibility("default"))) int32_t FORMING_HAND_OVER(const char* base, int32_t on) {
    const std::lock_guard<std::mutex> lock(kv::forming::one_call_at_a_time());
    try {
        const int status = kv::forming::set_hand_over(base, on == 1 && base != nullptr);
        if (status == kv::forming::STATUS_HAND_OVER_TAKEN) return FORMING_NOT_AVAILABLE;
        return status < 0 ? FORMING_RESULTS_WRITE : FORMING_DONE;
    } catch (const std::bad_alloc&) {
        return FORMING_OUT_OF_MEMORY;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t
FORMING_HAND_INPUTS(double time_ms, const double* temperature, const double* peak, int32_t count,
                    double splash_ms) {
    const std::lock_guard<std::mutex> lock(kv::forming::one_call_at_a_time());
    if (count < 0 || (count > 0 && (temperature == nullptr || peak == nullptr)))
        return FORMING_DATA_FILE_UNREADABLE;
    try {
        kv::forming::HandedInputs in;
        in.time_ms = time_ms;
        in.temperature.assign(temperature, temperature + count);
        in.peak.assign(peak, peak + count);
        in.splash_ms = splash_ms;
        kv::forming::hand_inputs(std::move(in));
        return FORMING_DONE;
    } catch (const std::bad_alloc&) {
        return FORMING_OUT_OF_MEMORY;
    }
}

extern "C" __attribute__((visibility("default"))) int32_t FORMING_HANDED_STATE(char* bytes,
                                                                               int32_t capacity) {
    const std::lock_guard<std::mutex> lock(kv::forming::one_call_at_a_time());
    const std::string* state = kv::forming::handed_state();
    if (state == nullptr) return 0;
    if (bytes != nullptr && capacity > 0)
        std::memcpy(bytes, state->data(), std::min(state->size(), static_cast<std::size_t>(capacity)));
    return static_cast<int32_t>(std::min<std::size_t>(state->size(), INT32_MAX));
}
