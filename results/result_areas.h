#pragma once
// The result areas shared by the result loaders, the nugget evaluation and the views: the state on
// screen (final results or one saved step), its nugget, and the copies of the deformed tools that the
// result views draw from. Filled by the readers of the job's result files; the weld-task model itself
// is never written by them. Arrays are 1-based unless said; slot 0 where declared has its own meaning.
#include "model/weld_task_model.h"
#include "platform/records/fixed_array.h"
#include "workspace/mesh_model.h"

#include <cstdint>

namespace kv {

// Capacities of the result areas: nodes 0 .. 5500 and elements 0 .. 5151 (one element more than the
// mesh may hold, as the result files were laid out for).
inline constexpr int RESULT_NODE_CAPACITY = 5500;
inline constexpr int RESULT_ELEMENT_CAPACITY = 5151;
// Values per element of ELEMENT_SIDE_VALUES and ELEMENT_SIDE_CODES: 3 per triangle, 4 triangles.
inline constexpr int SIDE_SLOTS = 12;

// The row of slot s (1 .. 3) of triangle k (1 .. 4) in the side records: triangle after triangle, as the
// results list holds them.
constexpr int side_slot(int k, int s) {
    return 3 * (k - 1) + s;
}

// The splash record of the results list.
struct SplashResult {
    double time = 0.0; // ms; 0 = no splash
    int32_t flag = 0;
    double value = 0.0;
};

// Largest, smallest and chosen nugget size (mm) with the signed sheet of each: +s the upper surface of
// sheet s, -s its lower surface, 0 none.
struct NuggetChoice {
    Array1<double, 3> size{"NuggetChoice.size"};
    Array1<int32_t, 3> object{"NuggetChoice.object"};
};
enum NuggetChoiceEntry : int { CHOICE_LARGEST = 1, CHOICE_SMALLEST = 2, CHOICE_CHOSEN = 3 };

// Entries of COLOUR_SCALE that the nugget evaluation reads: the upper limit of the scale (the melting
// limit of the whole model when no material limit applies) and the lowest solidus of the model's
// materials, °C.
inline constexpr int SCALE_UPPER = 0;
inline constexpr int SCALE_LOWEST_SOLIDUS = 35;

// Puts every result area into its empty state (zeros; nothing molten, no tools, no splash).
void clear_result_areas();
// Empties the side records and the weld number of the state on screen, as a new model starts without
// results; registered with RESET_MODEL by register_result_reset().
void clear_side_records();
// Registers clear_side_records() as a reset hook of the mesh-and-results stage. False when the hook
// list is full.
bool register_result_reset();
// Empties the side records and the element values (slots 0 .. 5151), the nugget size and the per-object
// nugget sizes: the state before a new final state is loaded.
void clear_nugget_tables();

} // namespace kv

// (node 0 .. 5500): the values of the field on screen, per node; slot 0 the temperature ceiling of the
// temperature views (°C). Units by the field (°C, A/mm², V, ...).
extern kv::Array1<double, kv::RESULT_NODE_CAPACITY + 1, 0> RESULT_NODE_VALUES;
// (element 0 .. 5151): the largest molten volume of each element, mm³; slot 0 the total over elements.
extern kv::Array1<double, kv::RESULT_ELEMENT_CAPACITY + 1, 0> RESULT_ELEMENT_VALUES;
// (side_slot(k, s), element 1 .. 5151): per triangle k of an element the molten fractions of its edges
// H-M, H-L, M-L (0 .. 1), and the codes (1, 2, 3: node k, node k + 1, centre) of the vertices that were
// H, M and L.
extern kv::Array2<double, kv::SIDE_SLOTS, kv::RESULT_ELEMENT_CAPACITY> ELEMENT_SIDE_VALUES;
extern kv::Array2<int32_t, kv::SIDE_SLOTS, kv::RESULT_ELEMENT_CAPACITY> ELEMENT_SIDE_CODES;
// (1 width, 2 height or second width; object 1 .. 100): nugget size of each object, mm.
extern kv::Array2<double, 2, kv::OBJECT_CAPACITY> OBJECT_NUGGET_SIZES;
// The reported nugget size, mm.
extern double NUGGET_SIZE;
extern kv::NuggetChoice NUGGET_CHOICE;
// Smallest x and y reached by the molten zone, mm (0 when nothing is molten).
extern double NUGGET_MIN_X;
extern double NUGGET_MIN_Y;
// (object 1 .. 100): x range of the object's molten zone, mm, and its mean width (plane model, mm) or
// mean radius (axisymmetric model, mm).
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MOLTEN_XMIN;
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MOLTEN_XMAX;
extern kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MOLTEN_MEAN;
// (node 1 .. 5500): the highest temperature each node reached during the simulation, °C.
extern kv::Array1<double, kv::RESULT_NODE_CAPACITY> PEAK_TEMPERATURES;
// (0 .. 40): the colour scale of the field views; entries 0 and 35 as above, the others belong to the
// colour-scale routine.
extern kv::Array1<double, 41, 0> COLOUR_SCALE;

// Process time of the state on screen and of the final state, ms.
extern double STEP_TIME;
extern double FINAL_PROCESS_TIME;
// The interface value of the results list.
extern double LIST_INTERFACE_VALUE;
extern kv::SplashResult SPLASH_RESULT;
// Weld number of the state on screen (the first word of the model's MULTIPLE_WELDS).
inline int32_t& STEP_WELD_NUMBER = SIM_CONTROL.MULTIPLE_WELDS.STEP_WELD_NUMBER;

// (1 .. 2, node 1 .. 5500): the end nodes of the boundary segment each node touches, 0 none.
extern kv::Array2<int32_t, 2, kv::MESH_NODE_CAPACITY> NODE_CONTACT_PARTNERS;

// The deformed tools of the state on screen, copied from the result files so that the model's own tools
// stay as the data file has them: count 0 .. 20, per tool its number, point count 0 .. 50 and points (mm).
extern int32_t RESULT_TOOL_COUNT;
extern kv::Array1<int32_t, kv::TOOL_CAPACITY> RESULT_TOOL_NUMBER;
extern kv::Array1<int32_t, kv::TOOL_CAPACITY> RESULT_TOOL_POINT_COUNT;
extern kv::Array2<kv::PlanePoint, kv::TOOL_POINT_CAPACITY, kv::TOOL_CAPACITY> RESULT_TOOL_POINTS;
// The numbers of the first and second tool named by the deformed geometry (labels of the force and
// displacement curves), 0 none.
extern kv::Array1<int32_t, 2> RESULT_CURVE_TOOLS;
