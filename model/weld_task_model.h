#pragma once
// The weld-task model: one weld task in fixed-capacity storage areas, the in-memory form of one data
// file. Every subsystem reads and writes the members directly; there is exactly one model
// (WELD_TASK_MODEL) and the area names below are references into it.
//
// General rules:
// - Arrays are 1-based unless said (kv::Array1 / kv::Array2); counts say how many leading entries are
//   in use and never exceed the capacities below (the data-file readers refuse a file that would).
// - Units: lengths mm, temperatures °C, times ms (the time unit of MACHINE_SETTINGS only chooses how
//   editors show them), currents kA, forces kN or pounds by the force unit of MACHINE_SETTINGS
//   (4.4492 N per pound), frequencies Hz, velocities mm/s.
// - Texts are UTF-8 without the trailing blanks of their fixed-length file fields; the files hold
//   them in Latin-1, at most the field length in characters.
#include "equipment/equipment_db.h"
#include "materials/material_db.h"
#include "platform/records/f32.h"
#include "platform/records/fixed_array.h"
#include "wizard/pulse_profiles.h"

#include <cstdint>
#include <string>

namespace kv {

// Capacities.
inline constexpr int OBJECT_CAPACITY = 100;
inline constexpr int OUTLINE_POINT_CAPACITY = 50;
inline constexpr int DENSITY_POINT_CAPACITY = 50;
inline constexpr int BLOCK_CAPACITY = 10;
inline constexpr int BLOCK_CORNERS_PER_BLOCK = 4;
inline constexpr int TOOL_CAPACITY = 20;
inline constexpr int TOOL_POINT_CAPACITY = 50;
inline constexpr int TOOL_PROFILE_CAPACITY = 50;
inline constexpr int MATERIAL_CAPACITY = 30;
inline constexpr int CURVE_POINT_CAPACITY = 50;
inline constexpr int METALLURGY_TABLE_ROWS = 400;
inline constexpr int SHEET_CAPACITY = 100;
inline constexpr int FORCE_STEP_CAPACITY = 100;
inline constexpr int INTERFACE_ID_CAPACITY = 40;
inline constexpr int PROBLEM_TEXT_LENGTH = 256; // PROBLEM_ID, PROBLEM_NOTE
inline constexpr int NAME_TEXT_LENGTH = 128;    // WELD_TASK_NUMBER, MATERIAL_NAMES
// The mesh target that the writer and the reader never exceed.
inline constexpr int MESH_ELEMENT_TARGET_LIMIT = 5000;
// Material ids from this value on are user materials; one of them makes a data file binary.
inline constexpr int USER_MATERIAL_ID_START = 9000;

// Values of the frequently tested words.
inline constexpr int GEOMETRY_CONTOURS = 1; // GEOMETRY_METHOD: objects by contour lines
inline constexpr int GEOMETRY_BLOCKS = 0;   // GEOMETRY_METHOD: four-sided blocks
inline constexpr int FORCE_UNIT_KN = 1;
inline constexpr int FORCE_UNIT_POUND = 2;
inline constexpr int LOADING_BY_FORCE = 1;    // TOOL_LOADING kind
inline constexpr int LOADING_BY_VELOCITY = 2; // TOOL_LOADING kind
inline constexpr int CONTROL_BY_VOLTAGE = 0;  // MACHINE_SETTINGS control mode
inline constexpr int CONTROL_BY_CURRENT = 1;
inline constexpr int CONTROL_BY_POWER = 3;
inline constexpr int FRICTION_SHEAR_FACTOR = 2; // TOOL_FRICTION law "m:" (laws 1 to 4)

// A point of a tool contour or a block corner, mm.
struct PlanePoint {
    double x = 0.0;
    double y = 0.0;
};

// A point of a tool's loading profile: time (ms) and the two components, forces Fx, Fy (force unit)
// for a tool loaded by force, else velocities Vx, Vy (mm/s).
struct ProfilePoint {
    double t = 0.0;
    double a = 0.0;
    double b = 0.0;
};

// The header of the task.
struct ModelHeader {
    std::string PROBLEM_ID;                      // "Weld task name:", up to 256 characters
    std::string PROBLEM_NOTE;                    // up to 256 characters
    std::string WELD_TASK_NUMBER;                // "Weld task #:", up to 128 characters
    int32_t GEOMETRY_METHOD = GEOMETRY_CONTOURS; // 1 contour lines, 0 four-sided blocks; start-up sets 1
    int32_t PROBLEM_TYPE = 0;                    // 1 axisymmetric, 0 plane strain
    int32_t SYMMETRY_LINES = 0;                  // 0 none, 1 x = 0, 2 y = 0, 3 both
    int32_t SYMMETRY_DIVISIONS = 0;              // number of symmetric divisions
};

// Objects by contour lines; i = object 1 .. OBJECT_COUNT.
struct ObjectModel {
    int32_t OBJECT_COUNT = 0;        // objects in use, 0 .. 100
    int32_t CURRENT_OBJECT = 0;      // selected in the editors; not stored in the data file
    int32_t MESH_ELEMENT_TARGET = 0; // target number of mesh elements
    struct {
        int32_t object = 0;     // object whose mesh is refined, 0 none
        int32_t elements = 0;   // its element count, at most 500
        double thickness = 0.0; // mm: a thinner layer gets a single-layer mesh
    } MESH_REFINEMENT;
    Array1<int32_t, OBJECT_CAPACITY> OBJECT_KIND{
        "OBJECT_KIND"}; // 1 electrode, 2 sheet, 3 coating, < 0 interface
    Array1<int32_t, OBJECT_CAPACITY> OBJECT_MATERIAL_INDEX{
        "OBJECT_MATERIAL_INDEX"}; // > 0 position in MATERIAL_IDS, < 0 in CONTACT_LIST, 0 none
    Array1<int32_t, OBJECT_CAPACITY> OBJECT_MATERIAL{
        "OBJECT_MATERIAL"}; // resolved material id (interfaces -1, -2, ...); not stored
    Array2<int32_t, 2, OBJECT_CAPACITY> INTERFACE_SIDES{
        "INTERFACE_SIDES"}; // (side, i): objects on the two sides of an interface
    Array2<int32_t, OBJECT_CAPACITY, 2> COATING_HOST{
        "COATING_HOST"}; // (i, 1): object a coating lies on (column 1 stored)
    Array2<double, 3, OBJECT_CAPACITY> COATING_SQUEEZE_TEMPS{
        "COATING_SQUEEZE_TEMPS"}; // (n, i): start and completion temperature, third value
    Array1<int32_t, OBJECT_CAPACITY> COATING_SQUEEZE_MODE{
        "COATING_SQUEEZE_MODE"}; // 0 automatic, else manual squeeze-out temperatures
    struct {
        double f1 = 1.0;      // automatic starting temperature = f1 × solidus of the coating material
        double f2 = f32(1.8); // automatic completing temperature = max(f1, f2) × solidus
    } SQUEEZE_TEMP_FACTORS;   // not stored in the data file
    Array1<double, OBJECT_CAPACITY> OBJECT_SURFACE{"OBJECT_SURFACE"}; // surface factor, 0.1 clean to 10 dirty
    Array1<double, OBJECT_CAPACITY> OBJECT_FACTOR{
        "OBJECT_FACTOR"}; // factor edited beside the initial temperature
    Array1<double, OBJECT_CAPACITY> OBJECT_TEMPERATURE{"OBJECT_TEMPERATURE"}; // initial temperature, °C
    struct {
        Array1<int32_t, OBJECT_CAPACITY> SOLID{"SOLID"}; // (i): 1 solid, -1 void
        Array1<int32_t, OBJECT_CAPACITY> OBJECT_ELECTRODE_ID{
            "OBJECT_ELECTRODE_ID"}; // (i): electrode-database entry of the object, 0 none
        Array1<int32_t, OBJECT_CAPACITY> COATING_KIND{"COATING_KIND"}; // (i): 1 glue or adhesive, 0 coating
        Array1<int32_t, SHEET_CAPACITY> COATING_SIDE{
            "COATING_SIDE"}; // (sheet): 1 upper, 2 lower, 0 both sides coated
        Array1<int32_t, SHEET_CAPACITY> SHEET_OPTION_WORDS{
            "SHEET_OPTION_WORDS"}; // (sheet): per-sheet stack word
    } OBJECT_FLAGS;
    Array2<double, OBJECT_CAPACITY, 7> OBJECT_END_FACE{
        "OBJECT_END_FACE"}; // (i, n): bulk thickness in Z, R1, R2, axis X, axis
                            // Y, angle (degrees), bottom length
    Array2<int32_t, OBJECT_CAPACITY, 2> OBJECT_END_FACE_TYPE{
        "OBJECT_END_FACE_TYPE"}; // (i, 1) end-face type (flat, ball, cylinder,
                                 // cone, wedge), (i, 2) half-in-Z word
    Array2<int32_t, 2, OBJECT_CAPACITY> THIN_LAYER_ENDS{
        "THIN_LAYER_ENDS"}; // (end, i): corner numbers of the two ends
    Array1<int32_t, OBJECT_CAPACITY> OUTLINE_POINT_COUNT{"OUTLINE_POINT_COUNT"}; // points in use, 0 .. 50
    Array2<OutlinePoint, OUTLINE_POINT_CAPACITY, OBJECT_CAPACITY> OBJECT_OUTLINES{
        "OBJECT_OUTLINES"};          // (j, i): x, y, r (arc to the next point)
    int32_t DENSITY_POINT_COUNT = 0; // mesh density control points, 0 .. 50
    Array2<double, DENSITY_POINT_CAPACITY, 4> DENSITY_POINTS{
        "DENSITY_POINTS"}; // (j, n): x, y, density (1 .. 9), fourth value
};

// Four-sided blocks; k = block 1 .. BLOCK_COUNT.
struct BlockModel {
    int32_t BLOCK_COUNT = 0;   // blocks in use, 0 .. 10
    int32_t CURRENT_BLOCK = 0; // selected in the block editors; not stored
    Array2<PlanePoint, BLOCK_CORNERS_PER_BLOCK, BLOCK_CAPACITY> BLOCK_CORNERS{"BLOCK_CORNERS"}; // (corner, k)
    struct {
        Array1<double, BLOCK_CAPACITY> thickness{"BLOCK_ATTRIBUTES.thickness"}; // plane-strain thickness, mm
        Array1<int32_t, BLOCK_CAPACITY> material_index{
            "BLOCK_ATTRIBUTES.material_index"}; // > 0 position in MATERIAL_IDS, < 0 in CONTACT_LIST
        Array1<int32_t, BLOCK_CAPACITY> divisions_x{"BLOCK_ATTRIBUTES.divisions_x"};
        Array1<int32_t, BLOCK_CAPACITY> divisions_y{"BLOCK_ATTRIBUTES.divisions_y"};
        Array1<int32_t, BLOCK_CAPACITY> material{
            "BLOCK_ATTRIBUTES.material"}; // material id resolved from the index after loading
        Array1<int32_t, BLOCK_CAPACITY> kind{
            "BLOCK_ATTRIBUTES.kind"}; // 1 electrode, 2 workpiece, 3 coating, -1 interface
    } BLOCK_ATTRIBUTES;
};

// Welding machine, tools and weld schedule; t = tool 1 .. TOOL_COUNT. The schedule (MACHINE_SETTINGS,
// POWER_SUPPLY, SUPPLY_VALUES, PROCESS_TIMES, WELD_PULSES, PULSE_POINT_COUNT, PULSE_CURVES) is the base
// WeldSchedule, so that the schedule routines work on MACHINE_MODEL itself.
struct MachineModel : WeldSchedule {
    int32_t TOOL_COUNT = 0;   // tools in use, 0 .. 20; tools 1 and 2 are the upper and lower electrode
    int32_t CURRENT_TOOL = 0; // selected in the editors; not stored
    Array1<int32_t, TOOL_CAPACITY> TOOL_POINT_COUNT{"TOOL_POINT_COUNT"}; // contour points in use, 0 .. 50
    Array2<PlanePoint, TOOL_POINT_CAPACITY, TOOL_CAPACITY> TOOL_POINTS{"TOOL_POINTS"}; // (j, t)
    struct {
        Array1<int32_t, TOOL_CAPACITY> law{"TOOL_FRICTION.law"};      // 1 "u:", 2 "m:", 3 " f:", 4 "A:"
        Array1<double, TOOL_CAPACITY> value{"TOOL_FRICTION.value"};   // 0 .. 1 unless law 4
        Array1<double, TOOL_CAPACITY> second{"TOOL_FRICTION.second"}; // exponent of law 4
    } TOOL_FRICTION;
    Array2<double, TOOL_CAPACITY, 3> TOOL_COOLING{
        "TOOL_COOLING"}; // (t, n): water flow l/min, water temperature °C, third value
    struct {
        Array1<int32_t, TOOL_CAPACITY> kind{
            "TOOL_LOADING.kind"}; // 1 force, 2 velocity, 6 shunt, 7 gap, 8 free, 9 water, 10 air
        Array1<int32_t, TOOL_CAPACITY> points{"TOOL_LOADING.points"}; // profile points in use, 0 .. 50
    } TOOL_LOADING;
    Array2<ProfilePoint, TOOL_PROFILE_CAPACITY, TOOL_CAPACITY> TOOL_PROFILES{"TOOL_PROFILES"}; // (j, t)
    Array1<double, 2> MACHINE_LIMITS{
        "MACHINE_LIMITS"}; // maximum tool velocity mm/s, maximum acceleration mm/s²
    Array1<double, 10> MACHINE_DATA_COPY{
        "MACHINE_DATA_COPY"}; // the selected machine's ten values (maximum current and force among them)
};

// A range of an automated procedure.
struct ProcedureRange {
    double start = 0.0;
    double end = 0.0;
    double step = 0.0;
    int32_t count = 0; // number of levels
};

// Rows and columns of PROCEDURE_PULSE_RANGES.
enum PulseRangeIndex : int { RANGE_FROM = 1, RANGE_TO = 2, RANGE_REFERENCE = 3 };
enum PulseRangeKind : int { RANGE_CURRENT = 1, RANGE_WELD_TIME = 2, RANGE_FORCE = 3 };

// Simulation control.
struct SimControl {
    Array1<double, 6> SIM_TIME_STEPS{
        "SIM_TIME_STEPS"}; // ms: (1) a sixth phase, (2..6) squeeze, weld, hold, off, idle
    Array1<int32_t, 6> SIM_SAVE_STEPS{
        "SIM_SAVE_STEPS"}; // (1..5) squeeze, weld, hold, off, idle, (6) the sixth phase
    struct {
        double thermal = 0.0; // thermal and metallurgical model
        double electrical = 0.0;
        double mechanical = 0.0;
    } SIM_ACCURACY;
    struct {
        int32_t electrical = 0;
        int32_t thermal = 0; // thermal and metallurgical
        int32_t mechanical = 0;
        int32_t elastic_loading = 0;
        int32_t thermal_stresses = 0;
        int32_t residuals = 0; // unloading and residual stresses
    } SIM_MODELS;
    Array1<double, 2> HEAT_LOSS{"HEAT_LOSS"}; // transfer rate to the surroundings W/m² K, air temperature °C
    struct {
        double splash_modifier = 0.0;
        int32_t mode = 0;            // 0 automatic, 1 maximum, 2 sheet or object number, 3 minimum
        int32_t measure = 0;         // 1 diameter, 2 height
        int32_t object = 0;          // sheet or object number
        int32_t stop_at_melting = 0; // 1 stop at electrode melting, 2 go on
    } NUGGET_TARGET;
    double PROBLEM_SPARE_VALUE = 0.0;     // the stored control value of the simulation options
    double MAX_INTERFACE_THICKNESS = 0.0; // contact-page setting, mm; copied from the preferences, not stored
    int32_t CONTACT_MODE = 0;             // contact condition, sliding or sticking
    int32_t PROCEDURE_TYPE =
        0; // 0 simulation, 1 current optimisation, 2 contact resistance, 3 lobe, 4 planning
    struct {
        double nugget_min_diameter = 0.0; // mm
        double nugget_max_diameter = 0.0; // mm
        double nugget_min_height = 0.0;   // %
        double splash_modifier = 0.0;     // copy of the splash-limit modifier
        ProcedureRange current;           // kA
        double verification_size = 0.0;
        double verification_value = 0.0;
        ProcedureRange weld_time; // ms
        ProcedureRange force;     // force unit
        ProcedureRange second;    // mirrors the weld-time or the force range
        int32_t second_word = 0;  // 1 weld time, 2 force
        Array1<int32_t, 3> words{
            "PROCEDURE_PARAMETERS.words"}; // (1) growth-curve word, (2), (3) further procedure words
    } PROCEDURE_PARAMETERS;
    Array2<int32_t, 3, 3> PROCEDURE_PULSE_RANGES{
        "PROCEDURE_PULSE_RANGES"}; // (PulseRangeIndex, PulseRangeKind): pulses or force steps
    struct {
        int32_t STEP_WELD_NUMBER = 0; // weld of the displayed step
        int32_t weld_count = 0;
        int32_t new_weld_sheets = 0; // 1 new sheets, 2 same position, 3 moved by dx, 4 batch
        Array1<int32_t, 3> change_flags{"MULTIPLE_WELDS.change_flags"};
        double dx = 0.0; // mm
    } MULTIPLE_WELDS;
    // (0) number of interface ids, (1) a contact-page word, (2 .. 41) the interface ids (< 1); the
    // n-th id is at n + 1 (interface_id()).
    Array1<int32_t, INTERFACE_ID_CAPACITY + 2, 0> CONTACT_LIST{"CONTACT_LIST"};
};

// Materials of the task; m = slot 1 .. MATERIAL_COUNT. Curves use the index of the material
// database (CurveIndex): the surface-contaminant resistivity curve Rc is curve CURVE_RC.
struct ModelMaterials {
    int32_t MATERIAL_COUNT = 0;                                             // slots in use, 0 .. 30
    Array1<int32_t, MATERIAL_CAPACITY + 1, 0> MATERIAL_IDS{"MATERIAL_IDS"}; // (0 .. 30) database material ids
    Array1<std::string, MATERIAL_CAPACITY> MATERIAL_NAMES{"MATERIAL_NAMES"}; // up to 128 characters
    Array2<double, MATERIAL_CAPACITY, 4> MATERIAL_CONSTANTS{
        "MATERIAL_CONSTANTS"}; // (m, ConstantIndex): HAZ, solidus, liquidus °C, latent heat
    Array2<int32_t, MATERIAL_CAPACITY, DB_CURVES_PER_MATERIAL> MATERIAL_CURVE_COUNTS{
        "MATERIAL_CURVE_COUNTS"}; // (m, CurveIndex): 0 .. 50 points
    Array1<MaterialCurves, MATERIAL_CAPACITY> MATERIAL_CURVES{
        "MATERIAL_CURVES"}; // (m): pairs(j, CurveIndex), flow(j)
    struct {
        Array2<double, MATERIAL_CAPACITY, 7> values{
            "MATERIAL_METALLURGY.values"}; // (m, n) MetallurgyIndex 1 .. 7
        Array2<double, METALLURGY_TABLE_ROWS, 3> tables{
            "MATERIAL_METALLURGY.tables"}; // (m, n) MetallurgyIndex 8 .. 10
    } MATERIAL_METALLURGY;
    Array2<int32_t, 6, MATERIAL_CAPACITY> MATERIAL_CODES{"MATERIAL_CODES"};        // (n, m)
    Array2<double, MATERIAL_CAPACITY, 4> MATERIAL_MECHANICS{"MATERIAL_MECHANICS"}; // (m, MechanicsIndex)
    Array2<double, MATERIAL_CAPACITY, 3> MATERIAL_STRENGTH_FACTORS{
        "MATERIAL_STRENGTH_FACTORS"}; // (m, StrengthFactorIndex)
    Array2<double, MATERIAL_CAPACITY, 7> MATERIAL_COMPOSITION{
        "MATERIAL_COMPOSITION"}; // (m, CompositionIndex), %
};

// The sheet-stack description of the wizard and the weld planning; s = sheet 1 .. SHEET_COUNT.
struct WeldTaskInput {
    int32_t PROCESS_TYPE = 0;  // 1 spot welding, 2 projection welding or other processes
    int32_t SHEET_COUNT = 0;   // sheets in use, 0 .. 100
    int32_t CURRENT_SHEET = 0; // selected in the sheet dialogs; not stored
    Array2<int32_t, SHEET_CAPACITY, 3> SHEET_MATERIALS{
        "SHEET_MATERIALS"}; // (s, n): sheet, coating, adhesive material id
    Array2<double, 3, SHEET_CAPACITY> SHEET_DIMENSIONS{
        "SHEET_DIMENSIONS"}; // (n, s): thickness, width, coating thickness per side, mm
    Array1<double, SHEET_CAPACITY> SHEET_GAPS{"SHEET_GAPS"}; // gap to the next sheet, mm
    struct {
        int32_t stack_word = 0;    // loading electrode: 1 upper, 2 lower, 3 both
        int32_t fixing_x = 0;      // clamping: 0 none, 1 fixing in X, 2 clamping in Y, 3 both
        int32_t cooling_upper = 0; // 1: the upper electrode is cooled
        int32_t cooling_lower = 0;
        int32_t all_sheets = 0; // 1: a width or gap typed for one sheet goes to every sheet
        int32_t shunt = 0;      // 1: the outer sheets are shunted
    } STACK_OPTIONS;
    // (1) upper and (2) lower electrode material id, (3) upper and (4) lower form (entry of
    // ELECTRODE_DB), (5) upper and (6) lower Up/down switch (1: the electrode is mirrored).
    Array1<int32_t, 6> ELECTRODE_PAIR{"ELECTRODE_PAIR"};
    Array2<double, 2, 3> ELECTRODE_COOLING{
        "ELECTRODE_COOLING"};     // (1 upper / 2 lower, n): flow l/min, water temperature °C, third value
    double ELECTRODE_FORCE = 0.0; // force unit
    Array1<int32_t, 2> FORCE_STEP_COUNT{
        "FORCE_STEP_COUNT"}; // (1) steps in use 0 .. 100, (2) step being edited
    struct {
        Array1<double, FORCE_STEP_CAPACITY> ramp_time{"FORCE_PROFILE.ramp_time"}; // ms
        Array1<double, FORCE_STEP_CAPACITY> hold_time{"FORCE_PROFILE.hold_time"}; // ms
        Array1<double, FORCE_STEP_CAPACITY> force{"FORCE_PROFILE.force"};         // force unit
        Array1<double, 4> further{"FORCE_PROFILE.further"}; // four further force values, force unit
    } FORCE_PROFILE;
    struct {
        double SPLASH_LIMIT_PERCENT = 0.0;  // weld current at % of the splash limit
        int32_t LIMIT_TO_MACHINE_FORCE = 0; // limit to the maximum force of the machine
        double PREFERRED_FORCE = 0.0;       // first planning value
        int32_t PREFERRED_PULSE_COUNT = 0;  // first planning word
        double PREFERRED_PULSE_TIME = 0.0;  // second planning value, ms
        int32_t PLANNING_SPARE_WORD = 0;    // second planning word
        int32_t USE_QUICK_PROFILE = 0;      // third planning word
    } WELD_CURRENT_CHOICE;
    struct {
        Array2<int32_t, 2, SHEET_CAPACITY> words{"COATING_SQUEEZE.words"}; // (n, s)
        Array2<double, 3, SHEET_CAPACITY> values{
            "COATING_SQUEEZE.values"}; // (n, s): start, completion temperature, third value
    } COATING_SQUEEZE;
    struct {
        Array2<int32_t, 2, SHEET_CAPACITY> words{"ADHESIVE_LAYERS.words"};  // (n, s)
        Array1<double, SHEET_CAPACITY> first{"ADHESIVE_LAYERS.first"};      // thickness, mm
        Array2<double, 3, SHEET_CAPACITY> values{"ADHESIVE_LAYERS.values"}; // (n, s): squeeze-out values
    } ADHESIVE_LAYERS;
    Array1<int32_t, SHEET_CAPACITY + 1, 0> WORKPIECE_LIST{
        "WORKPIECE_LIST"}; // (0) number of workpiece objects, then their object numbers
};

// The whole model. About 1 MB: keep copies on the heap.
struct WeldTaskModel {
    ModelHeader MODEL_HEADER;
    ObjectModel OBJECT_MODEL;
    BlockModel BLOCK_MODEL;
    MachineModel MACHINE_MODEL;
    SimControl SIM_CONTROL;
    ModelMaterials MODEL_MATERIALS;
    WeldTaskInput WELD_TASK_INPUT;
};

// The id of interface n (1 .. 40) of CONTACT_LIST.
inline int32_t& interface_id(SimControl& sim, int n) {
    return sim.CONTACT_LIST(n + 1);
}

} // namespace kv

// The one model of the program.
extern kv::WeldTaskModel WELD_TASK_MODEL;
inline kv::ModelHeader& MODEL_HEADER = WELD_TASK_MODEL.MODEL_HEADER;
inline kv::ObjectModel& OBJECT_MODEL = WELD_TASK_MODEL.OBJECT_MODEL;
inline kv::BlockModel& BLOCK_MODEL = WELD_TASK_MODEL.BLOCK_MODEL;
inline kv::MachineModel& MACHINE_MODEL = WELD_TASK_MODEL.MACHINE_MODEL;
inline kv::SimControl& SIM_CONTROL = WELD_TASK_MODEL.SIM_CONTROL;
inline kv::ModelMaterials& MODEL_MATERIALS = WELD_TASK_MODEL.MODEL_MATERIALS;
inline kv::WeldTaskInput& WELD_TASK_INPUT = WELD_TASK_MODEL.WELD_TASK_INPUT;
