#pragma once
// The conduction path between the electrodes: at time 0 an electrode body that stands apart from the
// workpieces is closed onto them with its tool, and after the hold the bodies and tools are drawn back a
// little on every call.
#include "forming/solver_state.h"

#include <array>

namespace kv::forming {

// Closes the gap between the electrode bodies of tools 1 and 2 and the stack at time 0, opens them in
// the window after the hold, and renews the contact state and OBJECT_SIDE. A body with nothing along
// its closing direction is not moved.
void CHECK_CONDUCTION_PATH();

// The closing loop by single steps with a contact search after each, or jumping first over the steps
// in which no contact can be found (the same result, bit for bit).
enum class ClosingLoop { Jumping, Stepwise };
void check_conduction_path(ClosingLoop loop);

inline constexpr double CLOSING_STEP = 0.00030899998545646666; // mm per iteration, in x and in y
inline constexpr int CLOSING_ITERATIONS = 100000;

// Group of each object for the closing loop: 1 or 2 for the bodies of tools 1 and 2 (other values
// belong to no group).
using ObjectMarks = std::array<int, OBJECT_CAPACITY + 1>;

// The step of each group per iteration (index 1 and 2; zero for a group that does not move).
struct GroupSteps {
    double x[3] = {0.0, 0.0, 0.0};
    double y[3] = {0.0, 0.0, 0.0};
    bool moves(int g) const { return x[g] != 0.0 || y[g] != 0.0; }
};

// Iterations of the closing loop that can run without any new contact: for every boundary node of one
// group (or of the stationary rest) and every boundary edge of another, moving by the steps, the node
// stays farther from the edge than the reach of the object-contact search and outside the other's
// region during that many further steps. 0 when a node already lies within reach or inside, or when
// a group shares a node with the rest; `cap` when nothing comes within reach at all.
long long free_closing_steps(const ObjectMarks& mark, const GroupSteps& steps, long long cap);

} // namespace kv::forming
