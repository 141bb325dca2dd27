#include "workspace/mesh_model.h"

kv::Array1<int32_t, 3> MESH_COUNTS;
kv::Array2<double, 2, kv::MESH_NODE_CAPACITY> MESH_NODES;
kv::Array2<int32_t, 5, kv::MESH_ELEMENT_CAPACITY> MESH_ELEMENTS;
kv::Array2<int32_t, 3, kv::MESH_BOUNDARY_CAPACITY> MESH_BOUNDARY;
kv::Array1<double, kv::MESH_ELEMENT_CAPACITY> MESH_ELEMENT_WIDTH;
kv::Array1<int32_t, kv::MESH_NODE_CAPACITY> NODE_ELEMENT_MAP;
kv::Array1<int32_t, kv::MESH_NODE_CAPACITY> NODE_OBJECT_MAP;
kv::Array2<int32_t, 2, kv::MESH_NODE_CAPACITY> NODE_CONTACT_CODES;
kv::Array1<int32_t, kv::MESH_NODE_CAPACITY> NODE_CONTACT_VALUES;
kv::Array2<double, kv::OUTLINE_POINT_CAPACITY, kv::OBJECT_CAPACITY> GEO_OUTLINE_Y;
kv::Array2<double, kv::TOOL_POINT_CAPACITY, kv::TOOL_CAPACITY> GEO_TOOL_Y;

namespace kv {

void clear_mesh() {
    MESH_COUNTS.fill(0);
    MESH_NODES.fill(0.0);
    MESH_ELEMENTS.fill(0);
    MESH_BOUNDARY.fill(0);
}

} // namespace kv
