// The job of the result targets.
#include "tests/fuzz/results_state.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "results/result_files.h"
#include "tests/fuzz/model_state.h"
#include "workspace/mesh_model.h"

namespace kv_fuzz {

namespace {

// The thresholds of the result layouts and a version inside each range between them.
const double RESULT_VERSIONS[] = {kv::f32(2.9),  kv::f32(2.95),  kv::f32(4.8),  kv::f32(4.82), kv::f32(4.85),
                                  kv::f32(4.89), kv::f32(4.9),   kv::f32(4.93), kv::f32(5.5),  kv::f32(6.7),
                                  kv::f32(7.5),  kv::f32(7.99),  kv::f32(8.1),  kv::f32(8.2),  kv::f32(8.32),
                                  kv::f32(8.5),  kv::f32(9.671), kv::f32(9.69), kv::f32(10.8), kv::f32(11.6)};

} // namespace

JobShape fresh_results_state(Input& in) {
    fresh_model_state();
    JobShape s;
    s.version = RESULT_VERSIONS[in.pick(static_cast<int>(std::size(RESULT_VERSIONS)))];
    s.nodes = 1 + in.pick(16);
    s.elements = in.pick(9);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = s.version;
    MESH_COUNTS(kv::MESH_NODE_COUNT) = s.nodes;
    MESH_COUNTS(kv::MESH_ELEMENT_COUNT) = s.elements;
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = 0;
    OBJECT_MODEL.OBJECT_COUNT = in.pick(5);
    const int lists = in.take();
    SIM_CONTROL.CONTACT_LIST(0) = lists % 4;
    WELD_TASK_INPUT.WORKPIECE_LIST(0) = (lists / 4) % 4;
    FIELD_FILE.close();
    GEOMETRY_FILE.close();
    return s;
}

} // namespace kv_fuzz
