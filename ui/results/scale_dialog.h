#pragma once
// The colour-scale dialog of the field views: the user fixes the lower and upper limit of the colour
// scale of the display mode now shown, or returns it to the automatic range.

namespace kv {

inline constexpr int DLG_COLOUR_SCALE = 120;
inline constexpr int DLG_COLOUR_SCALE_DE = 275;

enum ScaleControlId : int { CS_LOWER = 1240, CS_UPPER = 1241, CS_RESET = 1270 };

// The limits a confirmed pair of typed values gives in display mode `mode`: ordered, each kept at
// least 1e-7 from zero, the fraction views (34, 35, 39) clamped to 0 .. 1, and the upper limit lifted
// to lower + 1e-4 unless it lies at least 1e-6 above the lower.
struct ScaleLimits {
    double lower = 0.0;
    double upper = 0.0;
};
ScaleLimits user_scale_limits(int mode, double a, double b);

} // namespace kv

// Shows the limits in effect; OK stores the typed limits as the mode's user scale and redraws, Reset
// returns a user scale to the automatic limits and redraws, Cancel changes nothing. OK and Reset are
// refused while the animation worker makes a move. Returns when the dialog has closed (at once, after
// "ERROR: Dialog not found.", when the template is missing).
void SET_COLOUR_SCALE();
