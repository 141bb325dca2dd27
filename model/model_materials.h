#pragma once
// One material slot of the weld-task model seen as copy_material() sees a material
// (materials/material_copy.h), so that a slot takes a database material, or another slot, in one call.
#include "materials/material_copy.h"
#include "model/weld_task_model.h"

namespace kv {

// Slot m of the model's materials; Store is ModelMaterials or const ModelMaterials. The metallurgy
// values 1 .. 7 and 8 .. 10 (MetallurgyIndex) are kept in two tables, the codes by code and slot.
template <class Store> struct ModelMaterial {
    Store& mm;
    int m;

    auto& name() const { return mm.MATERIAL_NAMES(m); }
    auto& constant(int n) const { return mm.MATERIAL_CONSTANTS(m, n); }
    auto& curve_count(int k) const { return mm.MATERIAL_CURVE_COUNTS(m, k); }
    auto& curves() const { return mm.MATERIAL_CURVES(m); }
    auto& composition(int n) const { return mm.MATERIAL_COMPOSITION(m, n); }
    auto& mechanics(int n) const { return mm.MATERIAL_MECHANICS(m, n); }
    auto& strength_factor(int n) const { return mm.MATERIAL_STRENGTH_FACTORS(m, n); }
    auto& metallurgy(int n) const {
        return n <= MET_RATE_PEARLITE ? mm.MATERIAL_METALLURGY.values(m, n)
                                      : mm.MATERIAL_METALLURGY.tables(m, n - MET_RATE_PEARLITE);
    }
    auto& code(int n) const { return mm.MATERIAL_CODES(n, m); }
};

inline ModelMaterial<ModelMaterials> model_material(ModelMaterials& mm, int m) {
    return {mm, m};
}
inline ModelMaterial<const ModelMaterials> model_material(const ModelMaterials& mm, int m) {
    return {mm, m};
}

} // namespace kv
