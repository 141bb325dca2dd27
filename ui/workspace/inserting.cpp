#include "ui/workspace/inserting.h"

#include "equipment/equipment_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "ui/workspace/object_drawing.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "words/view_state.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/outline_cleaning.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace kv {

namespace {

using dialogs::Dialog;

enum : int {
    OK = 1,
    CANCEL = 2,
    DUPLICATE = 1341,
    SHEET = 1331,
    LAYER = 1555,
    WORKPIECE = 1332,
    ELECTRODE = 1333,
    NEW = 1335,
    TEXT_FILE = 1748,
    ON_TOP = 1336,
    UNDER = 1337,
    AT_POINT = 1338,
    SHEET_W = 1323,
    SHEET_W_SPIN = 1511,
    SHEET_H = 1322,
    SHEET_H_SPIN = 1545,
    LAYER_W = 1554,
    LAYER_W_SPIN = 1512,
    LAYER_H = 1553,
    LAYER_H_SPIN = 1546,
    WORKPIECE_LIST = 1334,
    WORKPIECE_SCROLL = 1503,
    ELECTRODE_LIST = 1311,
    ELECTRODE_SCROLL = 1504,
    AT_X = 1339,
    AT_Y = 1340,
};

constexpr int kSpinMaximum = 10000;
constexpr int kSpinStart = 5000;
constexpr int kShowsElectrode = 5; // DISPLAY_MODE of the electrode editor's shape view
constexpr int kShowsWorkpiece = 6;
constexpr int kMachinePage = 2;

constexpr int kKindButtons[] = {DUPLICATE, SHEET, LAYER, WORKPIECE, ELECTRODE, NEW, TEXT_FILE};
constexpr int kPositionButtons[] = {ON_TOP, UNDER, AT_POINT};

// One decade of a spinner: at or below `down` (stepping down) or `up` (stepping up) the step is
// `step`, rounded to `decimals` (-1: not rounded).
struct Decade {
    double down, up, step;
    int decimals;
};
constexpr double kOtherwise = 1e300;
constexpr Decade kSheetH[] = {
    {0.010001, 0.009999, 0.001, -1}, {0.100001, 0.099999, 0.01, 2}, {kOtherwise, kOtherwise, 0.1, 1}};
constexpr Decade kSheetW[] = {{0.010001, 0.009999, 0.001, -1},
                              {0.100001, 0.099999, 0.01, 2},
                              {1.000001, 0.999999, 0.1, 1},
                              {kOtherwise, kOtherwise, 1.0, 0}};
constexpr Decade kLayerH[] = {{0.001001, 0.000999, 0.0001, -1},
                              {0.010001, 0.009999, 0.001, 3},
                              {0.100001, 0.099999, 0.01, 2},
                              {kOtherwise, kOtherwise, 0.1, 1}};
constexpr Decade kLayerW[] = {{0.001001, 0.000999, 0.0001, -1},
                              {0.010001, 0.009999, 0.001, 3},
                              {0.100001, 0.099999, 0.01, 2},
                              {1.000001, 0.999999, 0.1, 1},
                              {kOtherwise, kOtherwise, 1.0, 0}};

template <size_t N> const Decade& decade_of(const Decade (&rows)[N], double v, bool down) {
    for (const Decade& d : rows)
        if (v <= (down ? d.down : d.up)) return d;
    return rows[N - 1];
}

// The size, edit, spinner and slot of INSERT_SPIN_POSITIONS of each spinner.
struct Spinner {
    InsertSize size;
    int edit, spin, slot;
};
constexpr Spinner kSpinners[] = {{InsertSize::SheetW, SHEET_W, SHEET_W_SPIN, 1},
                                 {InsertSize::SheetH, SHEET_H, SHEET_H_SPIN, 2},
                                 {InsertSize::LayerW, LAYER_W, LAYER_W_SPIN, 3},
                                 {InsertSize::LayerH, LAYER_H, LAYER_H_SPIN, 4}};

double& size_value(InsertSize size) {
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    switch (size) {
    case InsertSize::SheetH:
        return s.INSERT_SHEET_SIZE.h;
    case InsertSize::SheetW:
        return s.INSERT_SHEET_SIZE.w;
    case InsertSize::LayerH:
        return s.INSERT_LAYER_SIZE.h;
    default:
        return s.INSERT_LAYER_SIZE.w;
    }
}

std::string shown(double v) {
    return field_f(v, 10, 4);
}

void dialog_missing() {
    std::puts("ERROR: Dialog not found.");
}

bool previews_drawn() {
    return WORKSPACE_PAGE != kMachinePage && DISPLAY_MODE != kShowsElectrode &&
           DISPLAY_MODE != kShowsWorkpiece;
}

bool databases_offered() {
    return WORKSPACE_PAGE != kMachinePage && MODEL_HEADER.GEOMETRY_METHOD != GEOMETRY_BLOCKS &&
           DISPLAY_MODE != kShowsElectrode && DISPLAY_MODE != kShowsWorkpiece;
}

void preview_new_geometry() {
    workspace_host().set_drawing_area(1);
    const int page = 8;
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS) {
        workspace_host().draw_block_model(page);
    } else {
        DRAW_OBJECT_MODEL(page);
    }
}

void draw_electrode() {
    workspace_host().draw_electrode_shape();
}
void draw_workpiece() {
    workspace_host().draw_workpiece_shape();
}

// Every row but the chosen kind's greyed and blanked; the chosen one's controls enabled.
void enable_rows(Dialog& d, int kind_button) {
    for (const Spinner& sp : kSpinners) {
        const bool on = (kind_button == SHEET && (sp.edit == SHEET_W || sp.edit == SHEET_H)) ||
                        (kind_button == LAYER && (sp.edit == LAYER_W || sp.edit == LAYER_H));
        d.set_enabled(sp.edit, on);
        d.set_enabled(sp.spin, on);
        d.set_text(sp.edit, on ? shown(size_value(sp.size)) : "");
    }
    const bool workpiece = kind_button == WORKPIECE, electrode = kind_button == ELECTRODE;
    d.set_enabled(WORKPIECE_LIST, workpiece);
    d.set_enabled(WORKPIECE_SCROLL, workpiece);
    d.set_enabled(ELECTRODE_LIST, electrode);
    d.set_enabled(ELECTRODE_SCROLL, electrode);
}

void choose_kind(Dialog& d, int button) {
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    for (int id : kKindButtons)
        d.set_checked(id, id == button);
    enable_rows(d, button);
    const bool preview = previews_drawn();
    switch (button) {
    case DUPLICATE:
        s.INSERT_KIND = INSERT_DUPLICATE;
        if (preview) REDRAW_MODEL();
        return;
    case SHEET:
        s.INSERT_KIND = INSERT_SHEET;
        if (preview) preview_new_geometry();
        return;
    case LAYER:
        s.INSERT_KIND = INSERT_LAYER;
        if (preview) preview_new_geometry();
        return;
    case WORKPIECE:
        s.INSERT_KIND = INSERT_WORKPIECE;
        if (preview) draw_workpiece();
        return;
    case ELECTRODE:
        s.INSERT_KIND = INSERT_ELECTRODE;
        if (preview) draw_electrode();
        return;
    case NEW:
        s.INSERT_KIND = INSERT_NEW;
        if (preview) preview_new_geometry();
        return;
    case TEXT_FILE:
        s.INSERT_KIND = INSERT_TEXT_FILE;
        IMPORTED_POINT_COUNT = 0;
        READ_OBJECT_DATA();
        if (IMPORTED_POINT_COUNT == 0) s.INSERT_KIND = INSERT_NOTHING; // no file, or no data in it
        return;
    default:
        return;
    }
}

void choose_position(Dialog& d, int button) {
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    d.set_checked(button, true);
    s.INSERT_POSITION = button == ON_TOP ? INSERT_ON_TOP : button == UNDER ? INSERT_UNDER : INSERT_AT_POINT;
    const bool at = button == AT_POINT;
    d.set_enabled(AT_X, at);
    d.set_enabled(AT_Y, at);
    d.set_text(AT_X, at ? shown(s.INSERT_AT.x) : "");
    d.set_text(AT_Y, at ? shown(s.INSERT_AT.y) : "");
}

void type_value(Dialog& d, int id) {
    const std::string text = d.text(id);
    if (trim_blanks(text).empty()) return;
    double v = 0.0;
    if (!read_real(text, v)) return;
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    if (id == AT_X) {
        s.INSERT_AT.x = v;
        return;
    }
    if (id == AT_Y) {
        s.INSERT_AT.y = v;
        return;
    }
    for (const Spinner& sp : kSpinners) {
        if (sp.edit != id) continue;
        const double minimum = insert_size_minimum(sp.size);
        if (v < minimum) {
            v = minimum;
            d.set_text(id, shown(v));
        }
        size_value(sp.size) = v;
    }
}

void spin(Dialog& d, const Spinner& sp) {
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    const int p = d.position(sp.spin);
    const int clicks = p - s.INSERT_SPIN_POSITIONS(sp.slot);
    s.INSERT_SPIN_POSITIONS(sp.slot) = p;
    double& v = size_value(sp.size);
    v = step_insert_size(sp.size, v, clicks);
    d.set_text(sp.edit, shown(v));
}

int held(int count) {
    return std::clamp(count, 0, SHAPE_ENTRY_CAPACITY);
}

// The trimmed names of a database's entries into a list, the current one selected, and its scroll bar.
void fill_database(Dialog& d, const ShapeDb& db, int list, int scroll) {
    const int n = held(db.count);
    std::vector<std::string> names;
    for (int e = 1; e <= n; ++e)
        names.emplace_back(trim_blanks(db.entry(e).name));
    d.set_items(list, std::move(names));
    d.set_selection(list, db.current);
    d.set_range(scroll, 1, n + 9);
    d.set_position(scroll, db.current);
}

} // namespace

double insert_size_minimum(InsertSize size) {
    const bool sheet = size == InsertSize::SheetH || size == InsertSize::SheetW;
    return static_cast<double>(sheet ? 0.001f : 0.0001f);
}

double step_insert_size(InsertSize size, double v, int clicks) {
    const bool down = clicks > 0;
    const Decade* row = nullptr;
    switch (size) {
    case InsertSize::SheetH:
        row = &decade_of(kSheetH, v, down);
        break;
    case InsertSize::SheetW:
        row = &decade_of(kSheetW, v, down);
        break;
    case InsertSize::LayerH:
        row = &decade_of(kLayerH, v, down);
        break;
    default:
        row = &decade_of(kLayerW, v, down);
        break;
    }
    v -= static_cast<double>(static_cast<float>(clicks) * static_cast<float>(row->step));
    if (row->decimals >= 0) ROUND_DECIMALS(v, row->decimals);
    return std::max(v, insert_size_minimum(size));
}

} // namespace kv

void INSERT_OBJECT() {
    using namespace kv;
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    const bool second = WINDOWS_VERSION >= 6;
    const int resource = german ? (second ? INSERTING_GERMAN_SECOND : INSERTING_GERMAN)
                                : (second ? INSERTING_SECOND : INSERTING);
    auto d = dialogs::load_dialog(resource);
    if (!d) return dialog_missing();

    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    s.INSERT_KIND = INSERT_DUPLICATE;
    s.INSERT_POSITION = INSERT_ON_TOP;
    s.INSERT_SHEET_SIZE.h = 1.0;
    s.INSERT_SHEET_SIZE.w = 12.0;
    s.INSERT_LAYER_SIZE.w = 12.0;
    s.INSERT_LAYER_SIZE.h = static_cast<double>(0.05f);
    s.INSERT_AT.x = 0.0;
    s.INSERT_AT.y = 0.0;
    for (const Spinner& sp : kSpinners) {
        s.INSERT_SPIN_POSITIONS(sp.slot) = kSpinStart;
        d->set_range(sp.spin, 0, kSpinMaximum);
        d->set_page(sp.spin, 1);
        d->set_position(sp.spin, kSpinStart);
    }

    if (DISPLAY_MODE != kShowsElectrode) CURRENT_ELECTRODE = CURRENT_ELECTRODE_OBJECT = 1;
    fill_database(*d, ELECTRODE_DB, ELECTRODE_LIST, ELECTRODE_SCROLL);
    if (DISPLAY_MODE != kShowsWorkpiece) CURRENT_WORKPIECE = CURRENT_WORKPIECE_OBJECT = 1;
    fill_database(*d, WORKPIECE_DB, WORKPIECE_LIST, WORKPIECE_SCROLL);

    enable_rows(*d, DUPLICATE);
    d->set_enabled(AT_X, false);
    d->set_enabled(AT_Y, false);
    d->set_text(AT_X, "");
    d->set_text(AT_Y, "");
    if (WORKSPACE_PAGE == kMachinePage) d->set_enabled(LAYER, false);
    if (!databases_offered()) {
        d->set_enabled(WORKPIECE, false);
        d->set_enabled(ELECTRODE, false);
    }
    for (int id : kKindButtons)
        d->set_checked(id, id == DUPLICATE);
    for (int id : kPositionButtons)
        d->set_checked(id, false);

    const int ids[] = {OK,
                       CANCEL,
                       DUPLICATE,
                       SHEET,
                       LAYER,
                       WORKPIECE,
                       ELECTRODE,
                       NEW,
                       TEXT_FILE,
                       ON_TOP,
                       UNDER,
                       AT_POINT,
                       SHEET_W,
                       SHEET_W_SPIN,
                       SHEET_H,
                       SHEET_H_SPIN,
                       LAYER_W,
                       LAYER_W_SPIN,
                       LAYER_H,
                       LAYER_H_SPIN,
                       WORKPIECE_LIST,
                       WORKPIECE_SCROLL,
                       ELECTRODE_LIST,
                       ELECTRODE_SCROLL,
                       AT_X,
                       AT_Y};
    for (int id : ids)
        d->set_callback(id, INSERTING_CB);
    d->run_modal();
}

void kv::ask_insert_request() {
    GEOMETRY_EDIT_STATE.INSERT_KIND = INSERT_NOTHING;
    GEOMETRY_EDIT_STATE.INSERT_POSITION = 0;
    INSERT_OBJECT();
}

void INSERTING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    GeometryEditState& s = GEOMETRY_EDIT_STATE;
    switch (id) {
    case OK:
        d.close(1);
        return;
    case CANCEL:
        s.INSERT_KIND = INSERT_NOTHING;
        s.INSERT_POSITION = 0;
        s.INSERT_SHEET_SIZE.h = s.INSERT_SHEET_SIZE.w = 0.0;
        s.INSERT_AT.x = s.INSERT_AT.y = 0.0;
        d.close(0);
        return;
    case DUPLICATE:
    case SHEET:
    case LAYER:
    case WORKPIECE:
    case ELECTRODE:
    case NEW:
    case TEXT_FILE:
        return choose_kind(d, id);
    case ON_TOP:
    case UNDER:
    case AT_POINT:
        return choose_position(d, id);
    case SHEET_W:
    case SHEET_H:
    case LAYER_W:
    case LAYER_H:
    case AT_X:
    case AT_Y:
        return type_value(d, id);
    case ELECTRODE_LIST:
        if (d.selection(id) >= 1) CURRENT_ELECTRODE = d.selection(id);
        return draw_electrode();
    case ELECTRODE_SCROLL:
        CURRENT_ELECTRODE = d.position(id);
        d.set_selection(ELECTRODE_LIST, CURRENT_ELECTRODE);
        return draw_electrode();
    case WORKPIECE_LIST:
        if (d.selection(id) >= 1) CURRENT_WORKPIECE = d.selection(id);
        return draw_workpiece();
    case WORKPIECE_SCROLL:
        CURRENT_WORKPIECE = d.position(id);
        d.set_selection(WORKPIECE_LIST, CURRENT_WORKPIECE);
        return draw_workpiece();
    default:
        for (const Spinner& sp : kSpinners)
            if (sp.spin == id) return spin(d, sp);
        return;
    }
}
