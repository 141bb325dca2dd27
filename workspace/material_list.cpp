// The model's list of distinct materials and interface ids, and the copy of the materials' data from
// the material database.
#include "workspace/material_list.h"
#include "materials/material_db.h"
#include "model/model_materials.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "words/shell_state.h"
#include "workspace/derived_relations.h"
#include "workspace/object_relations.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Position of `id` in list(1 .. count), 0 when absent.
template <class List> int position_in(const List& list, int count, int id, int offset) {
    for (int p = 1; p <= count; ++p)
        if (list(p + offset) == id) return p;
    return 0;
}

// The y extent of object k's points (from -1e10 and 1e10).
double y_extent(int k) {
    double lo = 1e10, hi = -1e10;
    for (int j = 1; j <= kv::point_count(k); ++j) {
        lo = std::min(lo, kv::outline_point(k, j).y);
        hi = std::max(hi, kv::outline_point(k, j).y);
    }
    return hi - lo;
}

void give_small_model_influence() {
    double lo = 1e10, hi = -1e10;
    for (int k = 1; k <= kv::object_count(); ++k)
        for (int j = 1; j <= kv::point_count(k); ++j) {
            lo = std::min(lo, kv::outline_point(k, j).y);
            hi = std::max(hi, kv::outline_point(k, j).y);
        }
    const double extent = hi - lo;
    if (std::fabs(extent) >= 20.0) return;
    const double influence = std::min(std::max(extent / 20.0, kv::f32(0.01)), 1.0);
    for (int j = 1; j <= kv::DENSITY_POINT_CAPACITY; ++j)
        OBJECT_MODEL.DENSITY_POINTS(j, 4) = influence;
}

} // namespace

void kv::find_thinner_outer_sheet() {
    int bottom = 1, top = 1;
    double lowest = 1e10, highest = -1e10;
    for (int k = 1; k <= kv::object_count(); ++k) {
        if (OBJECT_MODEL.OBJECT_KIND(k) != 2) continue;
        for (int j = 1; j <= kv::point_count(k); ++j) {
            const double y = kv::outline_point(k, j).y;
            if (y < lowest) {
                lowest = y;
                bottom = k;
            }
            if (y > highest) {
                highest = y;
                top = k;
            }
        }
    }
    const double top_height = y_extent(top);
    const double bottom_height = y_extent(bottom);
    THINNER_OUTER_SHEET = top_height > bottom_height ? bottom : top;
    THINNER_OUTER_THICKNESS = std::min(top_height, bottom_height);
}

void BUILD_MATERIAL_LIST() {
    auto& om = OBJECT_MODEL;
    auto& mm = MODEL_MATERIALS;
    const int objects = kv::object_count();

    int next_interface = 0;
    for (int i = 1; i <= objects; ++i)
        if (om.OBJECT_KIND(i) < 0) om.OBJECT_MATERIAL(i) = --next_interface;

    int materials = 0, interfaces = 0;
    for (int i = 1; i <= objects; ++i) {
        if (om.OBJECT_MATERIAL(i) == 0) om.OBJECT_MATERIAL(i) = PREFERENCES.PREF_WORKPIECE_MATERIAL;
        const int id = om.OBJECT_MATERIAL(i);
        if (id >= 1) {
            int p = position_in(mm.MATERIAL_IDS, materials, id, 0);
            if (p == 0 && materials < kv::MATERIAL_CAPACITY) {
                mm.MATERIAL_IDS(++materials) = id;
                p = materials;
            }
            om.OBJECT_MATERIAL_INDEX(i) = p;
        } else {
            int p = position_in(SIM_CONTROL.CONTACT_LIST, interfaces, id, 1);
            if (p == 0 && interfaces < kv::INTERFACE_ID_CAPACITY) {
                kv::interface_id(SIM_CONTROL, ++interfaces) = id;
                p = interfaces;
            }
            om.OBJECT_MATERIAL_INDEX(i) = -p;
        }
    }
    mm.MATERIAL_COUNT = materials;
    SIM_CONTROL.CONTACT_LIST(0) = interfaces;

    for (int j = 1; j <= interfaces; ++j)
        INTERFACE_LABELS(j) = kv::edit_i(kv::interface_id(SIM_CONTROL, j), 8);

    give_small_model_influence();
    kv::find_thinner_outer_sheet();
}

namespace {

// A database material in its empty state, the values of a slot that holds no material.
const kv::MaterialDb& empty_store() {
    static const std::unique_ptr<kv::MaterialDb> store = [] {
        auto db = std::make_unique<kv::MaterialDb>();
        kv::reset_material_db(*db);
        return db;
    }();
    return *store;
}

} // namespace

void COPY_DB_MATERIALS() {
    const kv::MaterialDb& db = kv::MATERIAL_DB;
    const int stored = std::clamp(db.DB_MATERIAL_COUNT, 0, kv::DB_MAX_MATERIALS);
    const int materials = std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, kv::MATERIAL_CAPACITY);
    for (int i = 1; i <= materials; ++i) {
        const int p = position_in(db.DB_MATERIAL_IDS, stored, MODEL_MATERIALS.MATERIAL_IDS(i), 0);
        // Only the points in use: those beyond a curve's count keep what the slot held.
        kv::copy_material(kv::model_material(MODEL_MATERIALS, i),
                          p > 0 ? kv::db_material(db, p) : kv::db_material(empty_store(), 1),
                          kv::CurveCopy::PointsInUse);
    }
}
