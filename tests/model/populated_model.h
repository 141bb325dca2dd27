#pragma once
// A weld task with every area of the data file in use and a distinct value in every stored item.
#include "model/weld_task_model.h"

namespace model_test {

inline void populate_model(kv::WeldTaskModel& m, bool blocks) {
    auto& h = m.MODEL_HEADER;
    h.PROBLEM_ID = "  Naht über Kante"; // leading blanks and a Latin-1 letter
    h.PROBLEM_NOTE = "note, with comma / slash and 'quotes'";
    h.WELD_TASK_NUMBER = " WT-0815 ß";
    h.GEOMETRY_METHOD = blocks ? kv::GEOMETRY_BLOCKS : kv::GEOMETRY_CONTOURS;
    h.PROBLEM_TYPE = 0;
    h.SYMMETRY_LINES = 2;
    h.SYMMETRY_DIVISIONS = 3;

    auto& o = m.OBJECT_MODEL;
    o.OBJECT_COUNT = 3;
    o.MESH_ELEMENT_TARGET = 1200;
    o.MESH_REFINEMENT = {2, 80, 0.05};
    for (int i = 1; i <= 3; ++i) {
        o.OBJECT_MATERIAL_INDEX(i) = i == 3 ? -1 : i;
        o.OBJECT_KIND(i) = i;
        o.INTERFACE_SIDES(1, i) = i;
        o.INTERFACE_SIDES(2, i) = i + 1;
        o.COATING_HOST(i, 1) = i - 1;
        o.COATING_SQUEEZE_TEMPS(1, i) = 100.0 + i;
        o.COATING_SQUEEZE_TEMPS(2, i) = 200.0 + i;
        o.COATING_SQUEEZE_TEMPS(3, i) = 300.0 + i;
        o.COATING_SQUEEZE_MODE(i) = i % 2;
        o.OBJECT_SURFACE(i) = 1.5 + i;
        o.OBJECT_FACTOR(i) = 0.5 * i;
        o.OBJECT_TEMPERATURE(i) = 20.0 + i;
        o.OBJECT_FLAGS.SOLID(i) = i == 2 ? -1 : 1;
        o.OBJECT_FLAGS.OBJECT_ELECTRODE_ID(i) = 10 + i;
        o.OBJECT_FLAGS.COATING_KIND(i) = i == 3 ? 1 : 0;
        for (int n = 1; n <= 7; ++n)
            o.OBJECT_END_FACE(i, n) = 0.25 * n + i;
        o.OBJECT_END_FACE_TYPE(i, 1) = i;
        o.OBJECT_END_FACE_TYPE(i, 2) = i % 2;
        o.THIN_LAYER_ENDS(1, i) = i;
        o.THIN_LAYER_ENDS(2, i) = i + 2;
        o.OUTLINE_POINT_COUNT(i) = i == 2 ? 0 : i + 1;
        for (int j = 1; j <= i + 1; ++j)
            o.OBJECT_OUTLINES(j, i) = {j + 0.5 * i, -0.25 * j, j == 2 ? 1.5 : 0.0};
    }
    o.DENSITY_POINT_COUNT = 3;
    for (int j = 1; j <= 3; ++j)
        for (int n = 1; n <= 4; ++n)
            o.DENSITY_POINTS(j, n) = 0.125 * n + j;

    auto& b = m.BLOCK_MODEL;
    b.BLOCK_COUNT = 2;
    for (int k = 1; k <= 2; ++k) {
        b.BLOCK_ATTRIBUTES.material_index(k) = k == 1 ? 2 : -1;
        b.BLOCK_ATTRIBUTES.divisions_x(k) = 3 + k;
        b.BLOCK_ATTRIBUTES.divisions_y(k) = 5 + k;
        b.BLOCK_ATTRIBUTES.thickness(k) = 1.25 * k;
        b.BLOCK_ATTRIBUTES.kind(k) = k == 1 ? 2 : -1;
        for (int c = 1; c <= 4; ++c)
            b.BLOCK_CORNERS(c, k) = {c + 0.5 * k, -c - 0.75 * k};
    }

    auto& mm = m.MACHINE_MODEL;
    mm.TOOL_COUNT = 3;
    mm.MACHINE_SETTINGS(kv::MS_MACHINE) = 2;
    for (int n = 1; n <= 10; ++n)
        mm.MACHINE_DATA_COPY(n) = 1.5 * n;
    const int laws[] = {1, 3, 4};
    const int kinds[] = {kv::LOADING_BY_FORCE, kv::LOADING_BY_VELOCITY, 7};
    const int profile_points[] = {3, 2, 0};
    for (int t = 1; t <= 3; ++t) {
        mm.TOOL_POINT_COUNT(t) = t + 1;
        for (int j = 1; j <= t + 1; ++j)
            mm.TOOL_POINTS(j, t) = {2.0 * j + t, 0.5 * j - t};
        mm.TOOL_FRICTION.law(t) = laws[t - 1];
        mm.TOOL_FRICTION.value(t) = 0.1 * t;
        mm.TOOL_FRICTION.second(t) = t == 3 ? 0.5 : 0.0;
        for (int n = 1; n <= 3; ++n)
            mm.TOOL_COOLING(t, n) = 3.0 * n + t;
        mm.TOOL_LOADING.kind(t) = kinds[t - 1];
        mm.TOOL_LOADING.points(t) = profile_points[t - 1];
        for (int j = 1; j <= profile_points[t - 1]; ++j)
            mm.TOOL_PROFILES(j, t) = {10.0 * j, 0.25 * j, -1.5 * j - t};
    }
    mm.MACHINE_LIMITS(1) = 25.0;
    mm.MACHINE_LIMITS(2) = 1500.0;
    mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE) = kv::CONTROL_BY_CURRENT;
    mm.MACHINE_SETTINGS(kv::MS_TIME_UNIT) = 1;
    mm.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
    mm.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2;
    mm.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    mm.SUPPLY_VALUES(1) = 50.0;
    mm.SUPPLY_VALUES(2) = 0.5;
    mm.SUPPLY_VALUES(3) = 80.0;
    mm.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 3;
    mm.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_AC;
    for (int n = 1; n <= 5; ++n)
        mm.PROCESS_TIMES(n) = 40.0 * n;
    const int pulse_points[] = {2, 0, 3};
    for (int p = 1; p <= 3; ++p) {
        mm.PULSE_POINT_COUNT(p) = pulse_points[p - 1];
        mm.WELD_PULSES.duration(p) = 60.0 + p;
        mm.WELD_PULSES.cool(p) = 20.0 + p;
        mm.WELD_PULSES.conduction_angle(p) = 70.0 + p;
        mm.WELD_PULSES.set_value(p) = 7.5 + p;
        mm.WELD_PULSES.up_slope(p) = 1.0 * p;
        mm.WELD_PULSES.weld(p) = 50.0 + p;
        mm.WELD_PULSES.down_slope(p) = 2.0 * p;
        for (int j = 1; j <= pulse_points[p - 1]; ++j)
            mm.PULSE_CURVES(p)(j) = {5.0 * j, 7.25 + j};
    }
    mm.WELD_PULSES.machine_value = 0.75;

    auto& sc = m.SIM_CONTROL;
    for (int n = 1; n <= 6; ++n) {
        sc.SIM_TIME_STEPS(n) = 0.125 * n;
        sc.SIM_SAVE_STEPS(n) = 2 * n;
    }
    sc.SIM_ACCURACY = {1e-4, 2e-4, 3e-4};
    sc.SIM_MODELS = {1, 0, 1, 1, 0, 1};
    sc.HEAT_LOSS(1) = 30.0;
    sc.HEAT_LOSS(2) = 22.0;
    sc.NUGGET_TARGET = {-2.0, 2, 2, 3, 2};
    sc.PROBLEM_SPARE_VALUE = 2.5;
    sc.CONTACT_MODE = 1;
    sc.PROCEDURE_TYPE = 3;
    auto& p = sc.PROCEDURE_PARAMETERS;
    p.nugget_min_diameter = 3.75;
    p.nugget_max_diameter = 6.25;
    p.nugget_min_height = 12.5;
    p.splash_modifier = -2.0;
    p.current = {5.0, 11.0, 0.0, 5};
    p.verification_size = 0.875;
    p.weld_time = {100.0, 250.0, 0.0, 4};
    p.force = {2.5, 4.5, 0.0, 3};
    p.second_word = 2;
    p.words(1) = 4;
    p.words(2) = 5;
    p.words(3) = 6;
    const int ranges[3][3] = {{1, 3, 2}, {2, 3, 3}, {1, 2, 2}};
    for (int kind = 1; kind <= 3; ++kind)
        for (int i = 1; i <= 3; ++i)
            sc.PROCEDURE_PULSE_RANGES(i, kind) = ranges[kind - 1][i - 1];
    sc.MULTIPLE_WELDS.weld_count = 2;
    sc.MULTIPLE_WELDS.new_weld_sheets = 3;
    sc.MULTIPLE_WELDS.dx = 12.5;
    sc.CONTACT_LIST(0) = 3;
    for (int n = 1; n <= 3; ++n)
        kv::interface_id(sc, n) = -n;

    auto& mat = m.MODEL_MATERIALS;
    mat.MATERIAL_COUNT = 3;
    const int ids[] = {25, 24, 2};
    for (int s = 1; s <= 3; ++s) {
        mat.MATERIAL_IDS(s) = ids[s - 1];
        for (int n = 1; n <= 4; ++n)
            mat.MATERIAL_CONSTANTS(s, n) = 100.0 * n + s;
        for (int k = 1; k <= kv::DB_PAIR_CURVES; ++k) {
            const int count = (k + s) % 3;
            mat.MATERIAL_CURVE_COUNTS(s, k) = count;
            for (int j = 1; j <= count; ++j)
                mat.MATERIAL_CURVES(s).pairs(j, k) = {100.0 * j, 0.5 * k + s + j};
        }
        mat.MATERIAL_CURVE_COUNTS(s, kv::CURVE_FS) = s == 2 ? 0 : 2;
        for (int j = 1; j <= 2; ++j)
            mat.MATERIAL_CURVES(s).flow(j) = {200.0 * j, 500.0 + s, 0.01 * j, 0.25, 0.0125};
        for (int n = 1; n <= 7; ++n)
            mat.MATERIAL_METALLURGY.values(s, n) = 10.0 * n + s;
        for (int n = 1; n <= 3; ++n)
            mat.MATERIAL_METALLURGY.tables(s, n) = 1000.0 * n + s;
        for (int n = 1; n <= 6; ++n)
            mat.MATERIAL_CODES(n, s) = n + 10 * s;
        for (int n = 1; n <= 4; ++n)
            mat.MATERIAL_MECHANICS(s, n) = 150.0 * n + s;
        for (int n = 1; n <= 3; ++n)
            mat.MATERIAL_STRENGTH_FACTORS(s, n) = 0.5 + 0.125 * n;
        for (int n = 1; n <= 7; ++n)
            mat.MATERIAL_COMPOSITION(s, n) = 0.0625 * n + s;
    }
    mat.MATERIAL_NAMES(1) = "DC04 Stahl, ä";
    mat.MATERIAL_NAMES(2) = std::string(128, 'Z'); // fills its field
    mat.MATERIAL_NAMES(3) = "  CuCr1Zr";

    auto& w = m.WELD_TASK_INPUT;
    w.WORKPIECE_LIST(0) = 2;
    w.WORKPIECE_LIST(1) = 2;
    w.WORKPIECE_LIST(2) = 3;
    w.PROCESS_TYPE = 2;
    w.SHEET_COUNT = 3;
    w.STACK_OPTIONS = {3, 3, 1, 0, 0, 1};
    for (int s = 1; s <= 3; ++s) {
        w.SHEET_MATERIALS(s, 1) = 20 + s;
        w.SHEET_MATERIALS(s, 2) = 30 + s;
        w.SHEET_MATERIALS(s, 3) = 40 + s;
        m.OBJECT_MODEL.OBJECT_FLAGS.SHEET_OPTION_WORDS(s) = s;
        m.OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(s) = s - 1;
        w.SHEET_GAPS(s) = 0.0625 * s;
        for (int n = 1; n <= 3; ++n)
            w.SHEET_DIMENSIONS(n, s) = 0.5 * n + s;
        w.COATING_SQUEEZE.words(1, s) = s;
        w.COATING_SQUEEZE.words(2, s) = s % 2;
        w.ADHESIVE_LAYERS.words(1, s) = 2 * s;
        w.ADHESIVE_LAYERS.words(2, s) = s + 5;
        w.ADHESIVE_LAYERS.first(s) = 0.03125 * s;
        for (int n = 1; n <= 3; ++n) {
            w.COATING_SQUEEZE.values(n, s) = 400.0 + 10 * n + s;
            w.ADHESIVE_LAYERS.values(n, s) = 150.0 + 10 * n + s;
        }
    }
    for (int n = 1; n <= 6; ++n)
        w.ELECTRODE_PAIR(n) = n + 1;
    for (int side = 1; side <= 2; ++side)
        for (int n = 1; n <= 3; ++n)
            w.ELECTRODE_COOLING(side, n) = 5.0 * n + side;
    w.ELECTRODE_FORCE = 4.5;
    w.WELD_CURRENT_CHOICE = {92.5, 1, 3.25, 2, 120.0, 7, 1};
    w.FORCE_STEP_COUNT(1) = 3;
    for (int j = 1; j <= 3; ++j) {
        w.FORCE_PROFILE.ramp_time(j) = 10.0 * j;
        w.FORCE_PROFILE.hold_time(j) = 50.0 + j;
        w.FORCE_PROFILE.force(j) = 2.0 + 0.5 * j;
    }
}

} // namespace model_test
