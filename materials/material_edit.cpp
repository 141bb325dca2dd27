// The store operations of the material database editor.
#include "materials/material_edit.h"

#include "materials/curve_sort.h"
#include "materials/import/import_loads.h"
#include "materials/material_copy.h"
#include "platform/records/control_number.h"
#include "platform/records/f32.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

namespace kv {
namespace {

constexpr double kNewPoissonRatio = f32(0.3); // the single-precision 0.3 of the shipped data

// The names of materials 1 .. count without position `skip`.
std::vector<std::string> material_names(const MaterialDb& db, int count, int skip = 0) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        if (i != skip) names.push_back(db.DB_MATERIAL_NAMES(i));
    return names;
}

// The category names 1 .. count without `skip`, stripped of leading and trailing blanks.
std::vector<std::string> category_names(const MaterialDb& db, int count, int skip = 0) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i)
        if (i != skip) names.emplace_back(trim_blanks(db.DB_CATEGORY_NAMES(i)));
    return names;
}

// The current category held to the categories of the store, 0 when there is none.
int current_category(const MaterialDb& db) {
    const int n = edit_category_count(db);
    return n == 0 ? 0 : std::clamp(db.DB_CURRENT_CATEGORY, 1, n);
}

void shift_category_ends(MaterialDb& db, int from_category, int by) {
    for (int i = from_category; i <= edit_category_count(db); ++i)
        db.DB_CATEGORY_LAST(i) += by;
}

// Room at position p: the materials p .. count move up one place, the last first.
void open_position(MaterialDb& db, int p) {
    for (int i = edit_material_count(db); i >= p; --i)
        move_material(db, i, i + 1);
}

int points_in_use(const MaterialDb& db, int m, int k) {
    return std::clamp(db.DB_CURVE_COUNTS(m, k), 0, DB_MAX_POINTS);
}

double point_t(const MaterialDb& db, int m, int k, int j) {
    return k == CURVE_FS ? db.DB_CURVES(m).flow(j).t : db.DB_CURVES(m).pairs(j, k).t;
}

// The point of curve k read from a text: two numbers, five for the flow stress.
bool read_point(int k, std::string_view text, FlowStressPoint& point) {
    double v[5];
    if (!read_control_numbers(text, {v, k == CURVE_FS ? 5u : 2u})) return false;
    point = k == CURVE_FS ? FlowStressPoint{v[0], v[1], v[2], v[3], v[4]} : FlowStressPoint{v[0], v[1]};
    return true;
}

void put_point(MaterialDb& db, int m, int k, int j, const FlowStressPoint& point) {
    if (k == CURVE_FS)
        db.DB_CURVES(m).flow(j) = point;
    else
        db.DB_CURVES(m).pairs(j, k) = CurvePoint{point.t, point.c};
}

void copy_point(MaterialDb& db, int m, int k, int from, int to) {
    if (k == CURVE_FS)
        db.DB_CURVES(m).flow(to) = db.DB_CURVES(m).flow(from);
    else
        db.DB_CURVES(m).pairs(to, k) = db.DB_CURVES(m).pairs(from, k);
}

bool valid_curve(const MaterialDb& db, int m, int k) {
    return m >= 1 && m <= edit_material_count(db) && k >= 1 && k <= DB_CURVES_PER_MATERIAL;
}

} // namespace

int edit_category_count(const MaterialDb& db) {
    return std::clamp(db.DB_CATEGORY_COUNT, 0, DB_MAX_CATEGORIES);
}

int edit_material_count(const MaterialDb& db) {
    return std::clamp(db.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
}

int new_material_id(MaterialDb& db) {
    const int count = edit_material_count(db);
    int id = db.DB_NEXT_ID;
    for (bool held = true; held && id < INT_MAX;) {
        ++id;
        held = false;
        for (int i = 1; i <= count && !held; ++i)
            held = db.DB_MATERIAL_IDS(i) == id;
    }
    db.DB_NEXT_ID = id;
    return id;
}

void set_new_material(MaterialDb& db, int p, double latent_heat) {
    db.DB_MATERIAL_NAMES(p) = "New Material";
    for (int n = CONST_HAZ; n <= CONST_LIQUIDUS; ++n)
        db.DB_CONSTANTS(p, n) = 0.0;
    db.DB_CONSTANTS(p, CONST_LATENT_HEAT) = latent_heat;
    for (int k = 1; k <= DB_CURVES_PER_MATERIAL; ++k)
        db.DB_CURVE_COUNTS(p, k) = 1;
    for (int k = 1; k <= DB_PAIR_CURVES; ++k) {
        const double v = k == CURVE_RE || k == CURVE_SC ? 0.0 : k == CURVE_PR ? kNewPoissonRatio : 1.0;
        db.DB_CURVES(p).pairs(1, k) = CurvePoint{20.0, v};
    }
    db.DB_CURVES(p).flow(1) = FlowStressPoint{20.0, 0.0, 0.0, 0.0, 0.0};
    for (int n = COMP_C; n <= COMP_V; ++n)
        db.DB_COMPOSITION(p, n) = 0.0;
    for (int n = MET_CE; n <= MET_RATE_PEARLITE; ++n)
        db.DB_METALLURGY(p, n) = 0.0;
    db.DB_METALLURGY(p, MET_H0) = 127.0;
    db.DB_METALLURGY(p, MET_H1) = 949.0;
    db.DB_METALLURGY(p, MET_H2) = 21.0;
    db.DB_AUTO_METALLURGY(p) = 0;
    for (int n = 1; n <= 6; ++n)
        db.DB_CODES(p, n) = 0;
    for (int n = MECH_YIELD; n <= MECH_HARDENING_N; ++n)
        db.DB_MECHANICS(p, n) = 0.0;
    for (int n = STRENGTH_CROSS_TENSION; n <= STRENGTH_PEEL; ++n)
        db.DB_STRENGTH_FACTORS(p, n) = 1.0;
}

bool category_has_protected(const MaterialDb& db, int k) {
    const MaterialRange range = category_materials(db, k);
    for (int i = range.first; i <= range.last; ++i)
        if (db.DB_MATERIAL_IDS(i) < 1000) return true;
    return false;
}

int shown_material(const MaterialDb& db) {
    const MaterialRange range = category_materials(db, current_category(db));
    if (range.empty()) return 0;
    return std::clamp(db.DB_CURRENT_MATERIAL, range.first, range.last);
}

bool add_new_material(MaterialDb& db) {
    const int count = edit_material_count(db);
    const int k = current_category(db);
    if (count >= DB_MAX_MATERIALS || k == 0) return false;
    const int p = category_materials(db, k).last + 1;
    open_position(db, p);
    db.DB_MATERIAL_COUNT = count + 1; // every ID held, the moved ones included, before a new one is found
    db.DB_CURRENT_MATERIAL = p;
    db.DB_MATERIAL_IDS(p) = 0;
    db.DB_MATERIAL_IDS(p) = new_material_id(db);
    shift_category_ends(db, k, 1);
    set_new_material(db, p, 0.0);
    const std::vector<std::string> others = material_names(db, count + 1, p);
    db.DB_MATERIAL_NAMES(p) = suffixed_name("New Material", others, count + 1);
    return true;
}

bool remove_material(MaterialDb& db) {
    const int count = edit_material_count(db);
    const int p = shown_material(db);
    if (count < 2 || p == 0) return false;
    const int k = current_category(db);
    for (int i = p; i < count; ++i)
        move_material(db, i + 1, i);
    db.DB_MATERIAL_COUNT = count - 1;
    shift_category_ends(db, k, -1);
    // The first of its category leaves its place to the next one; any other the one before it.
    db.DB_CURRENT_MATERIAL = p == category_materials(db, k).first ? p : p - 1;
    return true;
}

bool duplicate_material(MaterialDb& db) {
    const int count = edit_material_count(db);
    const int q = shown_material(db);
    if (count >= DB_MAX_MATERIALS || q == 0) return false;
    const int k = current_category(db);
    const std::vector<std::string> before = material_names(db, count);
    const int p = category_materials(db, k).last + 1;
    open_position(db, p);
    move_material(db, q, p);
    db.DB_MATERIAL_NAMES(p) = suffixed_name(db.DB_MATERIAL_NAMES(q), before, count);
    db.DB_MATERIAL_COUNT = count + 1;
    db.DB_MATERIAL_IDS(p) = new_material_id(db);
    db.DB_CURRENT_MATERIAL = p;
    shift_category_ends(db, k, 1);
    return true;
}

bool add_new_category(MaterialDb& db) {
    const int count = edit_material_count(db);
    const int categories = edit_category_count(db);
    if (categories >= DB_MAX_CATEGORIES || count >= DB_MAX_MATERIALS) return false;
    const int p = count + 1;
    const int c = categories + 1;
    db.DB_MATERIAL_IDS(p) = 0;
    db.DB_MATERIAL_IDS(p) = new_material_id(db);
    db.DB_MATERIAL_COUNT = p;
    db.DB_CATEGORY_COUNT = c;
    db.DB_CATEGORY_LAST(c) = p;
    db.DB_CURRENT_CATEGORY = c;
    db.DB_CURRENT_MATERIAL = p;
    set_new_material(db, p, 100.0);
    db.DB_CATEGORY_NAMES(c) = suffixed_name("New Category", category_names(db, categories), categories);
    db.DB_MATERIAL_NAMES(p) = suffixed_name("New Material", material_names(db, count), p);
    return true;
}

bool remove_category(MaterialDb& db) {
    const int categories = edit_category_count(db);
    const int k = current_category(db);
    if (categories <= 1) return false;
    const MaterialRange range = category_materials(db, k);
    const int count = edit_material_count(db);
    const int o = range.size();
    for (int i = range.last + 1; i <= count; ++i)
        move_material(db, i, i - o);
    db.DB_MATERIAL_COUNT = count - o;
    db.DB_CURRENT_MATERIAL = range.first;
    for (int c = k; c < categories; ++c) {
        db.DB_CATEGORY_NAMES(c) = db.DB_CATEGORY_NAMES(c + 1);
        db.DB_CATEGORY_LAST(c) = db.DB_CATEGORY_LAST(c + 1) - o;
    }
    db.DB_CATEGORY_COUNT = categories - 1;
    db.DB_CURRENT_CATEGORY = k > 1 ? k - 1 : 1;
    return true;
}

bool duplicate_category(MaterialDb& db) {
    const int count = edit_material_count(db);
    const int categories = edit_category_count(db);
    const int k = current_category(db);
    if (categories >= DB_MAX_CATEGORIES || count >= DB_MAX_MATERIALS || k == 0) return false;
    const MaterialRange range = category_materials(db, k);
    const int v = std::min(range.size(), DB_MAX_MATERIALS - count);
    const std::vector<std::string> before = material_names(db, count);
    for (int i = 1; i <= v; ++i) {
        const int p = count + i;
        move_material(db, range.first + i - 1, p);
        db.DB_MATERIAL_IDS(p) = new_material_id(db);
        db.DB_MATERIAL_NAMES(p) = suffixed_name(db.DB_MATERIAL_NAMES(p), before, count);
    }
    const int c = categories + 1;
    db.DB_CATEGORY_LAST(c) = count + v;
    db.DB_MATERIAL_COUNT = count + v;
    db.DB_CURRENT_MATERIAL = count + 1;
    db.DB_CATEGORY_NAMES(c) =
        suffixed_name(db.DB_CATEGORY_NAMES(k), category_names(db, categories), categories);
    db.DB_CATEGORY_COUNT = c;
    db.DB_CURRENT_CATEGORY = c;
    return true;
}

std::string curve_point_text(const MaterialDb& db, int m, int k, int j) {
    if (k == CURVE_FS) {
        const FlowStressPoint& p = db.DB_CURVES(m).flow(j);
        return std::string(trim_blanks(edit_f(p.t, 16, 3) + edit_f(p.c, 16, 3) + edit_f(p.b, 12, 3) +
                                       edit_f(p.n, 12, 3) + edit_f(p.m, 12, 3)));
    }
    const CurvePoint& p = db.DB_CURVES(m).pairs(j, k);
    return std::string(trim_blanks(edit_f(p.t, 16, 3) + edit_f(p.value, 16, 3)));
}

PointEdit add_curve_point(MaterialDb& db, int m, int k, std::string_view text) {
    if (!valid_curve(db, m, k)) return PointEdit::Unchanged;
    const int n = points_in_use(db, m, k);
    if (n >= DB_MAX_POINTS) return PointEdit::ListFull;
    FlowStressPoint point;
    if (!read_point(k, text, point)) return PointEdit::Unchanged;
    int j = 1;
    for (; j <= n; ++j) {
        const double t = point_t(db, m, k, j);
        if (t == point.t) {
            put_point(db, m, k, j, point);
            return PointEdit::Changed;
        }
        if (t > point.t) break;
    }
    for (int i = n; i >= j; --i)
        copy_point(db, m, k, i, i + 1);
    put_point(db, m, k, j, point);
    db.DB_CURVE_COUNTS(m, k) = n + 1;
    return PointEdit::Changed;
}

PointEdit remove_curve_point(MaterialDb& db, int m, int k, int j) {
    if (!valid_curve(db, m, k)) return PointEdit::Unchanged;
    const int n = points_in_use(db, m, k);
    if (j < 1 || j > n) return PointEdit::Unchanged;
    if (n == 1) {
        put_point(db, m, k, 1, k == CURVE_FS ? FlowStressPoint{20.0, 1.0} : FlowStressPoint{20.0, 0.0});
        db.DB_CURVE_COUNTS(m, k) = 1;
        return PointEdit::Changed;
    }
    for (int i = j; i < n; ++i)
        copy_point(db, m, k, i + 1, i);
    db.DB_CURVE_COUNTS(m, k) = n - 1;
    return PointEdit::Changed;
}

PointEdit replace_curve_point(MaterialDb& db, int m, int k, int j, std::string_view text) {
    if (!valid_curve(db, m, k)) return PointEdit::Unchanged;
    FlowStressPoint point;
    if (!read_point(k, text, point)) return PointEdit::Unchanged;
    int n = points_in_use(db, m, k);
    if (j < 1 || j > n) return PointEdit::Unchanged;
    const double previous = point_t(db, m, k, j);
    put_point(db, m, k, j, point);
    MaterialCurves& curves = db.DB_CURVES(m);
    if (k == CURVE_FS)
        SORT_CURVE_POINTS([&](int i) -> FlowStressPoint& { return curves.flow(i); }, n, previous);
    else
        SORT_CURVE_POINTS([&](int i) -> CurvePoint& { return curves.pairs(i, k); }, n, previous);
    db.DB_CURVE_COUNTS(m, k) = n;
    return PointEdit::Changed;
}

bool compute_steel_data(MaterialDb& db, int m, SteelSumOrder order) {
    if (m < 1 || m > edit_material_count(db)) return false;
    const double c = db.DB_COMPOSITION(m, COMP_C), mn = db.DB_COMPOSITION(m, COMP_MN);
    const double cr = db.DB_COMPOSITION(m, COMP_CR), ni = db.DB_COMPOSITION(m, COMP_NI);
    const double mo = db.DB_COMPOSITION(m, COMP_MO), si = db.DB_COMPOSITION(m, COMP_SI);
    // The shipped coefficients are single-precision values; the arithmetic is double.
    const double k_mn = f32(11.6), k_cr = f32(16.9), k_ni = f32(8.4);
    const double e0 = f32(7.42), e_c = f32(3.13), e_mn = f32(0.71), e_cr = f32(0.34), e_ni = f32(0.37),
                 e_mo = f32(0.45);
    const double a1_mn = f32(10.7), a1_ni = f32(16.9), a1_si = f32(29.1);
    const double a3_ni = f32(15.2), a3_si = f32(44.7);
    const bool event = order == SteelSumOrder::Event;

    const double ce_sum = event ? ((k_mn * mn + k_cr * cr) + k_ni * ni) + 28.5 * si
                                : ((28.5 * si + k_mn * mn) + k_cr * cr) + k_ni * ni;
    const double ce = c + ce_sum / 1000.0;
    const double exponent = event ? ((((e0 - e_c * c) - e_mn * mn) - e_cr * cr) - e_ni * ni) - e_mo * mo
                                  : ((((e0 - e_c * c) - e_mn * mn) - e_cr * cr) - e_mo * mo) - e_ni * ni;
    double v[8] = {ce, 0, 0, 0, 0, 0, 0, 0}; // CE, Ac1, Ac3, rate M, rate P, H0, H1, H2
    if (!(ce < 1e-6)) {
        const double rate = std::pow(10.0, exponent) / 3600.0;
        v[1] = event ? ((723.0 - a1_mn * mn) - a1_ni * ni) + a1_si * si
                     : ((a1_si * si + 723.0) - a1_mn * mn) - a1_ni * ni;
        v[2] = event ? ((910.0 - 203.0 * std::sqrt(c)) - a3_ni * ni) + a3_si * si
                     : ((a3_si * si + 910.0) - 203.0 * std::sqrt(c)) - a3_ni * ni;
        v[3] = v[4] = rate;
        v[5] = 127.0;
        v[6] = 949.0;
        v[7] = 21.0;
    }
    if (!std::all_of(std::begin(v), std::end(v), [](double x) { return std::isfinite(x); })) return false;
    constexpr int kTargets[8] = {MET_CE, MET_AC1, MET_AC3, MET_RATE_MARTENSITE, MET_RATE_PEARLITE,
                                 MET_H0, MET_H1,  MET_H2};
    for (int i = 0; i < 8; ++i)
        db.DB_METALLURGY(m, kTargets[i]) = v[i];
    return true;
}

} // namespace kv
