// The quantity items of the parameter-curve dialog.
#include "curves/curve_items.h"

#include "model/weld_task_model.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"

namespace kv {

std::vector<std::string> quantity_items(const CurvePlan& plan, int mode, int language, int force_unit) {
    const bool de = language == 2;
    std::vector<std::string> items;
    if (mode == 61) {
        items = {de ? "Spannung   (V)" : "Voltage   (V)", de ? "Stromstärke   (kA)" : "Current   (kA)",
                 de ? "Leistung   (kW)" : "Power   (kW)", de ? "Widerstand   (µOhm)" : "Resistance   (µOhm)",
                 de ? "Aufgeschmolzenes Volumen (mm³)" : "Melted Volume   (mm³)"};
        if (plan.P == 11) items.push_back(de ? "Größe der Schweißlinse (mm)" : "Weld nugget size   (mm)");
        const char* unit = force_unit == 2 ? "(pounds)" : "(kN)";
        items.push_back(std::string(de ? "Kraft   " : "Force   ") + unit);
        items.push_back(de ? "Verschiebung   (mm)" : "Displacement   (mm)");
    } else if (mode == 62) {
        for (int i = 1; i <= plan.M; ++i)
            items.push_back(
                std::string(trim_right((de ? "Maximal-T. im Material (" : "Peak T. in material (") +
                                       edit_i(MODEL_MATERIALS.MATERIAL_IDS(i), 4) + ")   (°C)")));
    } else if (mode == 63) {
        for (int i = 1; i <= plan.C; ++i)
            items.push_back(std::string(
                trim_right((de ? "Kontaktwiderstand an Fügeebene (" : "Contact R. of interface (") +
                           edit_i(interface_id(SIM_CONTROL, i), 4) + ")   (µOhm)")));
    }
    return items;
}

int item_of_quantity(const CurvePlan& plan, int mode, int q) {
    const int P = plan.P;
    if (mode == 62) return q - P;
    if (mode == 63) return q - P - plan.M;
    if (q <= P - 3) return q - 1;
    if (q == P - 2) return P - 4;
    return P - 3;
}

int quantity_of_item(const CurvePlan& plan, int mode, int s) {
    const int P = plan.P;
    if (mode == 62) return s + P;
    if (mode == 63) return s + P + plan.M;
    return s <= P - 4 ? s + 1 : P - 1;
}

int lowest_quantity(const CurvePlan& plan, int mode) {
    return mode == 62 ? plan.P + 1 : mode == 63 ? plan.P + plan.M + 1 : 2;
}

int highest_quantity(const CurvePlan& plan, int mode) {
    return mode == 62 ? plan.P + plan.M : mode == 63 ? plan.B() : plan.P - 1;
}

int quantity_in_range(const CurvePlan& plan, int mode, int q) {
    // Mode 61 accepts P itself (the second displacement), which the map shows as the displacement.
    const int hi = mode == 61 ? plan.P : highest_quantity(plan, mode);
    return q < lowest_quantity(plan, mode) || q > hi ? lowest_quantity(plan, mode) : q;
}

int stepped_quantity(const CurvePlan& plan, int mode, int q, int step) {
    if (step < 0) {
        if (q <= lowest_quantity(plan, mode)) return q;
        return q - (mode == 61 && q == plan.P - 1 ? 2 : 1);
    }
    if (q >= highest_quantity(plan, mode)) return q;
    return q + (mode == 61 && q == plan.P - 3 ? 2 : 1);
}

} // namespace kv
