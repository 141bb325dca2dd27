#include "ui/workspace/sizing.h"

#include "platform/records/paths.h"
#include "ui/workspace/inserting.h"
#include "ui/workspace/object_list.h"
#include "ui/workspace/workspace_dialog.h"
#include "ui/workspace/workspace_shell.h"
#include "words/view_state.h"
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
    WIDTH = 1323,
    WIDTH_SPIN = 1511,
    HEIGHT = 1322,
    HEIGHT_SPIN = 1545,
    WIDTH_PERCENT = 1361,
    WIDTH_PERCENT_SPIN = 1512,
    HEIGHT_PERCENT = 1362,
    HEIGHT_PERCENT_SPIN = 1546,
    LIST = 1309,
};

constexpr int kSpinMaximum = 10000;
constexpr int kSpinStart = 5000;
constexpr double kFlat = 1e-6;

// The slots of SIZE_SCROLL_POSITIONS.
enum : int { SLOT_WIDTH = 1, SLOT_HEIGHT = 2, SLOT_WIDTH_PERCENT = 3, SLOT_HEIGHT_PERCENT = 4 };

GeometryEditState& st() {
    return GEOMETRY_EDIT_STATE;
}

std::string mm(double v) {
    return field_f(v, 10, 4);
}

int percent_of(double target, double measured) {
    return measured < kFlat ? 100 : static_cast<int>(100.0 * target / measured);
}

void show_measure(Dialog& d) {
    d.set_text(HEIGHT, mm(st().SIZE_MEASURED.h));
    d.set_text(WIDTH, mm(st().SIZE_MEASURED.w));
}

void measure(Dialog& d, bool current) {
    const Measure m = measure_selection(current);
    st().SIZE_MEASURED = {m.h, m.w};
    st().SIZE_TARGET = {m.h, m.w};
    show_measure(d);
}

void choose_lines(Dialog& d) {
    if (!read_object_selection(d, LIST)) return;
    measure(d, false);
    st().SIZE_PERCENT.h = percent_of(st().SIZE_TARGET.h, st().SIZE_MEASURED.h);
    st().SIZE_PERCENT.w = percent_of(st().SIZE_TARGET.w, st().SIZE_MEASURED.w);
    d.set_text(HEIGHT_PERCENT, field_i(st().SIZE_PERCENT.h));
    d.set_text(WIDTH_PERCENT, field_i(st().SIZE_PERCENT.w));
    REDRAW_MODEL();
}

// A size typed in mm, and its percentage shown.
void type_size(Dialog& d, bool height) {
    const std::string text = d.text(height ? HEIGHT : WIDTH);
    double v = 0.0;
    if (trim_blanks(text).empty() || !read_real(text, v)) return;
    (height ? st().SIZE_TARGET.h : st().SIZE_TARGET.w) = v;
    const int p = percent_of(v, height ? st().SIZE_MEASURED.h : st().SIZE_MEASURED.w);
    d.set_text(height ? HEIGHT_PERCENT : WIDTH_PERCENT, field_i(p));
}

void show_percent_size(Dialog& d, bool height, int percent) {
    (height ? st().SIZE_PERCENT.h : st().SIZE_PERCENT.w) = percent;
    double& target = height ? st().SIZE_TARGET.h : st().SIZE_TARGET.w;
    target = percent * (height ? st().SIZE_MEASURED.h : st().SIZE_MEASURED.w) / 100.0;
    d.set_text(height ? HEIGHT : WIDTH, mm(target));
}

void type_percent(Dialog& d, bool height) {
    const std::string text = d.text(height ? HEIGHT_PERCENT : WIDTH_PERCENT);
    int p = 0;
    if (trim_blanks(text).empty() || !read_int(text, p)) return;
    show_percent_size(d, height, p);
}

void spin_percent(Dialog& d, bool height) {
    const int bar = height ? HEIGHT_PERCENT_SPIN : WIDTH_PERCENT_SPIN;
    int& last = st().SIZE_SCROLL_POSITIONS(height ? SLOT_HEIGHT_PERCENT : SLOT_WIDTH_PERCENT);
    const int p = d.position(bar);
    const int old = height ? st().SIZE_PERCENT.h : st().SIZE_PERCENT.w;
    const int percent = std::max(old + last - p, 1);
    last = p;
    d.set_text(height ? HEIGHT_PERCENT : WIDTH_PERCENT, field_i(percent));
    show_percent_size(d, height, percent);
}

// The size bars step by the decade of the value: the height by 0.1 mm above 0.1, the width by 1 mm
// above 1, each down to 1e-4 mm (the thin layer's steps of the Inserting dialog).
void spin_size(Dialog& d, bool height) {
    const int bar = height ? HEIGHT_SPIN : WIDTH_SPIN;
    int& last = st().SIZE_SCROLL_POSITIONS(height ? SLOT_HEIGHT : SLOT_WIDTH);
    const int p = d.position(bar);
    double& v = height ? st().SIZE_TARGET.h : st().SIZE_TARGET.w;
    v = step_insert_size(height ? InsertSize::LayerH : InsertSize::LayerW, v, p - last);
    last = p;
    d.set_text(height ? HEIGHT : WIDTH, mm(v));
    const double measured = height ? st().SIZE_MEASURED.h : st().SIZE_MEASURED.w;
    const int percent = measured < kFlat ? 100 : static_cast<int>((v / measured + 1e-6) * 100.0);
    d.set_text(height ? HEIGHT_PERCENT : WIDTH_PERCENT, field_i(percent));
}

bool read_target(Dialog& d, int id, double& target) {
    const std::string text = d.text(id);
    if (trim_blanks(text).empty()) return true;
    return read_real(text, target);
}

} // namespace

int layout_of(int english, int german, int english_second, int german_second) {
    const bool second = WINDOWS_VERSION >= 6;
    if (LANGUAGE == LANGUAGE_GERMAN) return second ? german_second : german;
    return second ? english_second : english;
}

} // namespace kv

bool SIZE_OBJECT() {
    using namespace kv;
    auto d = dialogs::load_dialog(layout_of(SIZING, SIZING_GERMAN, SIZING_SECOND, SIZING_GERMAN_SECOND));
    if (!d) {
        std::puts("ERROR: Dialog not found.");
        return false;
    }
    select_current_entity();
    REDRAW_MODEL();
    measure(*d, true);
    d->set_text(HEIGHT_PERCENT, "100");
    d->set_text(WIDTH_PERCENT, "100");
    st().SIZE_PERCENT = {100, 100};
    fill_object_list(*d, LIST, true);
    for (int bar : {WIDTH_SPIN, HEIGHT_SPIN, WIDTH_PERCENT_SPIN, HEIGHT_PERCENT_SPIN}) {
        d->set_range(bar, 0, kSpinMaximum);
        d->set_page(bar, 1);
        d->set_position(bar, kSpinStart);
    }
    for (int slot = 1; slot <= 4; ++slot)
        st().SIZE_SCROLL_POSITIONS(slot) = kSpinStart;
    for (int id : {HEIGHT, WIDTH, HEIGHT_PERCENT, WIDTH_PERCENT, WIDTH_SPIN, HEIGHT_SPIN, WIDTH_PERCENT_SPIN,
                   HEIGHT_PERCENT_SPIN, LIST, OK, CANCEL})
        d->set_callback(id, SIZING_CB);
    return d->run_modal() == 1;
}

void SIZING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    switch (id) {
    case LIST:
        return choose_lines(d);
    case HEIGHT:
        return type_size(d, true);
    case WIDTH:
        return type_size(d, false);
    case HEIGHT_PERCENT:
        return type_percent(d, true);
    case WIDTH_PERCENT:
        return type_percent(d, false);
    case HEIGHT_PERCENT_SPIN:
        return spin_percent(d, true);
    case WIDTH_PERCENT_SPIN:
        return spin_percent(d, false);
    case HEIGHT_SPIN:
        return spin_size(d, true);
    case WIDTH_SPIN:
        return spin_size(d, false);
    case OK: {
        double h = st().SIZE_TARGET.h, w = st().SIZE_TARGET.w;
        if (!read_target(d, HEIGHT, h) || !read_target(d, WIDTH, w)) return; // stays open
        st().SIZE_TARGET = {h, w};
        d.close(1);
        return;
    }
    case CANCEL:
        st().SIZE_TARGET = st().SIZE_MEASURED;
        clear_selection();
        d.close(0);
        return;
    default:
        return;
    }
}
