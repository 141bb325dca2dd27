#pragma once
// The job of the animation benchmarks in the model and mesh areas: two sheets of one steel (solidus
// 1450 °C) meshed as a plane grid of 100 × 50 square elements of 0.1 mm (5,000 elements, 5,151 nodes),
// the lower 25 rows sheet 1, the upper sheet 2.
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "workspace/mesh_model.h"

namespace kv_bench {

inline constexpr int kGridNx = 100, kGridNy = 50;
inline constexpr int kGridNodes = (kGridNx + 1) * (kGridNy + 1);

inline void two_sheet_grid() {
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
    OBJECT_MODEL.OBJECT_COUNT = 2;
    MODEL_MATERIALS.MATERIAL_COUNT = 1;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS) = 1450.0;
    for (int o = 1; o <= 2; ++o) {
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o) = 1;
        OBJECT_MODEL.OBJECT_KIND(o) = 2;
        OBJECT_MODEL.OBJECT_TEMPERATURE(o) = 20.0;
    }
    SIM_CONTROL.HEAT_LOSS(2) = 20.0;
    const auto node = [](int i, int j) { return j * (kGridNx + 1) + i + 1; };
    for (int j = 0; j <= kGridNy; ++j)
        for (int i = 0; i <= kGridNx; ++i) {
            MESH_NODES(1, node(i, j)) = 0.1 * i;
            MESH_NODES(2, node(i, j)) = 0.1 * j;
        }
    int e = 0;
    for (int j = 0; j < kGridNy; ++j)
        for (int i = 0; i < kGridNx; ++i) {
            ++e;
            MESH_ELEMENTS(1, e) = node(i, j);
            MESH_ELEMENTS(2, e) = node(i + 1, j);
            MESH_ELEMENTS(3, e) = node(i + 1, j + 1);
            MESH_ELEMENTS(4, e) = node(i, j + 1);
            MESH_ELEMENTS(5, e) = j < kGridNy / 2 ? 1 : 2;
        }
    MESH_COUNTS(kv::MESH_NODE_COUNT) = kGridNodes;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = e;
}

} // namespace kv_bench
