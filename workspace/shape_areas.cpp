// The polygon and block area terms.
#include "workspace/shape_areas.h"

#include "model/weld_task_model.h"

void POLYGON_AREA(int16_t n, const double* x, const double* y, double& area) {
    area = 0.0;
    if (n <= 0) return;
    double sx = 0.0;
    double sy = 0.0;
    for (int i = 0; i < n; ++i) {
        sx += x[i];
        sy += y[i];
    }
    const double xm = sx / n;
    const double ym = sy / n;
    for (int i = 0; i < n; ++i) {
        const int j = i + 1 == n ? 0 : i + 1;
        area += 0.5 * (x[i] * (y[j] - ym) + x[j] * (ym - y[i]) + xm * (y[i] - y[j]));
    }
}

void BLOCK_AREA(int block, double& area) {
    const kv::BlockModel& b = BLOCK_MODEL;
    area = 0.0;
    if (block < 1 || block > b.BLOCK_COUNT || block > kv::BLOCK_CAPACITY) return;
    const auto c = [&](int n) -> const kv::PlanePoint& { return b.BLOCK_CORNERS(n, block); };
    area = 0.125 * ((c(1).x - c(3).x) * (c(2).y - c(4).y) - (c(2).x - c(4).x) * (c(1).y - c(3).y));
}
