// The contact driver: symmetry codes, the order of the contact steps and the skyline profile of the
// contacts found.
#include "forming/call_profile.h"
#include "forming/contact.h"
#include "forming/contact_chain.h"
#include "forming/solver_state.h"

namespace kv::forming {
namespace {

constexpr double CONTACT_TOLERANCE_MM = 0.0005;
constexpr double AXIS_LIMIT = 1e-6; // mm: a node closer to a symmetry line (or beyond it) lies on it

// Columns 2q-1 and 2q of the later node q of a pair reach down to row 2p-1 of the earlier node p.
void grow_pair(int a, int b, int& running) {
    SolverState& s = SOLVER_STATE;
    if (!is_node(a) || !is_node(b) || a == b) return;
    const int p = a < b ? a : b;
    const int q = a < b ? b : a;
    auto& D = s.SKYLINE_DIAGONAL;
    const int height = D(2 * q) - D(2 * q - 1);
    if (height > 2 * (q - p)) return;
    const int g1 = 2 * (q - p) + 1 - (D(2 * q - 1) - D(2 * q - 2));
    const int shift = 2 * (q - p) + 2 - height + g1;
    D(2 * q - 1) += g1;
    for (int e = 2 * q; e <= s.EQUATION_COUNT; ++e)
        D(e) += shift;
    running += shift;
    s.SKYLINE_LENGTH = running;
}

} // namespace

void SET_SYMMETRY_CODES() {
    SolverState& s = SOLVER_STATE;
    const int lines = s.SYMMETRY_LINES;
    if (lines < 1 || lines > 3 || s.BOUNDARY_EDGE_COUNT < 1) return;
    for (int i = 1; i <= s.BOUNDARY_EDGE_COUNT; ++i) {
        const int n = s.BOUNDARY_EDGES(1, i);
        if (!is_node(n)) continue;
        if (lines != 2 && node_x(n) < AXIS_LIMIT) s.CONTACT_CODES(1, n) = 1;
        if (lines != 1 && node_y(n) < AXIS_LIMIT) s.CONTACT_CODES(2, n) = 1;
    }
}

void UPDATE_SKYLINE_HEIGHTS() {
    SolverState& s = SOLVER_STATE;
    int running = s.SKYLINE_RUNNING_LENGTH;
    for (int n = 1; n <= s.NODE_COUNT; ++n) {
        const int code = s.CONTACT_CODES(2, n);
        if (code != 2 && code != 7) continue;
        const int a = s.CONTACT_PARTNER(1, n);
        const int b = s.CONTACT_PARTNER(2, n);
        grow_pair(n, a, running);
        grow_pair(n, b, running);
        grow_pair(a, b, running);
    }
    s.SKYLINE_RUNNING_LENGTH = running;
}

void UPDATE_CONTACT(int /*mode*/) {
    const PartTimer timer(CallPart::Contact);
    SolverState& s = SOLVER_STATE;
    SET_SYMMETRY_CODES();
    s.CONTACT_TOLERANCE = CONTACT_TOLERANCE_MM;
    RELEASE_OBJECT_CONTACTS();
    DETECT_TOOL_CONTACT();
    DETECT_OBJECT_CONTACT();
    if (s.CONTACT_SWITCH == 0) PAIR_GAP_TOOL_NODES();
    PAIR_SHARED_TOOL_NODES();
    UPDATE_SKYLINE_HEIGHTS();
}

} // namespace kv::forming
