// The Moving dialog: a move by displacement, to a point, on top of or under the unselected objects, a
// flip in X or Y, or a rotation of the selection.
#include "platform/records/paths.h"
#include "ui/workspace/object_list.h"
#include "ui/workspace/sizing.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/selection_transforms.h"

#include <cstdio>
#include <string>

namespace kv {

namespace {

using dialogs::Dialog;

enum : int {
    OK = 1,
    CANCEL = 2,
    MOVE = 1330,
    FLIP_X = 1326,
    FLIP_Y = 1327,
    ROTATE = 1328,
    ANGLE = 1321,
    BY_OFFSET = 1402,
    DX = 1307,
    DY = 1308,
    TO_POINT = 1403,
    X = 1305,
    Y = 1306,
    ON_TOP = 1505,
    UNDER = 1337,
    LIST = 1309,
};

GeometryEditState& st() {
    return GEOMETRY_EDIT_STATE;
}

std::string mm(double v) {
    return field_f(v, 10, 4);
}

void show_pair(Dialog& d, int a, int b, bool on, double va, double vb) {
    d.set_enabled(a, on);
    d.set_enabled(b, on);
    d.set_text(a, on ? mm(va) : "");
    d.set_text(b, on ? mm(vb) : "");
}

void show_offset(Dialog& d, bool on) {
    show_pair(d, DX, DY, on, st().MOVE_OFFSET.dx, st().MOVE_OFFSET.dy);
}
void show_point(Dialog& d, bool on) {
    show_pair(d, X, Y, on, st().MOVE_POINT.x, st().MOVE_POINT.y);
}

void choose_move(Dialog& d) {
    st().MOVE_MODE = MOVE_SHIFT;
    st().MOVE_PLACEMENT = PLACE_BY_OFFSET;
    d.set_checked(MOVE, true);
    d.set_enabled(BY_OFFSET, true);
    d.set_checked(BY_OFFSET, true);
    show_offset(d, true);
    d.set_enabled(TO_POINT, true);
    show_point(d, false);
    d.set_enabled(ON_TOP, true);
    d.set_enabled(UNDER, true);
    d.set_enabled(ANGLE, false);
}

// A flip or a rotation: the placement group greyed (its checks kept), the angle only for a rotation.
void choose_turn(Dialog& d, int button, int mode) {
    st().MOVE_MODE = mode;
    d.set_checked(button, true);
    for (int id : {BY_OFFSET, TO_POINT, ON_TOP, UNDER})
        d.set_enabled(id, false);
    show_offset(d, false);
    show_point(d, false);
    d.set_enabled(ANGLE, mode == MOVE_ROTATE);
}

void choose_placement(Dialog& d, int button, int placement) {
    st().MOVE_PLACEMENT = placement;
    for (int id : {BY_OFFSET, TO_POINT, ON_TOP, UNDER})
        d.set_checked(id, id == button);
    show_offset(d, placement == PLACE_BY_OFFSET);
    show_point(d, placement == PLACE_AT_POINT);
}

void type_value(Dialog& d, int id, double& value) {
    const std::string text = d.text(id);
    if (trim_blanks(text).empty()) {
        value = 0.0;
        return;
    }
    double v = 0.0;
    if (read_real(text, v)) value = v;
}

} // namespace

} // namespace kv

bool MOVE_OBJECT() {
    using namespace kv;
    auto d = dialogs::load_dialog(layout_of(MOVING, MOVING_GERMAN, MOVING_SECOND, MOVING_GERMAN_SECOND));
    if (!d) {
        std::puts("ERROR: Dialog not found.");
        return false;
    }
    select_current_entity();
    st().MOVE_MODE = MOVE_SHIFT;
    st().MOVE_PLACEMENT = PLACE_BY_OFFSET;
    REDRAW_MODEL();
    st().MOVE_POINT = {0.0, 0.0};
    st().MOVE_OFFSET = {0.0, 0.0};
    fill_object_list(*d, LIST, true);
    d->set_checked(MOVE, true);
    d->set_text(ANGLE, field_f(st().MOVE_ANGLE, 10, 4));
    d->set_enabled(ANGLE, false);
    choose_placement(*d, BY_OFFSET, PLACE_BY_OFFSET);
    for (int id : {MOVE, FLIP_X, FLIP_Y, ROTATE, ANGLE, BY_OFFSET, DX, DY, TO_POINT, X, Y, ON_TOP, UNDER,
                   LIST, OK, CANCEL})
        d->set_callback(id, MOVING_CB);
    return d->run_modal() == 1;
}

void MOVING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    switch (id) {
    case MOVE:
        return choose_move(d);
    case FLIP_X:
        return choose_turn(d, FLIP_X, MOVE_FLIP_X);
    case FLIP_Y:
        return choose_turn(d, FLIP_Y, MOVE_FLIP_Y);
    case ROTATE:
        return choose_turn(d, ROTATE, MOVE_ROTATE);
    case BY_OFFSET:
        return choose_placement(d, BY_OFFSET, PLACE_BY_OFFSET);
    case TO_POINT:
        return choose_placement(d, TO_POINT, PLACE_AT_POINT);
    case ON_TOP:
        return choose_placement(d, ON_TOP, PLACE_ON_TOP);
    case UNDER:
        return choose_placement(d, UNDER, PLACE_UNDER);
    case DX:
        return type_value(d, DX, st().MOVE_OFFSET.dx);
    case DY:
        return type_value(d, DY, st().MOVE_OFFSET.dy);
    case X:
        return type_value(d, X, st().MOVE_POINT.x);
    case Y:
        return type_value(d, Y, st().MOVE_POINT.y);
    case ANGLE:
        return type_value(d, ANGLE, st().MOVE_ANGLE);
    case LIST:
        if (read_object_selection(d, LIST)) REDRAW_MODEL();
        return;
    case OK:
        d.close(1);
        return;
    case CANCEL:
        st().MOVE_POINT = {0.0, 0.0};
        st().MOVE_OFFSET = {0.0, 0.0};
        st().MOVE_ANGLE = 0.0;
        clear_selection();
        d.close(0);
        return;
    default:
        return;
    }
}
