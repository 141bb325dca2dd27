#include "equipment/equipment_db.h"

kv::ShapeDb ELECTRODE_DB;
int32_t& ELECTRODE_COUNT = ELECTRODE_DB.count;
int32_t& CURRENT_ELECTRODE = ELECTRODE_DB.current;
int32_t& CURRENT_ELECTRODE_OBJECT = ELECTRODE_DB.current_object;
int32_t& SELECTED_ELECTRODE_POINT = ELECTRODE_DB.selected_point;

kv::ShapeDb WORKPIECE_DB;
int32_t& WORKPIECE_COUNT = WORKPIECE_DB.count;
int32_t& CURRENT_WORKPIECE = WORKPIECE_DB.current;
int32_t& CURRENT_WORKPIECE_OBJECT = WORKPIECE_DB.current_object;
int32_t& SELECTED_WORKPIECE_POINT = WORKPIECE_DB.selected_point;

kv::MachineDb MACHINE_DB;
int32_t MACHINE_COUNT = 1;
int32_t CURRENT_MACHINE = 1;

kv::ShapeImportList IMPORT_ELECTRODE_LIST;
kv::ShapeImportList IMPORT_WORKPIECE_LIST;

namespace kv {

void reset_shape_db(ShapeDb& db) {
    db.count = 1;
    db.current = 1;
    db.current_object = 1;
    for (int e = 1; e <= SHAPE_ENTRY_CAPACITY; ++e) {
        ShapeEntry& entry = db.entry(e);
        entry.name.clear();
        entry.object_count = 1;
        entry.point_count.fill(1);
        entry.cooling.fill(COOLING_NONE);
        entry.points.fill(OutlinePoint{});
    }
}

void reset_machine_db(MachineDb& db, int32_t& count, int32_t& current) {
    count = 1;
    current = 1;
    for (int m = 1; m <= MACHINE_CAPACITY; ++m) {
        db.name(m) = "Spot welding machine";
        db.v_max(m) = 10.0;
        db.i_max(m) = 20.0;
        db.p_max(m) = 100.0;
        db.f_max(m) = 5.0;
        db.t_min(m) = 20.0;
        db.t_max(m) = 1000.0;
        db.r_sys(m) = 0.0;
        db.lw_sys(m) = 0.0;
        db.c_sys(m) = 0.0;
        db.angle_rows(m) = 1;
        db.power_source(m) = SOURCE_AC;
        db.fourth_word(m) = 1;
        db.angle_table(m).fill(TablePoint{8.0, 75.0});
        db.m_sys(m) = 0.0;
        db.d_sys(m) = 0.0;
        db.k_sys(m) = 0.0;
        db.vel_max(m) = 30.0;
        db.acc_max(m) = 2000.0;
        db.friction(m) = 0.0;
    }
}

} // namespace kv
