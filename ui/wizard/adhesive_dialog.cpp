// "Specifications of Adhesive / Glue": the adhesive layer on top of the sheet CURRENT_SHEET, its
// material and the temperatures between which it is squeezed out of the joint.
//
// The sheet's entry of ADHESIVE_LAYERS: `first` the thickness before welding, values (1) and (2) the
// squeeze-out start and end temperatures, (3) the breakdown thickness; words (2) the manual flag (0:
// the temperatures follow the material's melting point) and (1) its inverse, the automatic word.
#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "ui/wizard/material_lists.h"
#include "ui/wizard/step_protocol.h"
#include "ui/wizard/wizard_dialogs.h"
#include "words/view_state.h"

#include <algorithm>

namespace kv {
namespace {

using dialogs::Dialog;

enum AdhesiveControl : int {
    AD_THICKNESS = 1764,
    AD_BREAKDOWN = 1765,
    AD_CATEGORY = 1368,
    AD_MATERIAL = 1250,
    AD_MELTING_POINT = 1507,
    AD_AUTOMATIC = 1698,
    AD_MANUAL = 1697,
    AD_START = 1563,
    AD_END = 1564,
};

constexpr double TINY = 1e-6;

// The category whose materials the material list shows.
int shown_category = 0;

int sheet() {
    return std::clamp(WELD_TASK_INPUT.CURRENT_SHEET, 1, SHEET_CAPACITY);
}

auto& layers() {
    return WELD_TASK_INPUT.ADHESIVE_LAYERS;
}

std::string thickness_text(double v) {
    return wizard::fixed_text(v, 10, 4);
}
std::string temperature_text(double v) {
    return wizard::fixed_text(v, 10, 3);
}

void blank_temperatures(Dialog& d, bool enabled) {
    for (int id : {int(AD_START), int(AD_END)}) {
        d.set_text(id, "");
        d.set_enabled(id, enabled);
    }
}

void show_temperatures(Dialog& d) {
    const int s = sheet();
    blank_temperatures(d, true);
    if (layers().values(1, s) > TINY) d.set_text(AD_START, temperature_text(layers().values(1, s)));
    if (layers().values(2, s) > TINY) d.set_text(AD_END, temperature_text(layers().values(2, s)));
}

} // namespace
} // namespace kv

void FILL_ADHESIVE(kv::dialogs::Dialog& d) {
    using namespace kv;
    const int s = sheet();
    auto& a = layers();
    d.set_text(AD_THICKNESS, thickness_text(a.first(s)));
    d.set_text(AD_BREAKDOWN, thickness_text(a.values(3, s)));
    if (a.first(s) <= TINY) {
        wizard::blank_material_lists(d, AD_CATEGORY, AD_MATERIAL);
        d.set_text(AD_MELTING_POINT, "");
        d.set_enabled(AD_MANUAL, false);
        d.set_enabled(AD_AUTOMATIC, false);
        blank_temperatures(d, false);
        return;
    }
    const int material = WELD_TASK_INPUT.SHEET_MATERIALS(s, 3);
    shown_category = wizard::show_material(d, AD_CATEGORY, AD_MATERIAL, material);
    double melting = 0.0;
    const bool known = wizard::melting_point(material, melting);
    d.set_text(AD_MELTING_POINT, known ? temperature_text(melting) : "");
    d.set_enabled(AD_MANUAL, true);
    d.set_enabled(AD_AUTOMATIC, true);
    const bool manual = a.words(2, s) == 1;
    d.set_checked(manual ? AD_MANUAL : AD_AUTOMATIC, true);
    d.set_checked(manual ? AD_AUTOMATIC : AD_MANUAL, false);
    a.words(1, s) = manual ? 0 : 1;
    if (manual) return show_temperatures(d);
    // Without a melting point to derive them from, the temperatures keep their values.
    if (known) {
        const auto& f = OBJECT_MODEL.SQUEEZE_TEMP_FACTORS;
        a.values(1, s) = f.f1 * melting;
        a.values(2, s) = f.f2 * melting;
    }
    blank_temperatures(d, false);
}

void ADHESIVE_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    const int s = sheet();
    auto& a = layers();
    double v = 0.0;
    switch (id) {
    case AD_THICKNESS:
    case AD_BREAKDOWN:
        if (!wizard::read_field(d, id, v) || v < -TINY) return;
        (id == AD_THICKNESS ? a.first(s) : a.values(3, s)) = v;
        break;
    case AD_START:
    case AD_END:
        if (!wizard::read_field(d, id, v) || v < TINY) return;
        a.values(id == AD_START ? 1 : 2, s) = v;
        break;
    case AD_CATEGORY:
        shown_category = d.selection(AD_CATEGORY);
        WELD_TASK_INPUT.SHEET_MATERIALS(s, 3) = wizard::category_material(shown_category, 1);
        break;
    case AD_MATERIAL:
        WELD_TASK_INPUT.SHEET_MATERIALS(s, 3) =
            wizard::category_material(shown_category, d.selection(AD_MATERIAL));
        break;
    case AD_AUTOMATIC:
        a.words(2, s) = 0;
        blank_temperatures(d, false);
        break;
    case AD_MANUAL:
        a.words(2, s) = 1;
        show_temperatures(d);
        break;
    case dialogs::kOkCommand:
        d.close(1);
        return;
    case dialogs::kCancelCommand:
        d.close(2);
        return;
    default:
        return;
    }
    FILL_ADHESIVE(d);
}

void OPEN_ADHESIVE() {
    using namespace kv;
    const int s = sheet();
    const double start = layers().values(1, s), end = layers().values(2, s);
    const int id = LANGUAGE == LANGUAGE_GERMAN ? DLG_ADHESIVE_GERMAN : DLG_ADHESIVE;
    const int code = dialogs::run_modal_dialog(id, [](dialogs::Dialog& d) {
        FILL_ADHESIVE(d);
        for (int c :
             {int(AD_THICKNESS), int(AD_BREAKDOWN), int(AD_CATEGORY), int(AD_MATERIAL), int(AD_MANUAL),
              int(AD_AUTOMATIC), int(AD_START), int(AD_END), dialogs::kOkCommand, dialogs::kCancelCommand})
            d.set_callback(c, ADHESIVE_CB);
    });
    // Cancel takes back the temperatures; every other change stays.
    if (code != 1 && code != dialogs::kDialogNotFound) {
        layers().values(1, s) = start;
        layers().values(2, s) = end;
    }
}
