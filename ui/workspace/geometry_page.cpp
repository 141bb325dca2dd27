#include "ui/workspace/geometry_page.h"
#include "ui/workspace/geometry_page_ids.h"

#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/object_relations.h"
#include "workspace/outline_cleaning.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace kv {

namespace {

using dialogs::Dialog;

using namespace geometry_page;
// Labels the fill greys with their controls.
constexpr int kThicknessLabels[] = {1431, 1432, 1435};
constexpr int kSurfaceLabels[] = {1439, 1440};
constexpr int kTemperatureLabels[] = {1437, 1438};
constexpr int kIdLabel = 1375;
constexpr int kMaterialLabels[] = {1417, 1436};

constexpr int kMinElements = 100;
constexpr int kMaxElements = 5000;
constexpr double kInterfaceTemperature = 20.0;
constexpr size_t kCategoryNameLength = 128;

// Greyed while points are being moved with the mouse.
constexpr int kGreyedMovingPoints[] = {
    GENERATE_MESH_BUTTON, VIEW_MESH,      ADVANCED,       ADD_DENSITY,     DEFAULT_POINTS,
    POINTS_VIEW_BUTTON,   DENSITY_DELETE, DENSITY_INSERT, DENSITY_REPLACE, DENSITY_LIST,
    DENSITY_POINT,        DENSITY_VALUE,  DENSITY_SPIN};
// Greyed while density points are being added with the mouse.
constexpr int kGreyedAddingDensity[] = {BLOCK_MODEL_RADIO,
                                        AXISYMMETRIC,
                                        SYMMETRY_LINE,
                                        ELEMENTS,
                                        DIVISIONS,
                                        GENERATE_MESH_BUTTON,
                                        VIEW_MESH,
                                        ADVANCED,
                                        COATING_BUTTON,
                                        END_FACE,
                                        THIN_LAYER_ENDS_BUTTON,
                                        THICKNESS,
                                        OBJECT_SCROLL,
                                        INSERT,
                                        DELETE,
                                        MOVE,
                                        SIZE,
                                        CATEGORY,
                                        MATERIAL,
                                        MATERIAL_ID,
                                        ELECTRODE,
                                        WORK_PIECE,
                                        COATING,
                                        INTERFACE,
                                        SURFACE,
                                        FACTOR,
                                        TEMPERATURE,
                                        MOVE_POINTS,
                                        POINT_DELETE,
                                        POINT_INSERT,
                                        POINT_REPLACE,
                                        OUTLINE_LIST,
                                        DEFAULT_POINTS};

template <size_t N> void enable_all(Dialog& d, const int (&ids)[N], bool on) {
    for (int id : ids)
        d.set_enabled(id, on);
}

bool material_in_database(int id) {
    for (int m = 1; m <= std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS); ++m)
        if (MATERIAL_DB.DB_MATERIAL_IDS(m) == id) return true;
    return false;
}
bool interface_listed(int id) {
    for (int n = 1; n <= interface_id_count(); ++n)
        if (interface_id_at(n) == id) return true;
    return false;
}

// A link to another object that names none counts as no link.
int linked_object(int k) {
    return is_object(k) ? k : 0;
}

void normalise_objects() {
    auto& om = OBJECT_MODEL;
    for (int i = 1; i <= object_count(); ++i) {
        const int kind = om.OBJECT_KIND(i);
        if (kind == 3) {
            om.INTERFACE_SIDES(1, i) = 0;
            om.INTERFACE_SIDES(2, i) = 0;
            om.OBJECT_SURFACE(i) = 1.0;
            om.OBJECT_FACTOR(i) = 1.0;
            const int host = linked_object(om.COATING_HOST(i, 1));
            om.COATING_HOST(i, 1) = host;
            if (host > 0 && om.OBJECT_KIND(host) <= 0) om.COATING_HOST(i, 1) = i;
        } else if (kind < 0) {
            om.COATING_HOST(i, 1) = 0;
            om.COATING_SQUEEZE_TEMPS(1, i) = -1.0;
            om.COATING_SQUEEZE_TEMPS(2, i) = -1.0;
            om.OBJECT_TEMPERATURE(i) = kInterfaceTemperature;
        } else {
            om.COATING_HOST(i, 1) = 0;
            om.COATING_SQUEEZE_TEMPS(1, i) = -1.0;
            om.COATING_SQUEEZE_TEMPS(2, i) = -1.0;
            om.INTERFACE_SIDES(1, i) = 0;
            om.INTERFACE_SIDES(2, i) = 0;
            om.OBJECT_SURFACE(i) = 1.0;
            om.OBJECT_FACTOR(i) = 1.0;
        }
    }
}

void fill_surface(Dialog& d, int k) {
    auto& om = OBJECT_MODEL;
    d.set_page(SURFACE, 10);
    d.set_range(SURFACE, 0, 199);
    double& s = om.OBJECT_SURFACE(k);
    d.set_position(SURFACE, surface_position(s));
    std::string shown;
    if (s < f32(0.1)) {
        s = f32(0.1);
        shown = field_f(s, 10, 2);
    } else if (s < 1.0) {
        shown = field_f(s, 10, 2);
    } else if (s <= 10.0) {
        shown = field_f(s, 10, 1);
    } else {
        s = 10.0;
        shown = field_f(s, 10, 3);
    }
    d.set_text(SURFACE_VALUE, shown);
    d.set_text(FACTOR, field_f(om.OBJECT_FACTOR(k), 10, 2));
}

void fill_divisions(Dialog& d) {
    auto& h = MODEL_HEADER;
    if (h.PROBLEM_TYPE == 1) {
        h.SYMMETRY_DIVISIONS = 1;
        d.set_enabled(DIVISIONS, false);
    } else if (h.SYMMETRY_LINES == 1 || h.SYMMETRY_LINES == 3) {
        h.SYMMETRY_DIVISIONS = std::max(h.SYMMETRY_DIVISIONS, 2);
        d.set_enabled(DIVISIONS, true);
    } else {
        h.SYMMETRY_DIVISIONS = 1;
        d.set_enabled(DIVISIONS, false);
    }
    d.set_text(DIVISIONS, field_i(h.SYMMETRY_DIVISIONS));
}

void check_material_ids() {
    auto& om = OBJECT_MODEL;
    if (om.OBJECT_MATERIAL(om.CURRENT_OBJECT) == 0) om.OBJECT_MATERIAL(om.CURRENT_OBJECT) = 1;
    const bool have_db_material = MATERIAL_DB.DB_MATERIAL_COUNT >= 1;
    for (int i = 1; i <= object_count(); ++i) {
        int& id = om.OBJECT_MATERIAL(i);
        if (id > 0 && !material_in_database(id) && have_db_material) id = MATERIAL_DB.DB_MATERIAL_IDS(1);
        if (id < 0 && !interface_listed(id) && interface_id_count() > 0) id = interface_id_at(1);
    }
}

void fill_material(Dialog& d, int k) {
    auto& om = OBJECT_MODEL;
    auto& db = MATERIAL_DB;
    const int categories = std::clamp(db.DB_CATEGORY_COUNT, 0, DB_MAX_CATEGORIES);
    std::vector<std::string> names;
    for (int c = 1; c <= categories; ++c)
        names.emplace_back(
            trim_blanks(std::string_view(db.DB_CATEGORY_NAMES(c)).substr(0, kCategoryNameLength)));
    d.set_items(CATEGORY, names);
    if (db.DB_CURRENT_CATEGORY < 1) db.DB_CURRENT_CATEGORY = 1;
    const int id = om.OBJECT_MATERIAL(k);
    const int controls[] = {TEMPERATURE, MATERIAL_ID, CATEGORY, MATERIAL};
    if (id < 1) {
        for (int c : {TEMPERATURE, MATERIAL_ID})
            d.set_text(c, "");
        d.set_items(CATEGORY, {""});
        d.set_items(MATERIAL, {""});
        enable_all(d, controls, false);
        enable_all(d, kTemperatureLabels, false);
        enable_all(d, kMaterialLabels, false);
        d.set_enabled(kIdLabel, false);
        om.OBJECT_KIND(k) = -1;
        return;
    }
    enable_all(d, controls, true);
    enable_all(d, kTemperatureLabels, true);
    enable_all(d, kMaterialLabels, true);
    d.set_enabled(kIdLabel, true);
    d.set_text(TEMPERATURE, field_f(om.OBJECT_TEMPERATURE(k), 10, 3));
    d.set_text(MATERIAL_ID, field_i(id));
    for (int c = 1; c <= categories; ++c) {
        int first = 0, last = 0;
        category_span(c, first, last);
        std::vector<std::string> materials;
        int chosen = 0;
        for (int m = first; m <= last; ++m) {
            materials.push_back(db.DB_MATERIAL_NAMES(m));
            if (db.DB_MATERIAL_IDS(m) == id) chosen = m - first + 1;
        }
        d.set_items(MATERIAL, materials);
        if (chosen > 0) {
            d.set_selection(MATERIAL, chosen);
            d.set_selection(CATEGORY, c);
            db.DB_CURRENT_CATEGORY = c;
            break;
        }
    }
}

void fill_outline_list(Dialog& d, int k) {
    std::vector<std::string> items;
    for (int j = 1; j <= point_count(k); ++j) {
        const OutlinePoint& p = outline_point(k, j);
        items.push_back(edit_i(j, 3) + edit_f(p.x, 10, 4) + edit_f(p.y, 10, 4) + edit_f(p.r, 10, 4));
    }
    d.set_items(OUTLINE_LIST, items);
}

void fill_density_list(Dialog& d, bool limit) {
    auto& om = OBJECT_MODEL;
    std::vector<std::string> items;
    const int n = std::clamp(om.DENSITY_POINT_COUNT, 0, DENSITY_POINT_CAPACITY);
    for (int j = 1; j <= n; ++j) {
        if (limit) om.DENSITY_POINTS(j, 3) = std::clamp(om.DENSITY_POINTS(j, 3), 1.0, 9.0);
        items.push_back(edit_f(om.DENSITY_POINTS(j, 1), 10, 3) + edit_f(om.DENSITY_POINTS(j, 2), 10, 3) +
                        edit_f(om.DENSITY_POINTS(j, 3), 10, 3));
    }
    d.set_items(DENSITY_LIST, items);
}

// The outline point the mouse shows: the picked point, else the cursor in world coordinates caught
// by the first outline point within 1.5 marks.
OutlinePoint shown_point() {
    const int object = MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT), point = MOUSE_EDIT.EDIT_TARGET(TARGET_POINT);
    if (is_object(object) && point >= 1 && point <= point_count(object)) return outline_point(object, point);
    const OutlinePoint w = pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_X), MOUSE_EDIT.EDIT_PICK(PICK_Y));
    int k = 0, j = 0;
    if (catch_point(w, 0, k, j)) return {outline_point(k, j).x, outline_point(k, j).y, 0.0};
    return {w.x, w.y, 0.0};
}

} // namespace

void category_span(int c, int& first, int& last) {
    const auto& db = MATERIAL_DB;
    const int count = std::clamp(db.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
    first = c <= 1 ? 1 : std::clamp(db.DB_CATEGORY_LAST(c - 1), 0, count) + 1;
    last = std::clamp(db.DB_CATEGORY_LAST(c), 0, count);
}

std::initializer_list<int> geometry_page_controls() {
    static constexpr std::initializer_list<int> ids = {
        1003, 1022, 1026, 1028, 1052, 1053, 1064, 1065, 1087, 1137, 1141, 1144, 1146, 1173, 1185,
        1229, 1230, 1231, 1232, 1242, 1244, 1245, 1246, 1248, 1274, 1278, 1318, 1320, 1363, 1364,
        1366, 1385, 1396, 1406, 1408, 1424, 1434, 1470, 1551, 1566, 1677, 1680, 1682, 1694};
    return ids;
}

std::initializer_list<int> block_page_controls() {
    static constexpr std::initializer_list<int> ids = {1001, 1003, 1004, 1005, 1020, 1052, 1053, 1064,
                                                       1065, 1087, 1088, 1185, 1242, 1248, 1278, 1294,
                                                       1296, 1297, 1318, 1363, 1364, 1396, 1551};
    return ids;
}

std::initializer_list<int> machine_page_controls(int resource) {
    static constexpr std::initializer_list<int> current = {
        1021, 1037, 1038, 1039, 1041, 1042, 1045, 1052, 1053, 1156, 1157, 1158, 1233, 1234, 1235, 1236, 1247,
        1283, 1318, 1347, 1348, 1349, 1407, 1419, 1420, 1428, 1429, 1460, 1470, 1471, 1500, 1501, 1530, 1531,
        1532, 1534, 1544, 1551, 1556, 1561, 1562, 1630, 1639, 1640, 1656, 1691, 1708, 1713, 1714, 1715, 1780};
    static constexpr std::initializer_list<int> older = {
        1021, 1037, 1038, 1039, 1041, 1042, 1043, 1044, 1045, 1052, 1053, 1156, 1157, 1158, 1233,
        1234, 1235, 1236, 1247, 1279, 1283, 1318, 1347, 1348, 1349, 1407, 1419, 1420, 1428, 1429,
        1460, 1500, 1501, 1530, 1531, 1532, 1534, 1544, 1549, 1551, 1556, 1561, 1562, 1604, 1605};
    // 1780 stands on page 184 only; a page that lacks an id takes no callback for it.
    return resource == MACHINE_PAGE_OLD ? older : current;
}

int surface_position(double s) {
    const double v = s < 1.0 ? 100.0 * s : 10.0 * s + 90.0;
    return static_cast<int>(std::clamp(v, -1e9, 1e9));
}

} // namespace kv

using kv::dialogs::Dialog;

void FILL_GEOMETRY_PAGE(Dialog& page) {
    using namespace kv;
    auto& om = OBJECT_MODEL;
    auto& h = MODEL_HEADER;
    if (om.OBJECT_COUNT == 0 || om.CURRENT_OBJECT == 0) return;
    om.OBJECT_COUNT = std::clamp(om.OBJECT_COUNT, 1, OBJECT_CAPACITY);
    om.CURRENT_OBJECT = std::clamp(om.CURRENT_OBJECT, 1, om.OBJECT_COUNT);
    const int k = om.CURRENT_OBJECT;
    om.OBJECT_FLAGS.SOLID(k) = 1;
    SELECTED_COUNT = 0;
    for (int s = 1; s <= SELECTION_CAPACITY; ++s)
        SELECTED_ITEMS(s) = 0;

    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    COPY_DB_MATERIALS();
    normalise_objects();

    const bool plane = h.PROBLEM_TYPE == 0;
    page.set_checked(BLOCK_MODEL_RADIO, plane);
    page.set_checked(AXISYMMETRIC, !plane);
    page.set_enabled(END_FACE, plane);
    enable_all(page, kThicknessLabels, plane);
    page.set_enabled(THICKNESS, plane);
    page.set_text(THICKNESS, plane ? field_f(om.OBJECT_END_FACE(k, 1), 10, 4) : "");

    const int kind = om.OBJECT_KIND(k);
    page.set_enabled(COATING_BUTTON, kind == 3);
    page.set_enabled(THIN_LAYER_ENDS_BUTTON, kind == 3 || kind < 0);
    page.set_enabled(SURFACE, kind < 0);
    page.set_enabled(SURFACE_VALUE, kind < 0);
    enable_all(page, kSurfaceLabels, kind < 0);
    page.set_enabled(FACTOR, kind < 0);
    fill_surface(page, k);

    if (h.PROBLEM_TYPE == 1) h.SYMMETRY_LINES = 1;
    page.set_checked(SYMMETRY_LINE, h.SYMMETRY_LINES == 1 || h.SYMMETRY_LINES == 3);

    page.set_enabled(VIEW_MESH, file_exists(std::string(trim_blanks(JOB_BASE_NAME)) + ".msh"));

    om.MESH_ELEMENT_TARGET = std::clamp(om.MESH_ELEMENT_TARGET, kMinElements, kMaxElements);
    page.set_text(ELEMENTS, field_i(om.MESH_ELEMENT_TARGET));
    fill_divisions(page);

    page.set_text(OBJECT_TOTAL, field_i(om.OBJECT_COUNT));
    page.set_text(OBJECT_NUMBER, field_i(k));
    page.set_enabled(OBJECT_SCROLL, true);
    page.set_range(OBJECT_SCROLL, 1, om.OBJECT_COUNT + dialogs::kScrollPage - 1);
    page.set_position(OBJECT_SCROLL, k);

    check_material_ids();
    fill_material(page, k);

    const int shown_kind = om.OBJECT_KIND(k);
    const int radio = shown_kind == 1   ? ELECTRODE
                      : shown_kind == 2 ? WORK_PIECE
                      : shown_kind == 3 ? COATING
                                        : INTERFACE;
    for (int r : {ELECTRODE, WORK_PIECE, COATING, INTERFACE})
        page.set_checked(r, r == radio);

    page.set_text(OUTLINE_POINT, "");
    fill_outline_list(page, k);
    ROUND_DCP_COORDS();
    page.set_text(DENSITY_POINT, "");
    fill_density_list(page, true);

    const int refined = om.MESH_REFINEMENT.object;
    if (!is_object(refined) || om.OBJECT_KIND(refined) == 3 || om.OBJECT_KIND(refined) == -1)
        om.MESH_REFINEMENT.object = 0;
}

void ENABLE_GEOMETRY_PAGE(int fill_point, Dialog& page) {
    using namespace kv;
    const int mode = MOUSE_EDIT.mode;
    if (mode == EDIT_MOVING_POINTS) {
        enable_all(page, kGreyedMovingPoints, false);
    } else if (mode == EDIT_ADDING_DENSITY) {
        enable_all(page, kGreyedAddingDensity, false);
    } else {
        enable_all(page, kGreyedMovingPoints, true);
        enable_all(page, kGreyedAddingDensity, true);
    }
    if (fill_point == 1) {
        const OutlinePoint p = shown_point();
        page.set_text(OUTLINE_POINT,
                      field_f(p.x, 10, 4) + "  " + field_f(p.y, 10, 4) + "  " + field_f(0.0, 10, 4));
    }
    const int k = OBJECT_MODEL.CURRENT_OBJECT;
    if (is_object(k)) fill_outline_list(page, k);
    fill_density_list(page, false);
}

void ENABLE_WORKSPACE_BUTTONS(Dialog& workspace) {
    using namespace kv;
    const bool on = !mouse_edit_running(MOUSE_EDIT);
    for (int id : {WS_RESET, WS_ZOOM, WS_IMAGE, WS_SAVE_AS, WS_CANCEL, WS_OK})
        workspace.set_enabled(id, on);
}
