#pragma once
// The sheet-stack builder: turns the sheet table of the weld-task input (WELD_TASK_INPUT: sheets,
// coatings, gaps, electrodes, cooling and clamping switches) into the contour-line object model and
// the machine's tools. From the bottom up it stacks a thin interface, then per sheet its lower
// coating, the sheet, its upper coating and an interface (the last one the top interface), leaving
// the gaps open; it grades the inner interfaces, puts the electrodes of ELECTRODE_DB below and above
// the stack with their cooling channels, adds rams, gap tools and clamps, narrows the contact of the
// inner interfaces, runs the geometry analysis and copies the selected machine into the model.
//
// Objects are numbered from the bottom up: the lower electrode's solid objects first, then the stack,
// then the upper electrode's solid objects. Stack objects are rectangles (0, top), (0, bottom),
// (w, bottom), (w, top); narrowed inner interfaces have 5 or 6 points. Lengths in mm.
//
// A sheet table that does not fit the model (more than 100 objects or 20 tools, an electrode form
// outside the electrode database or without a solid object, a sheet thinner or narrower than
// 0.001 mm, a sheet count outside 0 .. 100) is refused with a message before anything is changed.
// The analysis at the end lists the built objects back into the sheet table, so the table then holds
// the thicknesses and coating amounts of the outlines, which are kept to 4 decimals.
// The builder writes the density 1000 kg/m³ into the material database in memory for a coating
// material that has none; the database file is not touched.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

// (object): the thickness the builder gave each interface object, mm (0 for other objects).
extern kv::Array1<double, kv::OBJECT_CAPACITY> INTERFACE_THICKNESS;
// (object): the gap the builder left directly below each object, mm (0 = none).
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_GAP_BELOW;
// (1) upper, (2) lower electrode: the cooling channels turned into tools (0 with water cooling off).
extern kv::Array1<int32_t, 2> COOLING_CHANNEL_COUNTS;

namespace kv {

inline constexpr const char* SHEET_STACK_CAPTION = "Sheet Stack";

// One pair of neighbouring sheets for the grading of the interface between them: the lower sheet u
// and the upper sheet u + 1 (thickness mm, strength coefficient MPa, coating thickness per side mm).
struct InterfacePair {
    int u = 1;
    double t_lower = 0.0, t_upper = 0.0;
    double p_lower = 0.0, p_upper = 0.0;
    double c_lower = 0.0, c_upper = 0.0;
};
// The values of the whole stack that the grading uses: the sheet count, the largest strength, the
// largest thickness (at least 0.001) and the maximum interface thickness PM of the preferences.
struct StackTotals {
    int sheet_count = 0;
    double p_max = 0.0;
    double t_big = 0.0;
    double pm = 0.0;
};

// The graded thickness of the inner interface of `pair` (mm, within 0.01 .. PM): the thinner sheet's
// tenth, less a coating term when both sheets are coated, scaled by the thickness and strength
// ratios of the pair. Without coatings it is max(0.01, min(PM, 0.1 × the thinner sheet)).
double graded_interface_thickness(const InterfacePair& pair, const StackTotals& totals);

// Object k becomes the rectangle (0, y1), (0, y0), (w, y0), (w, y1) of `kind` and `material`; its
// other attributes stay.
void put_rectangle(int k, double y0, double y1, double w, int kind, int material);

// Copies machine m of MACHINE_DB into the model: MACHINE_LIMITS, MACHINE_DATA_COPY (R.sys, Lw.sys,
// C.sys, M.sys, D.sys, K.sys, P.max, V.max, I.max, F.max), the friction into the second scalar of
// WELD_PULSES, the power-source kind into words 5 and 7 of POWER_SUPPLY, and the supply frequency
// (the capacitance C.sys for a capacitor discharge, else the mains frequency of PREFERENCES). With
// `keep_frequency` a frequency changes only for a capacitor discharge or when the model leaves one,
// so a frequency the user set for a DC or AC machine stays.
// False, with the model unchanged, for a machine outside 1 .. MACHINE_COUNT.
bool copy_machine_data(int m, bool keep_frequency = false);

// What the weld task description adds to the plain sheet table. The plain build (all false) is the
// one of the input wizard's sheet table.
struct StackBuildOptions {
    // Coatings on the side COATING_SIDE gives (else on both), with the squeeze-out and glue words of
    // COATING_SQUEEZE, and the adhesive layers of ADHESIVE_LAYERS on top of their sheets.
    bool layers = false;
    // The shunt bridge between the outer sheets when the shunt word of STACK_OPTIONS is 1.
    bool shunt = false;
    // A stack that would pass the object or tool capacity (or 92 stack objects) is cut after the last
    // sheet that fits, and SHEET_COUNT lowered to it, instead of being refused.
    bool cut = false;
    // The frequency changes only where a capacitor discharge is chosen or left.
    bool keep_frequency = false;
    // The sheet table stays as the user typed it, not as the analysis lists it back from the
    // outlines kept to 4 decimals (so a coating weight in g/m² survives any number of builds).
    bool keep_table = false;
};
inline constexpr StackBuildOptions DESCRIPTION_BUILD{true, true, true, true, true};

// Builds the stack from the sheet table. True when built; false when the table was refused (the
// message has been shown and the model is as it was).
bool build_sheet_stack(const StackBuildOptions& options = {});

} // namespace kv

// The builder as the input wizard and the weld-task dialog call it.
void BUILD_SHEET_STACK();
