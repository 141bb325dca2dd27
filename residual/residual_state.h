#pragma once
// Storage areas of the residual-stress solver, one instance per process.
//
// `clear_residual_state` empties every area at the start of every RESIDUAL call, so nothing of an
// earlier call (another job, a failed read) survives into the next: what the job's files do not give
// is 0. The readers fill the areas from the data file, the mesh file, the process list and the restart
// state; the computing routines work on them.
//
// Conventions: every array is 1-based; a two-index array (j, i) holds value j of item i side by side.
// Lengths in mm, temperatures in degrees Celsius, stresses and moduli in N/mm2, times in s, strains
// plain numbers; x is the radius of an axisymmetric model. The areas whose capacity is large (mesh,
// job state, material tables, tool contours) hold only what the files fill (BoundedRows): a count
// beyond a capacity is refused by the reader, never stored.
#include "platform/records/bounded_rows.h"
#include "platform/records/fixed_array.h"

#include <cstdint>

namespace kv::residual {

// Capacities.
inline constexpr int NODE_CAPACITY = 5501;
inline constexpr int EQUATION_CAPACITY = 2 * NODE_CAPACITY; // 11002
inline constexpr int ELEMENT_CAPACITY = 5151;
inline constexpr int BOUNDARY_EDGE_CAPACITY = 5501;
inline constexpr int OBJECT_CAPACITY = 100;
inline constexpr int TOOL_CAPACITY = 20;
inline constexpr int TOOL_POINT_CAPACITY = 1000;  // contour points per tool
inline constexpr int PROFILE_POINT_CAPACITY = 50; // loading-profile points per tool
inline constexpr int MATERIAL_CAPACITY = 30;
inline constexpr int TABLE_POINT_CAPACITY = 5501; // points of a property table or flow-curve rows
inline constexpr int COMPOSITION_VALUES = 7;      // C, Mn, Cr, Ni, Mo, Si, V in % by weight

// Object kinds of RES_OBJECT_KIND; every negative kind is an interface.
enum : int32_t { KIND_ELECTRODE = 1, KIND_WORKPIECE = 2, KIND_COATING = 3 };
inline bool is_interface(int32_t kind) {
    return kind < 0;
}

using kv::Array1;
using kv::Array2;
using kv::Array3;
using kv::BoundedRows;

// A property over temperature: point r = (temperature, value); size() is the point count.
using PointTable = BoundedRows<double, 2, TABLE_POINT_CAPACITY>;
// Flow-curve rows (temperature, C, e0, n, m) of the law C (e0 + strain)^n times the rate to the m.
using FlowTable = BoundedRows<double, 5, TABLE_POINT_CAPACITY>;
// Contour points (x, y) of one tool, mm.
using ToolContour = BoundedRows<double, 2, TOOL_POINT_CAPACITY>;

struct ResidualState {
    // Counts.
    int32_t RES_NODE_COUNT = 0;         // nodes of the mesh file
    int32_t RES_ELEMENT_COUNT = 0;      // elements of the mesh file
    int32_t RES_BOUNDARY_COUNT = 0;     // boundary edges of the mesh file
    int32_t RES_OBJECT_COUNT = 0;       // objects of the data file (1 for a block model)
    int32_t RES_TOOL_COUNT = 0;         // tools: of the data file, then the mesh file, then the restart state
    int32_t RES_MATERIAL_COUNT = 0;     // materials of the data file
    int32_t RES_EQUATION_COUNT = 0;     // 2 x RES_NODE_COUNT; equation 2n-1 is x of node n, 2n its y
    int32_t NEGATIVE_JACOBIAN_FLAG = 0; // stays 0: the element floors the Jacobian instead of failing

    // RESIDUAL_MESH: the mesh file, the node coordinates then replaced by the restart state's.
    BoundedRows<double, 2, NODE_CAPACITY> RES_NODE_XY;          // (x, y) per node
    BoundedRows<int32_t, 5, ELEMENT_CAPACITY> RES_ELEMENTS;     // four node numbers, counter-clockwise,
                                                                // and the object number per element
    BoundedRows<double, 1, ELEMENT_CAPACITY> RES_ELEMENT_WIDTH; // out-of-plane width per element, mm
    BoundedRows<int32_t, 3, BOUNDARY_EDGE_CAPACITY> RES_BOUNDARY_EDGES; // node, node, element per edge

    // RESIDUAL_OBJECTS: the object table of a contour-line model, by object number.
    Array1<int32_t, OBJECT_CAPACITY> RES_OBJECT_MATERIAL; // > 0 material position, < 0 interface, 0 none
    Array1<int32_t, OBJECT_CAPACITY> RES_OBJECT_KIND; // 1 electrode, 2 workpiece, 3 coating, < 0 interface
    Array2<int32_t, 2, OBJECT_CAPACITY> RES_INTERFACE_SIDES; // the objects on the two sides of an interface
    Array1<int32_t, OBJECT_CAPACITY> RES_COATING_HOST;       // the object a coating lies on

    // RESIDUAL_TOOLS, by the tool number of the data file (the mesh and restart state by file order).
    Array1<int32_t, TOOL_CAPACITY> RES_TOOL_POINT_COUNT;   // contour points of each tool
    Array1<ToolContour, TOOL_CAPACITY> RES_TOOL_POINTS;    // (x, y) per point; |x| < 1e-6 stored as -1e-6
    Array1<int32_t, TOOL_CAPACITY> RES_TOOL_LOADING;       // loading kind as stored (reader's
                                                           // RES_TOOL_KIND): 1 by force, 2 by velocity
    Array1<int32_t, TOOL_CAPACITY> RES_TOOL_PROFILE_COUNT; // loading-profile points of each tool
    Array3<double, 3, PROFILE_POINT_CAPACITY, TOOL_CAPACITY> RES_TOOL_PROFILES; // (time, two components)

    // RESIDUAL_SETTINGS.
    int32_t RES_PROBLEM_TYPE = 0;       // 1 axisymmetric, 0 plane
    int32_t RES_SYMMETRY_LINES = 0;     // 0 none, 1 x = 0, 2 y = 0, 3 both
    double RES_AMBIENT_TEMPERATURE = 0; // air temperature of the heat-loss settings
    int32_t RES_GAP_TOOL_FIX = 0;       // the sheet stack's fixing-in-X option (reader's
                                        // RES_FIXING_OPTION): 0 off, 2 or 3 on; a stored 1 becomes 2

    // RESIDUAL_MATERIALS, by the position m of the material in the data file.
    Array1<double, MATERIAL_CAPACITY> RES_SOLIDUS_TEMPERATURE; // (reader's RES_MATERIAL_SOLIDUS)
    Array1<double, MATERIAL_CAPACITY> AC1_TEMPERATURE;         // (RES_MATERIAL_AC1)
    Array1<double, MATERIAL_CAPACITY> AC3_TEMPERATURE;         // (RES_MATERIAL_AC3)
    Array1<double, MATERIAL_CAPACITY> MS_TEMPERATURE;          // martensite start from the composition
    Array1<double, MATERIAL_CAPACITY> MF_TEMPERATURE;          // (RES_MATERIAL_MF) martensite finish,
                                                               // 0 without metallurgy data
    Array1<double, MATERIAL_CAPACITY> RES_MATERIAL_ELONGATION; // elongation at break, %
    Array2<double, COMPOSITION_VALUES, MATERIAL_CAPACITY> RES_MATERIAL_COMPOSITION; // % by weight
    Array1<PointTable, MATERIAL_CAPACITY> EXPANSION_TABLE; // 1e-6 per K (RES_TEC_CURVES)
    Array1<PointTable, MATERIAL_CAPACITY> YOUNG_TABLE;     // N/mm2 (RES_E_CURVES; the file holds GPa)
    Array1<PointTable, MATERIAL_CAPACITY> POISSON_TABLE;   // (RES_PR_CURVES)
    Array1<FlowTable, MATERIAL_CAPACITY> FLOW_TABLE;       // (RES_FLOW_STRESS)

    // RESIDUAL_PROCESS_STATE, from the process list.
    double PROCESS_TIME = 0;                                // s (the list holds ms)
    double MIX_TOTAL = 0;                                   // process total: molten amount of all elements
    BoundedRows<double, 1, NODE_CAPACITY> NODE_TEMPERATURE; // per node
    BoundedRows<double, 12, ELEMENT_CAPACITY> MIX_MARKS;    // per element the 3 phase fractions at each
                                                            // of 4 points: value 3 (p - 1) + f
    BoundedRows<double, 1, ELEMENT_CAPACITY> MIX_AMOUNT;    // element values, last block of the list
    Array1<double, OBJECT_CAPACITY> MIX_WEIGHT;             // sheet sums: MIX_AMOUNT over the elements
                                                            // of each workpiece object, 0 for others

    // RESIDUAL_RESTART_STATE, from the restart state of the deformation solver.
    BoundedRows<int32_t, 2, NODE_CAPACITY> RES_CONTACT_CODES;          // two contact codes per node
    BoundedRows<int32_t, 1, NODE_CAPACITY> RES_CONTACT_TOOL;           // the object a node is in contact with
    BoundedRows<int32_t, 2, NODE_CAPACITY> RES_CONTACT_SEGMENT;        // the segment's two end nodes
    BoundedRows<double, 5, ELEMENT_CAPACITY> RESTART_ELEMENT_STRAINS;  // element state values
    BoundedRows<double, 5, ELEMENT_CAPACITY> RESTART_ELEMENT_STRESSES; // element stresses; 1..4 initial

    // Model words of the solution, set by the model preparation.
    int32_t NODES_PER_ELEMENT = 0; // 4
    int32_t DOFS_PER_NODE = 0;     // 2
    int32_t ELEMENT_DOFS = 0;      // 8
    int32_t STRESS_COMPONENTS = 0; // 4: radial, axial, hoop, shear
    int32_t RES_GEOMETRY_KIND = 0; // 1 axisymmetric, 2 plane (from RES_PROBLEM_TYPE 1 and 0)

    // Words shared between the steps of one call.
    double STRESS_FREE_TEMPERATURE = 0;    // where the thermal strain of the per-increment mode is zero
    double MAX_PEAK_TEMPERATURE = 0;       // largest element peak temperature of the model
    int32_t TRANSFORMATION_INCOMPLETE = 0; // 1 while some element's phase transformations are not done
    double FLOW_C_MAX = 0;                 // largest first-row C of the flow tables of the objects' materials
    int32_t RECENTRE = 0;                  // 1 when the solution is re-centred in y
    double MID_HEIGHT = 0;                 // (lowest + highest node y) / 2 before the solution, mm

    // The element being formed: its Young's modulus and Poisson's ratio, which cap the flow stress.
    double CURRENT_YOUNG = 0;
    double CURRENT_POISSON = 0;

    // RESIDUAL_SKYLINE: per equation the column height, then the position of its diagonal.
    BoundedRows<int32_t, 1, EQUATION_CAPACITY> RES_SKYLINE_DIAGONAL;
    int32_t RES_SKYLINE_SIZE = 0; // stored matrix entries: the diagonal position of the last equation
};

extern ResidualState RESIDUAL_STATE;

// Empties every area (RESIDUAL calls it at its start); the areas sized by need keep their memory.
void clear_residual_state();

} // namespace kv::residual
