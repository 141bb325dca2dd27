#pragma once
// The curve plotter: every x-y result curve of one job in the graphics window, by DISPLAY_MODE and
// CURVE_QUANTITY. Modes 61 to 63 draw the process curves of the job's process file, 91 to 95 the
// nodal curves of the node pair, 96 the growth curves through their host, 101 the curve panel of the
// report in the viewport its caller chose. The picture is drawn within one drawing scope; the boxes of
// a missing or damaged file are shown before it.
#include "curves/curve_frame.h"
#include "curves/curve_plan.h"
#include "platform/system/host_slot.h"

namespace kv {

// The rows of display mode 96 as the growth curves filled them.
enum class GrowthRows {
    None,    // this build has no growth curves: nothing is drawn
    Filled,  // the rows of the series
    Damaged, // the series could not be evaluated
};

// The growth curves join the plotter here: they fill the rows of mode 96, give the horizontal interval
// count and draw their marks after the curves.
class CurvePlotHost {
  public:
    virtual ~CurvePlotHost() = default;
    virtual GrowthRows fill_growth_rows(const CurvePlan& plan, CurveTable& work, int& rows) = 0;
    virtual int growth_intervals() = 0;
    virtual void draw_growth_marks(const CurvePlan& plan, const CurveTable& work, int rows,
                                   const CurveFrame& frame) = 0;
};

// The plotter without the growth curves: mode 96 draws nothing, the axis keeps 5 intervals.
class HeadlessCurvePlotHost : public CurvePlotHost {
  public:
    GrowthRows fill_growth_rows(const CurvePlan&, CurveTable&, int&) override { return GrowthRows::None; }
    int growth_intervals() override { return 5; }
    void draw_growth_marks(const CurvePlan&, const CurveTable&, int, const CurveFrame&) override {}
};

HostSlot<CurvePlotHost>& curve_plot_slot();
inline CurvePlotHost& curve_plot_host() {
    return curve_plot_slot().get();
}

// The colours of the curves and marks.
inline constexpr int kFirstCurveRgb[3] = {0, 0, 255};
inline constexpr int kSecondCurveRgb[3] = {0, 136, 255};

// The frame of the last picture (tests and the growth marks).
const CurveFrame& last_curve_frame();

} // namespace kv

void PLOT_RESULT_CURVES();
