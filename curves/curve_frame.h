#pragma once
// The numbers of a curve plot, as plain code: the axis ranges with the user limits, the drawing step,
// the summary values of the process curves and the stride of the step positions.
#include "curves/curve_plan.h"

namespace kv {

// The axes of one plot (world units): X0 .. X1 horizontally, Y0 .. Y1 vertically, the horizontal axis
// at ya, N horizontal intervals.
struct CurveFrame {
    double X0 = 0, X1 = 1e-6, Y0 = 0, Y1 = 1e-6;
    double dX = 1e-6, dY = 1e-6;
    double ya = 0;
    int N = 5;
    double auto_y0 = 0, auto_y1 = 0, auto_x0 = 0, auto_x1 = 0; // before the user limits
};

// The frame of column c (and of c + 1 when `second`) over rows 1 .. n: the automatic ranges from every
// (n div 1000 + 1)-th row, then the user limits of CURVE_USER_SCALES (index c vertically, 0
// horizontally). growth: the horizontal range starts at row 1, not at 0. n >= 1.
CurveFrame curve_frame(const CurveTable& t, int n, int c, bool second, bool growth, int intervals = 5);

// The drawing step of n rows in a window `width` pixels wide: n div width + 1, at least 1.
int drawing_step(int n, int width);
// The stride of the step positions of the curve dialogs and their count: k rows in a graphics child
// `width` pixels wide give s = k div (width - 4) + 1 and k div s positions.
int position_stride(int k, int width);
int position_count(int k, int width);

// The summary values of the process curves over rows 1 .. n of the work table.
struct ProcessSummary {
    double energy = 0.0;      // J
    double rms_current = 0.0; // kA, over the current-carrying time
    double melt_time = 0.0;   // ms, the last step before the melted volume first grows
    double on_time = 0.0;     // ms
};
// Schedule inputs: the five process times, the pulse count and the weld and cool time of each pulse.
struct ScheduleTimes {
    double times[5] = {0, 0, 0, 0, 0};
    int pulses = 0;
    const double* weld = nullptr; // per pulse, `pulses` entries
    const double* cool = nullptr;
};
ScheduleTimes current_schedule_times();
ProcessSummary process_summary(const CurveTable& t, int n, const ScheduleTimes& s);

// The current-on time of a run that ended at process time `end`, summed over the welds the time covers
// (each weld lasts the sum of the five process times).
double current_on_time(double end, const ScheduleTimes& s);

// Keeps a step position inside the horizontal user range: positions 1 .. count stand for rows k ×
// stride of `x` (the horizontal values of the plot), lo and hi the horizontal user limits.
int keep_in_user_range(int selection, int count, int stride, const std::vector<double>& x, double lo,
                       double hi);

} // namespace kv
