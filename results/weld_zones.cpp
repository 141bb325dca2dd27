// The nugget size of every sheet from the peak temperatures and the side records.
#include "results/nugget_parts.h"
#include "results/peak_temperatures.h"
#include "results/result_files.h"
#include "results/side_map.h"
#include "results/weld_nugget.h"

#include "model/program_state.h"
#include "workspace/derived_relations.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace kv {

namespace {

struct Range {
    double lo = 1e10;
    double hi = -1e10;
    void take(double x) {
        lo = std::min(lo, x);
        hi = std::max(hi, x);
    }
};

int object_of(int e) {
    return MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
}

bool valid_object(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, OBJECT_CAPACITY);
}

} // namespace

void evaluate_weld_zones(bool read_peak_file) {
    const int objects = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    const int elements = result_element_count();
    const int symmetry = MODEL_HEADER.SYMMETRY_LINES;

    // 1. The band under the electrodes.
    Range electrodes;
    for (int o = 1; o <= objects; ++o)
        if (OBJECT_MODEL.OBJECT_KIND(o) == 1)
            for (int j = 1; j <= std::clamp(OBJECT_MODEL.OUTLINE_POINT_COUNT(o), 0, OUTLINE_POINT_CAPACITY);
                 ++j)
                electrodes.take(OBJECT_MODEL.OBJECT_OUTLINES(j, o).x);
    const bool have_electrodes = electrodes.lo <= electrodes.hi;
    const double xb = electrodes.lo + 1e-6 + f32(0.382) * (electrodes.hi - electrodes.lo);
    // 2. Without electrode points no node lies under an electrode (except with a horizontal symmetry line).
    const auto under = [&](int n) {
        const double x = MESH_NODES(1, n);
        if (symmetry == 2 || symmetry == 3) return true;
        if (!have_electrodes) return false;
        if (symmetry == 1) return x <= xb;
        if (symmetry == 0) return electrodes.lo <= x && x <= electrodes.hi;
        return false;
    };

    // 3. and 4. Mid-plane of every sheet and thickness of every object at the weld.
    double mid_sum[OBJECT_CAPACITY + 1] = {};
    int mid_count[OBJECT_CAPACITY + 1] = {};
    Range ys[OBJECT_CAPACITY + 1];
    for (int e = 1; e <= elements; ++e) {
        const int o = object_of(e);
        if (!valid_object(o)) continue;
        for (int c = 1; c <= 4; ++c) {
            const int n = MESH_ELEMENTS(c, e);
            if (!under(n)) continue;
            ys[o].take(MESH_NODES(2, n));
            if (OBJECT_MODEL.OBJECT_KIND(o) == 2) {
                mid_sum[o] += MESH_NODES(2, n);
                ++mid_count[o];
            }
        }
    }
    double mid[OBJECT_CAPACITY + 1] = {}, thickness[OBJECT_CAPACITY + 1] = {};
    for (int o = 1; o <= objects; ++o) {
        mid[o] = mid_count[o] > 0 ? mid_sum[o] / mid_count[o] : 0.0;
        thickness[o] = std::fabs(ys[o].hi - ys[o].lo);
    }

    // 5. The peak temperatures of the job.
    if (read_peak_file) READ_PEAK_TEMPERATURES();

    // 6. The heated zones on the upper and lower surface of every object.
    Range upper[OBJECT_CAPACITY + 1], lower[OBJECT_CAPACITY + 1];
    const SideMap sides(elements);
    for (int e = 1; e <= elements; ++e) {
        const int o = object_of(e);
        if (!valid_object(o)) continue;
        const int kind = OBJECT_MODEL.OBJECT_KIND(o);
        const int m = OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o);
        if (kind == 1 || kind == 3 || kind < 0 || m <= 0 ||
            m > std::min(MODEL_MATERIALS.MATERIAL_COUNT, MATERIAL_CAPACITY))
            continue;
        const double tm = MODEL_MATERIALS.MATERIAL_CONSTANTS(m, CONST_SOLIDUS);
        for (int k = 1; k <= 4; ++k) {
            const int a = MESH_ELEMENTS(k, e), b = MESH_ELEMENTS(k % 4 + 1, e);
            if ((NODE_CONTACT_CODES(1, a) == 1 && NODE_CONTACT_CODES(1, b) == 1) ||
                (NODE_CONTACT_CODES(2, a) == 1 && NODE_CONTACT_CODES(2, b) == 1))
                continue;
            if (!sides.on_object_boundary(e, a, b)) continue;
            const double yb = MESH_NODES(2, b);
            Range* zone = nullptr;
            if (yb > mid[o] + thickness[o] / 8.0)
                zone = &upper[o];
            else if (yb < mid[o] - thickness[o] / 8.0)
                zone = &lower[o];
            if (!zone) continue;
            const double xa = MESH_NODES(1, a), xbn = MESH_NODES(1, b);
            const double pa = PEAK_TEMPERATURES(a), pb = PEAK_TEMPERATURES(b);
            if (pa >= tm && pb >= tm) {
                zone->take(xa);
                zone->take(xbn);
            } else if (pa < tm && tm <= pb) {
                zone->take(xbn);
                zone->take(xbn + (pb - tm) / (pb - pa) * (xa - xbn));
            } else if (pa >= tm && tm > pb) {
                zone->take(xa);
                zone->take(xa + (pa - tm) / (pa - pb) * (xbn - xa));
            }
        }
    }

    // 7. Molten height of every object, from the elements in the inner half of its zones.
    Range height[OBJECT_CAPACITY + 1];
    for (int e = 1; e <= elements; ++e) {
        const int o = object_of(e);
        if (!valid_object(o)) continue;
        const double z0 = std::min(upper[o].lo, lower[o].lo);
        const double z1 = std::max(upper[o].hi, lower[o].hi);
        double cx = 0.0;
        for (int c = 1; c <= 4; ++c)
            cx += MESH_NODES(1, MESH_ELEMENTS(c, e));
        cx /= 4.0;
        if (cx < z0 || cx > z0 + (z1 - z0) / 2.0) continue;
        for (int k = 1; k <= 4; ++k) {
            double xy[8];
            const int points = molten_piece(e, k, 0.999999, xy);
            for (int i = 0; i < points; ++i)
                height[o].take(xy[2 * i + 1]);
        }
    }

    // 8. The sizes of the sheets.
    const bool axisymmetric_spot = MODEL_HEADER.PROBLEM_TYPE == 1 && WELD_TASK_INPUT.PROCESS_TYPE == 1;
    for (int o = 1; o <= objects; ++o) {
        if (OBJECT_MODEL.OBJECT_KIND(o) != 2) continue;
        if (axisymmetric_spot) upper[o].lo = lower[o].lo = 0.0;
        const double up = std::max(0.0, upper[o].hi - upper[o].lo);
        const double low = std::max(0.0, lower[o].hi - lower[o].lo);
        const double h = std::max(0.0, height[o].hi - height[o].lo);
        if (o == TOP_SHEET) {
            OBJECT_NUGGET_SIZES(1, o) = low;
            OBJECT_NUGGET_SIZES(2, o) = h;
        } else if (o == BOTTOM_SHEET) {
            OBJECT_NUGGET_SIZES(1, o) = up;
            OBJECT_NUGGET_SIZES(2, o) = h;
        } else {
            OBJECT_NUGGET_SIZES(1, o) = up;
            OBJECT_NUGGET_SIZES(2, o) = low;
        }
    }
}

} // namespace kv

void EVALUATE_WELD_ZONES() {
    kv::evaluate_weld_zones(true);
}
