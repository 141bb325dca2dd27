#include "ui/workspace/geometry_page_cb.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "ui/workspace/geometry_mouse.h"
#include "ui/workspace/geometry_page.h"
#include "ui/workspace/geometry_page_ids.h"
#include "ui/workspace/page_mesh.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "view/mesh_view.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/density_points.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/object_operations.h"
#include "workspace/object_relations.h"
#include "workspace/outline_cleaning.h"
#include "workspace/point_editing.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <string>

namespace kv {

namespace {

using dialogs::Dialog;

using namespace geometry_page;

constexpr int kMaxElements = 5000;
constexpr int kMinElements = 100;
constexpr const char* kListFull = "List full!";

int current() {
    return OBJECT_MODEL.CURRENT_OBJECT;
}
bool symmetric() {
    return MODEL_HEADER.SYMMETRY_LINES == 1;
}

// The refusals of a running mouse edit: outline controls while density points are added, density
// controls while outline points are moved.
bool refused_in(int mode) {
    if (MOUSE_EDIT.mode != mode) return false;
    refuse_during_mouse_edit();
    return true;
}

// The steps most handlers take before the refresh: the shown model, the points view off.
void show_model() {
    DISPLAY_MODE = 0;
    POINTS_VIEW = 0;
}

void choose_object(Dialog& page) {
    const int k = page.position(OBJECT_SCROLL);
    if (!is_object(k)) return;
    OBJECT_MODEL.CURRENT_OBJECT = k;
    CLEAN_OUTLINES(1);
    COPY_DB_MATERIALS();
    FILL_GEOMETRY_PAGE(page);
    show_model();
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    clear_previous_pick(MOUSE_EDIT);
    REDRAW_MODEL();
}

void set_problem_type(Dialog& page, int type, int radio) {
    MODEL_HEADER.PROBLEM_TYPE = type;
    page.set_checked(radio, true);
    refill_and_refresh(page);
}

void set_kind(Dialog& page, int kind) {
    auto& om = OBJECT_MODEL;
    const int k = current();
    if (!is_object(k)) return;
    om.OBJECT_KIND(k) = kind;
    if (kind > 0 && om.OBJECT_MATERIAL(k) < 0) om.OBJECT_MATERIAL(k) = 1;
    refill_and_refresh(page);
}

// A coating given another material starts and completes its squeeze-out at the factors of its new
// material's solidus. Runs after the fill has rebuilt the material list.
void coating_rule(int old_material) {
    auto& om = OBJECT_MODEL;
    const int k = current();
    if (!is_object(k) || om.OBJECT_KIND(k) != 3 || om.OBJECT_MATERIAL(k) == old_material) return;
    const double ts = material_constant(om.OBJECT_MATERIAL_INDEX(k), CONST_SOLIDUS);
    const double start = om.SQUEEZE_TEMP_FACTORS.f1 * ts;
    om.COATING_SQUEEZE_TEMPS(1, k) = start;
    om.COATING_SQUEEZE_TEMPS(2, k) = std::max(start, om.SQUEEZE_TEMP_FACTORS.f2 * ts);
}

void choose_category(Dialog& page) {
    auto& db = MATERIAL_DB;
    const int k = current();
    if (!is_object(k)) return;
    const int old = db.DB_CURRENT_CATEGORY;
    const int chosen = page.selection(CATEGORY);
    if (chosen < 1 || chosen == old) return;
    int first = 0, last = 0;
    category_span(chosen, first, last);
    if (last < first) return; // a category without materials leaves the object's material alone
    db.DB_CURRENT_CATEGORY = chosen;
    const int old_material = OBJECT_MODEL.OBJECT_MATERIAL(k);
    OBJECT_MODEL.OBJECT_MATERIAL(k) = db.DB_MATERIAL_IDS(first);
    CLEAN_OUTLINES(1);
    FILL_GEOMETRY_PAGE(page);
    show_model();
    coating_rule(old_material);
    refresh_geometry_model(page);
}

void choose_material(Dialog& page) {
    auto& om = OBJECT_MODEL;
    const int k = current();
    if (!is_object(k) || om.OBJECT_MATERIAL(k) < 0) return;
    int first = 0, last = 0;
    category_span(MATERIAL_DB.DB_CURRENT_CATEGORY, first, last);
    const int m = first + page.selection(MATERIAL) - 1;
    if (page.selection(MATERIAL) < 1 || m > last) return;
    const int old_material = om.OBJECT_MATERIAL(k);
    om.OBJECT_MATERIAL(k) = MATERIAL_DB.DB_MATERIAL_IDS(m);
    COPY_DB_MATERIALS();
    CLEAN_OUTLINES(1);
    FILL_GEOMETRY_PAGE(page);
    show_model();
    coating_rule(old_material);
    refresh_geometry_model(page);
}

void type_material_id(Dialog& page) {
    int id = 0;
    const int k = current();
    if (!is_object(k) || !read_int(page.text(MATERIAL_ID), id) || id <= 0) return;
    const int n = std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
    bool known = false;
    for (int m = 1; m <= n && !known; ++m)
        known = MATERIAL_DB.DB_MATERIAL_IDS(m) == id;
    if (!known) return;
    OBJECT_MODEL.OBJECT_MATERIAL(k) = id;
    BUILD_MATERIAL_LIST();
    COPY_DB_MATERIALS();
    refill_and_refresh(page);
}

void read_object_real(Dialog& page, int id, double& value, bool refresh) {
    double v = 0.0;
    if (!read_real(page.text(id), v)) return;
    value = v;
    if (!refresh) return;
    show_model();
    refresh_geometry_model(page);
}

void set_surface(Dialog& page) {
    const int k = current();
    if (!is_object(k)) return;
    bool clamped = false;
    const double s = surface_factor(page.position(SURFACE), clamped);
    OBJECT_MODEL.OBJECT_SURFACE(k) = s;
    page.set_text(SURFACE_VALUE, field_f(s, 10, s < 1.0 || clamped ? 2 : 1));
}

void type_elements(Dialog& page) {
    int n = 0;
    if (!read_int(page.text(ELEMENTS), n)) return;
    if (n > kMaxElements) {
        n = kMaxElements;
        page.set_text(ELEMENTS, field_i(n));
    }
    OBJECT_MODEL.MESH_ELEMENT_TARGET = n;
}

void type_divisions(Dialog& page) {
    int n = 0;
    if (!read_int(page.text(DIVISIONS), n)) return;
    MODEL_HEADER.SYMMETRY_DIVISIONS = n;
    const bool line = MODEL_HEADER.SYMMETRY_LINES == 1 || MODEL_HEADER.SYMMETRY_LINES == 3;
    if (line && n < 2) {
        MODEL_HEADER.SYMMETRY_DIVISIONS = 2;
        page.set_text(DIVISIONS, "2");
    }
}

// --- outline points -------------------------------------------------------------------------------

std::string outline_text(const OutlinePoint& p) {
    return field_f(p.x, 10, 4) + "  " + field_f(p.y, 10, 4) + "  " + field_f(p.r, 10, 4);
}

bool read_outline(Dialog& page, OutlinePoint& p) {
    double v[3] = {};
    if (!read_reals(page.text(OUTLINE_POINT), v, 3)) return false;
    p = {v[0], v[1], v[2]};
    return true;
}

void select_outline_point(Dialog& page) {
    if (refused_in(EDIT_ADDING_DENSITY)) return;
    const int k = current();
    SELECTED_POINT = page.selection(OUTLINE_LIST);
    if (SELECTED_POINT < 1 || SELECTED_POINT > point_count(k)) return;
    page.set_text(OUTLINE_POINT, outline_text(outline_point(k, SELECTED_POINT)));
    show_model();
    refresh_geometry_model(page);
}

void insert_point(Dialog& page) {
    if (refused_in(EDIT_ADDING_DENSITY)) return;
    const int k = current();
    if (!is_object(k)) return;
    if (point_count(k) >= OUTLINE_POINT_CAPACITY) {
        page.set_text(OUTLINE_POINT, kListFull);
        return;
    }
    OutlinePoint p;
    if (!read_outline(page, p)) return;
    int at = 0;
    const PointEdit e = insert_outline_point(k, p, page.selection(OUTLINE_LIST), symmetric(), at);
    if (e == PointEdit::Ignored) return;
    if (e == PointEdit::Inserted) page.set_enabled(POINT_DELETE, true);
    page.set_text(OUTLINE_POINT, "");
    FILL_GEOMETRY_PAGE(page);
    show_model();
    refresh_geometry_model(page);
}

void replace_point(Dialog& page) {
    if (refused_in(EDIT_ADDING_DENSITY)) return;
    OutlinePoint p;
    if (!read_outline(page, p)) return;
    const int s = page.selection(OUTLINE_LIST);
    if (replace_outline_point(current(), s, p, symmetric()) != PointEdit::Updated) return;
    FILL_GEOMETRY_PAGE(page);
    SELECTED_POINT = s;
    show_model();
    refresh_geometry_model(page);
}

void delete_point(Dialog& page) {
    if (refused_in(EDIT_ADDING_DENSITY)) return;
    const int k = current();
    if (!is_object(k)) return;
    const bool last = point_count(k) == 1;
    if (delete_outline_point(k, page.selection(OUTLINE_LIST)) == PointEdit::Ignored) return;
    page.set_text(OUTLINE_POINT, "");
    FILL_GEOMETRY_PAGE(page);
    if (last) page.set_enabled(POINT_DELETE, false);
    show_model();
    refresh_geometry_model(page);
}

// --- density points -------------------------------------------------------------------------------

bool read_density(Dialog& page, double& x, double& y, double& d) {
    double v[2] = {};
    return read_reals(page.text(DENSITY_POINT), v, 2) && read_real(page.text(DENSITY_VALUE), d) &&
           ((x = v[0]), (y = v[1]), true);
}

void show_points() {
    POINTS_VIEW = 1;
    DISPLAY_MODE = 0;
}

void select_density_point(Dialog& page) {
    if (refused_in(EDIT_MOVING_POINTS)) return;
    auto& om = OBJECT_MODEL;
    SELECTED_DENSITY_POINT = page.selection(DENSITY_LIST);
    const int s = SELECTED_DENSITY_POINT;
    if (s < 1 || s > std::clamp(om.DENSITY_POINT_COUNT, 0, DENSITY_POINT_CAPACITY)) return;
    page.set_text(DENSITY_POINT,
                  field_f(om.DENSITY_POINTS(s, 1), 9, 3) + "  " + field_f(om.DENSITY_POINTS(s, 2), 9, 3));
    page.set_text(DENSITY_VALUE, field_f(om.DENSITY_POINTS(s, 3), 10, 3));
    show_points();
    NEW_DENSITY_VALUE = om.DENSITY_POINTS(s, 3);
    refresh_geometry_model(page);
}

void insert_density(Dialog& page) {
    if (refused_in(EDIT_MOVING_POINTS)) return;
    if (OBJECT_MODEL.DENSITY_POINT_COUNT >= DENSITY_POINT_CAPACITY) {
        page.set_text(DENSITY_POINT, kListFull);
        return;
    }
    double x = 0.0, y = 0.0, d = 0.0;
    if (!read_density(page, x, y, d)) return;
    int at = 0;
    const PointEdit e = insert_density_point(x, y, d, page.selection(DENSITY_LIST), at);
    page.set_text(DENSITY_POINT, "");
    if (e == PointEdit::Inserted) page.set_enabled(DENSITY_DELETE, true);
    FILL_GEOMETRY_PAGE(page);
    if (e == PointEdit::Inserted) {
        SELECTED_DENSITY_POINT = at;
        POINTS_VIEW = 1;
    }
    DISPLAY_MODE = 0;
    refresh_geometry_model(page);
}

void replace_density(Dialog& page) {
    if (refused_in(EDIT_MOVING_POINTS)) return;
    double x = 0.0, y = 0.0, d = 0.0;
    if (!read_density(page, x, y, d)) return;
    const int s = page.selection(DENSITY_LIST);
    if (replace_density_point(s, x, y, d) != PointEdit::Updated) return;
    FILL_GEOMETRY_PAGE(page);
    SELECTED_DENSITY_POINT = s;
    show_points();
    refresh_geometry_model(page);
}

void delete_density(Dialog& page) {
    if (refused_in(EDIT_MOVING_POINTS)) return;
    const bool last = OBJECT_MODEL.DENSITY_POINT_COUNT == 1;
    if (delete_density_point(page.selection(DENSITY_LIST)) == PointEdit::Ignored) return;
    if (last) page.set_enabled(DENSITY_DELETE, false);
    page.set_text(DENSITY_POINT, "");
    FILL_GEOMETRY_PAGE(page);
    show_points();
    refresh_geometry_model(page);
}

void type_density(Dialog& page) {
    double d = 0.0;
    if (read_real(page.text(DENSITY_VALUE), d)) NEW_DENSITY_VALUE = limit_density(d);
}

void step_density(Dialog& page) {
    const int q = page.position(DENSITY_SPIN);
    NEW_DENSITY_VALUE = limit_density(NEW_DENSITY_VALUE + (DENSITY_SPIN_POSITION - q));
    DENSITY_SPIN_POSITION = q;
    page.set_text(DENSITY_VALUE, field_f(NEW_DENSITY_VALUE, 10, 3));
}

void view_points() {
    if (refused_in(EDIT_MOVING_POINTS)) return;
    show_points();
    clear_previous_pick(MOUSE_EDIT);
    REDRAW_MODEL();
}

void default_points(Dialog& page) {
    if (refused_in(EDIT_MOVING_POINTS)) return;
    CLEAN_OUTLINES(1);
    BUILD_MATERIAL_LIST();
    PLACE_DENSITY_POINTS();
    FILL_GEOMETRY_PAGE(page);
    show_points();
    clear_previous_pick(MOUSE_EDIT);
    REDRAW_MODEL();
}

// --- the mesh -------------------------------------------------------------------------------------

// The geometry page's steps of Generate Mesh (view false) and View Mesh (view true).
class GeometryPageMesh final : public PageMeshSteps {
  public:
    GeometryPageMesh(Dialog& page, bool view) : page_(page), view_(view) {}
    int32_t& busy() override { return MESHING_BUSY; }
    bool refuse() override {
        if (!mouse_edit_running(MOUSE_EDIT)) return false;
        refuse_during_mouse_edit();
        return true;
    }
    void prepare() override {
        CLEAN_OUTLINES(1);
        BUILD_MATERIAL_LIST();
        FIND_NEIGHBOURS();
        OBJECT_MODEL.MESH_ELEMENT_TARGET = std::max(OBJECT_MODEL.MESH_ELEMENT_TARGET, kMinElements);
    }
    void after_mesh() override {
        POINTS_VIEW = 0;
        if (view_) CLEAN_OUTLINES(1);
        FILL_GEOMETRY_PAGE(page_);
        refresh_geometry_model(page_);
    }
    const char* older_results_text() override { return OLDER_RESULTS_TEXT; }

  private:
    Dialog& page_;
    bool view_;
};

void run_mesh(Dialog& page, bool view) {
    GeometryPageMesh steps(page, view);
    if (view)
        page_view_mesh(steps);
    else
        page_generate_mesh(steps);
}

void run_sub_dialog(Dialog& page, void (WorkspacePageHost::*step)()) {
    (workspace_pages_host().*step)();
    refresh_geometry_model(page);
}

} // namespace

void refill_and_refresh(Dialog& page) {
    CLEAN_OUTLINES(1);
    FILL_GEOMETRY_PAGE(page);
    show_model();
    refresh_geometry_model(page);
}

void refuse_during_mouse_edit() {
    message_box(MOUSE_EVENT_CAPTION, MOUSE_EVENT_TEXT, BoxButtons::Ok, BoxIcon::Warning);
}

void refresh_geometry_model(Dialog& page) {
    auto& h = MODEL_HEADER;
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    const int old_lines = h.SYMMETRY_LINES;
    if (h.PROBLEM_TYPE == 1) {
        h.SYMMETRY_LINES = 1;
        page.set_checked(SYMMETRY_LINE, true);
    } else {
        h.SYMMETRY_LINES = page.checked(SYMMETRY_LINE) ? 1 : 0;
    }
    if (h.PROBLEM_TYPE == 0) {
        if (h.SYMMETRY_LINES == 0) {
            h.SYMMETRY_DIVISIONS = 1;
            page.set_enabled(DIVISIONS, false);
        } else {
            h.SYMMETRY_DIVISIONS = std::max(h.SYMMETRY_DIVISIONS, 2);
            page.set_enabled(DIVISIONS, true);
        }
        page.set_text(DIVISIONS, field_i(h.SYMMETRY_DIVISIONS));
    }
    if (h.SYMMETRY_LINES != old_lines) clear_previous_pick(MOUSE_EDIT);
    if (DISPLAY_MODE == 4) {
        RESULT_VIEW_STATE.mesh_overlay = 1;
        RESULT_VIEW_STATE.full_symmetry = 0;
        const int mode = 4;
        DRAW_MESH(mode);
    } else {
        REDRAW_MODEL();
    }
    if (!mouse_edit_running(MOUSE_EDIT)) {
        POINTS_VIEW = 0;
        SELECTED_POINT = 0;
        SELECTED_DENSITY_POINT = 0;
        MOUSE_EDIT.mode = EDIT_NONE;
        MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
        MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
    }
}

} // namespace kv

void GEOMETRY_PAGE_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    auto& om = OBJECT_MODEL;
    switch (id) {
    case OBJECT_SCROLL:
        return choose_object(page);
    case AXISYMMETRIC:
        return set_problem_type(page, 1, AXISYMMETRIC);
    case BLOCK_MODEL_RADIO:
        return set_problem_type(page, 0, BLOCK_MODEL_RADIO);
    case SYMMETRY_LINE:
        return refresh_geometry_model(page);
    case DIVISIONS:
        return type_divisions(page);
    case ELECTRODE:
        return set_kind(page, 1);
    case WORK_PIECE:
        return set_kind(page, 2);
    case COATING:
        return set_kind(page, 3);
    case INTERFACE:
        return set_kind(page, -1);
    case CATEGORY:
        return choose_category(page);
    case MATERIAL:
        return choose_material(page);
    case MATERIAL_ID:
        return type_material_id(page);
    case TEMPERATURE:
        if (is_object(current())) read_object_real(page, TEMPERATURE, om.OBJECT_TEMPERATURE(current()), true);
        return;
    case THICKNESS:
        if (is_object(current())) read_object_real(page, THICKNESS, om.OBJECT_END_FACE(current(), 1), false);
        return;
    case FACTOR:
        if (is_object(current())) read_object_real(page, FACTOR, om.OBJECT_FACTOR(current()), false);
        return;
    case SURFACE:
        return set_surface(page);
    case END_FACE:
        return run_sub_dialog(page, &WorkspacePageHost::define_end_face);
    case THIN_LAYER_ENDS_BUTTON:
        return run_sub_dialog(page, &WorkspacePageHost::define_thin_layer_ends);
    case COATING_BUTTON:
        return run_sub_dialog(page, &WorkspacePageHost::define_coating_squeeze);
    case ADVANCED:
        return run_sub_dialog(page, &WorkspacePageHost::open_advanced_mesh);
    case ELEMENTS:
        return type_elements(page);
    case OUTLINE_LIST:
        return select_outline_point(page);
    case POINT_INSERT:
        return insert_point(page);
    case POINT_REPLACE:
        return replace_point(page);
    case POINT_DELETE:
        return delete_point(page);
    case DENSITY_LIST:
        return select_density_point(page);
    case DENSITY_INSERT:
        return insert_density(page);
    case DENSITY_REPLACE:
        return replace_density(page);
    case DENSITY_DELETE:
        return delete_density(page);
    case DENSITY_VALUE:
        return type_density(page);
    case DENSITY_SPIN:
        return step_density(page);
    case POINTS_VIEW_BUTTON:
        return view_points();
    case DEFAULT_POINTS:
        return default_points(page);
    case GENERATE_MESH_BUTTON:
        return run_mesh(page, false);
    case VIEW_MESH:
        return run_mesh(page, true);
    case MOVE_POINTS:
        if (refused_in(EDIT_ADDING_DENSITY)) return;
        start_move_points(page);
        return;
    case ADD_DENSITY:
        if (refused_in(EDIT_MOVING_POINTS)) return;
        start_add_density(page);
        return;
    case INSERT:
        return page_insert_objects(page);
    case DELETE:
        if (delete_current_object()) refill_and_refresh(page);
        return;
    case SIZE:
        return page_size_objects(page);
    case MOVE:
        return page_move_objects(page);
    case MERGE:
        return page_merge_objects(page);
    default:
        return;
    }
}
