// The events of the block page: each control edits the current block or the model, then refills
// the page where it shows the change and ends with the model refresh.
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "ui/workspace/block_page.h"
#include "ui/workspace/inserting.h"
#include "ui/workspace/page_mesh.h"
#include "ui/workspace/sizing.h"
#include "words/view_state.h"
#include "workspace/block_editing.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/material_list.h"
#include "workspace/number_fields.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <string>

namespace kv::block_page {

namespace {

using dialogs::Dialog;

// The block page's own text of the question before older results are made unreadable.
constexpr const char* kOlderResultsText =
    "There exist simlation reults made from older version.   \nRe-generating the mesh may cause the old "
    "results unable to be displayed.     \n\nDo you still want to continue?    ";

int current() {
    return BLOCK_MODEL.CURRENT_BLOCK;
}
bool has_current() {
    return has_current_block();
}

// The end of an event that changed the model: the model shown, the edit word cleared, the refresh.
void show_and_refresh(Dialog& page) {
    DISPLAY_MODE = 0;
    GEOMETRY_EDIT_STATE.editing = 0;
    refresh_block_model(page);
}
void refill(Dialog& page) {
    FILL_BLOCK_PAGE(page);
    show_and_refresh(page);
}

void set_problem_type(Dialog& page, int type, int radio) {
    page.set_checked(radio, true);
    MODEL_HEADER.PROBLEM_TYPE = type;
    FILL_BLOCK_PAGE(page);
    refresh_block_model(page);
}

void type_thickness(Dialog& page) {
    if (!has_current()) return;
    const std::string text = page.text(THICKNESS);
    double t = 0.0;
    if (!trim_blanks(text).empty()) {
        if (!read_real(text, t)) return;
        BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(current()) = t;
    }
    show_and_refresh(page);
}

void choose_block(Dialog& page) {
    const int k = page.position(BLOCK_SCROLL);
    if (k < 1 || k > block_count()) return;
    BLOCK_MODEL.CURRENT_BLOCK = k;
    BUILD_BLOCK_MATERIALS();
    COPY_DB_MATERIALS();
    refill(page);
}

void type_material_id(Dialog& page) {
    int id = 0;
    if (!has_current() || !read_int(page.text(MATERIAL_ID), id)) return;
    if (id <= 0 || db_material_position(id) == 0) return;
    BLOCK_MODEL.BLOCK_ATTRIBUTES.material(current()) = id;
    BUILD_BLOCK_MATERIALS();
    COPY_DB_MATERIALS();
    refill(page);
}

void choose_material(Dialog& page) {
    if (!has_current() || BLOCK_MODEL.BLOCK_ATTRIBUTES.material(current()) < 0) return;
    const int m = page.selection(MATERIAL);
    if (m < 1 || m > std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS)) return;
    BLOCK_MODEL.BLOCK_ATTRIBUTES.material(current()) = MATERIAL_DB.DB_MATERIAL_IDS(m);
    BUILD_BLOCK_MATERIALS();
    COPY_DB_MATERIALS();
    refill(page);
}

void set_kind(Dialog& page, int kind) {
    if (!has_current()) return;
    auto& a = BLOCK_MODEL.BLOCK_ATTRIBUTES;
    const int k = current();
    a.kind(k) = kind;
    if (kind > 0 && a.material(k) < 0) a.material(k) = 1;
    if (kind < 0 && a.material(k) > 0) a.material(k) = -1;
    refill(page);
}

void type_temperature(Dialog& page) {
    if (!has_current()) return;
    const int index = BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(current());
    double t = 0.0;
    if (index < 1 || index > OBJECT_CAPACITY || !read_real(page.text(TEMPERATURE), t)) return;
    OBJECT_MODEL.OBJECT_TEMPERATURE(index) = t;
    show_and_refresh(page);
}

void type_divisions(Dialog& page, int id) {
    int n = 0;
    if (!has_current() || !read_int(page.text(id), n)) return;
    if (n <= 0) {
        n = 1;
        page.set_text(id, "1");
    }
    auto& a = BLOCK_MODEL.BLOCK_ATTRIBUTES;
    (id == DIVISIONS_X ? a.divisions_x(current()) : a.divisions_y(current())) = n;
    show_and_refresh(page);
}

int chosen_corner(Dialog& page) {
    const int j = page.selection(CORNER_LIST);
    return j >= 1 && j <= BLOCK_CORNERS_PER_BLOCK ? j : 0;
}

void choose_corner(Dialog& page) {
    const int j = chosen_corner(page);
    if (j == 0 || !has_current()) return;
    GEOMETRY_EDIT_STATE.picked_corner = j;
    page.set_text(CORNER, corner_text(current(), j));
    GEOMETRY_EDIT_STATE.editing = 0;
    refresh_block_model(page);
}

void replace_corner(Dialog& page) {
    double v[2] = {};
    if (!has_current() || !read_reals(page.text(CORNER), v, 2)) return;
    const int j = chosen_corner(page);
    if (j == 0) return;
    BLOCK_MODEL.BLOCK_CORNERS(j, current()) = {v[0], v[1]};
    refill(page);
}

// --- the mesh -------------------------------------------------------------------------------------

// The block page's steps of Generate Mesh and View Mesh: it may always mesh.
class BlockPageMesh final : public PageMeshSteps {
  public:
    explicit BlockPageMesh(Dialog& page) : page_(page) {}
    int32_t& busy() override { return MESHING_BUSY; }
    bool refuse() override { return false; }
    void prepare() override { prepare_block_save(); }
    void after_mesh() override {
        GEOMETRY_EDIT_STATE.editing = 0;
        FILL_BLOCK_PAGE(page_);
        refresh_block_model(page_);
    }
    const char* older_results_text() override { return kOlderResultsText; }

  private:
    Dialog& page_;
};

void run_mesh(Dialog& page, bool view) {
    BlockPageMesh steps(page);
    if (view)
        page_view_mesh(steps);
    else
        page_generate_mesh(steps);
}

// --- whole blocks ---------------------------------------------------------------------------------

void insert_block(Dialog& page) {
    if (block_count() >= BLOCK_CAPACITY) return;
    // A dialog that cannot be shown leaves no request behind: nothing of an earlier use is inserted.
    GEOMETRY_EDIT_STATE.INSERT_KIND = INSERT_NOTHING;
    GEOMETRY_EDIT_STATE.INSERT_POSITION = 0;
    const Array1<double, 4> window = WORLD_WINDOW;
    INSERT_OBJECT();
    WORLD_WINDOW = window; // the previews drew into their own window
    insert_requested_block();
    refill(page);
}

void delete_block(Dialog& page) {
    if (delete_current_block())
        refill(page);
    else
        show_and_refresh(page);
}

} // namespace

} // namespace kv::block_page

void BLOCK_PAGE_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    using namespace kv::block_page;
    switch (id) {
    case BLOCK_MODEL_RADIO:
        return set_problem_type(page, 0, BLOCK_MODEL_RADIO);
    case AXISYMMETRIC:
        return set_problem_type(page, 1, AXISYMMETRIC);
    case THICKNESS:
        return type_thickness(page);
    case VERTICAL_LINE:
    case HORIZONTAL_LINE:
        return show_and_refresh(page);
    case BLOCK_SCROLL:
        return choose_block(page);
    case MATERIAL_ID:
        return type_material_id(page);
    case MATERIAL:
        return choose_material(page);
    case ELECTRODE:
        return set_kind(page, 1);
    case WORK_PIECE:
        return set_kind(page, 2);
    case INTERFACE:
        return set_kind(page, -1);
    case TEMPERATURE:
        return type_temperature(page);
    case DIVISIONS_X:
    case DIVISIONS_Y:
        return type_divisions(page, id);
    case CORNER_LIST:
        return choose_corner(page);
    case CORNER_REPLACE:
        return replace_corner(page);
    case GENERATE_MESH_BUTTON:
        return run_mesh(page, false);
    case VIEW_MESH:
        return run_mesh(page, true);
    case INSERT:
        return insert_block(page);
    case DELETE:
        return delete_block(page);
    case SIZE:
        apply_sizing();
        return refill(page);
    case MOVE:
        apply_moving();
        return refill(page);
    default: // the corner edit has no action of its own
        return;
    }
}
