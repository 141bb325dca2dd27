#include "engine/entry_splash.h"

#include "engine/engine_run.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "results/splash.h"
#include "words/status_codes.h"

namespace kv {

int evaluate_entry_splash(SplashReport& out) {
    out = SplashReport{};
    if (const int s = load_engine_job(); s != 0) return s;
    DISPLAY_MODE = SIM_CONTROL.PROCEDURE_TYPE == 3 ? 97 : 96;
    int32_t kind = 0, grade = 0;
    if (evaluate_final_splash(kind, grade) < 0) return STATUS_RESULT_FILES_WRITE;
    out.kind = kind;
    out.grade = grade;
    out.time = SPLASH_EVALUATION.time;
    return 0;
}

int report_entry_splash(int status, const RunControl& control) {
    SplashReport report;
    if (const int s = evaluate_entry_splash(report); s != 0) return s;
    if (control.on_line) control.on_line(splash_report_line(report));
    return status;
}

} // namespace kv
