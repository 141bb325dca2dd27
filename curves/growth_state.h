#pragma once
// The words of the series views (weld growth curves over a batch of data files): the quality choice
// of the growth dialog, the per-entry tables of the last evaluation and the ends of the weld window.
// The per-entry tables hold one slot per batch entry and three beyond the last, so that the look-ahead
// of the marker classes reads zeros past the series.
#include "platform/records/fixed_array.h"
#include "words/shell_state.h"

#include <cstdint>

namespace kv {

inline constexpr int ENTRY_CAPACITY = BATCH_CAPACITY + 3;

// QUALITY_CRITERION values.
enum QualityCriterion : int { CRITERION_NUGGET = 0, CRITERION_CTS = 1, CRITERION_TSS = 2, CRITERION_PS = 3 };
// BATCH_FORCE_UNIT value of strengths in pounds.
inline constexpr int BATCH_UNIT_POUNDS = 2;
// kN per pound of the program's strengths.
inline constexpr double KN_PER_POUND = 0.0044492;

// Marker classes of a growth entry.
enum GrowthClass : int {
    CLASS_LOW = 1,
    CLASS_GOOD = 2,
    CLASS_SPLASH = 3,
    CLASS_ELECTRODE_SPLASH = 4,
    CLASS_SPLASH_NEXT = 11,
    CLASS_SPLASH_SECOND = 12,
    CLASS_SPLASH_THIRD = 13,
    CLASS_FAILED = -1, // the entry's data file or results could not be loaded: a point without result
};

// A point of the weld window: current (kA) and value.
struct WindowPoint {
    double x = 0.0;
    double y = 0.0;
};

// Clears the per-entry tables of a new evaluation.
void clear_growth_entries();

} // namespace kv

// 0 nugget diameter, 1 cross-tension, 2 tensile-shear, 3 peel strength (kv::QualityCriterion).
extern int32_t QUALITY_CRITERION;
// The first and second choice of the growth dialog: item numbers of its sheet or interface list.
extern kv::Array1<int32_t, 2> GROWTH_CHOICES;
// The force unit of the evaluated strengths (2 pounds, else kN).
extern int32_t BATCH_FORCE_UNIT;
// Per entry of the last evaluation: the splash kind (0 none, 1 electrode, 2 interface or surface), the
// splash time (ms), the molten height of the thinnest sheet over its thickness, the signed sheet or
// interface item of each curve's value, the failure mode of each curve, and whether the entry's data
// file and results loaded (0 failed).
extern kv::Array1<int32_t, kv::ENTRY_CAPACITY> ENTRY_SPLASH_KINDS;
extern kv::Array1<double, kv::ENTRY_CAPACITY> ENTRY_SPLASH_TIMES;
extern kv::Array1<double, kv::ENTRY_CAPACITY> ENTRY_HEIGHT_FRACTIONS;
extern kv::Array2<int32_t, kv::ENTRY_CAPACITY, 2> ENTRY_SHEETS;
extern kv::Array2<int32_t, kv::ENTRY_CAPACITY, 2> ENTRY_FAILURE_MODES;
extern kv::Array1<int32_t, kv::ENTRY_CAPACITY> ENTRY_LOADED;
// The marker class of the first curve at each entry, computed by every drawing.
extern kv::Array1<int32_t, kv::ENTRY_CAPACITY> ENTRY_QUALITY_CLASSES;
// The lower and the upper (splash) end of the weld window of the last drawing.
extern kv::WindowPoint LOWER_POINT;
extern kv::WindowPoint SPLASH_POINT;
