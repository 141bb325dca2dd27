#include "materials/material_db.h"

#include "platform/records/f32.h"

namespace kv {

std::string MATERIAL_DB_NAME = "Material";
std::string MATERIAL_DB_FOLDER = ".";

void reset_material_db(MaterialDb& db) {
    db.DB_CATEGORY_COUNT = 1;
    db.DB_CURRENT_CATEGORY = 1;
    db.DB_MATERIAL_COUNT = 1;
    db.DB_CURRENT_MATERIAL = 1;
    db.DB_NEXT_ID = 1;
    db.DB_CATEGORY_NAMES.fill(std::string());
    db.DB_MATERIAL_NAMES.fill(std::string());
    db.DB_CATEGORY_LAST.fill(1);
    db.DB_MATERIAL_IDS.fill(1);
    db.DB_CURVE_COUNTS.fill(1);
    db.DB_COMPOSITION.fill(0.0);
    db.DB_MECHANICS.fill(0.0);
    db.DB_CODES.fill(0);
    db.DB_AUTO_METALLURGY.fill(0);
    db.DB_STRENGTH_FACTORS.fill(1.0);

    // A curve that a file does not describe has one point: 1.0 for most properties, none for emissivity
    // and the Seebeck coefficient, and a Poisson's ratio of 0.3 (held in single precision).
    MaterialCurves curves;
    curves.pairs.fill(CurvePoint{1.0, 1.0});
    const double pr = f32(0.3);
    for (int j = 1; j <= DB_MAX_POINTS; ++j) {
        curves.pairs(j, CURVE_RE) = CurvePoint{0.0, 0.0};
        curves.pairs(j, CURVE_SC) = CurvePoint{0.0, 0.0};
        curves.pairs(j, CURVE_PR) = CurvePoint{pr, pr};
    }
    curves.flow.fill(FlowStressPoint{});
    db.DB_CURVES.fill(curves);

    for (int m = 1; m <= DB_MAX_MATERIALS; ++m) {
        db.DB_CONSTANTS(m, CONST_HAZ) = 0.0;
        db.DB_CONSTANTS(m, CONST_SOLIDUS) = 0.0;
        db.DB_CONSTANTS(m, CONST_LIQUIDUS) = 0.0;
        db.DB_CONSTANTS(m, CONST_LATENT_HEAT) = 100.0;
        for (int i = 1; i <= 7; ++i)
            db.DB_METALLURGY(m, i) = 0.0;
        db.DB_METALLURGY(m, MET_H0) = 127.0;
        db.DB_METALLURGY(m, MET_H1) = 949.0;
        db.DB_METALLURGY(m, MET_H2) = 21.0;
    }
}

MaterialDb MATERIAL_DB;

// The store holds its reset state from the start of the run.
[[maybe_unused]] static const bool g_store_reset = (reset_material_db(MATERIAL_DB), true);

} // namespace kv
