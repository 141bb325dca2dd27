#pragma once
// The colour scale of the field views: the limits of the 41 colour bands of a display mode, found from
// the user's scale, from every saved step of a step file, from a single-state node field or, for the
// temperature views, from the model's initial and solidus temperatures; and the texts of the legend.
// Drawing the legend belongs to the program's display; this part reads files and the model only.
#include "platform/records/fixed_array.h"

#include <cstdint>
#include <string>

namespace kv {

// Entries of COLOUR_SCALE beside SCALE_UPPER (0) and SCALE_LOWEST_SOLIDUS (35).
enum ColourScaleEntry : int {
    SCALE_LOWER = 1,
    SCALE_STEP = 2,       // (upper - lower) / 40
    SCALE_AUTO_UPPER = 3, // the limits last found from the data; kept while a user scale is in effect
    SCALE_AUTO_LOWER = 4,
    SCALE_MATERIAL_HIGHEST = 5, // 5 .. 34: per material the highest node value of the state on screen
};
inline constexpr int COLOUR_BANDS = 41;

// The user's scale of one display mode (the scale dialog): limits in the field's unit, flag 1 while
// it is in effect.
struct UserScale {
    double lower = 0.0;
    double upper = 0.0;
    int32_t flag = 0;
};
// Display modes with a user scale: 0 .. 101 (10 .. 49 the field views, 101 the report).
inline constexpr int USER_SCALE_LAST_MODE = 101;

// The scale of one display, as found.
struct ColourRange {
    double lower = 0.0;
    double upper = 0.0;
    double highest_solidus = -1e10; // of the model's materials, °C; -1e10 when no object counts
    double lowest_solidus = 1e10;
    bool user = false; // the user's pair of the mode was taken
};

enum class RangeOutcome { Found, Damaged };
// Finds the scale of display `mode` for the current job: the user's pair (modes below 50, the report
// through mode 10's pair), else the range of the job's step or node-field file of the mode (the
// temperature views from the model, with the ceiling in slot 0 of RESULT_NODE_VALUES), then the
// width rule (upper at least lower + 1e-6). Reads the file into storage of its own: the result areas
// are left as they were. Damaged: the file cannot be opened, a value does not parse, a single-state
// file ends before every node has its value, or a step file holds no complete step.
RangeOutcome find_colour_range(int mode, ColourRange& range);

// Writes the found scale into COLOUR_SCALE: limits, band step, the automatic limits (not for a user
// scale) and the lowest solidus of the temperature views.
void store_colour_range(int mode, const ColourRange& range);

// True when the legend shows the molten marker: modes 10, 11 and above 100 whose upper limit reaches
// the highest solidus less 1e-6.
bool shows_molten_marker(int mode, const ColourRange& range);

// A band value of the legend in ten characters: three decimals while both limits are below 99.999999
// in magnitude, else 1.234E+02 (a value below 1e-6 in magnitude as 0.000E+00).
std::string band_value_text(double value, double lower, double upper);

// The legend title of a mode, with its optional second line and the font each is drawn in.
struct LegendTitle {
    std::string text;
    std::string font = "t'Helv'h16w8";
    std::string second; // modes 32 and 33
};
// `version` is the data version of the job, `editable` MODEL_EDITABLE, `language` LANGUAGE.
LegendTitle legend_title(int mode, int component, int language, int editable, double version);
// The label beside the molten marker.
const char* molten_label(int language);

// Clears every user-scale flag (a new model, the file commands).
void clear_user_scales();
// Registers the clearing with the model reset and the file commands. False when a hook list is full.
bool register_user_scale_reset();

} // namespace kv

// (display mode 0 .. 101): the user's scales of the field views.
extern kv::Array1<kv::UserScale, kv::USER_SCALE_LAST_MODE + 1, 0> USER_SCALES;

namespace kv {
// Words of PROFILE_SCALES: the limits of the planned-profile chart in effect, then the automatic ones
// that each drawing finds.
enum ProfileScaleWord : int {
    PROFILE_CURRENT_LOWER = 1, // current, power or voltage axis
    PROFILE_CURRENT_UPPER = 2,
    PROFILE_FORCE_LOWER = 3, // force or velocity axis
    PROFILE_FORCE_UPPER = 4,
    PROFILE_AUTO_CURRENT_LOWER = 5,
    PROFILE_AUTO_CURRENT_UPPER = 6,
    PROFILE_AUTO_FORCE_LOWER = 7,
    PROFILE_AUTO_FORCE_UPPER = 8,
};
} // namespace kv
// (1 .. 8, by ProfileScaleWord) the axis limits of the planned-profile chart; while the report's flag of
// USER_SCALES (mode 101) is 0 the chart copies its automatic limits into the limits in effect.
extern kv::Array1<double, 8> PROFILE_SCALES;
