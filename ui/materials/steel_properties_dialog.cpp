#include "ui/materials/steel_properties_dialog.h"

#include "materials/material_db.h"
#include "materials/tools/steel_values.h"

namespace kv {

using dialogs::Dialog;

const std::array<SteelField, 10> STEEL_FIELDS = {{
    {1642, MET_CE},
    {1635, MET_AC1},
    {1636, MET_AC3},
    {1639, MET_MARTENSITE},
    {1641, MET_HARDNESS},
    {1637, MET_RATE_MARTENSITE},
    {1638, MET_RATE_PEARLITE},
    {1470, MET_H0},
    {1475, MET_H1},
    {1471, MET_H2},
}};

std::array<double, 10> STEEL_KEPT_VALUES{};

namespace {

int current_material() {
    const int m = MATERIAL_DB.DB_CURRENT_MATERIAL;
    return steel_material_in_use(MATERIAL_DB, m) ? m : 0;
}

void restore_kept_values(int m) {
    for (int k = MET_CE; k <= MET_H2; ++k)
        MATERIAL_DB.DB_METALLURGY(m, k) = STEEL_KEPT_VALUES[static_cast<size_t>(k - 1)];
}

} // namespace

void FILL_STEEL_PROPERTIES(Dialog& d) {
    const int m = current_material();
    if (m == 0) return;
    // With Auto on, the editor derives eight of the values from the composition whenever it shows the
    // material: typing them here would be lost, so only the initial martensite and hardness are open.
    const bool automatic = MATERIAL_DB.DB_AUTO_METALLURGY(m) == 1;
    for (const SteelField& f : STEEL_FIELDS) {
        d.set_text(f.control, steel_value_text(MATERIAL_DB.DB_METALLURGY(m, f.value)));
        d.set_enabled(f.control, !(automatic && steel_value_derived(static_cast<MetallurgyIndex>(f.value))));
    }
}

void STEEL_PROPERTIES_CB(Dialog& d, int id) {
    const int m = current_material();
    if (id == dialogs::kOkCommand) {
        d.close(id);
        return;
    }
    if (id == dialogs::kCancelCommand) {
        if (m != 0) restore_kept_values(m);
        d.close(id);
        return;
    }
    if (m == 0) return;
    for (const SteelField& f : STEEL_FIELDS)
        if (f.control == id)
            store_steel_value(MATERIAL_DB, m, static_cast<MetallurgyIndex>(f.value), d.text(id));
}

void OPEN_STEEL_PROPERTIES() {
    const int m = current_material();
    if (m == 0) return;
    dialogs::run_modal_dialog(STEEL_PROPERTIES_DIALOG, [m](Dialog& d) {
        for (int k = MET_CE; k <= MET_H2; ++k)
            STEEL_KEPT_VALUES[static_cast<size_t>(k - 1)] = MATERIAL_DB.DB_METALLURGY(m, k);
        FILL_STEEL_PROPERTIES(d);
        const auto callback = [](Dialog& dialog, int control_id, dialogs::DialogEvent) {
            STEEL_PROPERTIES_CB(dialog, control_id);
        };
        for (const SteelField& f : STEEL_FIELDS)
            d.set_callback(f.control, callback);
        d.set_callback(dialogs::kOkCommand, callback);
        d.set_callback(dialogs::kCancelCommand, callback);
    });
}

} // namespace kv
