#include "workspace/geometry_selection.h"

kv::Array1<int32_t, kv::SELECTION_CAPACITY> SELECTED_ITEMS{"SELECTED_ITEMS"};
int32_t SELECTED_COUNT = 0;
int32_t SELECTED_TOOL_POINT = 0;
