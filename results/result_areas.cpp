// The result areas and their clearing.
#include "results/result_areas.h"

#include "model/program_state.h"

kv::Array1<double, kv::RESULT_NODE_CAPACITY + 1, 0> RESULT_NODE_VALUES{"RESULT_NODE_VALUES"};
kv::Array1<double, kv::RESULT_ELEMENT_CAPACITY + 1, 0> RESULT_ELEMENT_VALUES{"RESULT_ELEMENT_VALUES"};
kv::Array2<double, kv::SIDE_SLOTS, kv::RESULT_ELEMENT_CAPACITY> ELEMENT_SIDE_VALUES{"ELEMENT_SIDE_VALUES"};
kv::Array2<int32_t, kv::SIDE_SLOTS, kv::RESULT_ELEMENT_CAPACITY> ELEMENT_SIDE_CODES{"ELEMENT_SIDE_CODES"};
kv::Array2<double, 2, kv::OBJECT_CAPACITY> OBJECT_NUGGET_SIZES{"OBJECT_NUGGET_SIZES"};
double NUGGET_SIZE = 0.0;
kv::NuggetChoice NUGGET_CHOICE;
double NUGGET_MIN_X = 0.0;
double NUGGET_MIN_Y = 0.0;
kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MOLTEN_XMIN{"OBJECT_MOLTEN_XMIN"};
kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MOLTEN_XMAX{"OBJECT_MOLTEN_XMAX"};
kv::Array1<double, kv::OBJECT_CAPACITY> OBJECT_MOLTEN_MEAN{"OBJECT_MOLTEN_MEAN"};
kv::Array1<double, kv::RESULT_NODE_CAPACITY> PEAK_TEMPERATURES{"PEAK_TEMPERATURES"};
kv::Array1<double, 41, 0> COLOUR_SCALE{"COLOUR_SCALE"};
double STEP_TIME = 0.0;
double FINAL_PROCESS_TIME = 0.0;
double LIST_INTERFACE_VALUE = 0.0;
kv::SplashResult SPLASH_RESULT;
kv::Array2<int32_t, 2, kv::MESH_NODE_CAPACITY> NODE_CONTACT_PARTNERS{"NODE_CONTACT_PARTNERS"};
int32_t RESULT_TOOL_COUNT = 0;
kv::Array1<int32_t, kv::TOOL_CAPACITY> RESULT_TOOL_NUMBER{"RESULT_TOOL_NUMBER"};
kv::Array1<int32_t, kv::TOOL_CAPACITY> RESULT_TOOL_POINT_COUNT{"RESULT_TOOL_POINT_COUNT"};
kv::Array2<kv::PlanePoint, kv::TOOL_POINT_CAPACITY, kv::TOOL_CAPACITY> RESULT_TOOL_POINTS{
    "RESULT_TOOL_POINTS"};
kv::Array1<int32_t, 2> RESULT_CURVE_TOOLS{"RESULT_CURVE_TOOLS"};

namespace kv {

void clear_nugget_tables() {
    ELEMENT_SIDE_VALUES.fill(0.0);
    ELEMENT_SIDE_CODES.fill(0);
    RESULT_ELEMENT_VALUES.fill(0.0);
    NUGGET_SIZE = 0.0;
    OBJECT_NUGGET_SIZES.fill(0.0);
}

void clear_side_records() {
    ELEMENT_SIDE_VALUES.fill(0.0);
    ELEMENT_SIDE_CODES.fill(0);
    STEP_WELD_NUMBER = 0;
}

bool register_result_reset() {
    return register_reset_hook(ResetStage::MeshAndResults, clear_side_records);
}

void clear_result_areas() {
    clear_nugget_tables();
    RESULT_NODE_VALUES.fill(0.0);
    NUGGET_CHOICE = NuggetChoice{};
    NUGGET_MIN_X = NUGGET_MIN_Y = 0.0;
    OBJECT_MOLTEN_XMIN.fill(0.0);
    OBJECT_MOLTEN_XMAX.fill(0.0);
    OBJECT_MOLTEN_MEAN.fill(0.0);
    PEAK_TEMPERATURES.fill(0.0);
    STEP_TIME = FINAL_PROCESS_TIME = LIST_INTERFACE_VALUE = 0.0;
    SPLASH_RESULT = SplashResult{};
    NODE_CONTACT_PARTNERS.fill(0);
    RESULT_TOOL_COUNT = 0;
    RESULT_TOOL_NUMBER.fill(0);
    RESULT_TOOL_POINT_COUNT.fill(0);
    RESULT_TOOL_POINTS.fill(PlanePoint{});
    RESULT_CURVE_TOOLS.fill(0);
}

} // namespace kv
