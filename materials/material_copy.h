#pragma once
// Copying one material between stores that hold materials in different shapes: the material database
// (MaterialDb) and the weld-task model's material slots (model/model_materials.h). Each store is seen
// through a view of one of its materials, which hands out the members by reference; one copy routine
// then serves every pair of stores, in either direction.
#include "materials/material_db.h"

#include <algorithm>

namespace kv {

// Material p of a database store; Db is MaterialDb or const MaterialDb.
template <class Db> struct DbMaterial {
    Db& db;
    int p;

    auto& name() const { return db.DB_MATERIAL_NAMES(p); }
    auto& constant(int n) const { return db.DB_CONSTANTS(p, n); }       // ConstantIndex
    auto& curve_count(int k) const { return db.DB_CURVE_COUNTS(p, k); } // CurveIndex
    auto& curves() const { return db.DB_CURVES(p); }
    auto& composition(int n) const { return db.DB_COMPOSITION(p, n); }          // CompositionIndex
    auto& mechanics(int n) const { return db.DB_MECHANICS(p, n); }              // MechanicsIndex
    auto& strength_factor(int n) const { return db.DB_STRENGTH_FACTORS(p, n); } // StrengthFactorIndex
    auto& metallurgy(int n) const { return db.DB_METALLURGY(p, n); }            // MetallurgyIndex
    auto& code(int n) const { return db.DB_CODES(p, n); }                       // 1 .. 6
};

inline DbMaterial<MaterialDb> db_material(MaterialDb& db, int p) {
    return {db, p};
}
inline DbMaterial<const MaterialDb> db_material(const MaterialDb& db, int p) {
    return {db, p};
}

// What a copy does with the property curves.
enum class CurveCopy {
    Whole,       // the counts as the source holds them and every point of every curve
    HeldCounts,  // every point of every curve; the counts held to 0 .. DB_MAX_POINTS
    PointsInUse, // the counts held to 0 .. DB_MAX_POINTS and the points within them; the target keeps
                 // its points beyond the counts
};

// Copies material `from` into `to`: the name, the constants, the property curves, the composition, the
// mechanics, the strength factors, the metallurgy and the codes. Ids, and the database's
// automatic-metallurgy switch, are the caller's.
template <class To, class From> void copy_material(const To& to, const From& from, CurveCopy curves) {
    to.name() = from.name();
    for (int n = 1; n <= CONST_LATENT_HEAT; ++n)
        to.constant(n) = from.constant(n);
    for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k) {
        const int count = from.curve_count(k);
        to.curve_count(k) = curves == CurveCopy::Whole ? count : std::clamp(count, 0, DB_MAX_POINTS);
    }
    if (curves == CurveCopy::PointsInUse) {
        for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k) {
            for (int j = 1; j <= to.curve_count(k); ++j) {
                if (k == CURVE_FS)
                    to.curves().flow(j) = from.curves().flow(j);
                else
                    to.curves().pairs(j, k) = from.curves().pairs(j, k);
            }
        }
    } else {
        to.curves() = from.curves();
    }
    for (int n = 1; n <= COMP_V; ++n)
        to.composition(n) = from.composition(n);
    for (int n = 1; n <= MECH_HARDENING_N; ++n)
        to.mechanics(n) = from.mechanics(n);
    for (int n = 1; n <= STRENGTH_PEEL; ++n)
        to.strength_factor(n) = from.strength_factor(n);
    for (int n = 1; n <= MET_H2; ++n)
        to.metallurgy(n) = from.metallurgy(n);
    for (int n = 1; n <= 6; ++n)
        to.code(n) = from.code(n);
}

} // namespace kv
