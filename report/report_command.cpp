// The Results command "Report of Simulation".
#include "model/program_state.h"
#include "platform/records/paths.h"
#include "report/report_page.h"
#include "report/report_parts.h"
#include "results/result_files.h"
#include "words/view_state.h"
#include "workspace/job_files.h"

void MENU_SIMULATION_REPORT(bool& done) {
    using namespace kv;
    done = false;
    if (!report_results_present()) return;
    ZOOM_SLIDERS(1) = ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = ZOOM_RESET_3;
    RESULT_VIEW_STATE.mesh_overlay = 0;
    ISOTHERM_KIND = 0;
    const int32_t electrodes = VIEW_OPTIONS.electrodes, workpieces = VIEW_OPTIONS.workpieces;
    VIEW_OPTIONS.electrodes = 1;
    VIEW_OPTIONS.workpieces = 1;
    DISPLAY_MODE = 101;
    ReportHost& host = report_host();
    host.set_drawing_area(2);
    VIEW_OPTIONS.report_date = 1;
    DRAW_SIMULATION_REPORT(1);
    VIEW_OPTIONS.electrodes = electrodes;
    VIEW_OPTIONS.workpieces = workpieces;
    host.enable_menus();
    done = true;
}
