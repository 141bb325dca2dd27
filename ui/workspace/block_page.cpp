#include "ui/workspace/block_page.h"

#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "ui/workspace/workspace_shell.h"
#include "view/mesh_view.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/block_editing.h"
#include "workspace/block_outlines.h"
#include "workspace/derived_relations.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/number_fields.h"
#include "workspace/selection_transforms.h"

#include <algorithm>
#include <string>
#include <vector>

namespace kv::block_page {

namespace {

using dialogs::Dialog;

constexpr int kCorners = BLOCK_CORNERS_PER_BLOCK;
constexpr int kCoating = 3;

int current() {
    return BLOCK_MODEL.CURRENT_BLOCK;
}
bool has_current() {
    return has_current_block();
}

void rebuild_objects() {
    BUILD_BLOCK_MATERIALS();
    BUILD_BLOCK_OUTLINES();
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
}

// The object whose initial temperature the page shows: the one numbered by the block's material
// index; 0 for an interface or an index out of range.
int temperature_object(int k) {
    const int index = BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(k);
    return index >= 1 && index <= OBJECT_CAPACITY ? index : 0;
}

void fill_material(Dialog& page, int k) {
    const auto& a = BLOCK_MODEL.BLOCK_ATTRIBUTES;
    const int id = a.material(k);
    std::vector<std::string> names;
    int chosen = 0;
    if (id > 0) {
        const int n = std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
        for (int m = 1; m <= n; ++m) {
            names.push_back(MATERIAL_DB.DB_MATERIAL_NAMES(m));
            if (chosen == 0 && MATERIAL_DB.DB_MATERIAL_IDS(m) == id) chosen = m;
        }
        page.set_text(ID_LABEL, "Material ID:");
        const int object = temperature_object(k);
        page.set_enabled(TEMPERATURE, true);
        page.set_text(TEMPERATURE, object ? field_f(OBJECT_MODEL.OBJECT_TEMPERATURE(object), 10, 3) : "");
        const int kind = a.kind(k);
        page.set_checked(ELECTRODE, kind == 1);
        page.set_checked(WORK_PIECE, kind != 1 && kind != kCoating);
        page.set_checked(INTERFACE, false);
    } else {
        const int n = std::clamp(SIM_CONTROL.CONTACT_LIST(0), 0, INTERFACE_ID_CAPACITY);
        for (int i = 1; i <= n; ++i) {
            names.push_back(INTERFACE_LABELS(i));
            if (chosen == 0 && interface_id(SIM_CONTROL, i) == id) chosen = i;
        }
        page.set_text(ID_LABEL, "Interface ID:");
        page.set_text(TEMPERATURE, "");
        page.set_enabled(TEMPERATURE, false);
        page.set_checked(INTERFACE, true);
        page.set_checked(ELECTRODE, false);
        page.set_checked(WORK_PIECE, false);
    }
    page.set_items(MATERIAL, names);
    if (chosen > 0) page.set_selection(MATERIAL, chosen);
}

} // namespace

bool has_current_block() {
    return BLOCK_MODEL.CURRENT_BLOCK >= 1 && BLOCK_MODEL.CURRENT_BLOCK <= block_count();
}

std::string corner_text(int k, int c) {
    const PlanePoint& p = BLOCK_MODEL.BLOCK_CORNERS(c, k);
    std::string s = edit_f(p.x, 18, 3) + edit_f(p.y, 18, 3);
    s.erase(s.find_last_not_of(' ') + 1);
    return s;
}

void refresh_block_model(Dialog& page) {
    rebuild_objects();
    const bool vertical = page.checked(VERTICAL_LINE), horizontal = page.checked(HORIZONTAL_LINE);
    MODEL_HEADER.SYMMETRY_LINES = (vertical ? 1 : 0) + (horizontal ? 2 : 0);
    // The selection lives only from the Sizing or Moving dialog to the event that applies it: the
    // drawing highlights the current block, whichever block the user has stepped to.
    clear_selection();
    if (DISPLAY_MODE == 4) {
        RESULT_VIEW_STATE.mesh_overlay = 1; // mesh lines, no node numbers
        const int mode = 4;
        DRAW_MESH(mode);
    } else {
        workspace_host().draw_block_model(1);
    }
    GEOMETRY_EDIT_STATE.picked_corner = 0;
}

void prepare_block_save() {
    rebuild_objects();
    COPY_DB_MATERIALS();
    BUILD_BLOCK_MATERIALS();
}

} // namespace kv::block_page

void FILL_BLOCK_PAGE(kv::dialogs::Dialog& page) {
    using namespace kv;
    using namespace kv::block_page;
    auto& b = BLOCK_MODEL;
    const int n = block_count();
    if (n > 0) b.CURRENT_BLOCK = std::clamp(b.CURRENT_BLOCK, 1, n);
    rebuild_objects();
    COPY_DB_MATERIALS();
    auto& h = MODEL_HEADER;
    const bool plane = h.PROBLEM_TYPE == 0;
    page.set_checked(plane ? BLOCK_MODEL_RADIO : AXISYMMETRIC, true);
    page.set_checked(plane ? AXISYMMETRIC : BLOCK_MODEL_RADIO, false);
    page.set_enabled(THICKNESS, plane);
    page.set_text(THICKNESS,
                  plane && has_current() ? field_f(b.BLOCK_ATTRIBUTES.thickness(current()), 10, 3) : "");
    page.set_checked(VERTICAL_LINE, h.SYMMETRY_LINES == 1 || h.SYMMETRY_LINES == 3);
    page.set_checked(HORIZONTAL_LINE, h.SYMMETRY_LINES == 2 || h.SYMMETRY_LINES == 3);
    page.set_enabled(VIEW_MESH, file_exists(std::string(trim_blanks(JOB_BASE_NAME)) + ".msh"));

    page.set_text(BLOCK_TOTAL, field_i(n));
    page.set_text(BLOCK_NUMBER, field_i(current()));
    page.set_enabled(BLOCK_SCROLL, true);
    page.set_range(BLOCK_SCROLL, 1, n + dialogs::kScrollPage - 1);
    page.set_page(BLOCK_SCROLL, dialogs::kScrollPage);
    page.set_position(BLOCK_SCROLL, current());

    normalise_block_materials();
    std::vector<std::string> corners;
    if (has_current()) {
        const int k = current();
        page.set_text(MATERIAL_ID, field_i(b.BLOCK_ATTRIBUTES.material(k)));
        fill_material(page, k);
        page.set_text(DIVISIONS_X, field_i(b.BLOCK_ATTRIBUTES.divisions_x(k)));
        page.set_text(DIVISIONS_Y, field_i(b.BLOCK_ATTRIBUTES.divisions_y(k)));
        for (int c = 1; c <= kCorners; ++c)
            corners.push_back(corner_text(k, c));
    }
    page.set_text(CORNER, "");
    page.set_items(CORNER_LIST, corners);
}
