// The electrode and workpiece editors: opening, the commands, the entries, objects and points, the
// cooling switches and the tip-face calculator.
#include "ui/equipment/shape_editor.h"

#include "equipment/shape_db_file.h"
#include "equipment/shape_edit.h"
#include "materials/import/import_loads.h"
#include "model/program_state.h"
#include "platform/records/control_number.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "ui/equipment/db_write_box.h"
#include "ui/equipment/shape_editor_shell.h"
#include "view/view_lock.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"
#include "workspace/outline_cleaning.h"
#include "workspace/shape_areas.h"
#include "workspace/workspace_words.h"

#include <array>
#include <vector>

namespace kv {

namespace {

using dialogs::Dialog;

constexpr const char* kListFull = "List full!";

dialogs::Dialog* g_open[2] = {nullptr, nullptr};

int index_of(ShapeKind kind) {
    return kind == ShapeKind::Electrode ? 0 : 1;
}

ShapeDb& store(ShapeKind kind) {
    return *shape_view_side(kind).db;
}

void fit(ShapeKind kind) {
    fit_shape_view(kind);
}

void clear_previous_cursor() {
    ViewLock lock;
    clear_previous_pick(MOUSE_EDIT);
}

// A drawing after a change in the dialog is a whole one, also while a pick runs.
void draw_whole(ShapeKind kind) {
    clear_previous_cursor();
    draw_shape(kind);
}

// The drawing after a change; the pick words and the mouse edit are cleared with it, except while a
// pick runs, whose dragging goes on.
void redraw(ShapeKind kind) {
    draw_whole(kind);
    if (shape_pick_worker() != 0) return;
    ViewLock lock;
    SHAPE_PICK_WORDS.point_selected = 0;
    SHAPE_PICK_WORDS.other.fill(0);
    MOUSE_EDIT.mode = EDIT_NONE;
    MOUSE_EDIT.EDIT_TARGET(TARGET_OBJECT) = 0;
    MOUSE_EDIT.EDIT_TARGET(TARGET_POINT) = 0;
}

void clear_other_pick_words() {
    SHAPE_PICK_WORDS.other.fill(0);
}

// The three numbers of the point entry rounded to 3 decimals; false for a blank or unreadable text.
bool read_point(Dialog& d, OutlinePoint& p) {
    std::array<double, 3> v{};
    if (!read_control_numbers(d.text(SE_POINT), v)) return false;
    for (double& x : v)
        ROUND_DECIMALS(x, 3);
    p = {v[0], v[1], v[2]};
    return true;
}

bool write_store(ShapeKind kind) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    int status = 0;
    side.write_db(PROGRAM_FOLDER, status);
    if (status >= 0) return true;
    show_database_write_status(status, side.save_caption, side.file_name);
    return false;
}

void close_editor(ShapeKind kind, Dialog& d, int code) {
    d.close(code);
    BUSY_LEVEL = 0;
    shape_editor_host().enable_menus();
    shape_editor_host().clear_screen();
    g_open[index_of(kind)] = nullptr;
}

void refresh_fit_redraw(ShapeKind kind, Dialog& d) {
    fill_shape_editor(kind, d);
    fit(kind);
    redraw(kind);
}

void add_point(ShapeKind kind, Dialog& d) {
    ShapeDb& db = store(kind);
    if (shown_shape_entry(db) == 0) return;
    if (shape_point_count(db, db.current_object) >= SHAPE_POINT_CAPACITY) {
        d.set_text(SE_POINT, kListFull);
        return;
    }
    OutlinePoint p;
    if (!read_point(d, p)) return;
    const ShapePointEdit result = add_shape_point(db, p, d.selection(SE_POINT_LIST));
    if (result == ShapePointEdit::Unchanged || result == ShapePointEdit::ListFull) return;
    d.set_text(SE_POINT, "");
    fill_shape_editor(kind, d);
    if (result == ShapePointEdit::Added) d.set_enabled(SE_POINT_REMOVE, true);
    SHAPE_PICK_WORDS.point_selected = 0;
    // a changed r changes the arc from the point: the view shows it too
    redraw(kind);
}

void replace_point(ShapeKind kind, Dialog& d) {
    OutlinePoint p;
    if (!read_point(d, p)) return;
    if (!replace_shape_point(store(kind), p, d.selection(SE_POINT_LIST))) return;
    fill_shape_editor(kind, d);
    SHAPE_PICK_WORDS.point_selected = 1;
    draw_whole(kind); // the replaced point is marked
}

void remove_point(ShapeKind kind, Dialog& d) {
    const ShapePointRemoval r = remove_shape_point(store(kind), d.selection(SE_POINT_LIST));
    if (r == ShapePointRemoval::Unchanged) return;
    d.set_text(SE_POINT, "");
    fill_shape_editor(kind, d);
    // the only point left cannot be removed again
    if (r == ShapePointRemoval::Reset) d.set_enabled(SE_POINT_REMOVE, false);
    SHAPE_PICK_WORDS.point_selected = 0;
    redraw(kind);
}

void select_point(ShapeKind kind, Dialog& d) {
    ShapeDb& db = store(kind);
    const int j = d.selection(SE_POINT_LIST);
    db.selected_point = j;
    if (j < 1 || j > shape_point_count(db, db.current_object)) return;
    d.set_text(SE_POINT, shape_point_text(db.entry(db.current).points(j, db.current_object)));
    SHAPE_PICK_WORDS.point_selected = 1;
    draw_whole(kind); // the selected point is marked
}

// Water (9) and air (10) are exclusive; unticking one leaves the other's word when it is ticked.
void set_cooling(ShapeKind kind, Dialog& d, int id) {
    ShapeDb& db = store(kind);
    if (shown_shape_entry(db) == 0 || db.current_object <= 1) return;
    int32_t& word = db.entry(db.current).cooling(db.current_object);
    const int other = id == SE_WATER ? SE_AIR : SE_WATER;
    const int own_word = id == SE_WATER ? COOLING_WATER : COOLING_AIR;
    const int other_word = id == SE_WATER ? COOLING_AIR : COOLING_WATER;
    if (d.checked(id)) {
        word = own_word;
        d.set_checked(other, false);
    } else {
        word = d.checked(other) ? other_word : COOLING_NONE;
    }
    redraw(kind);
}

void tip_face(Dialog& d) {
    double v[2] = {0.0, 0.0};
    const int ids[2] = {SE_TIP_CURVATURE, SE_TIP_RADIUS};
    for (int i = 0; i < 2; ++i) {
        const std::string text = d.text(ids[i]);
        if (trim_blanks(text).empty()) continue;
        if (!read_control_number(text, v[i])) return;
    }
    d.set_text(SE_TIP_HEIGHT, std::string(trim_blanks(edit_f(tip_face_height(v[0], v[1]), 10, 3))));
}

void insert(ShapeKind kind, Dialog& d) {
    ShapeDb& db = store(kind);
    if (shown_shape_entry(db) == 0) return;
    const int objects = clamp_shape_objects(db, shape_view_side(kind).cooled);
    if (objects >= SHAPE_OBJECT_CAPACITY) return;
    const int kept = db.current_object;
    const Array1<double, 4> window = WORLD_WINDOW;
    ShapeInsertRequest request;
    shape_editor_host().insert_object(request);
    WORLD_WINDOW = window;
    // the dialog may have shown other entries
    db.current_object = kept;
    if (request.kind == 0 || request.position == 0) {
        fill_shape_editor(kind, d);
        clear_other_pick_words();
        return;
    }
    const ShapeEntry& e = db.entry(db.current);
    std::vector<double> areas;
    for (int k = 1; k <= objects; ++k) {
        const int n = shape_point_count(db, k);
        std::vector<double> x, y;
        for (int j = 1; j <= n; ++j) {
            x.push_back(e.points(j, k).x);
            y.push_back(e.points(j, k).y);
        }
        double a = 0.0;
        POLYGON_AREA(static_cast<int16_t>(n), x.data(), y.data(), a);
        areas.push_back(a);
    }
    insert_shape_object(db, kept, request, areas, shape_view_side(kind).cooled);
    fill_shape_editor(kind, d);
    clear_other_pick_words();
    redraw(kind);
}

void rename(ShapeKind kind, Dialog& d) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    ShapeDb& db = store(kind);
    if (shown_shape_entry(db) == 0) return;
    db.entry(db.current).name = first_characters(d.text(side.name), kNameCharacters);
    d.set_item(side.list, db.current, trim_blanks(db.entry(db.current).name));
    redraw(kind);
}

void load_other(ShapeKind kind, Dialog& d) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    if (store(kind).count >= SHAPE_ENTRY_CAPACITY) return;
    int flag = 0;
    side.import(flag);
    fill_shape_editor(kind, d);
    // a Close All on the way showed the start picture: the editor's view comes back
    DISPLAY_MODE = shape_view_side(kind).display_mode;
    shape_editor_host().set_drawing_area(1);
    fit(kind);
    redraw(kind);
}

} // namespace

dialogs::Dialog* open_shape_editor_dialog(ShapeKind kind) {
    return g_open[index_of(kind)];
}

void shape_editor_cb(ShapeKind kind, Dialog& d, int id) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    ShapeDb& db = store(kind);
    const int mode = shape_view_side(kind).display_mode;
    if (id == side.list) {
        if (d.selection(side.list) >= 1) db.current = d.selection(side.list);
        refresh_fit_redraw(kind, d);
    } else if (id == side.scroll) {
        db.current = d.position(side.scroll);
        db.current_object = 1;
        refresh_fit_redraw(kind, d);
    } else if (id == side.name) {
        rename(kind, d);
    } else if (id == side.load) {
        load_other(kind, d);
    }
    switch (id) {
    case SE_OK:
        if (write_store(kind)) close_editor(kind, d, SE_OK);
        return;
    case SE_SAVE:
        write_store(kind);
        redraw(kind);
        return;
    case SE_CANCEL: // also Escape
        // a load that fails has shown its message and kept the table: the edits stay to be written
        if (side.load_db(PROGRAM_FOLDER) == DB_LOADED) close_editor(kind, d, SE_CANCEL);
        return;
    case dialogs::kOkCommand: // Enter: only OK writes and closes
        return;
    case SE_UNDO:
        if (side.load_db(PROGRAM_FOLDER) != DB_LOADED) return;
        clear_previous_cursor();
        DISPLAY_MODE = mode;
        refresh_fit_redraw(kind, d);
        return;
    case SE_IMAGE:
        shape_editor_host().save_image();
        DISPLAY_MODE = mode;
        redraw(kind);
        return;
    case SE_ZOOM:
        shape_editor_host().run_zoom_control();
        redraw(kind);
        return;
    case SE_RESET:
        fit(kind);
        redraw(kind);
        return;
    case SE_REMOVE:
        if (remove_shape_entry(db)) refresh_fit_redraw(kind, d);
        return;
    case SE_ADD_NEW:
        if (add_new_shape_entry(db)) refresh_fit_redraw(kind, d);
        return;
    case SE_DUPLICATE:
        if (duplicate_shape_entry(db)) refresh_fit_redraw(kind, d);
        return;
    case SE_DELETE:
        if (!delete_shape_object(db)) return;
        fill_shape_editor(kind, d);
        clear_other_pick_words();
        redraw(kind);
        return;
    case SE_INSERT:
        insert(kind, d);
        return;
    case SE_OBJECT_SCROLL:
        db.current_object = d.position(SE_OBJECT_SCROLL);
        fill_shape_editor(kind, d);
        draw_whole(kind);
        return;
    case SE_AIR:
    case SE_WATER:
        set_cooling(kind, d, id);
        return;
    case SE_POINT_ADD:
        add_point(kind, d);
        return;
    case SE_POINT_REPLACE:
        replace_point(kind, d);
        return;
    case SE_POINT_REMOVE:
        remove_point(kind, d);
        return;
    case SE_POINT_LIST:
        select_point(kind, d);
        return;
    case SE_MOVE_P:
        start_shape_pick(kind, d);
        return;
    case SE_TIP_CURVATURE:
    case SE_TIP_RADIUS:
        tip_face(d);
        return;
    default:
        return;
    }
}

void open_shape_editor(ShapeKind kind) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    const bool second = WINDOWS_VERSION >= 6;
    const int resource =
        german ? (second ? side.german_new : side.german) : (second ? side.english_new : side.english);
    // the run time writes "ERROR: Dialog not found." itself when the template cannot be made
    std::unique_ptr<Dialog> dialog = dialogs::load_dialog(resource);
    if (!dialog) return;
    Dialog& d = *dialog;
    BUSY_LEVEL = 1;
    shape_editor_host().enable_menus();
    fill_shape_editor(kind, d);
    DISPLAY_MODE = shape_view_side(kind).display_mode;
    shape_editor_host().set_drawing_area(1);
    fit(kind);
    draw_shape(kind);
    const dialogs::DialogCallback callback = [kind](Dialog& dlg, int id, dialogs::DialogEvent) {
        shape_editor_cb(kind, dlg, id);
    };
    for (const dialogs::ControlTemplate& c : d.layout().controls)
        if (c.id > 0 && c.id != side.number && c.id != side.count && c.id != SE_OBJECT &&
            c.id != SE_OBJECT_COUNT)
            d.set_callback(c.id, callback);
    d.set_callback(dialogs::kOkCommand, callback);
    d.set_callback(dialogs::kCancelCommand, callback);
    g_open[index_of(kind)] = &d;
    d.run_modeless();
    g_open[index_of(kind)] = nullptr;
    // closed other than by OK or Cancel (the program ends): the menus are not left greyed
    if (BUSY_LEVEL != 0) {
        BUSY_LEVEL = 0;
        shape_editor_host().enable_menus();
    }
}

HostSlot<ShapeEditorHost>& shape_editor_slot() {
    static HeadlessShapeEditorHost headless;
    static HostSlot<ShapeEditorHost> slot(headless);
    return slot;
}

} // namespace kv

void OPEN_ELECTRODE_EDITOR() {
    kv::open_shape_editor(kv::ShapeKind::Electrode);
}
void OPEN_WORKPIECE_EDITOR() {
    kv::open_shape_editor(kv::ShapeKind::Workpiece);
}
void ELECTRODE_EDITOR_CB(kv::dialogs::Dialog& dialog, int control_id) {
    kv::shape_editor_cb(kv::ShapeKind::Electrode, dialog, control_id);
}
void WORKPIECE_EDITOR_CB(kv::dialogs::Dialog& dialog, int control_id) {
    kv::shape_editor_cb(kv::ShapeKind::Workpiece, dialog, control_id);
}
