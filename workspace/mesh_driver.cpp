// The mesh of the current weld task: save, geometry file, mesher, mesh file and contact state.
#include "workspace/mesh_driver.h"

#include "model/program_state.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "words/shell_state.h"
#include "words/status_messages.h"
#include "words/status_table.h"
#include "words/view_state.h"
#include "workspace/density_points.h"
#include "workspace/job_files.h"
#include "workspace/material_list.h"
#include "workspace/mesh_check.h"
#include "workspace/mesh_files.h"
#include "workspace/mesh_model.h"
#include "workspace/neighbours.h"
#include "workspace/outline_cleaning.h"

#include <filesystem>

namespace {

constexpr int MODE_SHOW = 4;
constexpr int QMESHING_ENTRY = 8; // the status QMESHING requires on entry
constexpr int BLOCK_MESH_DONE = 1;

constexpr const char* RESULTS_CAPTION = "Mesh Generation: ";
constexpr const char* RESULTS_TEXT =
    "There are simulation results associated with this data file.   \n"
    "Re-generating the mesh may cause the results unable to be displayed.     \n\n"
    "Do you still want to continue?    ";

bool remove_job_file(std::string_view ext) {
    std::string name;
    if (!kv::existing_job_file(ext, name)) return false;
    std::error_code ec;
    return std::filesystem::remove(name, ec);
}

// The job is left without a mesh: no mesh file, empty mesh areas.
void drop_mesh() {
    remove_job_file("msh");
    kv::clear_mesh();
}

int run_contour_mesher() {
    SHOW_MESHING_NOTICE(0);
    std::string base = JOB_BASE_NAME.substr(0, kv::JOB_NAME_FIELD_LENGTH);
    base.resize(kv::JOB_NAME_FIELD_LENGTH, ' ');
    const int32_t length = kv::JOB_NAME_FIELD_LENGTH;
    const int32_t word = 0;
    int32_t status = QMESHING_ENTRY;
    kv::mesh_driver_entries().qmeshing(base.data(), &length, &status, &word, &VERSION_TABLE(1));
    return status;
}

int run_block_mesher() {
    const kv::BlockModel& b = BLOCK_MODEL;
    const auto& a = b.BLOCK_ATTRIBUTES;
    kv::Array2<double, kv::BLOCK_CORNERS_PER_BLOCK, kv::BLOCK_CAPACITY> cx, cy;
    for (int k = 1; k <= kv::BLOCK_CAPACITY; ++k)
        for (int c = 1; c <= kv::BLOCK_CORNERS_PER_BLOCK; ++c) {
            cx(c, k) = b.BLOCK_CORNERS(c, k).x;
            cy(c, k) = b.BLOCK_CORNERS(c, k).y;
        }
    int32_t status = 0;
    kv::mesh_driver_entries().meshing(
        &status, &OBJECT_MODEL.OBJECT_COUNT, &b.BLOCK_COUNT, &a.material_index(1), &a.divisions_x(1),
        &a.divisions_y(1), &cx(1, 1), &cy(1, 1), &a.thickness(1), &MESH_COUNTS(kv::MESH_NODE_COUNT),
        &MESH_COUNTS(kv::MESH_ELEMENT_COUNT), &MESH_COUNTS(kv::MESH_BOUNDARY_COUNT), &MESH_NODES(1, 1),
        &MESH_ELEMENTS(1, 1), &MESH_BOUNDARY(1, 1), &MESH_ELEMENT_WIDTH(1), &VERSION_TABLE(1));
    if (status == BLOCK_MESH_DONE) {
        kv::build_node_maps();
        return kv::STATUS_NONE;
    }
    return status;
}

// Shows a failure, leaves the job without a mesh and hands the status back.
int mesh_failed(int status) {
    SHOW_STATUS(status);
    drop_mesh();
    return status;
}

// Steps 8 to 14: everything after the data file is saved.
int mesh_saved_task() {
    // The saved data file now holds the new geometry, so no older mesh may stand for it.
    drop_mesh();
    kv::prepare_geo_heights();
    int status = 0;
    WRITE_GEO_FILE(status);
    if (status < 0) return mesh_failed(status);

    const bool contours = MODEL_HEADER.GEOMETRY_METHOD == kv::GEOMETRY_CONTOURS;
    status = contours ? run_contour_mesher() : run_block_mesher();
    // The meshers run in this thread and the geometry file was closed when it was written.
    kv::mesh_answer_word() = remove_job_file("geo") ? 1 : 0;
    if (status < 0) return mesh_failed(status);
    if (contours) {
        READ_MESH_FILE();
        if (MESH_COUNTS(kv::MESH_NODE_COUNT) <= 0) return mesh_failed(kv::STATUS_MESH_FAILED);
    }

    WRITE_MESH_FILE(status);
    if (status < 0) return mesh_failed(status);
    int flag = kv::mesh_answer_word();
    const int contact = EVALUATE_CONTACT(flag);
    kv::mesh_answer_word() = flag;
    if (contact < 0) return mesh_failed(contact);
    WRITE_MESH_FILE(status);
    if (status < 0) return mesh_failed(status);
    return kv::STATUS_NONE;
}

} // namespace

namespace kv {

HostSlot<MeshDriverHost>& mesh_driver_slot() {
    static HeadlessMeshDriverHost headless;
    static HostSlot<MeshDriverHost> slot(headless);
    return slot;
}

MeshDriverEntries& mesh_driver_entries() {
    static MeshDriverEntries entries;
    return entries;
}

int32_t& mesh_answer_word() {
    static int32_t word = 0;
    return word;
}

MeshingNotice meshing_notice(int viewport_width, int viewport_height) {
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    const bool wizard = WIZARD_STEP == 7;
    MeshingNotice n;
    n.x = std::abs(viewport_width) / 2 - (wizard ? 168 : 68);
    n.y = std::abs(viewport_height) / 2 - 38;
    if (wizard)
        n.text = german ? "Vernetzung erzeugen. Bitte warten..." : "Generating mesh.  Please wait...";
    else
        n.text = german ? "Bitte warten..." : "Please wait...";
    return n;
}

} // namespace kv

void SHOW_MESHING_NOTICE(int mode) {
    kv::mesh_driver_host().paint_notice(mode);
}

void GENERATE_MESH(int mode, int& status) {
    status = kv::STATUS_NONE;
    std::string list;
    if (kv::existing_job_file("lst", list) && std::filesystem::exists(list)) {
        const kv::BoxAnswer answer = kv::message_box(RESULTS_CAPTION, RESULTS_TEXT, kv::BoxButtons::YesNo,
                                                     kv::BoxIcon::Question, kv::BoxAnswer::No);
        kv::mesh_answer_word() = static_cast<int32_t>(answer);
        if (answer != kv::BoxAnswer::Yes) {
            status = -1;
            if (WIZARD_STEP != 6 && WORKSPACE_PAGE != 1) kv::mesh_driver_host().clear_screen();
            return;
        }
    }
    if (MODEL_HEADER.GEOMETRY_METHOD == kv::GEOMETRY_CONTOURS) CLEAN_OUTLINES(1);
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    if (OBJECT_MODEL.DENSITY_POINT_COUNT <= 4 || WIZARD_STEP <= 7) MARK_ELECTRODE_SIDES();
    CHECK_MESH_INPUT(status);
    if (status < 0) return;

    status = mode;
    SAVE_DATA_FILE(status);
    if (status < 0) {
        SHOW_STATUS(status);
        return;
    }
    status = mesh_saved_task();
    if (status < 0 || mode != MODE_SHOW) return;

    DISPLAY_MODE = MODE_SHOW;
    kv::MeshDriverHost& host = kv::mesh_driver_host();
    host.set_drawing_area(2);
    RESULT_VIEW_STATE.mesh_overlay = 1;
    host.draw_mesh(mode);
}
