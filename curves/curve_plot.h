#pragma once
// The curve plotter: every x-y result curve of one job in the graphics window, by DISPLAY_MODE and
// CURVE_QUANTITY. Modes 61 to 63 draw the process curves of the job's process file, 91 to 95 the
// nodal curves of the node pair, 96 the growth curves through their hooks, 101 the curve panel of the
// report in the viewport its caller chose. The picture is drawn within one drawing scope; the boxes of
// a missing or damaged file are shown before it.
#include "curves/curve_frame.h"
#include "curves/curve_plan.h"

namespace kv {

// The growth curves join the plotter here: they fill the rows of mode 96 (false: nothing drawn), give
// the horizontal interval count and draw their marks after the curves.
struct CurvePlotHooks {
    bool (*fill_growth_rows)(const CurvePlan& plan, CurveTable& work, int& rows) = nullptr;
    int (*growth_intervals)() = nullptr;
    void (*draw_growth_marks)(const CurvePlan& plan, const CurveTable& work, int rows,
                              const CurveFrame& frame) = nullptr;
};
CurvePlotHooks& curve_plot_hooks();

// The colours of the curves and marks.
inline constexpr int kFirstCurveRgb[3] = {0, 0, 255};
inline constexpr int kSecondCurveRgb[3] = {0, 136, 255};

// The frame of the last picture (tests and the growth marks).
const CurveFrame& last_curve_frame();

} // namespace kv

void PLOT_RESULT_CURVES();
