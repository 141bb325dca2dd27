// The simulation report page: its geometry, the header, the process values of the job, the model the
// page is drawn from, and the order of the panels.
#include "report/report_page.h"

#include "curves/curve_state.h"
#include "loader/datafile_loader.h"
#include "model/program_state.h"
#include "model/reset_model.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "report/planned_profiles.h"
#include "report/profile_summary.h"
#include "report/report_panels.h"
#include "report/report_parts.h"
#include "report/report_texts.h"
#include "report/tool_drawing.h"
#include "results/process_parameters.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "view/result_legend.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <memory>

namespace kv {

namespace {

ReportLayout g_layout;
std::vector<std::string> g_texts;

// The model the report is drawn from (its job's data file) and the words the loading changes beside it.
struct ModelState {
    std::unique_ptr<WeldTaskModel> model;
    double version = 0.0;
    int32_t editable = 0;
    int32_t wizard_step = 0;
};
ModelState g_report_model;

ModelState capture() {
    ModelState s;
    s.model = std::make_unique<WeldTaskModel>(WELD_TASK_MODEL);
    s.version = VERSION_TABLE(2);
    s.editable = MODEL_EDITABLE;
    s.wizard_step = WIZARD_STEP;
    return s;
}
void put_in_place(const ModelState& s) {
    WELD_TASK_MODEL = *s.model;
    VERSION_TABLE(2) = s.version;
    MODEL_EDITABLE = s.editable;
    WIZARD_STEP = s.wizard_step;
}

// The user's model set aside while the page draws from the report's, put back at the end of the
// drawing whatever way it ends.
class UserModelAside {
  public:
    UserModelAside() : user_(capture()), name_(JOB_BASE_NAME), folder_(WORK_FOLDER) {}
    ~UserModelAside() {
        put_in_place(user_);
        JOB_BASE_NAME = name_;
        WORK_FOLDER = folder_;
    }
    UserModelAside(const UserModelAside&) = delete;
    UserModelAside& operator=(const UserModelAside&) = delete;

  private:
    ModelState user_;
    std::string name_, folder_;
};

constexpr RgbWord kBlack = rgb_word(0, 0, 0), kWhite = rgb_word(255, 255, 255);

bool german() {
    return LANGUAGE == LANGUAGE_GERMAN;
}
const char* tr(const char* en, const char* de) {
    return german() ? de : en;
}

std::string job_identity() {
    return std::string(trim_blanks(WORK_FOLDER)) + "/" + std::string(trim_blanks(JOB_BASE_NAME));
}

// Step A1: the date strip whitened.
void whiten_date_strip(int W) {
    gfx::set_viewport(W - 356, 38, W - 4, 66);
    gfx::set_color_rgb(kWhite);
    gfx::rectangle(Paint::Filled, 1, 1, 352, 28);
}

void text_at(int x, int y, const std::string& text, const char* font) {
    page_text(x, y, text, font);
}

// The upper part of the header, up to the label of the computation time.
void draw_header(int x1, const std::string& date) {
    const int S = g_layout.S;
    const char* label = "t'Times New Roman'h14w7e";
    gfx::set_color_rgb(kBlack);
    text_at(x1 + 10, 15, tr("Simulated with:", "Simuliert mit:"), label);
    const std::string version(trim_blanks(edit_f(VERSION_TABLE(2) - f32(0.049), 5, 1)));
    text_at(x1 + 120, 13, "Kavron (R) Version " + version, "t'Arial'h18w9e");
    text_at(2 * S - 340, 15, tr("Simulation finished:", "Simulationsende:"), label);
    text_at(2 * S - 190, 13, date, "t'Arial'h18w9e");
    text_at(german() ? S - 150 : S - 128, 58, tr("Report of Simulation", "Simulationsergebnisse"),
            "t'Arial'h20w14e");
    text_at(x1 + 10, 100, tr("Filename:", "Dateiname:"), label);
    text_at(x1 + 120, 100, report_data_file_name(), "t'Arial'h14w7e");
    text_at(x1 + 10, 116, tr("Problem ID:", "Beschreibung:"), label);
    text_at(x1 + 120, 116, std::string(trim_blanks(MODEL_HEADER.PROBLEM_ID)), "t'Arial'h14w7e");
    text_at(x1 + 10, 132, tr("Note: ", "Hinweise: "), label);
    text_at(x1 + 120, 132, std::string(trim_blanks(MODEL_HEADER.PROBLEM_NOTE)), "t'Arial'h14w7e");
    text_at(2 * S - 340, 116, tr("Computation time:", "Rechenzeit:"), label);
}

} // namespace

void HeadlessReportHost::draw_filled_objects(int page) {
    DRAW_FILLED_OBJECTS(page);
}

HostSlot<ReportHost>& report_slot() {
    static HeadlessReportHost headless;
    static HostSlot<ReportHost> slot(headless);
    return slot;
}

void page_text(int x, int y, const std::string& text, const char* font) {
    if (font) gfx::set_font(font);
    gfx::move_to(x, y);
    gfx::out_text(text);
    g_texts.push_back(text);
}

const std::vector<std::string>& report_page_texts() {
    return g_texts;
}

const ReportLayout& last_report_layout() {
    return g_layout;
}

void clear_report_page_texts() {
    g_texts.clear();
}

void forget_report_page() {
    g_layout = {};
    g_report_model = {};
    g_texts.clear();
}

namespace {

// Steps J to L: the weld combination, the machine strip and the process chart.
void draw_planning_part() {
    ReportLayout& g = g_layout;
    draw_weld_combination(g);
    draw_machine_strip(g);
    gfx::set_viewport(g.MID + 10, 232, g.RIGHT, g.TOP2 + 30);
    PLOT_PLANNED_FORCE();
    PLOT_PLANNED_CURRENT(g.rms_current, g.peak_power, g.energy);
}

void full_page() {
    const int x1 = VIEWPORT.pixels(RECT_X1), y1 = VIEWPORT.pixels(RECT_Y1);
    const int x2 = VIEWPORT.pixels(RECT_X2), y2 = VIEWPORT.pixels(RECT_Y2);
    ReportLayout& g = g_layout;
    g_texts.clear();
    g = report_layout(x1, y1, x2, y2);

    UserModelAside aside;
    // The page is drawn from the job's data file as saved, read into a model of its own.
    WeldTaskModel& m = WELD_TASK_MODEL;
    reset_model_areas(m);
    int status = 1;
    LOAD_DATA_FILE(status);
    if (status < 0) {
        g.job.clear();
        return;
    }
    g_report_model = capture();
    g.job = job_identity();

    const JobProcessSummary process = summarise_job_process(true);
    const bool par_exists = process.exists;
    g.rms_current = process.rms_current;
    g.peak_power = process.peak_power;
    g.energy = process.energy;
    const std::string date = report_end_date(par_exists);

    gfx::set_viewport(x1, y1, x2, y2);
    draw_report_frame(g, y2 - y1);
    draw_header(x1, date);

    std::string lst;
    if (!report_job_file("lst", lst)) return;
    long long seconds = 0;
    if (read_computation_time(lst, seconds) < 0) {
        message_box("Results Display Error",
                    "The result file does not exist or is being opened by another program.\n"
                    "Cannot display the results.",
                    BoxButtons::Ok, BoxIcon::Warning);
        return;
    }
    gfx::set_viewport(x1, y1, x2, y2);
    gfx::set_color_rgb(kBlack);
    text_at(2 * g.S - 190, 116, computation_time_text(seconds), "t'Arial'h16w8e");
    text_at(2 * g.S - 340, 132, tr("Number of Elements:", "Anzahl Elemente:"), "t'Times New Roman'h14w7e");
    text_at(2 * g.S - 190, 132, std::string(trim_blanks(edit_i(MESH_COUNTS(2), 4))), "t'Arial'h16w8e");

    const char* title = "t'Times New Roman'h16w8e";
    text_at(g.L, 162, tr("Materials:", "Materialien:"), title);
    text_at(g.L + (g.MID - g.L) / 2 + 5, 162, tr("Design of Weld Combination:", "Schweißkombination:"),
            title);
    text_at(g.MID + 10, 162, tr("Process Parameter Settings:", "Einstellungen Prozessparameter:"), title);

    draw_materials_list(g);
    draw_planning_part();
    draw_result_panel(g);
    draw_curve_panel(g, par_exists);
}

void partial_redraw() {
    UserModelAside aside;
    put_in_place(g_report_model);
    draw_planning_part();
}

} // namespace

} // namespace kv

void DRAW_SIMULATION_REPORT(int mode) {
    using namespace kv;
    if (VIEW_OPTIONS.report_date == 0 && g_layout.W > 0) whiten_date_strip(g_layout.W);
    // A redraw keeps the page it is drawn over; before a full page of this job there is none.
    if (mode == 8 && g_report_model.model && g_layout.job == job_identity()) return partial_redraw();
    full_page();
}
