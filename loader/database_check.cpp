#include "loader/database_check.h"

#include "equipment/equipment_db.h"
#include "materials/material_db.h"
#include "model/model_materials.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/ask/internal_error.h"
#include "platform/records/format.h"
#include "platform/records/paths.h"
#include "wizard/pulse_profiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

namespace kv {

namespace {

constexpr const char* MISSING_ONE = "ERROR: The Material ID of Object no. ";
constexpr const char* MISSING_ONE_END =
    " is missing from the current material database.         \n\nHINTS:  The data file was prepared with a "
    "different material database. \n              Or the material database has been modified. \n\nThe first "
    "material in the database will be used for the missing one. Please go through every Object to check the "
    "material IDs. ";
constexpr const char* MISSING_SEVERAL = "ERROR: The Material IDs of Objects no. ";
constexpr const char* MISSING_SEVERAL_END =
    " are missing from the current material database.         \n\nHINTS:  The data file was prepared with a "
    "different material database. \n              Or the material database has been modified. \n\nThe first "
    "material in the database will be used for the missing ones. Please go through every Object to check the "
    "material IDs. ";
constexpr const char* DIFFERING_ONE = "WARNING: The material data of Object no. ";
constexpr const char* DIFFERING_ONE_END =
    " do not match the data of same Material ID in the current material database. \n\nHINTS:  The data file "
    "was made with a different material database. \n              Or the material database has been "
    "modified. "
    "\n\nThe material data will be automatically updated to the data in the current material database.      ";
constexpr const char* DIFFERING_SEVERAL = "WARNING: The material data of Objects no. ";
constexpr const char* DIFFERING_SEVERAL_END =
    " do not match the data of same Material IDs in the current material database. \n\nHINTS:  The data file "
    "was made with a different material database. \n              Or the material database has been "
    "modified. "
    "\n\nThe material data will be automatically updated to the data in the current material database.      ";
constexpr const char* MACHINE_DIFFERS =
    "WARNING: The machine data in data file do not match the data of the same "
    "Machine ID no. ";
constexpr const char* MACHINE_DIFFERS_END =
    " in the current machine database. \n\nHINTS:  The data file was made with a different machine database. "
    "\n              Or the machine database has been modified. \n\nThe machine data will be automatically "
    "updated to the data in the current machine database.      ";
constexpr const char* MACHINE_MISSING = "ERROR: The Machine ID no. ";
constexpr const char* MACHINE_MISSING_END = " in data file is missing from the current machine database.     "
                                            "    \n\nHINTS:  The data file was prepared "
                                            "with a different machine database. \n              Or the "
                                            "machine database has been modified. \n\nThe first "
                                            "machine in the database will be used for the missing one. "
                                            "Please check all data of Machine ID no. 1 in the "
                                            "machine database. ";

constexpr double FINE = 0.001;
constexpr double COARSE = 0.01;

bool differ(double a, double b, double tolerance) {
    return !(std::fabs(a - b) <= tolerance);
}

// The curves that are compared: every (temperature, value) curve but the contact resistivity.
constexpr CurveIndex COMPARED_PAIR_CURVES[] = {CURVE_TC, CURVE_HC,  CURVE_MD, CURVE_RE, CURVE_SC,
                                               CURVE_R,  CURVE_TEC, CURVE_E,  CURVE_PR};

bool curves_differ(const MaterialDb& db, int d, int e) {
    const ModelMaterials& m = MODEL_MATERIALS;
    for (const CurveIndex k : COMPARED_PAIR_CURVES) {
        const int n = m.MATERIAL_CURVE_COUNTS(e, k);
        if (n != db.DB_CURVE_COUNTS(d, k)) return true;
        for (int j = 1; j <= std::clamp(n, 0, DB_MAX_POINTS); ++j) {
            const CurvePoint& a = m.MATERIAL_CURVES(e).pairs(j, k);
            const CurvePoint& b = db.DB_CURVES(d).pairs(j, k);
            if (differ(a.t, b.t, FINE) || differ(a.value, b.value, FINE)) return true;
        }
    }
    const int n = m.MATERIAL_CURVE_COUNTS(e, CURVE_FS);
    if (n != db.DB_CURVE_COUNTS(d, CURVE_FS)) return true;
    for (int j = 1; j <= std::clamp(n, 0, DB_MAX_POINTS); ++j) {
        const FlowStressPoint& a = m.MATERIAL_CURVES(e).flow(j);
        const FlowStressPoint& b = db.DB_CURVES(d).flow(j);
        if (differ(a.t, b.t, FINE) || differ(a.c, b.c, FINE) || differ(a.b, b.b, FINE) ||
            differ(a.n, b.n, FINE) || differ(a.m, b.m, FINE))
            return true;
    }
    return false;
}

// Model material slot e against database material d.
bool material_differs(const MaterialDb& db, int d, int e) {
    const ModelMaterials& m = MODEL_MATERIALS;
    if (trim_right(m.MATERIAL_NAMES(e)) != trim_right(db.DB_MATERIAL_NAMES(d))) return true;
    for (int n = 1; n <= 4; ++n)
        if (differ(m.MATERIAL_CONSTANTS(e, n), db.DB_CONSTANTS(d, n), FINE)) return true;
    if (curves_differ(db, d, e)) return true;
    for (int n = 1; n <= 7; ++n)
        if (differ(m.MATERIAL_COMPOSITION(e, n), db.DB_COMPOSITION(d, n), FINE)) return true;
    for (int n = MET_CE; n <= MET_RATE_PEARLITE; ++n)
        if (differ(m.MATERIAL_METALLURGY.values(e, n), db.DB_METALLURGY(d, n), COARSE)) return true;
    for (int n = 1; n <= 3; ++n)
        if (differ(m.MATERIAL_METALLURGY.tables(e, n), db.DB_METALLURGY(d, MET_RATE_PEARLITE + n), COARSE))
            return true;
    for (int n = 1; n <= 6; ++n)
        if (m.MATERIAL_CODES(n, e) != db.DB_CODES(d, n)) return true;
    for (int n = MECH_YIELD; n <= MECH_ELONGATION; ++n)
        if (differ(m.MATERIAL_MECHANICS(e, n), db.DB_MECHANICS(d, n), COARSE)) return true;
    if (differ(m.MATERIAL_MECHANICS(e, MECH_HARDENING_N), db.DB_MECHANICS(d, MECH_HARDENING_N), FINE))
        return true;
    for (int n = 1; n <= 3; ++n)
        if (differ(m.MATERIAL_STRENGTH_FACTORS(e, n), db.DB_STRENGTH_FACTORS(d, n), FINE)) return true;
    return false;
}

int database_position(const MaterialDb& db, int id) {
    const int n = std::clamp(db.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS);
    for (int p = 1; p <= n; ++p)
        if (db.DB_MATERIAL_IDS(p) == id) return p;
    return 0;
}

// A message about a list of objects: the text before and after the list, for one and for several.
struct ObjectsMessage {
    const char* one;
    const char* one_end;
    const char* several;
    const char* several_end;
};

void tell_objects(const char* caption, BoxIcon icon, const std::vector<int>& objects,
                  const ObjectsMessage& m) {
    const bool one = objects.size() == 1;
    message_box(caption,
                std::string(one ? m.one : m.several) + object_number_list(objects) +
                    (one ? m.one_end : m.several_end),
                BoxButtons::Ok, icon);
}

void check_materials() {
    const MaterialDb& db = MATERIAL_DB;
    ObjectModel& o = OBJECT_MODEL;
    ModelMaterials& mm = MODEL_MATERIALS;
    const int objects = std::clamp(o.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    const int slots = std::clamp(mm.MATERIAL_COUNT, 0, MATERIAL_CAPACITY);
    const bool empty = std::clamp(db.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS) == 0;
    std::vector<int> missing, differing;
    // (slot, database position) of the materials to take from the database after the warning
    std::vector<std::pair<int, int>> updates;
    for (int i = 1; i <= objects; ++i) {
        if (o.OBJECT_MATERIAL(i) < 1) continue; // interfaces
        const int d = database_position(db, o.OBJECT_MATERIAL(i));
        if (d == 0) {
            missing.push_back(i);
            if (!empty) o.OBJECT_MATERIAL(i) = db.DB_MATERIAL_IDS(1);
            continue;
        }
        const int e = o.OBJECT_MATERIAL_INDEX(i);
        if (e < 1 || e > slots || objects < 2) continue;
        if (!material_differs(db, d, e)) continue;
        differing.push_back(i);
        if (mm.MATERIAL_IDS(e) == o.OBJECT_MATERIAL(i)) updates.emplace_back(e, d);
    }
    if (!missing.empty())
        tell_objects(CHECK_ERROR_CAPTION, BoxIcon::Error, missing,
                     {MISSING_ONE, MISSING_ONE_END, MISSING_SEVERAL, MISSING_SEVERAL_END});
    if (!differing.empty()) {
        tell_objects(CHECK_WARNING_CAPTION, BoxIcon::Warning, differing,
                     {DIFFERING_ONE, DIFFERING_ONE_END, DIFFERING_SEVERAL, DIFFERING_SEVERAL_END});
        // As the warning says: the material data become those of the database, whole (the contact
        // resistivity curve included).
        for (const auto& [e, d] : updates)
            copy_material(model_material(mm, e), db_material(db, d), CurveCopy::HeldCounts);
    }
}

// The task's copy of machine m: MACHINE_DATA_COPY in the order R.sys, Lw.sys, C.sys, M.sys, D.sys,
// K.sys, P.max, V.max, I.max, F.max.
std::array<double, 10> machine_values(int m) {
    const MachineDb& db = MACHINE_DB;
    return {db.r_sys(m), db.lw_sys(m), db.c_sys(m), db.m_sys(m), db.d_sys(m),
            db.k_sys(m), db.p_max(m),  db.v_max(m), db.i_max(m), db.f_max(m)};
}

bool machine_agrees(int m) {
    const MachineModel& mm = MACHINE_MODEL;
    const std::array<double, 10> v = machine_values(m);
    for (int n = 1; n <= 10; ++n)
        if (differ(mm.MACHINE_DATA_COPY(n), v[static_cast<std::size_t>(n - 1)], FINE)) return false;
    return !differ(mm.MACHINE_LIMITS(1), MACHINE_DB.vel_max(m), FINE) &&
           !differ(mm.MACHINE_LIMITS(2), MACHINE_DB.acc_max(m), FINE) &&
           mm.POWER_SUPPLY(PS_CURRENT_KIND) == MACHINE_DB.power_source(m);
}

void take_machine(int m) {
    MachineModel& mm = MACHINE_MODEL;
    const std::array<double, 10> v = machine_values(m);
    mm.MACHINE_LIMITS(1) = MACHINE_DB.vel_max(m);
    mm.MACHINE_LIMITS(2) = MACHINE_DB.acc_max(m);
    for (int n = 1; n <= 10; ++n)
        mm.MACHINE_DATA_COPY(n) = v[static_cast<std::size_t>(n - 1)];
    mm.WELD_PULSES.machine_value = MACHINE_DB.friction(m);
    mm.POWER_SUPPLY(PS_CURRENT_KIND) = MACHINE_DB.power_source(m);
    mm.POWER_SUPPLY(PS_SUPPLY_WORD) = MACHINE_DB.power_source(m);
}

void check_machine() {
    int32_t& m = MACHINE_MODEL.MACHINE_SETTINGS(MS_MACHINE);
    const int machines = std::clamp(MACHINE_COUNT, 0, MACHINE_CAPACITY);
    if (m >= 1 && m <= machines) {
        if (machine_agrees(m)) return;
        message_box(CHECK_WARNING_CAPTION,
                    std::string(MACHINE_DIFFERS) + object_number_list({m}) + MACHINE_DIFFERS_END,
                    BoxButtons::Ok, BoxIcon::Warning);
    } else {
        message_box(CHECK_ERROR_CAPTION,
                    std::string(MACHINE_MISSING) + object_number_list({m}) + MACHINE_MISSING_END,
                    BoxButtons::Ok, BoxIcon::Error);
        m = 1;
        if (machines == 0) return; // nothing to take over
    }
    take_machine(m);
}

} // namespace

std::string object_number_list(const std::vector<int>& numbers) {
    std::string list;
    for (const int n : numbers) {
        if (!list.empty()) list += ", ";
        list += trim_right(edit_i(n, 6));
    }
    return list;
}

} // namespace kv

void CHECK_AGAINST_DATABASES() {
    try {
        kv::check_materials();
        kv::check_machine();
    } catch (const std::bad_alloc&) {
        // Only the object lists allocate; without memory for them the check ends where it stands.
    } catch (...) {
        kv::show_internal_fault("CHECK_AGAINST_DATABASES");
    }
}
