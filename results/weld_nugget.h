#pragma once
// The weld nugget of the temperature field on screen: the molten part of every element (split into the
// four triangles of its sides), the nugget size of every sheet from the peak temperatures, the extents
// of the molten zone and the choice of the reported size. Works on the mesh areas, the model and the
// result areas (results/result_areas.h); not re-entrant (one caller at a time, either thread).
#include <cstdint>

namespace kv {

// What the evaluation of one temperature state is told explicitly.
struct NuggetCall {
    int32_t display_mode = 10;   // 10 final results, 11 temperature steps, 101 report; other modes: nothing
    double ceiling = 0.0;        // temperature ceiling of the view, °C
    double scale_upper = 0.0;    // melting limit of the whole model where no material limit applies, °C
    double lowest_solidus = 0.0; // lowest solidus of the model's materials, °C
    bool read_peak_file = true;  // false: PEAK_TEMPERATURES already hold the job's peak temperatures
};

// The molten parts of the state in RESULT_NODE_VALUES: grows ELEMENT_SIDE_VALUES (with their codes) and
// RESULT_ELEMENT_VALUES (largest molten volume per element, mm³); below data version 4.93 slot 0 gets
// their sum. When an element is molten and OBJECT_NUGGET_SIZES holds no size, derives the sheet sizes
// (EVALUATE_WELD_ZONES), NUGGET_SIZE and the extents, doubling NUGGET_SIZE for a half model whose molten
// zone reaches the vertical symmetry line. Per-material melting limits apply in modes 10 and 11 when
// the ceiling reaches the lowest solidus; otherwise the whole model melts at scale_upper.
void evaluate_weld_nugget(const NuggetCall& call);

// The melting limit (°C) of element `element` for the call.
double element_melting_limit(int element, const NuggetCall& call);

// The sheet sizes from the peak temperatures (read from the job's .tpk when `read_peak_file`).
void evaluate_weld_zones(bool read_peak_file);

} // namespace kv

// evaluate_weld_nugget with DISPLAY_MODE, the ceiling in slot 0 of RESULT_NODE_VALUES and entries 0 and
// 35 of COLOUR_SCALE, reading the job's peak temperatures.
void EVALUATE_WELD_NUGGET();
// OBJECT_NUGGET_SIZES of every sheet from the job's peak temperatures and the side records: the width of
// the molten zone on the faying surfaces and the molten height of the outer sheets (mm; radii in an
// axisymmetric spot weld).
void EVALUATE_WELD_ZONES();
// NUGGET_MIN_X, NUGGET_MIN_Y, OBJECT_MOLTEN_XMIN, OBJECT_MOLTEN_XMAX and OBJECT_MOLTEN_MEAN from the side
// records and the present node positions.
void TRACE_NUGGET_CONTOUR();
// The reported nugget size (mm), its signed sheet (0 when there is no nugget) and the molten height that
// goes with it (in/out; 1e10 for an inner sheet's size); fills NUGGET_CHOICE. In display modes 96 and 97
// the target is the one of QUALITY_SHEET for this call. NUGGET_TARGET is left as it was.
void SELECT_NUGGET_SIZE(double& size, int32_t& where, double& height);

// The sheet or interface choice of the growth and lobe dialogs (0 top sheet, 1 smallest, 2 largest,
// from 3 the work piece of WORKPIECE_LIST entry q - 2; for heights entry q).
extern int32_t QUALITY_SHEET;
