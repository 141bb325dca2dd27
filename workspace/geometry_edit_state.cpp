// The editing words of the geometry page in their start-up state.
#include "workspace/geometry_edit_state.h"

kv::GeometryEditState GEOMETRY_EDIT_STATE;
