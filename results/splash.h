#pragma once
// Splash (expulsion of molten metal) of the result state in memory: whether it occurs, of which kind,
// where in the mesh, at what process time and how severe (grade 1 to 3). The size of the molten zone is
// compared with an empirical splash limit from the sheet stack, the electrode geometry and force, the
// weld current, the largest sheet gap and the user's splash factor; then the place is sought where the
// molten zone reaches a faying interface edge or a free sheet surface.
//
// The evaluation never writes the loaded splash record (SPLASH_RESULT): every call starts from it and
// leaves its outcome in SPLASH_EVALUATION, SPLASH_KIND and SPLASH_LOCATION, so that the frames of an
// animation do not depend on each other. Its only model word is the splash factor (display mode 10).
// Not re-entrant: every caller holds the result view's lock; the work arrays of a call are its own.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"
#include "words/view_state.h"

#include <cstdint>
#include <string>

namespace kv {

// The kind result of an evaluation.
enum SplashKindResult : int { SPLASH_NONE = 0, SPLASH_ELECTRODE = 1, SPLASH_WELD = 2 };

// The evaluated splash of one call: the kind result, the grade (0 none, 1 low, 2 medium, 3 high), and
// the splash time (ms, 0 none) and flag that the loaded record has after the evaluation's decision.
struct SplashEvaluation {
    int32_t kind_result = 0;
    int32_t grade = 0;
    double time = 0.0;
    int32_t flag = 0;
};

// What one evaluation is told explicitly.
struct SplashCall {
    int32_t display_mode = 10;  // 10 reads the splash factor and evaluates, 11 and >= 96 evaluate,
                                // other modes only grade the recorded splash
    std::string job_base;       // the job's path without extension (the series tables lie beside it)
    bool read_peak_file = true; // false: PEAK_TEMPERATURES already hold the job's peak temperatures
};

// The inputs of the splash limit and its terms (mm, kN, kA).
struct SplashLimitInputs {
    double contact = 0.0;   // C, blended with the face and shoulder extents
    double face = 0.0;      // Fa
    double shoulder = 0.0;  // Sh
    double thickness = 0.0; // Tg, the governing thickness of the stack for the limit
    int sheets = 0;         // n
    double force = 0.0;     // Fmax
    double current = 0.0;   // the largest RMS current of the pulses
    double nugget = 0.0;    // Dmax
    double gap = 0.0;       // the largest sheet gap
    double splash_factor = 0.0;
};
struct SplashLimit {
    double kF = 0.0, q = 0.0, C1 = 0.0, Dref = 0.0, Dlim = 0.0, kI = 0.0, kD = 0.0, h = 0.0, a = 0.0,
           kG = 0.0;
    double D2 = 0.0, C2 = 0.0, Lim = 0.0;
};
// The empirical splash limit; needs force, contact and face above 1e-6.
SplashLimit splash_limit(const SplashLimitInputs& in);
// The number of molten electrode elements from which a mesh of `elements` elements splashes at the
// electrode: the integer part of 0.01 E - 1 in single precision, at least 9.
int electrode_melt_threshold(int elements);

// The evaluation. For a model of at most two objects nothing is evaluated: kind, grade, SPLASH_KIND and
// SPLASH_LOCATION keep their values and SPLASH_EVALUATION holds the loaded record (kind result and
// grade 0).
void evaluate_splash(const SplashCall& call, int32_t& kind, int32_t& grade);

// The three electrode measures (mm, x from the axis): contact, face and shoulder extent. Without an
// identifiable upper or lower electrode only `shoulder` is written.
void measure_weld_geometry(double& contact, double& face, double& shoulder);
// Fills INTERFACE_MOLTEN_WIDTHS and returns the largest width written (0 when none).
double measure_object_spans();
// The largest electrode force of the tools loaded by force, kN; 0 when none.
double largest_tool_force();
// The splash factor of the job's weld-growth or lobe table (the fourth number of the table's seventh
// line, the first table that has one), else the splash-limit modification of NUGGET_TARGET. The tables
// are looked for beside the job under its file name cut before its last "_" (the whole file name when
// it has none).
double series_splash_factor(const std::string& job_base);
// Forgets the peak temperatures read by the evaluation, so that the next one reads the job's file
// again (a newly loaded result).
void forget_splash_peaks();

} // namespace kv

extern kv::SplashEvaluation SPLASH_EVALUATION;
// (object 1 .. 100): the molten x-extent of each interface object, mm; other objects' entries are left.
extern kv::Array1<double, kv::OBJECT_CAPACITY> INTERFACE_MOLTEN_WIDTHS;
inline int32_t& SPLASH_KIND = RESULT_VIEW_STATE.splash_kind;
inline int32_t& SPLASH_LOCATION = RESULT_VIEW_STATE.splash_location;
// The splash factor of the model: the copy of the splash-limit modifier in PROCEDURE_PARAMETERS.
inline double& SPLASH_FACTOR = SIM_CONTROL.PROCEDURE_PARAMETERS.splash_modifier;

// evaluate_splash with DISPLAY_MODE and JOB_BASE_NAME, reading the job's peak temperatures.
void EVALUATE_SPLASH(int32_t& kind, int32_t& grade);

namespace kv {
// What a series plot shows of the splash of the job loaded in memory: its final results loaded
// (LOAD_FINAL_RESULTS without drawing), the nugget contour traced and EVALUATE_SPLASH, its evaluation
// left in SPLASH_EVALUATION. Returns 0, or the negative status of final results that could not be loaded
// (kind and grade then unchanged).
int evaluate_final_splash(int32_t& kind, int32_t& grade);
} // namespace kv
void MEASURE_WELD_GEOMETRY(double& contact, double& face, double& shoulder);
void MEASURE_OBJECT_SPANS(double& widest);
