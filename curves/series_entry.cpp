// The evaluation of one batch entry for the growth curves and the weldability lobes.
#include "curves/series_entry.h"

#include "curves/growth_state.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "results/joint_strength.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "results/splash.h"
#include "results/weld_nugget.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace kv {
namespace {

long long g_loads = 0;

// Sizes at the interfaces apply for a job of version above 8.1 with at least one ordered interface.
bool interface_path() {
    return VIEW_OPTIONS.nugget_sizes == 2 && INTERFACE_ORDER(0) >= 1 &&
           VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);
}

double blend(double a, double b) {
    const double c = std::clamp(PREFERENCES.PREF_NUGGET_CRITERION, 0, 2) / 2.0;
    return (1.0 - c) * std::min(a, b) + c * std::max(a, b);
}

double in_unit(double kn) {
    return BATCH_FORCE_UNIT == BATCH_UNIT_POUNDS ? kn / KN_PER_POUND : kn;
}

void sheet_values(const int* choices, int count, EntryValues& out) {
    for (int j = 0; j < count; ++j) {
        QUALITY_SHEET = choices[j];
        double size = 0.0, height = 1e10;
        int32_t where = 0;
        SELECT_NUGGET_SIZE(size, where, height);
        out.value[j] = size;
        out.sheet[j] = where;
    }
    if (QUALITY_CRITERION == CRITERION_NUGGET) return;
    read_object_max_hardness();
    for (int j = 0; j < count; ++j) {
        int32_t choice = choices[j], where = 0, kind = QUALITY_CRITERION, failure = 0;
        double strength = 0.0;
        EVALUATE_JOINT_STRENGTH(choice, where, kind, strength, failure);
        out.sheet[j] = where;
        out.failure[j] = failure;
        out.value[j] = in_unit(strength);
    }
}

void interface_values(const int* choices, int count, EntryValues& out) {
    const bool strength = QUALITY_CRITERION != CRITERION_NUGGET;
    if (strength) read_object_max_hardness();
    const int interfaces = INTERFACE_ORDER(0);
    for (int j = 0; j < count; ++j) {
        const int g = choices[j];
        out.sheet[j] = g;
        if (g < 1 || g > interfaces) continue; // an item beyond this job's interfaces gives no value
        const int object = INTERFACE_ORDER(g);
        if (object < 1 || object > OBJECT_CAPACITY) continue;
        const int U = INTERFACE_SHEETS(1, object), L = INTERFACE_SHEETS(2, object);
        if (U < 1 || U > OBJECT_CAPACITY || L < 1 || L > OBJECT_CAPACITY) continue;
        if (!strength) {
            double dU = U == TOP_SHEET ? OBJECT_NUGGET_SIZES(1, U) : OBJECT_NUGGET_SIZES(2, U);
            double dL = OBJECT_NUGGET_SIZES(1, L);
            if (RESULT_VIEW_STATE.full_symmetry == 1 && MODEL_HEADER.SYMMETRY_LINES == 1 &&
                NUGGET_MIN_X < 1e-4) {
                dU *= 2.0;
                dL *= 2.0;
            }
            out.value[j] = blend(dU, dL);
            continue;
        }
        int32_t side = -1, sheet = U, kind = QUALITY_CRITERION, fU = 0, fL = 0;
        double sU = 0.0, sL = 0.0;
        EVALUATE_SIDE_STRENGTH(side, sheet, kind, sU, fU);
        side = 1;
        sheet = L;
        kind = QUALITY_CRITERION;
        EVALUATE_SIDE_STRENGTH(side, sheet, kind, sL, fL);
        out.value[j] = in_unit(blend(sU, sL));
        const bool top = U == TOP_SHEET, bottom = L == BOTTOM_SHEET;
        out.failure[j] = top && !bottom ? fU : bottom && !top ? fL : std::max(fU, fL);
    }
}

} // namespace

SeriesGathering::SeriesGathering() {
    const Preferences session = PREFERENCES;
    RESET_MODEL();
    PREFERENCES = session;
    reset_ = std::make_unique<const WeldTaskModel>(WELD_TASK_MODEL);
}

SeriesGathering::~SeriesGathering() {
    open_job_.restore();
}

int SeriesGathering::evaluate(int k, const int* choices, int count, EntryValues& out) {
    out = EntryValues{};
    count = std::clamp(count, 0, 2);
    clear_nugget_tables();
    // Every entry is loaded over the same new-task model, so what an older file lacks never comes from
    // the entry before it; a data file without a mesh of its own must not keep the previous one's.
    WELD_TASK_MODEL = *reset_;
    clear_mesh();
    JOB_BASE_NAME = std::string(trim_blanks(BATCH_LIST(k)));
    int status = 0;
    ++g_loads;
    LOAD_DATA_FILE(status);
    if (status < 0) return status;
    int32_t kind = 0, grade = 0;
    if ((status = evaluate_final_splash(kind, grade)) < 0) return status;
    out.splash_kind = kind;
    out.splash_time = SPLASH_EVALUATION.time;
    THINNER_OUTER_THICKNESS = std::max(1e-6, THINNER_OUTER_THICKNESS);
    const int thin = THINNER_OUTER_SHEET;
    const double h = thin >= 1 && thin <= OBJECT_CAPACITY ? OBJECT_NUGGET_SIZES(2, thin) : 0.0;
    out.height_fraction = std::min(1.0, h / THINNER_OUTER_THICKNESS);
    if (interface_path())
        interface_values(choices, count, out);
    else
        sheet_values(choices, count, out);
    return 0;
}

long long series_loads() {
    return g_loads;
}

} // namespace kv
