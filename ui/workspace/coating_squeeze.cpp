// How the coating or glue layer of the current object is squeezed out of the joint during welding.
#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "ui/workspace/layer_dialogs.h"
#include "ui/workspace/workspace_shell.h"
#include "words/view_state.h"
#include "workspace/object_relations.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

using kv::dialogs::Dialog;

enum : int {
    OK = 1,
    CANCEL = 2,
    COATING = 1406,
    GLUE = 1699,
    MELTING_POINT = 1507,
    AUTOMATIC = 1698,
    MANUAL = 1697,
    START = 1563,
    COMPLETE = 1564,
    HEIGHT = 1760,
    THRESHOLD = 1761,
};

constexpr double kSet = 1e-6;

// Everything the dialog edits, for Cancel.
struct Kept {
    double temps[4] = {};
    int mode = 0, glue = 0;
};
Kept kept;

int object() {
    return OBJECT_MODEL.CURRENT_OBJECT;
}
double& temp(int n) {
    return OBJECT_MODEL.COATING_SQUEEZE_TEMPS(n, object());
}

// The layer's thickness: the y extent of its outline.
double layer_height(int k) {
    double lo = 1e10, hi = -1e10;
    for (int j = 1; j <= kv::point_count(k); ++j) {
        lo = std::min(lo, kv::outline_point(k, j).y);
        hi = std::max(hi, kv::outline_point(k, j).y);
    }
    return hi - lo;
}

void show_temperatures(Dialog& d) {
    d.set_enabled(START, true);
    d.set_enabled(COMPLETE, true);
    if (temp(1) > kSet) d.set_text(START, kv::field_f(temp(1), 10, 3));
    if (temp(2) > kSet) d.set_text(COMPLETE, kv::field_f(temp(2), 10, 3));
}

void hide_temperatures(Dialog& d) {
    for (int id : {int{START}, int{COMPLETE}}) {
        d.set_text(id, "");
        d.set_enabled(id, false);
    }
}

void read_temperature(Dialog& d, int id, int n, double at_least) {
    const std::string text = d.text(id);
    double v = 0.0;
    if (kv::trim_blanks(text).empty() || !kv::read_real(text, v) || v < at_least) return;
    temp(n) = v;
}

} // namespace

void FILL_COATING_SQUEEZE(Dialog& d) {
    using namespace kv;
    const int k = object();
    if (!is_object(k)) return;
    auto& om = OBJECT_MODEL;
    const bool glue = om.OBJECT_FLAGS.COATING_KIND(k) == 1;
    d.set_checked(GLUE, glue);
    d.set_checked(COATING, !glue);
    if (temp(1) - kSet > temp(2)) std::swap(temp(1), temp(2));
    const bool manual = om.COATING_SQUEEZE_MODE(k) != 0;
    d.set_checked(AUTOMATIC, !manual);
    d.set_checked(MANUAL, manual);
    if (manual)
        show_temperatures(d);
    else
        hide_temperatures(d);
    if (temp(3) < -kSet) temp(3) = 0.0;
    temp(3) = std::min(layer_height(k), temp(3));
    d.set_text(THRESHOLD, field_f(temp(3), 10, 4));
}

void DEFINE_COATING_SQUEEZE() {
    using namespace kv;
    const int k = object();
    if (!is_object(k)) return;
    auto d = dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? COATING_SQUEEZE_GERMAN : COATING_SQUEEZE);
    if (!d) {
        std::puts("ERROR: Dialog not found.");
        return;
    }
    auto& om = OBJECT_MODEL;
    for (int n = 1; n <= 3; ++n)
        kept.temps[n] = temp(n);
    kept.mode = om.COATING_SQUEEZE_MODE(k);
    kept.glue = om.OBJECT_FLAGS.COATING_KIND(k);
    FILL_COATING_SQUEEZE(*d);
    // The melting point only of a material the object names.
    const int index = om.OBJECT_MATERIAL_INDEX(k);
    d->set_text(MELTING_POINT, index >= 1 && index <= MATERIAL_CAPACITY
                                   ? field_f(material_constant(index, CONST_SOLIDUS), 10, 3)
                                   : "");
    d->set_text(HEIGHT, field_f(layer_height(k), 10, 4));
    for (int id : {COATING, GLUE, START, COMPLETE, THRESHOLD, MANUAL, AUTOMATIC, OK, CANCEL})
        d->set_callback(id, COATING_SQUEEZE_CB);
    d->run_modal();
}

void COATING_SQUEEZE_CB(Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    const int k = object();
    if (!is_object(k)) return d.close(0);
    auto& om = OBJECT_MODEL;
    switch (id) {
    case COATING:
    case GLUE:
        om.OBJECT_FLAGS.COATING_KIND(k) = id == GLUE ? 1 : 0;
        return FILL_COATING_SQUEEZE(d);
    case MANUAL:
        om.COATING_SQUEEZE_MODE(k) = 1;
        return show_temperatures(d);
    case AUTOMATIC:
        om.COATING_SQUEEZE_MODE(k) = 0;
        return hide_temperatures(d);
    case START:
        return read_temperature(d, START, 1, kSet);
    case COMPLETE:
        return read_temperature(d, COMPLETE, 2, kSet);
    case THRESHOLD:
        return read_temperature(d, THRESHOLD, 3, -kSet);
    case OK:
        d.close(1);
        return;
    case CANCEL:
        // Every value the dialog edits goes back, not only the two temperatures.
        for (int n = 1; n <= 3; ++n)
            temp(n) = kept.temps[n];
        om.COATING_SQUEEZE_MODE(k) = kept.mode;
        om.OBJECT_FLAGS.COATING_KIND(k) = kept.glue;
        d.close(0);
        return;
    default:
        return;
    }
}
