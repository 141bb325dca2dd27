// Storage of the mesher's geometry: header words, meshing parameters, objects and thin-layer records.
#include "meshing/geo_objects.h"

#include "meshing/mesher_status.h"

namespace kv::mesher {

int GEO_METHOD_WORD = 0;
int GEO_PROBLEM_TYPE = 0;
int GEO_SYMMETRY_LINES = 0;
int GEO_SYMMETRY_DIVISIONS = 0;
int MESH_TARGET = 0;
int REFINE_OBJECT = 0;
int REFINE_TARGET = 0;
double THIN_LAYER_THRESHOLD = 0.0;
int LOAD_AXIS_FLAG = 0;
MeshTable<GeoObject, OBJECT_CAPACITY> GEO_OBJECTS{"GEO_OBJECTS"};
MeshTable<ThinLayer, OBJECT_CAPACITY> THIN_LAYERS{"THIN_LAYERS"};
MeshTable<LayerStartNodes, OBJECT_CAPACITY> LAYER_START_NODES{"LAYER_START_NODES"};

void clear_geo_objects() {
    GEO_OBJECTS.clear();
    THIN_LAYERS.clear();
    LAYER_START_NODES.clear();
}

int end_geometry_read(bool ok) {
    if (!ok) {
        clear_geo_objects();
        SIZE_POINTS.clear();
        return MESHER_INVALID_INPUT;
    }
    THIN_LAYERS.resize(GEO_OBJECTS.count());
    LAYER_START_NODES.resize(GEO_OBJECTS.count());
    return MESHER_OK;
}

} // namespace kv::mesher
