// The editing words of the geometry page in their start-up state.
#include "workspace/geometry_edit_state.h"

kv::GeometryEditState GEOMETRY_EDIT_STATE;

kv::Array1<kv::OutlinePoint, kv::OUTLINE_POINT_CAPACITY> IMPORTED_OUTLINE{"IMPORTED_OUTLINE"};
int32_t IMPORTED_POINT_COUNT = 0;
