#pragma once
// The chart of the weld schedule planned in the model. PLOT_PLANNED_FORCE draws the background, the
// bands of the process phases and the electrode force (or tool velocity) on an axis at the right;
// PLOT_PLANNED_CURRENT, drawn over it in the same viewport, the time axis, the current (power or
// voltage) of the pulses on an axis at the left, the labels of the process times and pulses and, on the
// report pages (display mode 101), the RMS current, the peak power and the energy. The caller sets the
// viewport and calls the force first. Both keep the axis limits in PROFILE_SCALES (colour_scale.h).
//
// Times are ms over the chart span T = squeeze + weld + hold + off; with T below 1e-6 nothing is drawn.
// A pulse or tool without profile points contributes zeros, and with no tool profile above 0 the force
// is that of tool 1.
#include "platform/graphics/colour.h"

#include <string>
#include <vector>

namespace kv {

inline constexpr int PROFILE_SAMPLES = 2000;

// A text of the chart at its world position.
struct ProfileText {
    double x = 0.0;
    double y = 0.0;
    std::string text;
    RgbWord colour = 0;
};

// What the last drawings computed: the force samples at k·dt (k = 1 .. 2000) and the tool they follow,
// the current samples at (i+1)·dt (i = 0 .. 1999) with their marks (1: a sample of the selected pulse),
// and the texts each wrote (axis titles, tick labels, time, pulse and report lines).
struct PlannedProfileView {
    std::vector<double> force;
    int force_tool = 0;
    std::vector<ProfileText> force_texts;
    std::vector<double> current;
    std::vector<int> marks;
    std::vector<ProfileText> current_texts;
};
PlannedProfileView planned_profile_view();

// The limits of the chart and whether the report's user limits are in effect, read and written under
// the lock the drawings take: the report's scale dialog edits them while a drawing may run.
struct ProfileLimits {
    double current_lower = 0.0, current_upper = 0.0, force_lower = 0.0, force_upper = 0.0;
};
ProfileLimits profile_limits_in_effect();
ProfileLimits automatic_profile_limits();
void set_profile_limits_in_effect(const ProfileLimits& limits);
void set_report_user_scale(int flag);

// Writes `text` in `colour` with its top-left corner at the world point (x, y) of the current window,
// in the font last set, and keeps it in `texts`; the rotated form writes it turned 90 degrees upward.
void chart_text(std::vector<ProfileText>& texts, double x, double y, const std::string& text, RgbWord colour);
void rotated_chart_text(std::vector<ProfileText>& texts, double x, double y, const std::string& text,
                        RgbWord colour);

// The chart's fonts for a graphics window of height h pixels.
struct ProfileFonts {
    const char* axis_title;
    const char* tick;
    const char* rms_line;
    const char* report_lines;
};
ProfileFonts profile_fonts(int h);

} // namespace kv

void PLOT_PLANNED_FORCE();
// rms_current (kA), peak_power (kVA) and energy (J) are read and rms_current written only in display
// mode 101, where the current-pulse word of POWER_SUPPLY becomes the pulse shown; the model drawings
// may pass one variable for all three.
void PLOT_PLANNED_CURRENT(double& rms_current, double& peak_power, double& energy);
