// Calling the residual-stress solver from the deformation solver and taking its results.
#include "forming/residual_coupling.h"

#include "forming/solver_state.h"
#include "forming/state_file.h"
#include "platform/records/safe_file.h"
#include "residual/residual.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace kv::forming {
namespace {

SolverState& st = SOLVER_STATE;

constexpr int32_t PHASES_INCOMPLETE = -510; // the residual state is usable, the phase fields are not

// RESIDUAL's three exchange arrays for one call.
struct Exchange {
    std::vector<double> element_results; // 5 per element: the stresses
    std::vector<double> element_state;   // 5 per element: the strains
    std::vector<double> node_xy;         // x, y per node
};

int32_t call_residual(int32_t mode, const ResidualCall& c, Exchange& x) {
    x.element_results.assign(5 * static_cast<std::size_t>(std::max(c.element_room, 0)), 0.0);
    x.element_state.assign(x.element_results.size(), 0.0);
    x.node_xy.assign(2 * static_cast<std::size_t>(std::max(c.node_room, 0)), 0.0);
    char work_text[256];
    std::memset(work_text, ' ', sizeof work_text);
    const int32_t length = 256, work_word = 0;
    const int32_t elements = st.ELEMENT_COUNT, nodes = st.NODE_COUNT;
    int32_t status = 1;
    RESIDUAL(&mode, c.base, &length, c.folder, &length, work_text, &length, &work_word, &status,
             x.element_results.data(), x.element_state.data(), x.node_xy.data(), &elements, &nodes,
             &c.version);
    // The residual solver keeps its own record of failed writes: the first one joins this library's,
    // so that the caller's report names the file (the record is the same one where both are linked
    // into one program, and noting it again changes nothing there).
    std::string failure(static_cast<std::size_t>(std::max(RESIDUAL_WRITE_FAILURE(nullptr, 0, 0), 0)), '\0');
    if (!failure.empty()) {
        const int32_t length =
            RESIDUAL_WRITE_FAILURE(failure.data(), static_cast<int32_t>(failure.size()), 1);
        failure.resize(std::min(failure.size(), static_cast<std::size_t>(std::max(length, 0))));
        note_write_failure_text(failure);
    }
    return status;
}

double node_value(const Exchange& x, int k, int n) {
    return x.node_xy[2 * static_cast<std::size_t>(n - 1) + static_cast<std::size_t>(k - 1)];
}

void take_coordinates(const Exchange& x) {
    for (int n = 1; n <= st.NODE_COUNT; ++n)
        for (int k = 1; k <= 2; ++k)
            st.NODE_COORDS(k, n) = node_value(x, k, n);
}

} // namespace

int THERMAL_STRESS_COUPLING(const ResidualCall& call) {
    Exchange x;
    const int32_t status = call_residual(0, call, x);
    if (status < 0) return status;
    const int k = st.PRESS_DIRECTION == 1 ? 1 : 2;
    for (int t = 1; t <= std::clamp(st.TOOL_COUNT, 0, TOOL_CAPACITY); ++t) {
        double sum = 0.0;
        int count = 0;
        for (int n = 1; n <= st.NODE_COUNT; ++n)
            if (st.CONTACT_TOOL(n) == t) {
                sum += node_value(x, k, n) - st.NODE_COORDS(k, n);
                ++count;
            }
        const double shift = count > 0 ? sum / count : 0.0;
        auto& contour = k == 1 ? st.TOOL_CONTOUR_X : st.TOOL_CONTOUR_Y;
        for (int j = 1; j <= std::clamp(st.TOOL_POINT_COUNT(t), 0, TOOL_POINT_CAPACITY); ++j)
            contour(j, t) += shift;
    }
    take_coordinates(x);
    return status;
}

int residual_end_processing(const ResidualCall& call) {
    Exchange x;
    const int32_t status = call_residual(1, call, x);
    if (status < 0 && status != PHASES_INCOMPLETE) {
        READ_LSG_FILE(call.base); // the state is that of the state file
        return status;
    }
    take_coordinates(x);
    for (int e = 1; e <= st.ELEMENT_COUNT; ++e) {
        const std::size_t at = 5 * static_cast<std::size_t>(e - 1);
        for (int j = 1; j <= 5; ++j)
            st.ELEMENT_STRESS(j, e) = x.element_results[at + static_cast<std::size_t>(j - 1)];
        st.ELEMENT_STRAIN(e, 1) = x.element_state[at + 4];
        st.ELEMENT_STRAIN(e, 2) = x.element_state[at + 0];
        st.ELEMENT_STRAIN(e, 3) = x.element_state[at + 1];
        st.ELEMENT_STRAIN(e, 4) = x.element_state[at + 3];
    }
    return 1;
}

} // namespace kv::forming
