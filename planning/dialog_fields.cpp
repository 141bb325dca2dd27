#include "planning/dialog_fields.h"

#include "planning/procedure_dialogs.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/decimals.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "words/view_state.h"

#include <cmath>

namespace kv {

bool read_field(const dialogs::Dialog& d, int id, double& v) {
    const std::string text(trim_blanks(d.text(id)));
    double x = 0.0;
    if (text.empty() || !parse_real(text, x) || !std::isfinite(x)) return false;
    v = x;
    return true;
}

bool read_field(const dialogs::Dialog& d, int id, int& v) {
    const std::string text(trim_blanks(d.text(id)));
    int x = 0;
    if (text.empty() || !parse_int(text, x)) return false;
    v = x;
    return true;
}

std::string shown_real(double v, int width, int decimals) {
    return std::string(trim_blanks(edit_f(v, width, decimals)));
}

std::string shown_int(long long v, int width) {
    return std::string(trim_blanks(edit_i(v, width)));
}

} // namespace kv

namespace kv {

int layout_by_language(int english, int english_new, int german, int german_new) {
    const bool second = WINDOWS_VERSION >= 6;
    if (LANGUAGE == LANGUAGE_GERMAN) return second ? german_new : german;
    return second ? english_new : english;
}

void show_selection(dialogs::Dialog& d, SelectionFields f, Selection s) {
    d.set_text(f.first, shown_int(s.first));
    d.set_text(f.last, shown_int(s.last));
    d.set_text(f.reference, shown_int(s.reference));
}

void enter_selection(dialogs::Dialog& d, SelectionFields f, Selection s, int id, int first_upper, int limit) {
    int v = 0;
    if (!read_field(d, id, v)) return;
    if (id == f.first)
        enter_first(s, first_upper, v);
    else if (id == f.last)
        enter_last(s, limit, v);
    else
        enter_reference(s, limit, v);
    const int kept = id == f.first ? s.first : id == f.last ? s.last : s.reference;
    if (kept != v) d.set_text(id, shown_int(kept));
    if (id != f.reference) d.set_text(f.reference, shown_int(s.reference));
}

void show_nugget_range(dialogs::Dialog& d) {
    const auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    d.set_text(NUGGET_MIN, shown_real(p.nugget_min_diameter, 12, 3));
    d.set_text(NUGGET_MAX, shown_real(p.nugget_max_diameter, 12, 3));
    d.set_text(NUGGET_THIRD, shown_real(p.nugget_min_height, 12, 3));
}

bool enter_nugget(dialogs::Dialog& d, int id) {
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    double* stored = id == NUGGET_MIN     ? &p.nugget_min_diameter
                     : id == NUGGET_MAX   ? &p.nugget_max_diameter
                     : id == NUGGET_THIRD ? &p.nugget_min_height
                                          : nullptr;
    if (!stored) return false;
    double v = 0.0;
    if (read_field(d, id, v)) *stored = round_decimals(v, 3);
    return true;
}

} // namespace kv
