#pragma once
// The scale dialog of the simulation report page: the limits of the current and force axes of the
// planned process chart, and the switch that shows the date on which the simulation finished.

namespace kv {

inline constexpr int DLG_REPORT_SCALE = 175;
inline constexpr int DLG_REPORT_SCALE_DE = 337;

enum ReportScaleControlId : int {
    RS_CURRENT_LOWER = 1597,
    RS_CURRENT_UPPER = 1598,
    RS_FORCE_LOWER = 1242,
    RS_FORCE_UPPER = 1243,
    RS_RESET = 1270,
    RS_SHOW_DATE = 1600,
};

} // namespace kv

// Opening returns the report to its automatic limits and shows the limits in effect. OK stores the
// typed limits (a blank field keeps the limit shown in it) and redraws the chart, or the whole page
// when the date has just been switched on; the report's user limits are in effect only where they
// differ from the automatic ones. Reset shows the automatic limits, Cancel keeps the automatic limits.
// The date switch follows the check box at once. Returns when the dialog has closed (at once, after
// "ERROR: Dialog not found.", when the template is missing).
void SET_REPORT_SCALE();
