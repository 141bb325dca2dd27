// Joint strength of the simulated spot weld. The loads follow the usual estimate of a spot weld's
// strength from its nugget: the interfacial load is the tensile strength over the nugget's interface
// area, the plug load the flow stress over the cylinder (or ring) round the nugget through the sheet;
// the smaller of the two decides the failure mode. Tensile strength is bounded below by the hardness
// through the common hardness-to-tensile-strength rule sigma_u ≈ 3 HV (MPa); 0.8660254 is sqrt(3)/2,
// the von Mises ratio of shear to tensile strength. The constants written f32(...) are the system's
// single-precision values.
#include "results/joint_strength.h"

#include "model/model_materials.h"
#include "model/program_state.h"
#include "results/result_areas.h"
#include "results/weld_nugget.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"

#include <algorithm>
#include <cmath>
#include <numbers>

kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MAX_HARDNESS;
kv::QualityRange QUALITY_RANGE;

namespace kv {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kNone = 1e10;

// The result of one search of the joint strength.
struct SearchResult {
    double strength = 0.0;
    int32_t side = 0;
    int32_t sheet = 0;
};

// What the three routines remember between calls.
struct StrengthMemory {
    double width = 0.0;  // D of the last side strength
    double height = 0.0; // h of the last side strength
    int32_t joint_mode = 0;
    SearchResult weakest;
    SearchResult strongest;
    int32_t sheet_target = 0;
};
StrengthMemory memory;

bool valid_object(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY);
}

// The material slot of object o, 0 when it has none.
int material_of(int o) {
    const int m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
    return m >= 1 && m <= std::min(MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY) ? m : 0;
}

// Largest minus smallest y of the object's outline points (-2e10 without points).
double outline_height(int o) {
    double lo = 1e10, hi = -1e10;
    const int points = std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
    for (int j = 1; j <= points; ++j) {
        lo = std::min(lo, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
        hi = std::max(hi, OBJECT_MODEL.OBJECT_OUTLINES(j, o).y);
    }
    return hi - lo;
}

// The penetration factor: full strength from a molten height of 0.3 (of the thickness) on.
double penetration_factor(double h, double t) {
    const double p = h / t <= h ? h / t : h;
    return p >= f32(0.3) ? 1.0 : std::max(f32(0.3), p / f32(0.3));
}

// Interface and plug areas (mm²) of a nugget of width D; `interface_factor` scales the interface area.
void nugget_areas(int s, double D, double t, double interface_factor, double& ai, double& ap) {
    const double r = D / 2.0 + OBJECT_MOLTEN_MEAN(s);
    if (MODEL_HEADER.PROBLEM_TYPE != 1) {
        ai = interface_factor * D * r;
        ap = 2.0 * t * r;
    } else if (OBJECT_MOLTEN_XMIN(s) < 1e-4) { // a disc: D is its radius
        ai = interface_factor * kPi * D * D;
        ap = 2.0 * kPi * t * D;
    } else { // a ring round the axis
        ai = interface_factor * 2.0 * kPi * r * D;
        ap = 4.0 * kPi * t * r;
    }
}

// Failure mode and strength from the two loads and the material's factor for the kind.
void decide(double fi, double fp, int m, int kind, double& strength, int32_t& failure) {
    failure = failure_of_loads(fi, fp);
    const double f = std::min(fi, fp);
    const int column = kind == STRENGTH_CTS || kind == STRENGTH_TSS ? kind : STRENGTH_PEEL;
    strength = f * model_material(MODEL_MATERIALS, m).strength_factor(column);
}

// The first point of the material's flow-stress law C (e + B)^n.
const FlowStressPoint& flow_law(int m) {
    return model_material(MODEL_MATERIALS, m).curves().flow(1);
}

// Side strengths of the two sheets of interface object i (upper sheet at its lower surface, lower
// sheet at its upper surface); false when the interface or its sheets are not known.
struct InterfaceSides {
    int32_t upper = 0, lower = 0;
    double fu = 0.0, fl = 0.0;
    int32_t failure_u = 0, failure_l = 0;
};
bool interface_sides(int position, int kind, InterfaceSides& out) {
    const int i = INTERFACE_ORDER(position);
    if (!valid_object(i)) return false;
    out.upper = INTERFACE_SHEETS(1, i);
    out.lower = INTERFACE_SHEETS(2, i);
    if (!valid_object(out.upper) || !valid_object(out.lower)) return false;
    int32_t below = -1, above = 1, k = kind;
    EVALUATE_SIDE_STRENGTH(below, out.upper, k, out.fu, out.failure_u);
    EVALUATE_SIDE_STRENGTH(above, out.lower, k, out.fl, out.failure_l);
    return true;
}

int interface_count() {
    return std::clamp<int>(INTERFACE_ORDER(0), 0, OBJECT_CAPACITY);
}

// The weakest interface that adjoins sheet `sheet`: 1e10 and failure 0 when none does.
void adjoining_strength(int sheet, int kind, double& strength, int32_t& failure) {
    strength = kNone;
    for (int p = 1; p <= interface_count(); ++p) {
        InterfaceSides s;
        if (!interface_sides(p, kind, s) || (s.upper != sheet && s.lower != sheet)) continue;
        if (s.fu < strength) {
            strength = s.fu;
            failure = s.failure_u;
        }
        if (s.fl < strength) {
            strength = s.fl;
            failure = s.failure_l;
        }
    }
}

// The weakest (weakest true) or strongest interface, each as strong as its weaker side.
SearchResult search_interfaces(bool weakest, int kind, int32_t& failure) {
    SearchResult best;
    best.strength = weakest ? kNone : 0.0;
    for (int p = 1; p <= interface_count(); ++p) {
        InterfaceSides s;
        if (!interface_sides(p, kind, s)) continue;
        const double f = std::min(s.fu, s.fl);
        if (weakest ? !(f < best.strength) : !(f > best.strength)) continue;
        best.strength = f;
        const bool lower_weaker = s.fl < s.fu;
        best.side = lower_weaker ? 1 : -1;
        best.sheet = lower_weaker ? s.lower : s.upper;
        failure = lower_weaker ? s.failure_l : s.failure_u;
    }
    (weakest ? memory.weakest : memory.strongest) = best;
    return best;
}

// The sheet of a curve dialog's choice q >= 3 (WORKPIECE_LIST entry q - 2); -1 when there is none.
int workpiece_of_choice(int choice) {
    const int entry = choice - 2;
    const int count = std::clamp<int>(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0, SHEET_CAPACITY);
    if (entry < 1 || entry > count) return -1;
    return WELD_TASK_INPUT.WORKPIECE_LIST(entry);
}

} // namespace

int failure_of_loads(double interfacial, double plug) {
    if (std::fabs(std::min(interfacial, plug)) < 1e-6) return FAILURE_INTERFACIAL;
    return interfacial < plug ? FAILURE_INTERFACIAL : FAILURE_PLUG;
}

void clear_strength_memory() {
    memory = StrengthMemory{};
}

} // namespace kv

void EVALUATE_SIDE_STRENGTH(int32_t& side, int32_t& sheet, int32_t& kind, double& strength,
                            int32_t& failure) {
    using namespace kv;
    strength = 0.0;
    failure = FAILURE_NONE;
    TRACE_NUGGET_CONTOUR();
    const int s = sheet;
    if (!valid_object(s)) return;
    const int m = material_of(s);
    if (m == 0) return;

    double t = std::max(f32(0.1), outline_height(s));
    if (t > 1000.0) t = 1.0;

    // Nugget width and height at the side; another side value keeps those of the last call.
    if (side == -1 || side == 1) {
        if (s == TOP_SHEET || s == BOTTOM_SHEET) {
            memory.width = OBJECT_NUGGET_SIZES(1, s);
            memory.height = OBJECT_NUGGET_SIZES(2, s);
        } else {
            memory.height = t / 2.0;
            memory.width = OBJECT_NUGGET_SIZES(side == 1 ? 1 : 2, s);
        }
    }
    const double D = memory.width, h = memory.height;
    const double q = penetration_factor(h, t);

    // Flow stress at the failure strain (elongation at break, at least 15 %), at unit strain rate.
    const FlowStressPoint& law = flow_law(m);
    const double e =
        std::max(f32(0.15), model_material(MODEL_MATERIALS, m).mechanics(MECH_ELONGATION) / 100.0) + law.b;
    const double sigma_f = law.c * std::pow(e, law.n);
    // Strong materials fail earlier than their flow stress promises.
    const double g = std::max(f32(0.618), std::min(1.0, std::pow(400.0 / sigma_f, f32(1.618))));
    const double sigma_u = std::max(f32(1.15) * sigma_f, 3.0 * OBJECT_MAX_HARDNESS(s));

    double ai = 0.0, ap = 0.0;
    nugget_areas(s, D, t, f32(1.15), ai, ap);

    const double root3_2 = f32(0.8660254);
    double fi = 0.0, fp = 0.0;
    if (kind == STRENGTH_CTS || kind == STRENGTH_TSS) {
        const double f = std::min(1.0, f32(0.866) * std::sqrt(f32(0.866) * t));
        if (kind == STRENGTH_CTS) {
            fi = q * sigma_u * g * ai / 1000.0;
            fp = f * root3_2 * sigma_f * g * ap / 1000.0;
        } else {
            fi = q * root3_2 * sigma_u * ai / 1000.0;
            fp = f * sigma_f * ap / 1000.0;
        }
    } else {
        const double f = std::min(f32(0.866), f32(0.618) * std::sqrt(f32(0.866) * t));
        fi = q * q * sigma_u * f * g * ai / 1000.0;
        fp = root3_2 * sigma_f * f * g * ap / 1000.0;
    }
    decide(fi, fp, m, kind, strength, failure);
}

void EVALUATE_JOINT_STRENGTH(int32_t& choice, int32_t& where, int32_t& kind, double& strength,
                             int32_t& failure) {
    using namespace kv;
    failure = FAILURE_NONE;
    const auto run = [&](int mode) {
        if (mode > 0) {
            adjoining_strength(mode, kind, strength, failure);
            return;
        }
        const SearchResult r = search_interfaces(mode == -1, kind, failure);
        strength = r.strength;
        where = r.side * r.sheet;
    };
    if (where > 0) {
        memory.joint_mode = where;
        run(where);
        return;
    }
    if (where < 0) {
        const int code = where;
        if (memory.joint_mode == -1 || memory.joint_mode == 0) run(memory.joint_mode);
        const SearchResult* r = code == -1 ? &memory.weakest : code == -3 ? &memory.strongest : nullptr;
        strength = r ? r->strength : 0.0;
        where = r ? r->side * r->sheet : code;
        return;
    }
    int mode = 0;
    if (choice == 1)
        mode = -1;
    else if (choice == 2)
        mode = 0;
    else if (choice == 0)
        mode = TOP_SHEET;
    else if (choice >= 3)
        mode = workpiece_of_choice(choice); // an entry of 0 asks for the strongest interface
    if (choice < 0 || (choice >= 3 && mode < 0) || (mode > 0 && !valid_object(mode))) {
        strength = 0.0; // no such sheet
        return;
    }
    memory.joint_mode = mode;
    run(mode);
}

void EVALUATE_SHEET_STRENGTH(int32_t& choice, int32_t& where, int32_t& kind, double& strength,
                             int32_t& failure) {
    using namespace kv;
    strength = 0.0;
    failure = FAILURE_NONE;
    if (where > 0) memory.sheet_target = where;
    TRACE_NUGGET_CONTOUR();

    int target = memory.sheet_target;
    int pair_upper = 0, pair_lower = 0; // the sheets of the chosen interface, when one is chosen
    bool by_interface = false;
    if (where < 0) {
        by_interface = VIEW_OPTIONS.nugget_sizes == 2 && interface_count() >= 1 &&
                       VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);
        if (by_interface) {
            if (choice < 1 || choice > interface_count() || !valid_object(INTERFACE_ORDER(choice))) return;
            pair_upper = INTERFACE_SHEETS(1, INTERFACE_ORDER(choice));
            pair_lower = INTERFACE_SHEETS(2, INTERFACE_ORDER(choice));
        } else if (choice == 1) {
            target = -1;
        } else if (choice == 2) {
            target = 0;
        } else if (choice == 0) {
            target = TOP_SHEET;
        } else {
            target = choice >= 3 ? workpiece_of_choice(choice) : -2;
            if (target < 0) return; // no such sheet
        }
    }
    const bool newer_file = VERSION_TABLE(VERSION_OPEN_FILE) > f32(8.1);

    struct Pick {
        double strength;
        int32_t where = 0;
        int32_t failure = 0;
    };
    Pick largest{0.0}, smallest{kNone}, chosen{kNone};
    bool chosen_found = false;
    const int objects = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    for (int s = 1; s <= objects; ++s) {
        if (OBJECT_MODEL.OBJECT_KIND(s) != 2) continue;
        if (by_interface && s != pair_upper && s != pair_lower) continue;
        const int m = material_of(s);
        if (m == 0) continue;
        const double v1 = OBJECT_NUGGET_SIZES(1, s), v2 = OBJECT_NUGGET_SIZES(2, s);
        double D = v1, h = v2;
        int sign = 1;
        if (s == TOP_SHEET) {
            sign = -1;
        } else if (s != BOTTOM_SHEET) {
            h = kNone;
            if (!newer_file || v1 <= v2) {
                D = v1;
            } else {
                D = v2;
                sign = -1;
            }
        }
        if (where == -1 || where == -2 || where == -3) {
            const double value = where == -1   ? QUALITY_RANGE.applied.lower
                                 : where == -2 ? QUALITY_RANGE.applied.second
                                               : QUALITY_RANGE.applied.upper;
            D = value / 2.0;
            h = kNone;
        }
        // An object without outline points would have a negative thickness: the side strength's bound.
        const double t = std::max(f32(0.1), outline_height(s));
        const double q = penetration_factor(h, t);
        const double sigma_c = flow_law(m).c;
        const double sigma_u = std::max(f32(1.15) * sigma_c, 3.0 * OBJECT_MAX_HARDNESS(s));
        double ai = 0.0, ap = 0.0;
        nugget_areas(s, D, t, 1.0, ai, ap);

        const double root3_2 = f32(0.8660254);
        double fi = 0.0, fp = 0.0;
        if (kind == STRENGTH_CTS || kind == STRENGTH_TSS) {
            const double f = std::min(1.0, f32(0.866) * std::sqrt(t));
            if (kind == STRENGTH_CTS) {
                fi = q * sigma_u * ai / 1000.0;
                fp = f * root3_2 * sigma_c * ap / 1000.0;
            } else {
                fi = q * root3_2 * sigma_u * ai / 1000.0;
                fp = f * sigma_c * ap / 1000.0;
            }
        } else {
            const double f = std::min(f32(0.866), f32(0.618) * std::sqrt(f32(0.866) * t));
            fi = q * q * sigma_u * ai * f / 1000.0;
            fp = sigma_c * root3_2 * ap * f / 1000.0;
        }
        Pick here{0.0, sign * s, 0};
        decide(fi, fp, m, kind, here.strength, here.failure);
        if (here.strength > largest.strength) largest = here;
        if (here.strength < smallest.strength) smallest = here;
        if (by_interface) {
            // The weaker of the interface's two sheets; the first visited on equal strengths.
            if (!chosen_found || here.strength < chosen.strength) chosen = here;
            chosen_found = true;
        } else if (s == target) {
            where = here.where;
            strength = here.strength;
            failure = here.failure;
            return;
        }
    }
    const Pick* r = by_interface   ? (chosen_found ? &chosen : nullptr)
                    : target == -1 ? &smallest
                    : target == 0  ? &largest
                                   : nullptr;
    if (!r) return;
    where = r->where;
    strength = r->strength;
    failure = r->failure;
}
