#pragma once
// A block task of two copper electrode blocks and two steel sheet blocks, 3 mm wide and stacked
// from y = -2 to 4, with the rams on the electrodes' end faces. The electrodes are divided more
// coarsely along x (2) than the sheets (3); every block has two divisions along y.
#include "model/weld_task_model.h"
#include "workspace/standard_tasks.h"

namespace block_task {

inline void set_block_corners(int k, double x0, double y0, double x1, double y1) {
    kv::BlockModel& b = BLOCK_MODEL;
    b.BLOCK_CORNERS(1, k) = {x0, y1};
    b.BLOCK_CORNERS(2, k) = {x0, y0};
    b.BLOCK_CORNERS(3, k) = {x1, y0};
    b.BLOCK_CORNERS(4, k) = {x1, y1};
}

// Replaces the blocks and tools of the model; the rest of the task stays.
inline void build_four_blocks() {
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
    kv::BlockModel& b = BLOCK_MODEL;
    struct Block {
        double y0, y1;
        int material, kind, divisions_x;
    };
    const Block blocks[] = {{-2.0, 0.0, kv::ELECTRODE_COPPER, 1, 2},
                            {0.0, 1.0, kv::LOW_CARBON_STEEL, 2, 3},
                            {1.0, 2.0, kv::LOW_CARBON_STEEL, 2, 3},
                            {2.0, 4.0, kv::ELECTRODE_COPPER, 1, 2}};
    b.BLOCK_COUNT = 4;
    for (int k = 1; k <= 4; ++k) {
        const Block& o = blocks[k - 1];
        set_block_corners(k, 0.0, o.y0, 3.0, o.y1);
        b.BLOCK_ATTRIBUTES.material(k) = o.material;
        b.BLOCK_ATTRIBUTES.kind(k) = o.kind;
        b.BLOCK_ATTRIBUTES.thickness(k) = 1.0;
        b.BLOCK_ATTRIBUTES.divisions_x(k) = o.divisions_x;
        b.BLOCK_ATTRIBUTES.divisions_y(k) = 2;
    }
    // The rams on the electrodes' end faces: tool 1 above, tool 2 below, counter-clockwise.
    kv::MachineModel& m = MACHINE_MODEL;
    m.TOOL_COUNT = 2;
    const double rams[2][2] = {{4.0, 5.0}, {-3.0, -2.0}};
    for (int t = 1; t <= 2; ++t) {
        m.TOOL_POINT_COUNT(t) = 4;
        m.TOOL_POINTS(1, t) = {-0.1, rams[t - 1][1]};
        m.TOOL_POINTS(2, t) = {-0.1, rams[t - 1][0]};
        m.TOOL_POINTS(3, t) = {3.1, rams[t - 1][0]};
        m.TOOL_POINTS(4, t) = {3.1, rams[t - 1][1]};
    }
}

} // namespace block_task
