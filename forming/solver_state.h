#pragma once
// Storage areas of the deformation solver, one instance per process.
//
// Every routine of the solver works on these areas directly. `clear_solver_state` sets them to zero at
// the start of every FORMING call; the loaders fill them from the job's files, the increment drivers
// advance them and the writers store them back. What survives from call to call is only in
// `SOLVER_CARRIED` (the contact-model-4 schedule, the start strains of the increment and the strain-rate
// floor).
//
// Conventions: all arrays are 1-based unless said; two- and three-dimensional arrays are stored with
// the first index fastest. Lengths in mm, times in s (only the tool schedules keep ms), velocities in
// mm/s, forces in the unit of the tool schedules as the data-file reader stores them, temperatures in
// degrees Celsius, angles in radians. Counts say how many leading entries of an area are in use.
#include "platform/records/fixed_array.h"

#include <algorithm>
#include <cstdint>

namespace kv::forming {

// Capacities of the areas (fixed; the areas have exactly these sizes).
inline constexpr int NODE_CAPACITY = 5501;
inline constexpr int EQUATION_CAPACITY = 2 * NODE_CAPACITY; // 11002
inline constexpr int ELEMENT_CAPACITY = 5151;
inline constexpr int BOUNDARY_EDGE_CAPACITY = 5500;
inline constexpr int OBJECT_CAPACITY = 100;
inline constexpr int OUTLINE_POINT_CAPACITY = 50; // per object
inline constexpr int TOOL_CAPACITY = 20;
inline constexpr int TOOL_POINT_CAPACITY = 50;    // contour points per tool
inline constexpr int PROFILE_POINT_CAPACITY = 50; // schedule points per tool
inline constexpr int MATERIAL_CAPACITY = 30;
inline constexpr int CURVE_POINT_CAPACITY = 5501; // points per material curve
inline constexpr int CONTACT_LIST_CAPACITY = 41;  // interface entries
inline constexpr int PHASE_COUNT = 5;             // squeeze, weld, hold, off, idle

using kv::Array1;
using kv::Array2;
using kv::Array3;

// The storage of one table of material curves, (value, point, material), and per material the highest
// point written since the table was last cleared.
template <int Values> struct CurveStore {
    explicit constexpr CurveStore(const char* name) : table(name) {}
    Array3<double, Values, CURVE_POINT_CAPACITY, MATERIAL_CAPACITY> table;
    int written[MATERIAL_CAPACITY] = {};
};

extern CurveStore<2> MODULUS_CURVE_STORE;
extern CurveStore<2> POISSON_CURVE_STORE;
extern CurveStore<5> FLOW_CURVE_STORE;
extern CurveStore<2> EXPANSION_CURVE_STORE;

// Access to a table of material curves by (value, point, material) as to the other areas. The tables
// are the largest areas by far and a job fills a few points of a few materials, so their storage lives
// beside SolverState and clearing it clears only the points written since: every write goes through
// the non-const access, which notes the point (a copy of SolverState shares the tables).
template <int Values> class CurveTable {
  public:
    explicit constexpr CurveTable(CurveStore<Values>* store) : store_(store) {}

    static constexpr bool in_range(int i, int j, int k) {
        return Array3<double, Values, CURVE_POINT_CAPACITY, MATERIAL_CAPACITY>::in_range(i, j, k);
    }
    double& operator()(int i, int j, int k) {
        if (in_range(i, j, k) && j > store_->written[k - 1]) store_->written[k - 1] = j;
        return store_->table(i, j, k);
    }
    const double& operator()(int i, int j, int k) const { return store_->table(i, j, k); }
    int misses() const { return store_->table.misses(); }

    // Zero at every point written since the last clear, and no misses.
    void clear() {
        for (int m = 0; m < MATERIAL_CAPACITY; ++m) {
            double* points = &store_->table(1, 1, m + 1);
            std::fill(points, points + Values * store_->written[m], 0.0);
            store_->written[m] = 0;
        }
        store_->table.clear_misses();
    }

  private:
    CurveStore<Values>* store_;
};

// The areas that FORMING clears at the start of every call.
struct SolverState {
    // Counts.
    int NODE_COUNT = 0;          // nodes of the mesh
    int ELEMENT_COUNT = 0;       // elements of the mesh
    int BOUNDARY_EDGE_COUNT = 0; // boundary edges of the mesh
    int TOOL_COUNT = 0;          // tools of the data file, at most TOOL_CAPACITY
    int OBJECT_COUNT = 0;        // objects of the data file, at most OBJECT_CAPACITY
    int EQUATION_COUNT = 0;      // 2 x NODE_COUNT; equation 2n-1 is the x velocity of node n, 2n its y

    // Mesh and nodes.
    Array2<double, 2, NODE_CAPACITY> NODE_COORDS{
        "NODE_COORDS"}; // (x, y) per node, mm; x is the radius if axisymmetric
    Array2<double, 2, NODE_CAPACITY> NODE_VELOCITY{
        "NODE_VELOCITY"}; // (x, y) per node, mm/s: the unknowns of the iteration
    Array2<double, 2, NODE_CAPACITY> NODE_FORCE{"NODE_FORCE"}; // internal nodal forces of the last assembly
    Array1<double, NODE_CAPACITY> NODE_TEMPERATURE{
        "NODE_TEMPERATURE"}; // per node, degrees Celsius, from the .lst
    Array1<double, NODE_CAPACITY> NODE_PEAK_TEMPERATURE{
        "NODE_PEAK_TEMPERATURE"};                            // per node, degrees Celsius, from the .tpk
    Array1<int, NODE_CAPACITY> NODE_ELEMENT{"NODE_ELEMENT"}; // per node an element that represents it
    Array1<int, NODE_CAPACITY> NODE_OBJECT{"NODE_OBJECT"};   // the object of that element
    Array2<int, 5, ELEMENT_CAPACITY> ELEMENT_NODES{
        "ELEMENT_NODES"}; // four node numbers and the object number per element
    Array1<double, ELEMENT_CAPACITY> ELEMENT_WIDTH{"ELEMENT_WIDTH"}; // out-of-plane width of each element, mm
    Array2<int, 3, BOUNDARY_EDGE_CAPACITY> BOUNDARY_EDGES{
        "BOUNDARY_EDGES"}; // two node numbers and the element per edge
    Array1<int, NODE_CAPACITY> EDGE_INNER_ELEMENT{
        "EDGE_INNER_ELEMENT"}; // per boundary edge the element across, 0 for none

    // Element state.
    Array2<double, ELEMENT_CAPACITY, 5> ELEMENT_STRAIN{
        "ELEMENT_STRAIN"}; // (element, k): k 1 effective strain, 2..5 the
                           // strains accumulated from rate components 1, 2, 4, 3
    Array2<double, 5, ELEMENT_CAPACITY> ELEMENT_STRAIN_RATE{
        "ELEMENT_STRAIN_RATE"}; // four components and the effective rate, 1/s
    Array2<double, 5, ELEMENT_CAPACITY> ELEMENT_STRESS{"ELEMENT_STRESS"}; // five stress values per element
    Array1<double, ELEMENT_CAPACITY> ELEMENT_LAST_RATE{
        "ELEMENT_LAST_RATE"}; // effective strain rate of the last increment, 1/s
    Array1<int, ELEMENT_CAPACITY> ELEMENT_FLAG{"ELEMENT_FLAG"}; // set to 1 by the flow-stress routine
    Array1<double, ELEMENT_CAPACITY> ELEMENT_LOCAL_THICKNESS{
        "ELEMENT_LOCAL_THICKNESS"}; // local sheet thickness at the centre, mm

    // Contact state of the nodes.
    Array2<int, 2, NODE_CAPACITY> CONTACT_CODES{
        "CONTACT_CODES"}; // per (direction x/y, node): -1 off the boundary, 0 free,
                          // positive a contact or velocity condition
    Array1<int, NODE_CAPACITY> CONTACT_TOOL{"CONTACT_TOOL"}; // tool or object a node touches, 0 for none
    Array2<int, 3, NODE_CAPACITY> CONTACT_PARTNER{
        "CONTACT_PARTNER"}; // three integers naming the partner segment
    Array1<double, NODE_CAPACITY> CONTACT_ANGLE{
        "CONTACT_ANGLE"}; // angle of the local frame of a node in tool contact, rad
    Array1<double, NODE_CAPACITY> CONTACT_SLIDING_VELOCITY{
        "CONTACT_SLIDING_VELOCITY"}; // velocity along the tool minus the tool's, mm/s
    double CONTACT_TOLERANCE = 0.0;  // distance tolerance of contact detection, mm

    // Tools, their schedules and the press.
    Array1<int, TOOL_CAPACITY> TOOL_LOADING{"TOOL_LOADING"}; // 1 by force, 2 by velocity; 7..10 never press
    Array1<int, TOOL_CAPACITY> TOOL_PROFILE_COUNT{
        "TOOL_PROFILE_COUNT"}; // schedule points per tool, at most 50
    Array3<double, 3, PROFILE_POINT_CAPACITY, TOOL_CAPACITY> TOOL_PROFILES{
        "TOOL_PROFILES"}; // (time ms, x, y) per point and
                          // tool: forces or velocities
    Array2<double, 2, TOOL_CAPACITY> TOOL_PROFILE_MEAN{
        "TOOL_PROFILE_MEAN"}; // mean of the non-zero x and y profile values
    Array1<int, TOOL_CAPACITY> TOOL_POINT_COUNT{"TOOL_POINT_COUNT"}; // contour points per tool, at most 50
    Array2<double, TOOL_POINT_CAPACITY, TOOL_CAPACITY> TOOL_CONTOUR_X{"TOOL_CONTOUR_X"}; // (point, tool), mm
    Array2<double, TOOL_POINT_CAPACITY, TOOL_CAPACITY> TOOL_CONTOUR_Y{"TOOL_CONTOUR_Y"}; // (point, tool), mm
    Array2<double, 2, TOOL_CAPACITY> TOOL_VELOCITY{
        "TOOL_VELOCITY"}; // (x, y) per tool in the current increment, mm/s
    Array2<double, 2, TOOL_CAPACITY> TOOL_TARGET_FORCE{
        "TOOL_TARGET_FORCE"}; // scheduled (x, y) force of a force-loaded tool
    Array2<double, 2, TOOL_CAPACITY> TOOL_REACTION_FORCE{
        "TOOL_REACTION_FORCE"}; // (x, y) reaction of each tool
    // A press tool's reaction in the press direction with its sign: positive while it presses the work,
    // negative while the work pulls it (TOOL_REACTION_FORCE keeps the magnitude only).
    Array1<double, TOOL_CAPACITY> PRESS_LOAD{"PRESS_LOAD"};
    Array1<double, 2> MACHINE_LIMITS{
        "MACHINE_LIMITS"};       // the machine's largest tool velocity (mm/s) and acceleration
    int PRESS_TOOL = 0;          // the pressing tool, 0 for none
    int PRESS_TOOL_2 = 0;        // a second pressing tool, 0 for none
    int PRESS_DIRECTION = 0;     // 2 y, 1 x
    int PRESS_CONTROL = 0;       // 1 when the first pressing tool is loaded by force
    int PRESS_FORCE_REACHED = 0; // flag of the force-controlled increment
    int PRESS_RESERVED = 0;      // carried through the state files unchanged
    int RESTART_RESERVED = 0;    // the reserved word of the restart file read in this call, else 0
    int TOOLS_MOVING = 0;        // 1 when some tool moves or pushes in the press direction
    Array1<int, TOOL_CAPACITY> TOOL_FRICTION_LAW{"TOOL_FRICTION_LAW"}; // friction law per tool, as stored
    Array1<double, TOOL_CAPACITY> TOOL_FRICTION_VALUE{
        "TOOL_FRICTION_VALUE"}; // first friction value per tool, as stored
    Array1<double, TOOL_CAPACITY> TOOL_FRICTION_EXPONENT{
        "TOOL_FRICTION_EXPONENT"}; // second friction value per tool, as stored

    // Objects.
    Array1<int, OBJECT_CAPACITY> OBJECT_KIND{
        "OBJECT_KIND"}; // 1 electrode, 2 workpiece, 3 coating, negative an interface
    Array1<int, OBJECT_CAPACITY> OBJECT_MATERIAL_INDEX{
        "OBJECT_MATERIAL_INDEX"}; // material position, negative an interface entry
    Array1<int, OBJECT_CAPACITY> OUTLINE_POINT_COUNT{
        "OUTLINE_POINT_COUNT"}; // outline points per object, at most 50
    Array1<double, OBJECT_CAPACITY> OBJECT_HEIGHT{
        "OBJECT_HEIGHT"}; // largest minus smallest y of the outline, mm
    Array3<double, OUTLINE_POINT_CAPACITY, OBJECT_CAPACITY, 3> OBJECT_OUTLINES{
        "OBJECT_OUTLINES"}; // (point, object, k): k 1 x,
                            // 2 y, 3 arc radius, mm
    Array2<int, 2, OBJECT_CAPACITY> INTERFACE_SIDES{
        "INTERFACE_SIDES"};                                  // the two objects beside an interface object
    Array1<int, OBJECT_CAPACITY> OBJECT_SIDE{"OBJECT_SIDE"}; // +1 upper, -1 lower, 0 none
    Array1<int, TOOL_CAPACITY> TOOL_SIDE{"TOOL_SIDE"};       // +1 upper, -1 lower, 0 none
    Array1<int, 2> CONDUCTION_GROUP_FOUND{
        "CONDUCTION_GROUP_FOUND"}; // 1 when an electrode body to close onto the stack was found for tool 1, 2
    Array2<int, OBJECT_CAPACITY, 2> COATING_HOST{"COATING_HOST"}; // the two host objects of each coating
    Array2<double, 3, OBJECT_CAPACITY> COATING_SQUEEZE_TEMPS{
        "COATING_SQUEEZE_TEMPS"}; // start, completion temperature, third value
    Array1<int, OBJECT_CAPACITY> COATING_SQUEEZE_MODE{
        "COATING_SQUEEZE_MODE"}; // 0 automatic, otherwise the stored temperatures
    Array1<int, OBJECT_CAPACITY> COATING_SQUEEZE_ON{
        "COATING_SQUEEZE_ON"}; // non-zero: squeeze-out handling of the object
    int PROBLEM_TYPE = 0;      // 1 axisymmetric, 0 plane
    int SYMMETRY_LINES = 0;    // as the data file gives them
    double DATA_VERSION = 0.0; // version of the data file as read
    int WORKPIECE_OBJECT_COUNT = 0;

    // Contact settings.
    Array1<int, CONTACT_LIST_CAPACITY + 1, 0> CONTACT_LIST{
        "CONTACT_LIST"};    // entry 0 the count, 1.. the interface ids
    int CONTACT_MODE = 0;   // contact condition of the simulation control, as stored
    int CONTACT_SWITCH = 0; // the stack option "Fixing in X"

    // Materials, addressed by their position 1..MATERIAL_COUNT.
    int MATERIAL_COUNT = 0;
    int CURRENT_MATERIAL = 0; // the material whose records the data-file reader is reading
    Array1<double, MATERIAL_CAPACITY> SOLIDUS_TEMPERATURE{"SOLIDUS_TEMPERATURE"}; // degrees Celsius
    Array1<int, MATERIAL_CAPACITY> MODULUS_CURVE_COUNT{"MODULUS_CURVE_COUNT"}; // points of each curve below
    Array1<int, MATERIAL_CAPACITY> POISSON_CURVE_COUNT{"POISSON_CURVE_COUNT"};
    Array1<int, MATERIAL_CAPACITY> FLOW_CURVE_COUNT{"FLOW_CURVE_COUNT"};
    CurveTable<2> MODULUS_CURVES{&MODULUS_CURVE_STORE}; // (temperature, MPa)
    CurveTable<2> POISSON_CURVES{&POISSON_CURVE_STORE}; // (temperature, ratio)
    CurveTable<5> FLOW_CURVES{&FLOW_CURVE_STORE};       // (T, C MPa, B, n, m) of C (e + B)^n rate^m
    Array1<int, MATERIAL_CAPACITY> EXPANSION_CURVE_COUNT{"EXPANSION_CURVE_COUNT"};
    CurveTable<2> EXPANSION_CURVES{
        &EXPANSION_CURVE_STORE}; // (temperature, mean coefficient from 20 °C, 1e-6/K)
    // Volume per radian (per unit width when plane) of each element on the one-point rule, as the mesh
    // gave its corners: the cold volume the thermal dilatation is measured from.
    Array1<double, ELEMENT_CAPACITY> ELEMENT_START_VOLUME{"ELEMENT_START_VOLUME"};

    // Time and schedule: phases squeeze, weld, hold, off, idle.
    Array1<double, PHASE_COUNT> PHASE_DURATIONS{"PHASE_DURATIONS"};   // s
    Array1<double, PHASE_COUNT> PHASE_TIME_STEPS{"PHASE_TIME_STEPS"}; // s
    Array1<int, PHASE_COUNT> PHASE_SAVE_STEPS{"PHASE_SAVE_STEPS"};    // steps between saved step fields
    double CURRENT_TIME = 0.0;       // process time at the start of the call, s
    double LST_REFERENCE_TIME = 0.0; // the splash time of the .lst's last record, s (0 for none)
    double NEW_TIME = 0.0;           // process time at the end of the increment under way, s
    double SUBSTEP_TIME = 0.0;       // time reached by the sub-steps, s
    double TIME_STEP = 0.0;          // size of the current (sub-)step, s
    double BASE_TIME_STEP = 0.0;     // the step chosen at load for the current phase, s
    int INCREMENT_NUMBER = 0;
    int PHASE_STEP_NUMBER = 0;
    int SAVE_INTERVAL = 0;

    // Call words and model switches.
    int ENTRY_STATUS = 0;            // FORMING's status word on entry (40 read the .daz, 41 hold override)
    int WELD_NUMBER = 0;             // number of the weld in a sequence, 1 for the first
    double HOLD_TIME_OVERRIDE = 0.0; // s
    int SOLVER_THREAD_COUNT = 0;     // below 1 the serial skyline solver runs
    int NEW_WELD_SHEETS = 0;         // 1 new sheets, 2 same sheets, 3 moved, 4 batch
    int SWITCH_ELASTIC_LOADING = 0;
    int SWITCH_THERMAL_STRESSES = 0;
    int SWITCH_RESIDUALS = 0;
    int ELECTRODE_DAMAGE_STOP = 0;    // 1 enables the check for an electrode deformed too much
    double MECH_ACCURACY = 0.0;       // converging accuracy of the mechanical model
    double NEWTON_FACTOR = 0.0;       // step factor of the Newton-Raphson correction
    double AMBIENT_TEMPERATURE = 0.0; // air temperature of the heat-loss settings, degrees Celsius

    // Equation system.
    Array1<int, EQUATION_CAPACITY + 1, 0> SKYLINE_DIAGONAL{
        "SKYLINE_DIAGONAL"};        // diagonal position per equation, entry 0 = 0
    int SKYLINE_LENGTH = 0;         // entries of the skyline store
    int SKYLINE_RUNNING_LENGTH = 0; // running total of the contact skyline update
    int ITERATION_METHOD = 0;
    int ITERATION_CONVERGED = 0;
    int ITERATION_NUMBER = 0;
    int PROFILE_REBUILDS = 0; // profiles rebuilt because a coupling lay outside its column
    int PARTNER_SKIPS = 0;    // object-contact terms skipped for partners that are not nodes of the mesh
};

// The areas that no call clears: they live as long as the library stays loaded.
struct CarriedState {
    // Contact-model-4 schedule.
    double CONTACT4_RATIO = 0.0; // set before every increment; chooses the first formulation
    int CONTACT4_SELECTOR = 0;   // 1 the formulation of contact model 0, 2 that of contact model 1
    int CONTACT4_STARTED = 0;    // non-zero once a formulation has been chosen
    int CONTACT4_COUNTER = 0;    // increments since the last switch
    int CONTACT4_LIMIT = 0;      // increments allowed before the next switch
    int CONTACT4_SWITCHES = 0;   // switches so far
    int CONTACT4_PERIOD = 0;     // set before every increment

    // Effective strain of each element at the start of the increment (magnitude at least 0.001).
    Array1<double, ELEMENT_CAPACITY> ELEMENT_STRAIN_START{"ELEMENT_STRAIN_START"};
    double STRAIN_RATE_FLOOR = 0.0; // lowest effective strain rate of the element routine, 1/s
};

// Work storage of one FORMING call, obtained at its start and released before it returns.
struct CallWork {
    Array2<double, 2, NODE_CAPACITY> START_NODE_COORDS{
        "START_NODE_COORDS"}; // NODE_COORDS as the mesh gave them
    Array2<double, TOOL_POINT_CAPACITY, TOOL_CAPACITY> START_CONTOUR_X{
        "START_CONTOUR_X"}; // TOOL_CONTOUR_X as loaded
    Array2<double, TOOL_POINT_CAPACITY, TOOL_CAPACITY> START_CONTOUR_Y{
        "START_CONTOUR_Y"}; // TOOL_CONTOUR_Y as loaded
};

extern SolverState SOLVER_STATE;
extern CarriedState SOLVER_CARRIED;

// Sets every area of SOLVER_STATE, the curve tables with them, to zero (SOLVER_CARRIED is left as it
// is).
void clear_solver_state();

// Sets SOLVER_CARRIED to its state at load, for tests that must not depend on the ones before them
// (the library exports FORMING only, so callers of the library cannot reach it).
void reset_carried_state();

} // namespace kv::forming
