// The sheet-stack builder: the stack of interfaces, coatings and sheets, its grading and narrowing,
// and the machine copy. The electrodes and tools are in stack_electrodes.cpp.
#include "workspace/sheet_stack.h"

#include "equipment/machine_db_file.h"
#include "materials/material_db.h"
#include "platform/ask/ask.h"
#include "platform/records/f32.h"
#include "words/shell_state.h"
#include "workspace/density_points.h"
#include "workspace/derived_relations.h"
#include "workspace/geometry_selection.h"
#include "workspace/material_list.h"
#include "workspace/neighbours.h"
#include "workspace/object_relations.h"
#include "workspace/outline_cleaning.h"
#include "workspace/sheet_stack_list.h"
#include "workspace/stack_electrodes.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <memory>
#include <string>

kv::Array1<double, kv::OBJECT_CAPACITY> INTERFACE_THICKNESS{"INTERFACE_THICKNESS"};
kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_GAP_BELOW{"OBJECT_GAP_BELOW"};
kv::Array1<int32_t, 2> COOLING_CHANNEL_COUNTS{"COOLING_CHANNEL_COUNTS"};

namespace kv {
namespace {

constexpr double TINY = 1e-6;
constexpr int COATING_UNIT_GRAMS = 2;      // coating unit word: the coating is a mass per area
constexpr double MISSING_DENSITY = 1000.0; // kg/m³ taken for a coating material without a density
constexpr int MIN_CLAMPING = 2;            // clamping words from 2 on hold the sheet ends

// One sheet of the table as the build uses it.
struct Sheet {
    double t = 0.0;        // thickness, mm
    double w = 0.0;        // width, mm
    double c = 0.0;        // coating per side as a thickness, mm
    double p = 0.0;        // strength: the flow-stress coefficient C at the first point, at least 10 MPa
    double gap = 0.0;      // gap to the next sheet, mm (0 below 1e-6)
    int material = 0;      // material id of the sheet
    int coating = 0;       // material id of its coating
    int density_slot = 0;  // MATERIAL_DB position that gets the density 1000, 0 none
    int side = 0;          // coated side: 1 upper, 2 lower, 0 both
    double adhesive = 0.0; // thickness of the adhesive layer on top, mm (0 none)
    bool coated() const { return c > TINY; }
    bool coated_below() const { return coated() && (side == 2 || side == 0); }
    bool coated_above() const { return coated() && (side == 1 || side == 0); }
    // The objects of the sheet in the stack: its layers, itself and the interface above it.
    int objects() const {
        return 2 + (coated_below() ? 1 : 0) + (coated_above() ? 1 : 0) + (adhesive > 0.0 ? 1 : 0);
    }
};

// What the build will produce, worked out before anything is changed.
struct Plan {
    int n = 0;
    Array1<Sheet, SHEET_CAPACITY> sheets{"Plan.sheets"};
    StackTotals totals;
    double t0 = 0.0; // thickness of the bottom and top interface
    ElectrodeParts lower;
    ElectrodeParts upper;
    int clamping = 0;
    StackBuildOptions options;
    bool shunt = false; // the shunt bridge is built
};

void refuse(const std::string& text) {
    message_box(SHEET_STACK_CAPTION, text, BoxButtons::Ok, BoxIcon::Warning);
}

double db_strength(int p) {
    return p > 0 ? MATERIAL_DB.DB_CURVES(p).flow(1).c : 0.0;
}
double db_density(int p) {
    return p > 0 ? MATERIAL_DB.DB_CURVES(p).pairs(1, CURVE_MD).value : 0.0;
}

// The flow-stress coefficient C of the first point of object k's model material, 0 without one.
double model_strength(int k) {
    const int index = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(k);
    if (index < 1 || index > std::clamp(MODEL_MATERIALS.MATERIAL_COUNT, 0, MATERIAL_CAPACITY)) return 0.0;
    return MODEL_MATERIALS.MATERIAL_CURVES(index).flow(1).c;
}

bool read_sheets(Plan& plan) {
    const WeldTaskInput& w = WELD_TASK_INPUT;
    plan.n = w.SHEET_COUNT;
    if (plan.n < 0 || plan.n > SHEET_CAPACITY) {
        refuse("The number of sheets must lie between 0 and " + std::to_string(SHEET_CAPACITY) + ".");
        return false;
    }
    const bool grams = MACHINE_MODEL.MACHINE_SETTINGS(MS_STACK_WORD) == COATING_UNIT_GRAMS;
    int previous = 0; // the database material of the previous sheet
    for (int u = 1; u <= std::max(plan.n, 1); ++u) {
        Sheet& s = plan.sheets(u);
        s.t = w.SHEET_DIMENSIONS(1, u);
        s.w = w.SHEET_DIMENSIONS(2, u);
        // Without sheets only the width of the first entry is used, by the single interface.
        if ((plan.n > 0 && !(s.t >= 0.001)) || !(s.w >= 0.001)) {
            refuse("Sheet " + std::to_string(u) + " needs a thickness and a width of at least 0.001 mm.");
            return false;
        }
        if (u > plan.n) break;
        s.material = w.SHEET_MATERIALS(u, 1);
        s.coating = w.SHEET_MATERIALS(u, 2);
        const int found = db_material_position(s.material);
        if (found > 0) previous = found;
        // A material missing from the database takes the previous sheet's; before any, an empty one.
        s.p = std::max(10.0, db_strength(previous));
        s.c = w.SHEET_DIMENSIONS(3, u);
        if (grams && s.c >= TINY) {
            const int slot = db_material_position(s.coating);
            double rho = db_density(slot);
            if (rho < TINY) {
                rho = MISSING_DENSITY;
                s.density_slot = slot;
            }
            s.c = s.c / rho * 1000.0;
        }
        s.gap = u < plan.n && w.SHEET_GAPS(u) >= TINY ? w.SHEET_GAPS(u) : 0.0;
        if (plan.options.layers) {
            s.side = OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(u);
            const double a = w.ADHESIVE_LAYERS.first(u);
            s.adhesive = a > TINY ? a : 0.0;
        }
    }
    return true;
}

// The grading totals and the outer interface thickness of the sheets of the plan.
void sum_up(Plan& plan) {
    StackTotals& tot = plan.totals;
    tot.sheet_count = plan.n;
    tot.pm = PREFERENCES.PREF_MAX_INTERFACE_THICKNESS;
    tot.p_max = 0.0;
    double t_largest = 0.0;
    for (int u = 1; u <= plan.n; ++u) {
        tot.p_max = std::max(tot.p_max, plan.sheets(u).p);
        t_largest = std::max(t_largest, plan.sheets(u).t);
    }
    tot.t_big = std::max(f32(0.001), t_largest);
    plan.t0 = std::min(0.5 * tot.pm, f32(0.01));
}

bool read_electrode(int side, ElectrodeParts& parts) {
    const char* which = side == 1 ? "upper" : "lower";
    const int form = WELD_TASK_INPUT.ELECTRODE_PAIR(side == 1 ? 3 : 4);
    if (!stack_electrode(side, parts)) {
        refuse(std::string("The ") + which + " electrode, form " + std::to_string(form) +
               ", is not in the electrode database.");
        return false;
    }
    if (parts.solid_count < 1) {
        refuse(std::string("The ") + which + " electrode, form " + std::to_string(form) +
               ", has no solid object in the electrode database.");
        return false;
    }
    return true;
}

constexpr int STACK_CUT_OBJECTS = 92; // a cut stack ends after the sheet that passes this many objects

// The objects (the stack's alone and with the electrodes) and the tools of the stack of the first n
// sheets of the plan.
struct Counts {
    int stack = 1;
    int objects = 0;
    int tools = 0;
};
Counts count_stack(const Plan& plan, int n) {
    Counts c;
    int gaps = 0;
    int gapless = 0;
    for (int u = 1; u <= n; ++u) {
        const Sheet& s = plan.sheets(u);
        c.stack += plan.options.layers ? s.objects() : 2 + (s.coated() ? 2 : 0);
        if (u == n) continue;
        if (s.gap > 0.0)
            ++gaps;
        else
            ++gapless;
    }
    c.objects = c.stack + plan.lower.solid_count + plan.upper.solid_count;
    c.tools = 2 + plan.lower.tool_count() + plan.upper.tool_count() + gaps;
    if (plan.clamping >= MIN_CLAMPING) {
        c.tools += 2;
        // At most one clamp at every inner interface without a gap beside it.
        if (WELD_TASK_INPUT.PROCESS_TYPE == 1 && n > 2) c.tools += gapless;
    }
    if (plan.shunt && n >= 2) ++c.tools;
    return c;
}

bool fits(const Counts& c) {
    return c.objects <= OBJECT_CAPACITY && c.tools <= TOOL_CAPACITY;
}

// The cut of a stack that does not fit: it ends after the last sheet that fits the capacities, or
// after the sheet at which the stack passes 92 objects.
void cut_stack(Plan& plan) {
    int keep = plan.n;
    for (int u = 1; u <= plan.n; ++u) {
        const Counts c = count_stack(plan, u);
        if (!fits(c)) {
            keep = std::max(u - 1, 1); // a single sheet that does not fit is refused below
            break;
        }
        if (c.stack > STACK_CUT_OBJECTS) {
            keep = u;
            break;
        }
    }
    if (keep == plan.n) return;
    plan.n = keep;
    plan.sheets(keep).gap = 0.0;
}

// The counts of objects and tools that the stack needs, against the capacities of the model.
bool check_capacities(const Plan& plan) {
    const Counts counts = count_stack(plan, plan.n);
    const int objects = counts.objects;
    const int tools = counts.tools;
    if (objects > OBJECT_CAPACITY) {
        refuse("The sheet stack with its electrodes needs " + std::to_string(objects) +
               " objects; a weld task holds at most " + std::to_string(OBJECT_CAPACITY) + ".");
        return false;
    }
    if (tools > TOOL_CAPACITY) {
        refuse("The sheet stack needs " + std::to_string(tools) + " tools; a weld task holds at most " +
               std::to_string(TOOL_CAPACITY) + ".");
        return false;
    }
    return true;
}

bool make_plan(Plan& plan) {
    plan.clamping = WELD_TASK_INPUT.STACK_OPTIONS.fixing_x;
    if (!read_sheets(plan) || !read_electrode(1, plan.upper) || !read_electrode(2, plan.lower)) return false;
    // The shunt word of STACK_OPTIONS is its last word.
    plan.shunt = plan.options.shunt && plan.n >= 2 && WELD_TASK_INPUT.STACK_OPTIONS.shunt == 1;
    if (plan.options.cut) {
        // The table takes the lowered count only once the whole plan is sound.
        cut_stack(plan);
        plan.shunt = plan.shunt && plan.n >= 2;
    }
    sum_up(plan);
    return check_capacities(plan);
}

// The squeeze-out word and values and the glue word of the coating of sheet u on object k.
void take_coating_words(int k, int u) {
    ObjectModel& om = OBJECT_MODEL;
    const auto& q = WELD_TASK_INPUT.COATING_SQUEEZE;
    om.COATING_SQUEEZE_MODE(k) = q.words(1, u);
    om.OBJECT_FLAGS.COATING_KIND(k) = q.words(2, u);
    for (int n = 1; n <= 3; ++n)
        om.COATING_SQUEEZE_TEMPS(n, k) = q.values(n, u);
}

// The same for the adhesive layer on top of sheet u, which is a glue.
void take_adhesive_words(int k, int u) {
    ObjectModel& om = OBJECT_MODEL;
    const auto& a = WELD_TASK_INPUT.ADHESIVE_LAYERS;
    om.COATING_SQUEEZE_MODE(k) = a.words(2, u);
    om.OBJECT_FLAGS.COATING_KIND(k) = 1;
    for (int n = 1; n <= 3; ++n)
        om.COATING_SQUEEZE_TEMPS(n, k) = a.values(n, u);
}

void stack_sheets(const Plan& plan) {
    ObjectModel& om = OBJECT_MODEL;
    om.CURRENT_OBJECT = 0;
    SELECTED_COUNT = 0;
    OBJECT_GAP_BELOW.fill(0.0);
    INTERFACE_THICKNESS.fill(0.0);

    put_rectangle(1, 0.0, plan.t0, plan.sheets(1).w, -1, -1);
    INTERFACE_THICKNESS(1) = plan.t0;
    double y = plan.t0;
    int count = 1;
    int interfaces = 1;
    int next_id = -2;
    for (int u = 1; u <= plan.n; ++u) {
        const Sheet& s = plan.sheets(u);
        const bool layers = plan.options.layers;
        if (layers ? s.coated_below() : s.coated()) {
            put_rectangle(++count, y, y + s.c, s.w, 3, s.coating);
            if (layers) take_coating_words(count, u);
            y += s.c;
        }
        put_rectangle(++count, y, y + s.t, s.w, 2, s.material);
        y += s.t;
        if (layers ? s.coated_above() : s.coated()) {
            put_rectangle(++count, y, y + s.c, s.w, 3, s.coating);
            if (layers) take_coating_words(count, u);
            y += s.c;
        }
        if (s.adhesive > 0.0) {
            put_rectangle(++count, y, y + s.adhesive, s.w, 3, WELD_TASK_INPUT.SHEET_MATERIALS(u, 3));
            take_adhesive_words(count, u);
            y += s.adhesive;
        }
        SIM_CONTROL.CONTACT_LIST(0) = ++interfaces;
        om.CURRENT_OBJECT = count + 1;
        const int id = next_id--;
        const int i = ++count;
        if (u == plan.n) {
            put_rectangle(i, y, y + plan.t0, s.w, -1, id);
            INTERFACE_THICKNESS(i) = plan.t0;
            continue;
        }
        const Sheet& v = plan.sheets(u + 1);
        InterfacePair pair;
        pair.u = u;
        pair.t_lower = s.t;
        pair.t_upper = v.t;
        pair.p_lower = s.p;
        pair.p_upper = v.p;
        pair.c_lower = s.c;
        pair.c_upper = v.c;
        const double thickness = graded_interface_thickness(pair, plan.totals);
        INTERFACE_THICKNESS(i) = thickness;
        // The interface lies on the stronger sheet (the lower one on a tie); the gap on the other side.
        if (v.p > s.p) {
            OBJECT_GAP_BELOW(i) = s.gap;
            y += s.gap;
            put_rectangle(i, y, y + thickness, s.w, -1, id);
            y += thickness;
        } else {
            put_rectangle(i, y, y + thickness, s.w, -1, id);
            y += thickness;
            OBJECT_GAP_BELOW(i + 1) = s.gap;
            y += s.gap;
        }
    }
    if (plan.n == 0) {
        SIM_CONTROL.CONTACT_LIST(0) = 1;
        om.CURRENT_OBJECT = 1;
    }
    om.OBJECT_COUNT = count;
}

// The thickness of object k: the largest y step between neighbouring outline points.
double object_thickness(int k) {
    const int n = point_count(k);
    double t = 0.0;
    for (int j = 1; j <= n; ++j)
        t = std::max(t, std::fabs(outline_point(k, j).y - outline_point(k, next_point(j, n)).y));
    return t;
}

// The side object of an interface, a coating replaced by the object it lies on; 0 for none.
int interface_side(int i, int side) {
    int k = OBJECT_MODEL.INTERFACE_SIDES(side, i);
    if (!is_object(k)) return 0;
    if (OBJECT_MODEL.OBJECT_KIND(k) == 3) k = OBJECT_MODEL.COATING_HOST(k, 1);
    return is_object(k) ? k : 0;
}

struct Narrowing {
    double m = 0.0;     // mean x extent of the two electrodes
    double h = 0.0;     // m + 1e-4
    double rho_c = 0.0; // radius of the contact zone
};

// Narrows inner interface i to the contact zone; false when it stays a rectangle.
bool narrow_interface(int i, const Narrowing& z, NarrowedInterface& out) {
    ObjectModel& om = OBJECT_MODEL;
    const double gap_above = i < OBJECT_CAPACITY ? OBJECT_GAP_BELOW(i + 1) : 0.0;
    if (!(OBJECT_GAP_BELOW(i) < TINY && gap_above < TINY)) return false;
    const int a = interface_side(i, 1);
    const int b = interface_side(i, 2);
    if (a == 0 || b == 0 || a == b) return false;
    const int k1 = std::min(a, b); // below the interface
    const int k2 = std::max(a, b); // above it
    if (point_count(i) < 2 || point_count(k1) < 4 || point_count(k2) < 3) return false;

    const double c1 = model_strength(k1);
    const double c2 = model_strength(k2);
    const bool lower_face =
        (std::fabs(c1 - c2) < 0.001 && OBJECT_HEIGHT(k2) - 1e-4 > OBJECT_HEIGHT(k1)) || c2 - 0.001 > c1;
    double r = std::min(f32(0.1) * INTERFACE_THICKNESS(i), 0.005);
    ROUND_DECIMALS(r, 4);
    r = std::max(0.00101, r);

    const double yt = outline_point(i, 1).y;
    const double yb = outline_point(i, 2).y;
    const double w2 = outline_point(k2, 3).x;
    const double w1 = outline_point(k1, 4).x;
    const double edge = lower_face ? w2 : w1;
    // A sheet no wider than the contact zone leaves nothing to narrow.
    if (!(z.rho_c + 1e-4 < edge)) return false;

    auto& p = om.OBJECT_OUTLINES;
    int n = 2;
    if (lower_face) {
        p(++n, i) = {z.rho_c, yb, 0.0};
        if (!(z.h > w2)) p(++n, i) = {z.m, yb + r, 0.0};
        p(++n, i) = {w2, yb + r, 0.0};
        p(++n, i) = {w2, yt, 0.0};
        out = {i, true, w2, yb, yb + r};
    } else {
        p(++n, i) = {w1, yb, 0.0};
        p(++n, i) = {w1, yt - r, 0.0};
        if (!(z.h > w1)) p(++n, i) = {z.m, yt - r, 0.0};
        p(++n, i) = {z.rho_c, yt, 0.0};
        out = {i, false, w1, yt - r, yt};
    }
    om.OUTLINE_POINT_COUNT(i) = n;
    return true;
}

bool build(const Plan& plan) {
    ObjectModel& om = OBJECT_MODEL;
    om.MESH_ELEMENT_TARGET = std::clamp(om.MESH_ELEMENT_TARGET, 100, MESH_ELEMENT_TARGET_LIMIT);
    COPY_DB_MATERIALS();
    // A coating material without a density gets one in the database in memory.
    for (int u = 1; u <= plan.n; ++u) {
        const int slot = plan.sheets(u).density_slot;
        if (slot > 0) MATERIAL_DB.DB_CURVES(slot).pairs(1, CURVE_MD).value = MISSING_DENSITY;
    }

    stack_sheets(plan);
    place_lower_electrode(plan.lower);
    place_upper_electrode(plan.upper);
    place_rams();
    place_gap_tools();
    const int bottom = plan.lower.solid_count + 1;
    const int top = object_count() - plan.upper.solid_count;
    if (plan.clamping >= MIN_CLAMPING) place_end_clamps(bottom, top);

    om.CURRENT_OBJECT = 1;
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    COPY_DB_MATERIALS();
    SELECTED_COUNT = 0;

    Array1<NarrowedInterface, OBJECT_CAPACITY> narrowed{"Narrowing.narrowed"};
    const int narrowed_count = narrow_inner_interfaces(plan.lower.entry, plan.upper.entry, narrowed);
    if (plan.clamping >= MIN_CLAMPING && WELD_TASK_INPUT.PROCESS_TYPE == 1 && plan.n > 2 &&
        object_count() - 2 >= 3)
        for (int k = 1; k <= narrowed_count; ++k)
            place_step_clamp(narrowed(k));
    if (plan.shunt) {
        LIST_SHEET_STACK();
        double width = 0.0;
        for (int u = 1; u <= plan.n; ++u)
            width = std::max(width, plan.sheets(u).w);
        const int listed = std::clamp<int>(WELD_TASK_INPUT.WORKPIECE_LIST(0), 0, SHEET_CAPACITY);
        if (listed >= plan.n)
            place_shunt_bridge(WELD_TASK_INPUT.WORKPIECE_LIST(1), WELD_TASK_INPUT.WORKPIECE_LIST(plan.n),
                               width);
    }

    CLEAN_OUTLINES(1);
    BUILD_MATERIAL_LIST();
    FIND_NEIGHBOURS();
    PLACE_DENSITY_POINTS();
    COPY_DB_MATERIALS();
    LOAD_MACHINE_DB(PROGRAM_FOLDER, PREFERENCES.PREF_FORCE_UNIT);
    copy_machine_data(MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE), plan.options.keep_frequency);
    PLACE_DENSITY_POINTS();
    return true;
}

// The switches that the description build clears: the cooling of an electrode without channels,
// the shunt of a single sheet.
void clear_unused_switches(const Plan& plan) {
    auto& o = WELD_TASK_INPUT.STACK_OPTIONS;
    if (plan.upper.channel_count == 0) o.cooling_upper = 0;
    if (plan.lower.channel_count == 0) o.cooling_lower = 0;
    if (plan.n <= 1) o.shunt = 0;
}

} // namespace

int narrow_inner_interfaces(int lower_entry, int upper_entry,
                            Array1<NarrowedInterface, OBJECT_CAPACITY>& narrowed) {
    const double w_lo = electrode_width(lower_entry);
    const double w_up = electrode_width(upper_entry);
    Narrowing z;
    z.m = (w_lo + w_up) * 0.5;
    z.h = z.m + 1e-4;
    double t_min = 1e10;
    for (int k = 1; k <= object_count(); ++k)
        if (OBJECT_MODEL.OBJECT_KIND(k) == 2) t_min = std::min(t_min, object_thickness(k));
    z.rho_c = std::min(f32(0.309) * (w_lo + w_up), 2.5 * std::sqrt(t_min));

    int count = 0;
    const int ids = interface_id_count();
    if (ids < 3) return 0;
    for (int j = 2; j <= ids - 1; ++j) {
        const int id = interface_id_at(j);
        for (int i = 2; i <= object_count(); ++i)
            if (OBJECT_MODEL.OBJECT_MATERIAL(i) == id && count < OBJECT_CAPACITY &&
                narrow_interface(i, z, narrowed(count + 1)))
                ++count;
    }
    return count;
}

void put_rectangle(int k, double y0, double y1, double w, int kind, int material) {
    ObjectModel& om = OBJECT_MODEL;
    om.OUTLINE_POINT_COUNT(k) = 4;
    om.OBJECT_OUTLINES(1, k) = {0.0, y1, 0.0};
    om.OBJECT_OUTLINES(2, k) = {0.0, y0, 0.0};
    om.OBJECT_OUTLINES(3, k) = {w, y0, 0.0};
    om.OBJECT_OUTLINES(4, k) = {w, y1, 0.0};
    om.OBJECT_KIND(k) = kind;
    om.OBJECT_MATERIAL(k) = material;
}

double graded_interface_thickness(const InterfacePair& q, const StackTotals& tot) {
    const double pm = tot.pm;
    const double tu = q.t_lower, tv = q.t_upper;
    const double pu = q.p_lower, pv = q.p_upper;
    const int z = q.c_lower > TINY ? 1 : 0;
    const int b = q.c_upper > TINY ? 1 : 0;
    const double k = z + b;

    const double ti =
        std::max(f32(0.01), std::min(pm, std::min(pm, f32(0.1) * std::min(tu, tv)) -
                                             std::sqrt(1000.0 * (q.c_lower + q.c_upper)) * z * b / 1000.0));
    double ratio = (std::pow(tu, f32(0.3) * k) * std::pow(pu, f32(0.15) * k)) /
                   (std::pow(tv, f32(0.3) * k) * std::pow(pv, f32(0.15) * k));
    if (q.u > tot.sheet_count / 2) ratio = 1.0 / ratio;
    if (tot.sheet_count <= 2 && ratio > 1.0) ratio = 1.0 / ratio;
    if (std::isnan(ratio)) ratio = 1.0;

    const double e =
        std::pow((f32(0.618) * std::min(pu, pv) + f32(0.382) * std::max(pu, pv)) / tot.p_max, f32(0.05) * k);
    const double f =
        std::pow((f32(0.618) * std::min(tu, tv) + f32(0.382) * std::max(tu, tv)) / tot.t_big, f32(0.1) * k);
    const double g =
        std::pow(std::pow(std::max(f32(0.1), std::log(std::max(f32(0.1), tu + tv)) * f32(0.618) + f32(0.818)),
                          f32(1.618)),
                 f32(0.1) * k);
    const double i = std::pow((std::fabs(pu) + std::fabs(pv)) / 100.0, f32(0.05) * k);
    return std::max(
        f32(0.01),
        std::min(pm, e * f *
                         std::max(f32(0.01),
                                  std::min(pm, g * i * std::max(f32(0.01), std::min(pm, ti * ratio))))));
}

bool copy_machine_data(int m, bool keep_frequency) {
    if (m < 1 || m > std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY)) return false;
    const MachineDb& d = MACHINE_DB;
    MachineModel& mm = MACHINE_MODEL;
    mm.MACHINE_LIMITS(1) = d.vel_max(m);
    mm.MACHINE_LIMITS(2) = d.acc_max(m);
    mm.WELD_PULSES.machine_value = d.friction(m);
    const double copy[10] = {d.r_sys(m), d.lw_sys(m), d.c_sys(m), d.m_sys(m), d.d_sys(m),
                             d.k_sys(m), d.p_max(m),  d.v_max(m), d.i_max(m), d.f_max(m)};
    for (int n = 1; n <= 10; ++n)
        mm.MACHINE_DATA_COPY(n) = copy[n - 1];
    const int kind = d.power_source(m);
    const bool was_cd = mm.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_CD;
    mm.POWER_SUPPLY(PS_SUPPLY_WORD) = kind;
    mm.POWER_SUPPLY(PS_CURRENT_KIND) = kind;
    if (kind == SOURCE_CD)
        mm.SUPPLY_VALUES(SV_FREQUENCY) = d.c_sys(m);
    else if (!keep_frequency || was_cd)
        mm.SUPPLY_VALUES(SV_FREQUENCY) = PREFERENCES.PREF_MAINS_FREQUENCY;
    return true;
}

bool build_sheet_stack(const StackBuildOptions& options) {
    try {
        Plan plan;
        plan.options = options;
        if (!make_plan(plan)) return false;
        WELD_TASK_INPUT.SHEET_COUNT = plan.n;
        if (options.shunt) clear_unused_switches(plan);
        if (!options.keep_table) return build(plan);
        // The analysis lists the built outlines back into the table; the description keeps its own.
        const auto table = std::make_unique<WeldTaskInput>(WELD_TASK_INPUT);
        build(plan);
        const auto listed = WELD_TASK_INPUT.WORKPIECE_LIST;
        WELD_TASK_INPUT = *table;
        WELD_TASK_INPUT.WORKPIECE_LIST = listed;
        return true;
    } catch (const std::exception&) {
        // Only the texts of a refusal allocate; without memory for them the stack stays as it was.
        return false;
    }
}

} // namespace kv

void BUILD_SHEET_STACK() {
    kv::build_sheet_stack();
}
