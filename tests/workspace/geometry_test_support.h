#pragma once
// A fresh model, fresh derived relations and an empty material database for each geometry test, and
// small builders for objects, tools and model materials.
#include "materials/material_db.h"
#include "model/weld_task_model.h"
#include "words/shell_state.h"
#include "workspace/density_points.h"
#include "workspace/derived_relations.h"
#include "workspace/geometry_arcs.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/object_classes.h"
#include "workspace/outline_cleaning.h"
#include "workspace/sheet_stack_list.h"
#include "workspace/thin_layers.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <vector>

namespace geom_test {

inline constexpr int ELECTRODE = 1;
inline constexpr int SHEET = 2;
inline constexpr int COATING = 3;
inline constexpr int INTERFACE = -1;

class GeometryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
        kv::clear_object_relations();
        kv::reset_material_db(kv::MATERIAL_DB);
        kv::MATERIAL_DB.DB_MATERIAL_COUNT = 0;
        PREFERENCES = kv::Preferences{};
    }

    // Appends an object with its points (x, y, r) and returns its number.
    static int add_object(int kind, int material, std::initializer_list<kv::OutlinePoint> points) {
        auto& o = OBJECT_MODEL;
        const int k = ++o.OBJECT_COUNT;
        o.OBJECT_KIND(k) = kind;
        o.OBJECT_MATERIAL(k) = material;
        o.OBJECT_FLAGS.SOLID(k) = 1;
        int j = 0;
        for (const kv::OutlinePoint& p : points)
            o.OBJECT_OUTLINES(++j, k) = p;
        o.OUTLINE_POINT_COUNT(k) = j;
        return k;
    }

    // A rectangle from (x0, y0) to (x1, y1), counter-clockwise from its lower-left corner.
    static int add_rect(int kind, int material, double x0, double y0, double x1, double y1) {
        return add_object(kind, material, {{x0, y0, 0.0}, {x1, y0, 0.0}, {x1, y1, 0.0}, {x0, y1, 0.0}});
    }

    static int add_tool(int loading_kind, std::initializer_list<kv::PlanePoint> points) {
        auto& m = MACHINE_MODEL;
        const int t = ++m.TOOL_COUNT;
        m.TOOL_LOADING.kind(t) = loading_kind;
        int j = 0;
        for (const kv::PlanePoint& p : points)
            m.TOOL_POINTS(++j, t) = p;
        m.TOOL_POINT_COUNT(t) = j;
        return t;
    }

    // Appends a database material with its id, solidus and first density point.
    static int add_db_material(int id, double solidus, double density) {
        auto& db = kv::MATERIAL_DB;
        const int p = ++db.DB_MATERIAL_COUNT;
        db.DB_MATERIAL_IDS(p) = id;
        db.DB_CONSTANTS(p, kv::CONST_SOLIDUS) = solidus;
        db.DB_CURVES(p).pairs(1, kv::CURVE_MD) = kv::CurvePoint{20.0, density};
        return p;
    }

    // The points of object k as (x, y) pairs.
    static std::vector<std::pair<double, double>> points_of(int k) {
        std::vector<std::pair<double, double>> out;
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j)
            out.emplace_back(OBJECT_MODEL.OBJECT_OUTLINES(j, k).x, OBJECT_MODEL.OBJECT_OUTLINES(j, k).y);
        return out;
    }
};

} // namespace geom_test
