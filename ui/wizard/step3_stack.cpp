// The sheet stack of wizard step 3.
#include "ui/wizard/step3_stack.h"

#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "wizard/pulse_profiles.h"
#include "words/shell_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/sheet_stack.h"

#include <algorithm>

namespace kv::wizard {
namespace {

constexpr double TINY = 1e-6;
constexpr double MISSING_DENSITY = 1000.0;
constexpr int COATING_UNIT_GRAMS = 2;

// The strength figure of a sheet material: the flow-stress coefficient C of its first point, at
// least 10 (10 for a material missing from the database).
double strength(int material) {
    const int p = db_material_position(material);
    return std::max(10.0, p > 0 ? MATERIAL_DB.DB_CURVES(p).flow(1).c : 0.0);
}

void select(int k) {
    if (SELECTED_COUNT < OBJECT_CAPACITY) SELECTED_ITEMS(++SELECTED_COUNT) = k;
}

// The squeeze-out words and values of the coating of sheet u, or of its adhesive layer, on object k.
void take_squeeze_words(int k, int u, bool adhesive) {
    ObjectModel& om = OBJECT_MODEL;
    const WeldTaskInput& w = WELD_TASK_INPUT;
    if (adhesive) {
        om.COATING_SQUEEZE_MODE(k) = w.ADHESIVE_LAYERS.words(2, u);
        om.OBJECT_FLAGS.COATING_KIND(k) = 1;
    } else {
        om.COATING_SQUEEZE_MODE(k) = w.COATING_SQUEEZE.words(1, u);
        om.OBJECT_FLAGS.COATING_KIND(k) = w.COATING_SQUEEZE.words(2, u);
    }
    for (int n = 1; n <= 3; ++n)
        om.COATING_SQUEEZE_TEMPS(n, k) =
            adhesive ? w.ADHESIVE_LAYERS.values(n, u) : w.COATING_SQUEEZE.values(n, u);
}

} // namespace

double coating_density(int s) {
    const int p = db_material_position(WELD_TASK_INPUT.SHEET_MATERIALS(s, 2));
    if (p == 0) return MISSING_DENSITY;
    double& rho = MATERIAL_DB.DB_CURVES(p).pairs(1, CURVE_MD).value;
    if (rho < TINY) rho = MISSING_DENSITY;
    return rho;
}

bool build_wizard_stack() {
    ObjectModel& om = OBJECT_MODEL;
    WeldTaskInput& w = WELD_TASK_INPUT;
    const int n = std::clamp(w.SHEET_COUNT, 1, SHEET_CAPACITY);
    const int current = w.CURRENT_SHEET;
    const int body_before = om.CURRENT_OBJECT;
    const bool grams = MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD) == COATING_UNIT_GRAMS;
    om.CURRENT_OBJECT = 0;
    SELECTED_COUNT = 0;
    OBJECT_GAP_BELOW.fill(0.0);
    INTERFACE_THICKNESS.fill(0.0);

    auto thickness = [&](int u) { return w.SHEET_DIMENSIONS(1, u); };
    auto width = [&](int u) { return w.SHEET_DIMENSIONS(2, u); };
    // The coating per side as a thickness in mm.
    auto coating = [&](int u) {
        const double c = w.SHEET_DIMENSIONS(3, u);
        return grams && c >= TINY ? c / coating_density(u) * 1000.0 : c;
    };
    StackTotals totals;
    totals.sheet_count = n;
    totals.pm = PREFERENCES.PREF_MAX_INTERFACE_THICKNESS;
    double t_largest = 0.0;
    for (int u = 1; u <= n; ++u) {
        totals.p_max = std::max(totals.p_max, strength(w.SHEET_MATERIALS(u, 1)));
        t_largest = std::max(t_largest, thickness(u));
    }
    totals.t_big = std::max(f32(0.001), t_largest);
    const double outer = std::min(0.5 * totals.pm, f32(0.01));

    put_rectangle(1, 0.0, outer, width(1), -1, -1);
    INTERFACE_THICKNESS(1) = outer;
    double y = outer;
    int k = 1;
    int interfaces = 1;
    int body = 0;
    bool cut = false;
    for (int u = 1; u <= n; ++u) {
        const double t = thickness(u), wu = width(u), c = coating(u);
        const int side = om.OBJECT_FLAGS.COATING_SIDE(u);
        const bool mine = u == current;
        auto layer = [&](double h, int kind, int material) {
            put_rectangle(++k, y, y + h, wu, kind, material);
            y += h;
            if (mine) select(k);
        };
        if (c > TINY && (side == 2 || side == 0)) {
            layer(c, 3, w.SHEET_MATERIALS(u, 2));
            take_squeeze_words(k, u, false);
        }
        layer(t, 2, w.SHEET_MATERIALS(u, 1));
        if (mine) body = k;
        if (c > TINY && (side == 1 || side == 0)) {
            layer(c, 3, w.SHEET_MATERIALS(u, 2));
            take_squeeze_words(k, u, false);
        }
        if (w.ADHESIVE_LAYERS.first(u) > TINY) {
            layer(w.ADHESIVE_LAYERS.first(u), 3, w.SHEET_MATERIALS(u, 3));
            take_squeeze_words(k, u, true);
        }
        const int i = ++k;
        const int id = -(++interfaces);
        SIM_CONTROL.CONTACT_LIST(0) = interfaces;
        // Past the object limit this sheet becomes the top of the stack, with the outer interface.
        if (u < n && i > STACK_OBJECT_LIMIT) {
            w.SHEET_COUNT = u;
            cut = true;
        }
        if (u == n || cut) {
            put_rectangle(i, y, y + outer, wu, -1, id);
            INTERFACE_THICKNESS(i) = outer;
            y += outer;
            break;
        }
        InterfacePair pair;
        pair.u = u;
        pair.t_lower = t;
        pair.t_upper = thickness(u + 1);
        pair.p_lower = strength(w.SHEET_MATERIALS(u, 1));
        pair.p_upper = strength(w.SHEET_MATERIALS(u + 1, 1));
        pair.c_lower = c;
        pair.c_upper = coating(u + 1);
        const double h = graded_interface_thickness(pair, totals);
        const double gap = w.SHEET_GAPS(u) >= TINY ? w.SHEET_GAPS(u) : 0.0;
        INTERFACE_THICKNESS(i) = h;
        // The interface lies on the sheet that carries the larger t·V; the gap on the other side.
        if (pair.t_upper * pair.p_upper <= pair.t_lower * pair.p_lower) {
            put_rectangle(i, y, y + h, wu, -1, id);
            OBJECT_GAP_BELOW(i + 1) = gap;
            y += h + gap;
        } else {
            OBJECT_GAP_BELOW(i) = gap;
            y += gap;
            put_rectangle(i, y, y + h, wu, -1, id);
            y += h;
        }
    }
    om.OBJECT_COUNT = k;
    om.CURRENT_OBJECT = body > 0 ? body : body_before;
    return cut;
}

} // namespace kv::wizard
