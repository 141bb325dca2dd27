#pragma once
// Storage areas of the equipment databases: the electrode and workpiece shape libraries and the
// machine database of the program folder, and the import lists filled from another database file.
// Entries, objects, points, machines and table rows are numbered from 1. Names are held in UTF-8
// without the blank padding of their 128-byte file fields (the files store them in Latin-1).
#include "platform/records/f32.h"
#include "platform/records/fixed_array.h"

#include <cstdint>
#include <string>

namespace kv {

inline constexpr int SHAPE_ENTRY_CAPACITY = 100;  // entries of an electrode or workpiece database
inline constexpr int SHAPE_OBJECT_CAPACITY = 100; // objects of one entry
inline constexpr int SHAPE_POINT_CAPACITY = 50;   // outline points of one object
inline constexpr int MACHINE_CAPACITY = 100;      // machines of the machine database
inline constexpr int ANGLE_ROW_CAPACITY = 50;     // rows of a machine's conduction-angle table
inline constexpr int DB_NAME_LENGTH = 128;        // bytes of a name field in the files

// Versions written into the files: the electrode and workpiece databases carry 10.8, the machine
// database 11.35, both as single-precision values widened to double.
inline constexpr double SHAPE_DB_VERSION = f32(10.8);
inline constexpr double MACHINE_DB_VERSION = f32(11.35);

// Cooling words of an electrode object.
inline constexpr int COOLING_NONE = 0;
inline constexpr int COOLING_WATER = 9;
inline constexpr int COOLING_AIR = 10;

// Power-source kinds of a machine.
inline constexpr int SOURCE_DC = 0;
inline constexpr int SOURCE_AC = 1;
inline constexpr int SOURCE_CD = 2;

// One outline point in mm; r is the radius of the segment that leaves the point (|r| < 1e-6 straight;
// r > 0 an arc counter-clockwise to the next point, r < 0 clockwise; never more than half a circle).
struct OutlinePoint {
    double x = 0.0;
    double y = 0.0;
    double r = 0.0;
};

// One (x, y) point of a piecewise-linear table (a conduction-angle row, a pulse profile).
struct TablePoint {
    double x = 0.0;
    double y = 0.0;
};
// One table of up to 50 points, 1-based; the number of points in use is kept beside it.
using TableRow = Array1<TablePoint, ANGLE_ROW_CAPACITY>;

// One electrode or workpiece. Counts are stored as read from a file; a count below 1 means no
// objects (points) follow. Counts never exceed the capacities: a file that holds more is refused.
struct ShapeEntry {
    std::string name;         // up to 128 Latin-1 characters
    int32_t object_count = 1; // objects in use, <= 100
    Array1<int32_t, SHAPE_OBJECT_CAPACITY> point_count{"ShapeEntry.point_count"}; // per object, <= 50
    Array1<int32_t, SHAPE_OBJECT_CAPACITY> cooling{"ShapeEntry.cooling"}; // per object; electrodes only
    Array2<OutlinePoint, SHAPE_POINT_CAPACITY, SHAPE_OBJECT_CAPACITY> points{
        "ShapeEntry.points"}; // (point, object), mm
};

// An electrode or workpiece database in memory (also the shape of an import list).
struct ShapeDb {
    int32_t count = 1;          // entries held, 0 .. 100
    int32_t current = 1;        // entry selected in the editor and the lists of other dialogs
    int32_t current_object = 1; // object being edited in the editor
    int32_t selected_point = 0; // point selected in the editor's point list
    Array1<ShapeEntry, SHAPE_ENTRY_CAPACITY> entry{"ShapeDb.entry"};
};

// An import list: the entries read from another database file and the entries the list dialog
// selected, in the order the dialog reported them.
struct ShapeImportList {
    ShapeDb list;
    Array1<int32_t, SHAPE_ENTRY_CAPACITY> selection{
        "ShapeImportList.selection"}; // entry numbers of `list`, 1-based
    int32_t selected_count = 0;       // 0 .. 100
};

// The machine database, one value per machine slot (1 .. 100).
// Units: voltages V, currents kA, power kVA, F.max in the force unit of the preferences when loaded
// (kN or pounds; newtons in the file), times ms, R.sys and Lw.sys micro-ohm, C.sys mF, M.sys kg,
// D.sys kg/s, K.sys kN/m, velocity mm/s, acceleration mm/s^2, friction kN.
struct MachineDb {
    Array1<std::string, MACHINE_CAPACITY> name{"MachineDb.name"}; // up to 128 Latin-1 characters
    Array1<double, MACHINE_CAPACITY> v_max{"MachineDb.v_max"};    // maximum secondary voltage
    Array1<double, MACHINE_CAPACITY> i_max{"MachineDb.i_max"};    // maximum current
    Array1<double, MACHINE_CAPACITY> p_max{"MachineDb.p_max"};    // maximum welding power
    Array1<double, MACHINE_CAPACITY> f_max{"MachineDb.f_max"};    // maximum force
    Array1<double, MACHINE_CAPACITY> t_min{"MachineDb.t_min"};    // shortest weld time
    Array1<double, MACHINE_CAPACITY> t_max{"MachineDb.t_max"};    // longest weld time
    Array1<double, MACHINE_CAPACITY> r_sys{"MachineDb.r_sys"};    // resistance of the machine system
    Array1<double, MACHINE_CAPACITY> lw_sys{"MachineDb.lw_sys"};  // inductive reactance of the machine system
    Array1<double, MACHINE_CAPACITY> c_sys{"MachineDb.c_sys"};    // capacitance of the machine system
    Array1<int32_t, MACHINE_CAPACITY> angle_rows{
        "MachineDb.angle_rows"}; // rows in use of the conduction-angle table, <= 50
    Array1<int32_t, MACHINE_CAPACITY> angle_unit{
        "MachineDb.angle_unit"}; // 1 percent, any other value degrees (display only)
    Array1<int32_t, MACHINE_CAPACITY> power_source{
        "MachineDb.power_source"}; // SOURCE_DC, SOURCE_AC or SOURCE_CD
    Array1<int32_t, MACHINE_CAPACITY> fourth_word{
        "MachineDb.fourth_word"}; // stored and written back, not interpreted
    Array1<TableRow, MACHINE_CAPACITY> angle_table{
        "MachineDb.angle_table"};                              // x RMS current kA, y conduction angle percent
    Array1<double, MACHINE_CAPACITY> m_sys{"MachineDb.m_sys"}; // mass of the machine system
    Array1<double, MACHINE_CAPACITY> d_sys{"MachineDb.d_sys"}; // damping
    Array1<double, MACHINE_CAPACITY> k_sys{"MachineDb.k_sys"}; // stiffness
    Array1<double, MACHINE_CAPACITY> vel_max{"MachineDb.vel_max"};   // maximum electrode velocity
    Array1<double, MACHINE_CAPACITY> acc_max{"MachineDb.acc_max"};   // maximum electrode acceleration
    Array1<double, MACHINE_CAPACITY> friction{"MachineDb.friction"}; // friction force
};

// Puts a shape database into its reset state: one entry, every entry one blank-named object of one
// point at the origin, no cooling.
void reset_shape_db(ShapeDb& db);
// Puts every machine slot to its defaults; the angle unit of each slot keeps its value.
void reset_machine_db(MachineDb& db, int32_t& count, int32_t& current);

} // namespace kv

// The electrode database of the program folder; the words below are members of it.
extern kv::ShapeDb ELECTRODE_DB;
extern int32_t& ELECTRODE_COUNT;          // electrodes held, 0 .. 100
extern int32_t& CURRENT_ELECTRODE;        // 1-based
extern int32_t& CURRENT_ELECTRODE_OBJECT; // 1-based
extern int32_t& SELECTED_ELECTRODE_POINT; // 1-based, 0 none

// The workpiece database of the program folder (cooling words unused).
extern kv::ShapeDb WORKPIECE_DB;
extern int32_t& WORKPIECE_COUNT;          // workpieces held, 0 .. 100
extern int32_t& CURRENT_WORKPIECE;        // 1-based
extern int32_t& CURRENT_WORKPIECE_OBJECT; // 1-based
extern int32_t& SELECTED_WORKPIECE_POINT; // 1-based, 0 none

// The machine database of the program folder.
extern kv::MachineDb MACHINE_DB;
extern int32_t MACHINE_COUNT;   // machines held, 0 .. 100
extern int32_t CURRENT_MACHINE; // machine selected in the editor, 1-based

// Entries read from another electrode or workpiece database file for the load dialogs.
extern kv::ShapeImportList IMPORT_ELECTRODE_LIST;
extern kv::ShapeImportList IMPORT_WORKPIECE_LIST;
