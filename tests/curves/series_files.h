#pragma once
// The result files of one entry of a batch series on the mesh in memory: a results list whose top
// sheet 5 and bottom sheet 3 have the given nugget sizes and whose splash record has the given time,
// and the deformed geometry of the undeformed mesh. Used by the series tests and the series benchmark.
#include "model/program_state.h"
#include "platform/records/io_status.h"
#include "results/deformed_geometry.h"
#include "results/result_areas.h"
#include "results/results_list.h"
#include "workspace/mesh_model.h"

#include <algorithm>
#include <string>

namespace kv_test {

// The width at the faying surface of the top and the bottom sheet and their molten height (mm), the
// splash time (ms); a damaged entry has a data file that no reader accepts.
struct SeriesEntry {
    double top = 0.0, bottom = 0.0, height = 0.0;
    double splash_time = 0.0;
    bool damaged = false;
    // The top sizes on every work piece of the model in memory instead of sheets 5 and 3.
    bool every_workpiece = false;
};

// The deformed geometry of the mesh in memory as it stands.
inline kv::DeformedGeometry undeformed_geometry() {
    kv::DeformedGeometry g;
    const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
    for (int i = 1; i <= nodes; ++i) {
        g.xy.push_back(MESH_NODES(1, i));
        g.xy.push_back(MESH_NODES(2, i));
    }
    g.has_positions = true;
    return g;
}

// Writes <base>.lst and <base>.lsg; the result areas are left empty. True when both were written.
inline bool write_series_results(const std::string& base, const SeriesEntry& e) {
    kv::clear_result_areas();
    if (e.every_workpiece) {
        for (int o = 1; o <= std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, kv::OBJECT_CAPACITY); ++o)
            if (OBJECT_MODEL.OBJECT_KIND(o) == 2) {
                OBJECT_NUGGET_SIZES(1, o) = e.top;
                OBJECT_NUGGET_SIZES(2, o) = e.height;
            }
    } else {
        OBJECT_NUGGET_SIZES(1, 5) = e.top;
        OBJECT_NUGGET_SIZES(2, 5) = e.height;
        OBJECT_NUGGET_SIZES(1, 3) = e.bottom;
        OBJECT_NUGGET_SIZES(2, 3) = e.height;
    }
    NUGGET_SIZE = std::max(e.top, e.bottom);
    SPLASH_RESULT.time = e.splash_time;
    SPLASH_RESULT.flag = e.splash_time > 0 ? 1 : 0;
    STEP_TIME = 300.0;
    const double version = VERSION_TABLE(kv::VERSION_OPEN_FILE);
    const kv::ResultsList list = kv::results_list_from_areas();
    const bool listed = kv::write_results_list(base + ".lst", version, list) == kv::IO_OK;
    const kv::DeformedGeometry g = undeformed_geometry();
    const bool shaped = kv::write_deformed_geometry(base + ".lsg", version, g,
                                                    MESH_COUNTS(kv::MESH_ELEMENT_COUNT)) == kv::IO_OK;
    kv::clear_result_areas();
    return listed && shaped;
}

} // namespace kv_test
