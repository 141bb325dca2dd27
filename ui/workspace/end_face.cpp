#include "ui/workspace/end_face.h"

#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "ui/workspace/sizing.h"
#include "ui/workspace/workspace_shell.h"
#include "words/view_state.h"
#include "workspace/object_relations.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace kv {

namespace {

using dialogs::Dialog;

enum : int {
    OK = 1,
    CANCEL = 2,
    FLAT = 1377,
    BALL = 1378,
    CYLINDER = 1379,
    CONE = 1387,
    WEDGE = 1388,
    HALF = 1386,
    ANGLE = 1383,
    A270 = 1649,
    A180 = 1650,
    A90 = 1651,
    A0 = 1652,
    RADIUS_LABEL = 1392,
    R1 = 1384,
    R2 = 1391,
    AXIS_LABEL = 1653,
    AXIS_X = 1381,
    AXIS_Y = 1382,
    BOTTOM = 1389,
};

// The values of OBJECT_END_FACE (i, n).
enum : int { BULK = 1, V_R1 = 2, V_R2 = 3, V_X = 4, V_Y = 5, V_ANGLE = 6, V_BOTTOM = 7 };

constexpr int kTypeButtons[] = {FLAT, BALL, CYLINDER, CONE, WEDGE};
constexpr int kAngleButtons[] = {A270, A180, A90, A0};
constexpr double kAngles[] = {270.0, 180.0, 90.0, 0.0};

// Everything the dialog edits, kept when it opens: Cancel puts it all back.
struct Kept {
    int type = 0, half = 0;
    double values[8] = {};
};
Kept kept;

int object() {
    return OBJECT_MODEL.CURRENT_OBJECT;
}
double& value(int n) {
    return OBJECT_MODEL.OBJECT_END_FACE(object(), n);
}
int& type() {
    return OBJECT_MODEL.OBJECT_END_FACE_TYPE(object(), 1);
}
int& half() {
    return OBJECT_MODEL.OBJECT_END_FACE_TYPE(object(), 2);
}

std::string f12(double v) {
    return field_f(v, 12, 3);
}

void show(Dialog& d, int id, bool on, double v) {
    d.set_enabled(id, on);
    d.set_text(id, on ? f12(v) : "");
}

void check_angle_buttons(Dialog& d) {
    for (int i = 0; i < 4; ++i)
        d.set_checked(kAngleButtons[i], std::abs(value(V_ANGLE) - kAngles[i]) < 1e-6);
}

void read_into(Dialog& d, int id, int n) {
    const std::string text = d.text(id);
    double v = 0.0;
    if (!trim_blanks(text).empty() && read_real(text, v)) value(n) = v;
}

void restore() {
    type() = kept.type;
    half() = kept.half;
    for (int n = 1; n <= 7; ++n)
        value(n) = kept.values[n];
}

} // namespace

} // namespace kv

void SET_END_FACE_LABELS(kv::dialogs::Dialog& d) {
    using namespace kv;
    const bool german = LANGUAGE == LANGUAGE_GERMAN;
    const int t = type();
    d.set_checked(HALF, half() == 1);
    for (int i = 0; i < 5; ++i)
        d.set_checked(kTypeButtons[i], t == i);
    const bool round = t == 1 || t == 2 || t == 3;
    if (round) d.set_text(RADIUS_LABEL, t == 3 ? "Radius:   R1:" : "Radius:");
    show(d, R1, round, value(V_R1));
    show(d, R2, t == 3, value(V_R2));
    show(d, AXIS_X, round, value(V_X));
    show(d, AXIS_Y, round, value(V_Y));
    show(d, BOTTOM, t == 4, value(V_BOTTOM));
    if (t == 0) d.set_checked(HALF, false);
    d.set_enabled(HALF, t != 0);
    const bool angled = t >= 2 && t <= 4;
    show(d, ANGLE, angled, value(V_ANGLE));
    if (angled) {
        for (int id : {A90, A0})
            d.set_enabled(id, true);
        for (int id : {A270, A180})
            d.set_enabled(id, t != 2);
        check_angle_buttons(d);
    } else {
        for (int id : kAngleButtons) {
            d.set_checked(id, false);
            d.set_enabled(id, false);
        }
    }
    const char* axis =
        german ? "Beliebiger Punkt auf Mittelachse:     X:" : "Any point on central axis:     X:";
    d.set_text(AXIS_LABEL, t == 1 ? (german ? "Mittelpunkt:     X:" : "Central point:     X:") : axis);
}

void DEFINE_END_FACE() {
    using namespace kv;
    if (!is_object(object())) return;
    auto d =
        dialogs::load_dialog(layout_of(END_FACE, END_FACE_GERMAN, END_FACE_SECOND, END_FACE_GERMAN_SECOND));
    if (!d) {
        std::puts("ERROR: Dialog not found.");
        return;
    }
    kept.type = type();
    kept.half = half();
    for (int n = 1; n <= 7; ++n)
        kept.values[n] = value(n);
    SET_END_FACE_LABELS(*d);
    for (int id : {FLAT, BALL, CYLINDER, CONE, WEDGE, A270, A180, A90, A0, ANGLE, RADIUS_LABEL, R1, R2, HALF,
                   AXIS_X, AXIS_Y, BOTTOM, OK, CANCEL})
        d->set_callback(id, END_FACE_CB);
    d->run_modal();
}

void END_FACE_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    switch (id) {
    case R1:
        return read_into(d, R1, V_R1);
    case R2:
        return read_into(d, R2, V_R2);
    case AXIS_X:
        return read_into(d, AXIS_X, V_X);
    case AXIS_Y:
        return read_into(d, AXIS_Y, V_Y);
    case BOTTOM:
        return read_into(d, BOTTOM, V_BOTTOM);
    case ANGLE: {
        const std::string text = d.text(ANGLE);
        double v = 0.0;
        if (!trim_blanks(text).empty()) {
            if (!read_real(text, v)) return;
            value(V_ANGLE) = v;
        }
        return check_angle_buttons(d);
    }
    case A270:
    case A180:
    case A90:
    case A0:
        for (int i = 0; i < 4; ++i)
            if (kAngleButtons[i] == id) value(V_ANGLE) = kAngles[i];
        d.set_text(ANGLE, field_f(value(V_ANGLE), 10, 3));
        for (int b : kAngleButtons)
            d.set_checked(b, b == id);
        break;
    case OK:
        half() = d.checked(HALF) ? 1 : 0;
        d.close(1);
        return;
    case CANCEL:
        restore();
        d.close(0);
        return;
    default:
        for (int i = 0; i < 5; ++i)
            if (kTypeButtons[i] == id) type() = i;
        break;
    }
    half() = d.checked(HALF) ? 1 : 0;
    SET_END_FACE_LABELS(d);
}
