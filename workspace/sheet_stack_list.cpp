// The sheet list of the weld-task input as the objects of the model describe it, with the extents of
// every object, the top and bottom sheet and the sheet in which the nugget is measured.
#include "workspace/sheet_stack_list.h"
#include "materials/material_db.h"
#include "platform/records/f32.h"
#include "workspace/derived_relations.h"
#include "workspace/object_relations.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

auto& om() {
    return OBJECT_MODEL;
}

// The fourth word of MACHINE_SETTINGS is the coating unit of the sheet table: 2 g/m², else µm.
constexpr int COATING_UNIT_WORD = kv::MS_STACK_WORD;
constexpr int COATING_UNIT_MASS = 2;

void measure_extents(int k) {
    double xlo = 1e10, xhi = -1e10, ylo = 1e10, yhi = -1e10;
    for (int j = 1; j <= kv::point_count(k); ++j) {
        const kv::OutlinePoint& p = kv::outline_point(k, j);
        xlo = std::min(xlo, p.x);
        xhi = std::max(xhi, p.x);
        ylo = std::min(ylo, p.y);
        yhi = std::max(yhi, p.y);
    }
    OBJECT_HEIGHT(k) = yhi - ylo;
    OBJECT_WIDTH(k) = xhi - xlo;
}

// The mass density (kg/m³) of a database material at its first curve point. A material without one
// gets 1000 in the database; an id the database does not hold has no entry to fix and counts as 1000.
double coating_density(int id) {
    kv::MaterialDb& db = kv::MATERIAL_DB;
    const int stored = std::clamp(db.DB_MATERIAL_COUNT, 0, kv::DB_MAX_MATERIALS);
    for (int p = 1; p <= stored; ++p) {
        if (db.DB_MATERIAL_IDS(p) != id) continue;
        double& rho = db.DB_CURVES(p).pairs(1, kv::CURVE_MD).value;
        if (rho < 1e-6) rho = 1000.0;
        return rho;
    }
    return 1000.0;
}

// The coating amount of coating j: its height in mm, or its mass per area with the mass unit.
double coating_amount(int j) {
    const double height = OBJECT_HEIGHT(j);
    if (MACHINE_MODEL.MACHINE_SETTINGS(COATING_UNIT_WORD) != COATING_UNIT_MASS) return height;
    return coating_density(om().OBJECT_MATERIAL(j)) * height / 1000.0;
}

// A new coating amount replaces the last one when it differs by more than 2 %.
bool differs_enough(double value, double last) {
    if (value == 0.0) return last != 0.0; // |last| / 0: infinite unless both are 0
    return std::fabs(value - last) / value > kv::f32(0.02);
}

void list_layers_of(int k, int s) {
    auto& in = WELD_TASK_INPUT;
    double amount = 0.0, last = 0.0;
    bool adhesive_seen = false;
    for (int j = 1; j <= kv::object_count(); ++j) {
        if (om().COATING_HOST(j, 1) != k) continue;
        if (om().OBJECT_FLAGS.COATING_KIND(j) == 0) {
            in.SHEET_MATERIALS(s, 2) = om().OBJECT_MATERIAL(j);
            const double value = coating_amount(j);
            if (differs_enough(value, last)) {
                last = value;
                amount = value;
            }
            in.COATING_SQUEEZE.words(1, s) = 0;
            in.COATING_SQUEEZE.words(2, s) = om().COATING_SQUEEZE_MODE(j);
            for (int n = 1; n <= 3; ++n)
                in.COATING_SQUEEZE.values(n, s) = om().COATING_SQUEEZE_TEMPS(n, j);
        } else {
            in.SHEET_MATERIALS(s, 3) = om().OBJECT_MATERIAL(j);
            in.ADHESIVE_LAYERS.words(1, s) = om().OBJECT_FLAGS.COATING_KIND(j);
            in.ADHESIVE_LAYERS.words(2, s) = om().COATING_SQUEEZE_MODE(j);
            // The thickest adhesive layer on the sheet now, not a value left from earlier geometry.
            const double height = OBJECT_HEIGHT(j);
            in.ADHESIVE_LAYERS.first(s) =
                adhesive_seen ? std::max(in.ADHESIVE_LAYERS.first(s), height) : height;
            adhesive_seen = true;
            for (int n = 1; n <= 3; ++n)
                in.ADHESIVE_LAYERS.values(n, s) = om().COATING_SQUEEZE_TEMPS(n, j);
        }
    }
    in.SHEET_DIMENSIONS(3, s) = amount;
}

// The mean electrical resistivity of model material slot `index` up to two thirds of the curve's
// last temperature; none for a slot outside the material list.
std::optional<double> mean_resistivity(int index) {
    const auto& mm = MODEL_MATERIALS;
    if (index < 1 || index > std::clamp(mm.MATERIAL_COUNT, 0, kv::MATERIAL_CAPACITY)) return std::nullopt;
    const auto& curve = mm.MATERIAL_CURVES(index).pairs;
    const int n = std::clamp(mm.MATERIAL_CURVE_COUNTS(index, kv::CURVE_R), 0, kv::DB_MAX_POINTS);
    if (n <= 1) return curve(1, kv::CURVE_R).value;
    const double limit = kv::f32(0.667) * curve(n, kv::CURVE_R).t;
    double span = 0.0, area = 0.0;
    for (int j = 1; j < n; ++j) {
        const kv::CurvePoint& a = curve(j, kv::CURVE_R);
        const kv::CurvePoint& b = curve(j + 1, kv::CURVE_R);
        const double dt = b.t - a.t;
        span += dt;
        area += dt * (a.value + b.value) / 2.0;
        if (b.t > limit) break;
    }
    // A curve whose points share one temperature has no span to average over.
    if (span == 0.0) return curve(1, kv::CURVE_R).value;
    return area / span;
}

// The nugget is measured in the outer sheet that heats less: the one of lower √thickness × ρ³.
void choose_nugget_sheet(int top, int bottom) {
    const std::optional<double> b = mean_resistivity(om().OBJECT_MATERIAL_INDEX(top));
    const std::optional<double> c = mean_resistivity(om().OBJECT_MATERIAL_INDEX(bottom));
    if (!b || !c) return; // without resistivities the choice stays as it is
    const double t = OBJECT_HEIGHT(top);
    const double w = OBJECT_HEIGHT(bottom);
    const double d = std::sqrt(t) * (*b * *b * *b);
    const double e = std::sqrt(w) * (*c * *c * *c);
    int sheet = 0;
    if (d - 1e-6 > e)
        sheet = bottom;
    else if (e - 1e-6 > d)
        sheet = top;
    else
        sheet = t > w ? bottom : top;
    SIM_CONTROL.NUGGET_TARGET.object = sheet;
}

} // namespace

void LIST_SHEET_STACK() {
    const int objects = kv::object_count();
    if (objects < 2) return;
    for (int k = 1; k <= objects; ++k)
        measure_extents(k);

    auto& in = WELD_TASK_INPUT;
    int s = 0;
    for (int k = 1; k <= objects && s < kv::SHEET_CAPACITY; ++k) {
        if (om().OBJECT_KIND(k) != 2) continue;
        ++s;
        in.WORKPIECE_LIST(s) = k;
        in.SHEET_DIMENSIONS(1, s) = OBJECT_HEIGHT(k);
        in.SHEET_DIMENSIONS(2, s) = OBJECT_WIDTH(k);
        in.SHEET_MATERIALS(s, 1) = om().OBJECT_MATERIAL(k);
        list_layers_of(k, s);
    }
    in.WORKPIECE_LIST(0) = s;
    in.SHEET_COUNT = s;
    const kv::OuterSheets outer = kv::outer_sheets();
    TOP_SHEET = outer.top;
    BOTTOM_SHEET = outer.bottom;
    if (SIM_CONTROL.NUGGET_TARGET.mode == 2) return;
    choose_nugget_sheet(outer.top, outer.bottom);
}
