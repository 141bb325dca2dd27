// The weld planning report page and its menu command.
#include "planning/planning_report.h"

#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "planning/wss_chart.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "report/planned_profiles.h"
#include "report/report_panels.h"
#include "report/report_parts.h"
#include "results/result_files.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

namespace kv {

namespace {

constexpr RgbWord kBlack = rgb_word(0, 0, 0);
constexpr char kLabel[] = "t'Times New Roman'h14w7e";
constexpr char kValue[] = "t'Arial'h14w7e";

PlanningProfileSummary g_summary;
ReportLayout g_layout;

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}
const char* tr(const char* en, const char* de) {
    return german() ? de : en;
}
std::string right_trimmed(const std::string& field) {
    return std::string(trim_right(field));
}

// The head of the page up to the computation time; false when the page ends there.
bool draw_head(const ReportLayout& g, int x1, const std::string& date, int process_values) {
    const int XM = g.S;
    gfx::set_color_rgb(kBlack);
    page_text(x1 + 10, 15, tr("Simulated with:", "Simuliert mit:"), kLabel);
    page_text(x1 + 120, 13, "Kavron (R) Version " + planning_version_text(VERSION_TABLE(2), process_values),
              "t'Arial'h18w9e");
    page_text(2 * XM - 340, 15, tr("Simulation finished:", "Simulationsende:"), kLabel);
    page_text(2 * XM - 190, 13, date, "t'Arial'h18w9e");
    page_text(german() ? XM - 168 : XM - 128, 58, tr("Weld Planning Report", "Schweißplanungs-Ergebnisse"),
              "t'Arial'h20w14e");
    page_text(x1 + 10, 58, tr("Weld Task #: ", "Schweißaufgabe Nr.: ") + MODEL_HEADER.WELD_TASK_NUMBER,
              "t'Arial'h16w8e");
    page_text(x1 + 10, 100, tr("Filename:", "Dateiname:"), kLabel);
    page_text(x1 + 120, 100, report_data_file_name(), kValue);
    page_text(x1 + 10, 116, tr("Problem ID:", "Beschreibung:"), kLabel);
    page_text(x1 + 120, 116, std::string(trim_blanks(MODEL_HEADER.PROBLEM_ID)), kValue);
    page_text(x1 + 10, 132, tr("Note: ", "Hinweise: "), kLabel);
    page_text(x1 + 120, 132, std::string(trim_blanks(MODEL_HEADER.PROBLEM_NOTE)), kValue);
    page_text(2 * XM - 340, 116, tr("Computation time:", "Rechenzeit:"), kLabel);
    std::string lst;
    if (!report_job_file("lst", lst)) return false;
    long long seconds = 0;
    if (read_computation_time(lst, seconds) < 0) {
        message_box("Results Display Error",
                    "The results file is being opened by another program.\nCannot display the results.",
                    BoxButtons::Ok, BoxIcon::Warning);
        return false;
    }
    page_text(2 * XM - 190, 116, planning_computation_time(seconds), "t'Arial'h16w8e");
    page_text(2 * XM - 340, 132, tr("Number of Elements:", "Anzahl Elemente:"), kLabel);
    page_text(2 * XM - 190, 132, right_trimmed(edit_i(MESH_COUNTS(2), 4)), "t'Arial'h16w8e");
    return true;
}

} // namespace

std::string planning_version_text(double data_version, int process_values) {
    const double v = process_values == 10 && data_version >= f32(6.7) ? f32(6.6) : data_version;
    return edit_f(v - 0.049, 5, 1);
}

std::string planning_computation_time(long long t) {
    if (t < 0) t = 0;
    return edit_i(t / 3600, 3) + ":" + edit_i((t / 60) % 60, 2, 2) + ":" + edit_i(t % 60, 2, 2);
}

HostSlot<PlanningReportHost>& planning_report_slot() {
    static HeadlessPlanningReportHost headless;
    static HostSlot<PlanningReportHost> slot(headless);
    return slot;
}

const PlanningProfileSummary& planning_profile_summary() {
    return g_summary;
}

const ReportLayout& last_planning_layout() {
    return g_layout;
}

} // namespace kv

void DRAW_PLANNING_REPORT(int) {
    using namespace kv;
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    ReportLayout g = report_layout(x1, y1, x2, y2);
    g.planning = true;
    g.job = JOB_BASE_NAME;
    clear_report_page_texts();
    const int H = y2 - y1;

    // The profile of this job's run, whether or not its chart is there.
    const JobProcessSummary process = summarise_job_process(false);
    g_summary = {process.rms_current, process.peak_power, process.energy};
    std::string wss;
    const bool chart = report_job_file("wss", wss);
    // Only a planning that found its schedule calls it optimal; a damaged chart shows its message below.
    PlanningChart planned;
    g.optimal = chart && read_planning_chart(wss, planned) == READ_DONE && planning_chart_optimal(planned);
    g_layout = g;
    const std::string date = report_end_date(process.exists);

    gfx::set_viewport(x1, y1, x2, y2);
    draw_report_frame(g, H);
    if (!draw_head(g, x1, date, process.process_values)) return;

    int status = 1;
    LOAD_DATA_FILE(status);
    if (status < 0) {
        planning_report_host().enter_no_job_state();
        return;
    }
    gfx::set_viewport(x1, y1, x2, y2);
    gfx::set_color_rgb(kBlack);
    const char* head = "t'Times New Roman'h16w8e";
    page_text(g.L, 162, tr("Materials:", "Materialien:"), head);
    page_text(g.L + (g.S - 10) / 2 + 5, 162, tr("Design of Weld Combination:", "Schweißkombination:"), head);
    page_text(g.MID + 10, 162,
              g.optimal ? tr("Optimization Result: WSS - Optimal Weld Schedule Specifications:",
                             "Optimierungsergebnis: SPS - optimale Schweißprogramm-Spezifikation:")
                        : tr("Planning Result: WSS - No Optimal Weld Schedule Found:",
                             "Planungsergebnis: SPS - kein optimales Schweißprogramm gefunden:"),
              head);
    draw_materials_list(g);
    draw_weld_combination(g);
    draw_machine_strip(g);
    gfx::set_viewport(g.MID + 10, 232, g.RIGHT, g.TOP2 + 30);
    PLOT_PLANNED_FORCE();
    PLOT_PLANNED_CURRENT(g_summary.rms_current, g_summary.peak_power, g_summary.energy);
    draw_result_panel(g);

    gfx::set_viewport(g.L, g.TOP2, x1 + g.S, H - 2);
    gfx::set_color_rgb(kBlack);
    page_text(4, 40,
              g.optimal ? tr("Optimization Result - Welding Process Window and Optimal Parameters:",
                             "Optimierungsergebnis - Schweißprozessfenster und optimale Parameter:")
                        : tr("Planning Result - Welding Process Window, No Optimal Parameters:",
                             "Planungsergebnis - Schweißprozessfenster, keine optimalen Parameter:"),
              head);
    gfx::set_viewport(g.L, g.TOP2 + 80, x1 + g.S - 24, H + 22);
    if (chart) DRAW_WSS_CHART();
}

void MENU_WSS(bool& done) {
    using namespace kv;
    done = true;
    if (!report_results_present()) return;
    const int32_t electrodes = VIEW_OPTIONS.electrodes, workpieces = VIEW_OPTIONS.workpieces;
    RESULT_VIEW_STATE.mesh_overlay = 0;
    ISOTHERM_KIND = 0;
    ZOOM_SLIDERS(1) = ZOOM_RESET_1;
    ZOOM_SLIDERS(2) = ZOOM_RESET_2;
    ZOOM_SLIDERS(3) = ZOOM_RESET_3;
    VIEW_OPTIONS.electrodes = 1;
    VIEW_OPTIONS.workpieces = 1;
    ReportHost& host = report_host();
    planning_report_host().clear_screen();
    DISPLAY_MODE = -1;
    host.enable_menus();
    host.set_drawing_area(2);
    DISPLAY_MODE = 101;
    VIEW_OPTIONS.report_option = 1;
    DRAW_PLANNING_REPORT(1);
    VIEW_OPTIONS.electrodes = electrodes;
    VIEW_OPTIONS.workpieces = workpieces;
    host.enable_menus();
}
