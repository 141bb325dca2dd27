// Writing and reading the restart file .rsg.
#include "forming/restart_file.h"

#include "forming/call_profile.h"
#include "forming/forming.h"
#include "forming/hand_over.h"
#include "forming/solver_state.h"
#include "forming/state_file.h"
#include "forming/state_records.h"
#include "forming/tool_forces.h"
#include "platform/records/dat_records.h"

#include <algorithm>
#include <span>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

// The press values of record 2: the reaction forces of the current state unless the press is
// force-controlled, whose values are those of the state file.
void restart_press_values(int mode, double& A, double& B) {
    A = B = 0.0;
    if (mode != 1) return;
    const int P = st.PRESS_TOOL, Q = st.PRESS_TOOL_2, D = st.PRESS_DIRECTION;
    if (st.PRESS_CONTROL == 1) {
        press_values(mode, A, B);
        return;
    }
    if (P < 1 || P > TOOL_CAPACITY || Q < 0 || Q > TOOL_CAPACITY) return;
    int status = 0;
    COMPUTE_TOOL_FORCES(status);
    const auto& F = st.TOOL_REACTION_FORCE;
    if (Q != 0) {
        if (D != 1 && D != 2) return;
        A = F(D, P);
        B = F(D, Q);
    } else {
        A = F(1, P);
        B = F(2, P);
    }
}

} // namespace

void WRITE_RSG_FILE(int32_t mode, const char* base, int32_t& status) {
    const PartTimer timer(CallPart::Writing);
    double A = 0.0, B = 0.0;
    restart_press_values(mode, A, B);
    const std::vector<ElementValues> values = element_values(mode);
    const int M = std::clamp(st.ELEMENT_COUNT, 0, ELEMENT_CAPACITY);
    status = write_state_bytes(
        job_path(base, "rsg"),
        [&](RecordWriter& w) {
            put_state(w, A, B, values);
            w.put(st.ELEMENT_COUNT).end_record();
            w.put(std::span<const double>(st.ELEMENT_LAST_RATE.data(), static_cast<std::size_t>(M)))
                .end_record();
            w.put(std::span<const int32_t>(st.ELEMENT_FLAG.data(), static_cast<std::size_t>(M))).end_record();
            w.put(st.RESTART_RESERVED).end_record();
        },
        increment_write_mode(mode));
}

int READ_RSG_FILE(const char* base) {
    const PartTimer timer(CallPart::Reading);
    RecordReader r;
    if (open_state_bytes(r, job_path(base, "rsg"), STATE_REPLACE_WAIT_MS) != IO_OK)
        return FORMING_STATE_DAMAGED;
    PressValues press;
    if (!read_state_records(r, true, press)) return FORMING_STATE_DAMAGED;
    restore_press_values(press.A, press.B);
    if (r.at_end()) return 1; // a copy of the state file: records 1 to 15 only
    const int M = std::clamp(st.ELEMENT_COUNT, 0, ELEMENT_CAPACITY);
    const auto whole = [&r] { return r.remaining() == 0; };
    int32_t count = 0;
    if (r.next() != IO_OK || r.get(count) != IO_OK || count != st.ELEMENT_COUNT || !whole())
        return FORMING_STATE_DAMAGED;
    if (r.next() != IO_OK ||
        r.get(std::span<double>(st.ELEMENT_LAST_RATE.data(), static_cast<std::size_t>(M))) != IO_OK ||
        !whole())
        return FORMING_STATE_DAMAGED;
    st.ELEMENT_STRAIN_RATE.fill(0.0);
    if (r.next() != IO_OK ||
        r.get(std::span<int32_t>(st.ELEMENT_FLAG.data(), static_cast<std::size_t>(M))) != IO_OK || !whole())
        return FORMING_STATE_DAMAGED;
    int32_t reserved = 0;
    if (r.next() != IO_OK || r.get(reserved) != IO_OK || !whole() || !r.at_end())
        return FORMING_STATE_DAMAGED;
    st.RESTART_RESERVED = reserved;
    return 1;
}

} // namespace kv::forming
