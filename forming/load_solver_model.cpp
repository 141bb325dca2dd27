// Loading the solver model from the job's files, and its set-up routines.
#include "forming/load_solver_model.h"

#include "forming/call_profile.h"
#include "forming/element.h"
#include "forming/forming.h"
#include "forming/object_sides.h"
#include "forming/press_tools.h"
#include "forming/read_daz.h"
#include "forming/read_solver_dat.h"
#include "forming/restart_file.h"
#include "forming/solver_input.h"

namespace kv::forming {

namespace {

SolverState& st = SOLVER_STATE;

// The initial contact state: every node off the boundary, the first node of every edge free.
void set_initial_contact_codes() {
    st.CONTACT_CODES.fill(-1);
    for (int e = 1; e <= st.BOUNDARY_EDGE_COUNT; ++e) {
        const int n = st.BOUNDARY_EDGES(1, e);
        st.CONTACT_CODES(1, n) = 0;
        st.CONTACT_CODES(2, n) = 0;
    }
}

} // namespace

void LOAD_SOLVER_MODEL(const char* base, int32_t mode, int32_t& geometry_method, int32_t& status,
                       CallWork& work, double required_version) {
    const PartTimer timer(CallPart::Reading);
    status = 1;
    st.NEWTON_FACTOR = 1.0;
    st.CONTACT_TOLERANCE = 0.0005;

    READ_SOLVER_DAT(base, geometry_method, status, required_version);
    if (status < 0) return;
    if (st.ENTRY_STATUS == FORMING_REQUEST_DAZ) READ_DAZ_FILE(base);
    if (st.ENTRY_STATUS == FORMING_REQUEST_HOLD) st.PHASE_DURATIONS(3) = st.HOLD_TIME_OVERRIDE;
    fill_idle_phases();

    CLASSIFY_SOLVER_OBJECTS();
    READ_SOLVER_MESH(base, status);
    if (status < 0) return;
    set_initial_contact_codes();
    work.START_CONTOUR_X = st.TOOL_CONTOUR_X;
    work.START_CONTOUR_Y = st.TOOL_CONTOUR_Y;
    work.START_NODE_COORDS = st.NODE_COORDS;
    set_start_volumes();
    // A further weld restores the press values of its restart state along the press direction.
    if (mode == FORMING_FURTHER_WELD) SELECT_PRESS_TOOLS();
    if (mode == FORMING_CONTACT_TABLE || mode == FORMING_FURTHER_WELD) return;

    BANDWIDTH_SETUP(status);
    READ_LST_AND_TPK(base, status);
    if (status < 0) return;
    choose_phase_step();
    SELECT_PRESS_TOOLS();

    // A later time, or a further weld on the same sheets, continues from the restart state.
    const bool restart = st.CURRENT_TIME > 1e-6 || (st.NEW_WELD_SHEETS == 2 && st.WELD_NUMBER > 1);
    if (restart) {
        status = READ_RSG_FILE(base);
        if (status < 0) return;
    }

    COMPUTE_LOCAL_THICKNESS();
    SCHEDULE_TOOL_MOTION();
    status = check_electrode_damage();
}

} // namespace kv::forming
