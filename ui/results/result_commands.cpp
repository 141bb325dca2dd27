// The result commands of the menus and the cooling check of the metallurgy and residual views.
#include "ui/results/result_commands.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "ui/results/display_results.h"
#include "ui/results/display_shell.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kv {

namespace {

using C = ResultCommand;
// clang-format off
constexpr std::array<ResultCommand, 20> kCommands{{
    {"MENU_FINAL_RESULTS",     10, "lst", "lsg", true,  false, false, C::NoComponent, true},
    {"MENU_ANIM_TEMPERATURE",  11, "tem", "frm", false, false, false, C::NoComponent, false},
    {"MENU_ANIM_TEMP_RATE",    14, "trt", "frm", false, false, false, C::NoComponent, false},
    {"MENU_ANIM_CURRENT",      12, "cud", "frm", false, false, false, C::NoComponent, false},
    {"MENU_ANIM_VOLTAGE",      13, "vol", "frm", false, false, false, C::NoComponent, false},
    {"MENU_ANIM_DEFORMATION",  20, "bcd", "frm", false, false, false, C::NoComponent, false},
    {"MENU_ANIM_STRAIN",       21, "stn", "frm", false, false, false, C::AboveV2_95,  false},
    {"MENU_ANIM_STRAIN_RATE",  22, "str", "frm", false, false, false, C::AboveV2_95,  false},
    {"MENU_ANIM_STRESS",       23, "sts", "frm", false, false, false, C::AboveV2_95,  false},
    {"MENU_PEAK_TEMPERATURE",  31, "tpk", "lsg", true,  true,  false, C::NoComponent, true},
    {"MENU_COOLING_RATE",      32, "cr7", "lsg", true,  true,  true,  C::NoComponent, true},
    {"MENU_COOLING_TIME",      33, "t85", "lsg", true,  true,  true,  C::NoComponent, true},
    {"MENU_AUSTENITE",         34, "aus", "lsg", true,  true,  false, C::NoComponent, true},
    {"MENU_MARTENSITE",        35, "mar", "lsg", true,  true,  true,  C::NoComponent, true},
    {"MENU_BAINITE",           41, "bai", "lsg", true,  true,  true,  C::NoComponent, true},
    {"MENU_PEARLITE",          42, "pel", "lsg", true,  true,  true,  C::NoComponent, true},
    {"MENU_HARDNESS",          36, "hdv", "lsg", true,  true,  true,  C::NoComponent, true},
    {"MENU_RESIDUAL_STRESSES", 37, "rss", "lsg", true,  true,  true,  C::Always,      true},
    {"MENU_RESIDUAL_STRAINS",  38, "rsn", "lsg", true,  true,  true,  C::Always,      true},
    {"MENU_CRACKING_RISKS",    39, "crk", "lsg", true,  true,  true,  C::NoComponent, true},
}};
// clang-format on

constexpr double COMPONENT_VERSION = f32(2.95);

// The file of the job, or the box that names it.
bool job_file_there(const char* ext) {
    const std::string path = job_file(JOB_BASE_NAME, ext);
    if (file_exists(path)) return true;
    report_missing_result(path, BoxIcon::Error);
    return false;
}

// The component dialog; Cancel leaves the mode and the component word as they were.
bool choose_component(const ResultCommand& c, int previous_mode) {
    if (c.component == C::NoComponent) return true;
    if (c.component == C::AboveV2_95 && VERSION_TABLE(VERSION_OPEN_FILE) - 1e-6 <= COMPONENT_VERSION) {
        FIELD_COMPONENT = -1;
        return true;
    }
    const int32_t previous_component = FIELD_COMPONENT;
    const int ok = display_host().select_component();
    if (ok == 1) return true;
    DISPLAY_MODE = previous_mode;
    FIELD_COMPONENT = previous_component;
    return false;
}

template <std::size_t... I> constexpr auto routines(std::index_sequence<I...>) {
    return std::array<ResultMenuRoutine, sizeof...(I) + 1>{
        {{kCommands[I].name, [](bool& done) { run_result_command(kCommands[I], done); }}...,
         {"MENU_RUN_RESIDUALS", MENU_RUN_RESIDUALS}}};
}
constexpr auto kRoutines = routines(std::make_index_sequence<kCommands.size()>{});

} // namespace

std::span<const ResultCommand> result_commands() {
    return kCommands;
}

std::span<const ResultMenuRoutine> result_menu_routines() {
    return kRoutines;
}

void run_result_command(const ResultCommand& c, bool& done) {
    if (!job_file_there(c.field) || !job_file_there(c.geometry)) return;
    const int previous_mode = DISPLAY_MODE;
    DISPLAY_MODE = c.mode;
    if (c.final_results) {
        int draw = 0, status = 0;
        LOAD_FINAL_RESULTS(draw, status);
        if (status < 0) return;
        if (c.cooling_check) {
            int cooling = 0;
            CHECK_FINAL_COOLING(cooling);
            if (cooling == -1) return;
            if (cooling < 0) SHOW_STATUS(cooling);
        }
    }
    if (c.zoom_reset) {
        ZOOM_SLIDERS(1) = ZOOM_RESET_1;
        ZOOM_SLIDERS(2) = ZOOM_RESET_2;
        ZOOM_SLIDERS(3) = ZOOM_RESET_3;
    }
    if (!choose_component(c, previous_mode)) return;
    if (c.mode == 20) RESULT_VIEW_STATE.mesh_overlay = 1;
    DISPLAY_RESULTS();
    shell_enable_menus();
    // A failed display keeps its -1 for the Open command and the batch navigation.
    if (DISPLAY_STATUS >= 0 && (!c.status_only_with_messages || MESSAGES_ENABLED == 1)) DISPLAY_STATUS = 1;
    done = true;
}

} // namespace kv

void CHECK_FINAL_COOLING(int& status) {
    using namespace kv;
    status = 0;
    const auto unreadable = [&status] {
        show_damaged_result_box("Error Reading Results");
        status = -1;
    };
    TextReader in;
    std::string lst;
    if (!existing_job_file("lst", lst) || in.open(lst, RESULT_LOCK_WAIT_MS) != IO_OK) return unreadable();
    double final_time = 0.0;
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    std::vector<double> t(static_cast<std::size_t>(nodes), 0.0);
    if (in.read({final_time}) != IO_OK || in.read({std::span<double>(t)}) != IO_OK) return unreadable();
    if (MACHINE_MODEL.PROCESS_TIMES(PHASE_SQUEEZE) + MACHINE_MODEL.PROCESS_TIMES(PHASE_WELD) > final_time) {
        status = STATUS_PHASES_INCOMPLETE;
        return;
    }
    if (DISPLAY_MODE == 32 || DISPLAY_MODE == 33) {
        const double limit = DISPLAY_MODE == 32 ? 700.0 : 500.0;
        if (std::any_of(t.begin(), t.end(), [limit](double v) { return v > limit; }))
            status = DISPLAY_MODE == 32 ? STATUS_NOT_COOLED_700 : STATUS_NOT_COOLED_500;
        return;
    }
    const int elements = std::clamp<int>(MESH_COUNTS(MESH_ELEMENT_COUNT), 0, MESH_ELEMENT_CAPACITY);
    for (int e = 1; e <= elements; ++e) {
        const int o = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
        if (o >= 1 && o <= OBJECT_CAPACITY && OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o) < 0) continue;
        double sum = 0.0;
        for (int k = 1; k <= 4; ++k) {
            const int n = MESH_ELEMENTS(k, e);
            if (n >= 1 && n <= nodes) sum += t[static_cast<std::size_t>(n - 1)];
        }
        if (0.25 * sum > 500.0) {
            status = STATUS_PHASES_INCOMPLETE;
            return;
        }
    }
}

void MENU_RUN_RESIDUALS(bool& done) {
    kv::display_host().calculate_residuals();
    kv::shell_enable_menus();
    done = true;
}
