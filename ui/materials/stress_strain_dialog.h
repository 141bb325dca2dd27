#pragma once
// "Stress Strain Curve Calculation": the flow-stress constants computed from tensile-test values as they
// are typed (materials/tools/stress_strain.h). Nothing is stored in the material database.
#include "platform/dialogs/dialog.h"

namespace kv {

inline constexpr int STRESS_STRAIN_DIALOG = 179;

inline constexpr int SS_YIELD = 1613;
inline constexpr int SS_TENSILE = 1614;
inline constexpr int SS_ELONGATION = 1244;
inline constexpr int SS_FIT = 1716;
inline constexpr int SS_GIVEN_EXPONENT = 1245;
inline constexpr int SS_CONSTANT = 1617;
inline constexpr int SS_SECOND = 1618;
inline constexpr int SS_SECOND_LABEL = 1717;

// Runs the dialog. The box opens clear; once a value has been typed in the run the fields open with
// the kept values and their results, so that no value enters a computation unseen.
void OPEN_STRESS_STRAIN();
void STRESS_STRAIN_CB(dialogs::Dialog& dialog, int control_id);

} // namespace kv
