// The refresh of the electrode and workpiece editors: the entry list, the numbers, the scroll bars, the
// name, the objects and their cooling, the point list, and which controls act.
#include "ui/equipment/shape_editor.h"

#include "equipment/shape_db_file.h"
#include "equipment/shape_edit.h"
#include "platform/records/paths.h"
#include "workspace/workspace_words.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

using dialogs::Dialog;

const ShapeEditorSide kEditors[2] = {
    {ShapeKind::Electrode, SE_ELECTRODE_LIST, SE_ELECTRODE_SCROLL, SE_ELECTRODE_NAME, SE_ELECTRODE_LOAD,
     SE_ELECTRODE_NUMBER, SE_ELECTRODE_COUNT, ELECTRODE_EDITOR_ENGLISH, ELECTRODE_EDITOR_ENGLISH_NEW,
     ELECTRODE_EDITOR_GERMAN, ELECTRODE_EDITOR_GERMAN_NEW, LOAD_ELECTRODE_DB, WRITE_ELECTRODE_DB,
     IMPORT_ELECTRODES, "Electrode.dbs", "Save Electrode Database: "},
    {ShapeKind::Workpiece, SE_WORKPIECE_LIST, SE_WORKPIECE_SCROLL, SE_WORKPIECE_NAME, SE_WORKPIECE_LOAD,
     SE_WORKPIECE_NUMBER, SE_WORKPIECE_COUNT, WORKPIECE_EDITOR_ENGLISH, WORKPIECE_EDITOR_ENGLISH,
     WORKPIECE_EDITOR_GERMAN, WORKPIECE_EDITOR_GERMAN, LOAD_WORKPIECE_DB, WRITE_WORKPIECE_DB,
     IMPORT_WORKPIECES, "Workpiece.dbs", "Save Workpiece Database: "},
};

// The controls a pick disables until the right button (the entry's list, scroll bar and name by side).
constexpr int kPickLocked[] = {SE_IMAGE,     SE_CANCEL, SE_OK,     SE_REMOVE, SE_ADD_NEW,
                               SE_DUPLICATE, SE_DELETE, SE_INSERT, SE_RESET,  SE_ZOOM};
// The controls that act on the current entry; with none in the store they are disabled. (Remove,
// Duplicate, Delete and Insert are also locked by a pick; the cooling boxes are set by the refresh.)
constexpr int kOnEntry[] = {SE_REMOVE,     SE_DUPLICATE, SE_DELETE,    SE_INSERT,        SE_OBJECT_SCROLL,
                            SE_POINT,      SE_MOVE_P,    SE_POINT_ADD, SE_POINT_REPLACE, SE_POINT_REMOVE,
                            SE_POINT_LIST, SE_AIR,       SE_WATER};

bool on_entry(int id) {
    return std::find(std::begin(kOnEntry), std::end(kOnEntry), id) != std::end(kOnEntry);
}

bool picking() {
    return MOUSE_EDIT.mode != EDIT_NONE;
}

// Enabling by the pick state and by whether the store holds an entry.
void enable_controls(const ShapeEditorSide& side, Dialog& d, bool has_entry) {
    const bool free = !picking();
    for (int id : kPickLocked)
        d.set_enabled(id, free && (has_entry || !on_entry(id)));
    for (int id : {side.scroll, side.list, side.load})
        d.set_enabled(id, free);
    d.set_enabled(side.name, free && has_entry);
    for (int id : kOnEntry)
        if (std::find(std::begin(kPickLocked), std::end(kPickLocked), id) == std::end(kPickLocked) &&
            id != SE_AIR && id != SE_WATER)
            d.set_enabled(id, has_entry);
    if (!has_entry) {
        d.set_enabled(SE_AIR, false);
        d.set_enabled(SE_WATER, false);
    }
}

void fill_points(const ShapeDb& db, Dialog& d) {
    std::vector<std::string> items;
    const int k = db.current_object;
    const int n = shape_point_count(db, k);
    for (int j = 1; j <= n; ++j)
        items.push_back(shape_point_item(db.entry(db.current).points(j, k)));
    d.set_items(SE_POINT_LIST, std::move(items));
}

} // namespace

const ShapeEditorSide& shape_editor_side(ShapeKind kind) {
    return kEditors[kind == ShapeKind::Electrode ? 0 : 1];
}

void fill_shape_editor(ShapeKind kind, Dialog& d) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    const ShapeViewSide& view = shape_view_side(kind);
    ShapeDb& db = *view.db;
    const int m = shown_shape_entry(db);
    std::vector<std::string> names;
    for (int i = 1; i <= db.count; ++i)
        names.emplace_back(trim_blanks(db.entry(i).name));
    d.set_items(side.list, std::move(names));
    d.set_selection(side.list, m);
    d.set_text(side.number, std::to_string(m));
    d.set_text(side.count, std::to_string(db.count));
    d.set_range(side.scroll, 1, db.count + 9);
    d.set_position(side.scroll, std::max(m, 1));
    enable_controls(side, d, m != 0);
    if (m == 0) {
        d.set_text(side.name, "");
        d.set_text(SE_OBJECT_COUNT, "0");
        d.set_text(SE_OBJECT, "0");
        d.set_checked(SE_AIR, false);
        d.set_checked(SE_WATER, false);
        d.set_text(SE_POINT, "");
        d.set_items(SE_POINT_LIST, {});
        return;
    }
    d.set_text(side.name, db.entry(m).name);
    const int objects = clamp_shape_objects(db, view.cooled);
    d.set_text(SE_OBJECT_COUNT, std::to_string(objects));
    d.set_text(SE_OBJECT, std::to_string(db.current_object));
    if (view.cooled) {
        const bool first = db.current_object == 1;
        const int word = db.entry(m).cooling(db.current_object);
        d.set_enabled(SE_AIR, !first);
        d.set_enabled(SE_WATER, !first);
        d.set_checked(SE_AIR, !first && word == COOLING_AIR);
        d.set_checked(SE_WATER, !first && word == COOLING_WATER);
    }
    d.set_enabled(SE_OBJECT_SCROLL, true);
    d.set_range(SE_OBJECT_SCROLL, 1, objects + 9);
    d.set_position(SE_OBJECT_SCROLL, db.current_object);
    d.set_text(SE_POINT, "");
    fill_points(db, d);
}

void refresh_shape_points(ShapeKind kind, int picked, Dialog& d) {
    const ShapeEditorSide& side = shape_editor_side(kind);
    ShapeDb& db = *shape_view_side(kind).db;
    const bool has_entry = shown_shape_entry(db) != 0;
    enable_controls(side, d, has_entry);
    if (picked == 1 && has_entry) {
        double x = 0, y = 0;
        shape_pixel_to_world(MOUSE_EDIT.EDIT_PICK(PICK_X), MOUSE_EDIT.EDIT_PICK(PICK_Y), x, y);
        int k = 0, j = 0;
        if (find_near_shape_point(db, x, y, 1.5 * shape_view_step(), 0, k, j)) {
            x = db.entry(db.current).points(j, k).x;
            y = db.entry(db.current).points(j, k).y;
        }
        d.set_text(SE_POINT, picked_point_text(x, y));
    }
    if (has_entry) {
        clamp_shape_objects(db, shape_view_side(kind).cooled);
        fill_points(db, d);
    }
}

} // namespace kv

void FILL_ELECTRODE_EDITOR(kv::dialogs::Dialog& dialog) {
    kv::fill_shape_editor(kv::ShapeKind::Electrode, dialog);
}
void FILL_WORKPIECE_EDITOR(kv::dialogs::Dialog& dialog) {
    kv::fill_shape_editor(kv::ShapeKind::Workpiece, dialog);
}
void REFRESH_ELECTRODE_POINTS(int picked, kv::dialogs::Dialog& dialog) {
    kv::refresh_shape_points(kv::ShapeKind::Electrode, picked, dialog);
}
void REFRESH_WORKPIECE_POINTS(int picked, kv::dialogs::Dialog& dialog) {
    kv::refresh_shape_points(kv::ShapeKind::Workpiece, picked, dialog);
}
