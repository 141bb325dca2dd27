// The result display driver.
#include "ui/results/display_results.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/graphics/drawing.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "results/deformed_geometry.h"
#include "results/node_fields.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "ui/results/animation_thread.h"
#include "ui/results/display_shell.h"
#include "view/result_legend.h"
#include "view/view_lock.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

constexpr double MESH_CHECK_VERSION = f32(2.89);
constexpr double TEM_PROBE_VERSION = f32(6.7);
constexpr double OLD_TEM_LAYOUT = f32(6.6);
constexpr double CRACK_ONE_VALUE_VERSION = f32(8.501);
constexpr double NO_CEILING = 100000.0;

double job_version() {
    return VERSION_TABLE(VERSION_OPEN_FILE);
}

std::string job_path(const char* ext) {
    std::string path;
    existing_job_file(ext, path);
    return path;
}

// The results list's header: the counts the results were computed with. False when the list cannot
// be read that far (the check is then skipped).
bool list_counts_differ(const std::string& lst) {
    TextReader in;
    if (in.open(lst, RESULT_LOCK_WAIT_MS) != IO_OK) return false;
    double head[6] = {};
    int elements = 0, nodes = 0, edges = 0;
    if (in.read({head[0], head[1], head[2], head[3], head[4], head[5], elements, nodes, edges}) != IO_OK)
        return false;
    STEP_TIME = head[0];
    if (nodes == 0 || job_version() + 1e-6 < MESH_CHECK_VERSION) return false;
    return elements != MESH_COUNTS(MESH_ELEMENT_COUNT) || nodes != MESH_COUNTS(MESH_NODE_COUNT) ||
           edges != MESH_COUNTS(MESH_BOUNDARY_COUNT);
}

// A file of the view cannot be opened: the box whatever MESSAGES_ENABLED says, the files closed, the
// screen cleared and the menus enabled again.
void damaged_open() {
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    show_damaged_result_box();
    DISPLAY_STATUS = -1;
    if (MESSAGES_ENABLED == 1 && DISPLAY_MODE < 100) shell_clear_screen();
    BUSY_LEVEL = 0;
    shell_enable_menus();
}

// The temperature file of a job from 6.7 on starts with a record of three values; a shorter one is
// the layout before 6.7. Returns false when the file is damaged.
bool probe_temperature_layout(const std::string& tem, double& layout) {
    layout = 0.0;
    ResultFile probe;
    if (probe.open(tem, true) != IO_OK) return false;
    double first[3] = {};
    const int rc = probe.records().read({first[0], first[1], first[2]});
    if (rc == IO_OK) return true;
    if (rc == IO_BAD) return false;
    // A job of the program's own version writes the three values: a short record is damage.
    if (job_version() >= PROGRAM_VERSION - 1e-6) return false;
    layout = OLD_TEM_LAYOUT;
    return true;
}

bool open_view_file(ResultFile& file, const char* ext, bool binary) {
    return file.open(job_path(ext), binary) == IO_OK;
}

// The peak-temperature reader (mode 31) and the cracking-risk reader of the newer residual files
// (mode 39): one value per node, then the deformed geometry, then the drawing.
void read_one_value_field() {
    RESULT_ELEMENT_VALUES.fill(0.0);
    NUGGET_SIZE = 0.0;
    DISPLAY_STATUS = 1;
    const int nodes = std::clamp<int>(MESH_COUNTS(MESH_NODE_COUNT), 0, MESH_NODE_CAPACITY);
    std::vector<double> values(static_cast<std::size_t>(nodes), 0.0);
    if (read_node_numbers(FIELD_FILE.text(), values) != READ_DONE) {
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        return report_damaged_result();
    }
    DeformedGeometry g;
    if (read_deformed_geometry(GEOMETRY_FILE, nodes, GEOMETRY_FILE.binary(), g) == READ_DAMAGED) {
        FIELD_FILE.close();
        GEOMETRY_FILE.close();
        return report_damaged_result();
    }
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    for (int i = 1; i <= nodes; ++i)
        RESULT_NODE_VALUES(i) = values[static_cast<std::size_t>(i - 1)];
    apply_deformed_geometry(g);
    draw_result_view();
}

// The loaders of the single-state views draw on the GUI thread under the view lock; the animated
// views hand the drawing to the worker.
void dispatch(int mode, double version) {
    if (animated_mode(mode)) return run_animation_view();
    ViewLock lock;
    switch (mode) {
    case 10: {
        int draw = 1, status = 0;
        LOAD_FINAL_RESULTS(draw, status);
        if (status < 0) DISPLAY_STATUS = -1;
        return;
    }
    case 31:
        return read_one_value_field();
    case 32:
        return LOAD_CR7_FIELD();
    case 33:
        return LOAD_T85_FIELD();
    case 34:
        return LOAD_AUS_FIELD();
    case 35:
        return LOAD_MAR_FIELD();
    case 36:
        return LOAD_HDV_FIELD();
    case 37:
    case 38:
        return LOAD_RESIDUAL_FIELD();
    case 39:
        return version > CRACK_ONE_VALUE_VERSION ? read_one_value_field() : LOAD_RESIDUAL_FIELD();
    case 41:
        return LOAD_BAI_FIELD();
    case 42:
        return LOAD_PEL_FIELD();
    default:
        return;
    }
}

} // namespace

DisplayFiles display_files(int mode, double version) {
    switch (mode) {
    case 10:
        return {"lst", "lsg", true};
    case 11:
        return {"tem", "frm", false};
    case 12:
        return {"cud", "frm", false};
    case 13:
        return {"vol", "frm", false};
    case 14:
        return {"trt", "frm", false};
    case 20:
        return {"bcd", "frm", false};
    case 21:
        return {"stn", "frm", false};
    case 22:
        return {"str", "frm", false};
    case 23:
        return {"sts", "frm", false};
    case 31:
        return {"tpk", "lsg", true};
    case 32:
        return {"cr7", "lsg", true};
    case 33:
        return {"t85", "lsg", true};
    case 34:
        return {"aus", "lsg", true};
    case 35:
        return {"mar", "lsg", true};
    case 36:
        return {"hdv", "lsg", true};
    case 37:
        return {"rss", "lsg", true};
    case 38:
        return {"rsn", "lsg", true};
    case 39:
        return {"crk", "lsg", true};
    case 41:
        return {"bai", "lsg", true};
    case 42:
        return {"pel", "lsg", true};
    default:
        (void)version;
        return {"lst", "lsg", mode == 40 || mode == 43 || mode == 44};
    }
}

} // namespace kv

void DISPLAY_RESULTS() {
    using namespace kv;
    const int mode = DISPLAY_MODE;
    stop_animation(); // a worker of the last view reads the files and areas that change here
    gfx::set_text_rotation(0);
    const std::string msh = job_path("msh");
    if (!file_exists(msh)) {
        message_box("Open File: " + msh, "Mesh file does not exist!", BoxButtons::Ok, BoxIcon::Error);
        return;
    }
    // The mesh reader reports a damaged mesh by -1 alone; an earlier display's -1 must not read as it.
    DISPLAY_STATUS = 1;
    READ_MESH_FILE();
    if (DISPLAY_STATUS < 0) return;
    const std::string lst = job_path("lst");
    if (!file_exists(job_path("lsg")) || !file_exists(lst)) {
        message_box("Display Results", "Result files do not exist. Cannot display results!", BoxButtons::Ok,
                    BoxIcon::Warning);
        return;
    }
    if (list_counts_differ(lst)) {
        message_box("Display Results", "Mesh data was modified. Cannot display distribution of results!",
                    BoxButtons::Ok, BoxIcon::Warning);
        return;
    }
    // The view starts afresh: no isotherm, no node numbers, a full redraw, the mesh overlay only in the
    // deformation view; the temperature ceiling of the run's control data.
    ISOTHERM_KIND = 0;
    if (mode != 20 || RESULT_VIEW_STATE.mesh_overlay == 2)
        RESULT_VIEW_STATE.mesh_overlay = mode == 20 ? 1 : 0;
    RESULT_VIEW_STATE.full_redraw = 1;
    reset_animation_words();
    RESULT_NODE_VALUES(0) = SIM_CONTROL.SIM_SAVE_STEPS(6) == 2 ? SIM_CONTROL.SIM_TIME_STEPS(1) : NO_CEILING;

    const double version = job_version();
    const bool binary = version > RESULTS_V4_89;
    const DisplayFiles files = display_files(mode, version);
    const bool field_binary = binary && !files.field_text;
    double layout = 0.0;
    FIELD_FILE.close();
    if (binary && mode == 11 && version > TEM_PROBE_VERSION &&
        !probe_temperature_layout(job_path("tem"), layout))
        return damaged_open();
    if (!open_view_file(FIELD_FILE, files.field, field_binary) ||
        !open_view_file(GEOMETRY_FILE, files.geometry, binary))
        return damaged_open();
    FIELD_FILE.close();
    GEOMETRY_FILE.close();

    shell_set_drawing_area(RESULT_DRAWING_LAYOUT);
    if (SAVED_WORLD_WINDOWS(RECT_X2, SAVED_RESULT_RESET) > SAVED_WORLD_WINDOWS(RECT_X1, SAVED_RESULT_RESET))
        for (int w = RECT_X1; w <= RECT_Y2; ++w)
            WORLD_WINDOW(w) = SAVED_WORLD_WINDOWS(w, SAVED_RESULT_RESET);

    if (mode != 20) {
        LOAD_RESULT_STEP();
        if (DISPLAY_STATUS < 0) return; // the step loader has reported
    }
    if (!open_view_file(FIELD_FILE, files.field, field_binary) ||
        !open_view_file(GEOMETRY_FILE, files.geometry, binary))
        return damaged_open();
    FIELD_FILE.set_layout_version(layout);
    DISPLAY_STATUS = 1;
    dispatch(mode, version);
    stop_animation();
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
}
