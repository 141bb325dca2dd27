// The extents of the molten zone and the choice of the reported nugget size.
#include "results/nugget_parts.h"
#include "results/result_files.h"
#include "results/weld_nugget.h"

#include "model/program_state.h"
#include "workspace/derived_relations.h"

#include <algorithm>

void TRACE_NUGGET_CONTOUR() {
    NUGGET_MIN_X = NUGGET_MIN_Y = 1e10;
    OBJECT_MOLTEN_XMIN.fill(1e10);
    OBJECT_MOLTEN_XMAX.fill(-1e10);
    double width_sum[kv::OBJECT_CAPACITY + 1] = {};
    int count[kv::OBJECT_CAPACITY + 1] = {};
    const bool plane = MODEL_HEADER.PROBLEM_TYPE != 1;
    const int elements = kv::result_element_count();
    for (int e = 1; e <= elements; ++e) {
        const int o = MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, e);
        if (o < 1 || o > kv::OBJECT_CAPACITY) continue;
        for (int k = 1; k <= 4; ++k) {
            double xy[8];
            const int points = kv::molten_piece(e, k, 1.0, xy);
            if (points == 0) continue;
            for (int i = 0; i < points; ++i) {
                NUGGET_MIN_X = std::min(NUGGET_MIN_X, xy[2 * i]);
                NUGGET_MIN_Y = std::min(NUGGET_MIN_Y, xy[2 * i + 1]);
                OBJECT_MOLTEN_XMIN(o) = std::min(OBJECT_MOLTEN_XMIN(o), xy[2 * i]);
                OBJECT_MOLTEN_XMAX(o) = std::max(OBJECT_MOLTEN_XMAX(o), xy[2 * i]);
            }
            if (plane) {
                ++count[o];
                width_sum[o] += MESH_ELEMENT_WIDTH(e);
            }
        }
    }
    if (NUGGET_MIN_X > 1e9) NUGGET_MIN_X = 0.0;
    if (NUGGET_MIN_Y > 1e9) NUGGET_MIN_Y = 0.0;
    OBJECT_MOLTEN_MEAN.fill(0.0);
    for (int o = 1; o <= std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, kv::OBJECT_CAPACITY); ++o) {
        if (OBJECT_MOLTEN_XMAX(o) < -1e9) OBJECT_MOLTEN_XMAX(o) = 0.0;
        if (OBJECT_MOLTEN_XMIN(o) > 1e9) OBJECT_MOLTEN_XMIN(o) = 0.0;
        if (!plane)
            OBJECT_MOLTEN_MEAN(o) = (OBJECT_MOLTEN_XMIN(o) + OBJECT_MOLTEN_XMAX(o)) / 2.0;
        else if (count[o] > 0)
            OBJECT_MOLTEN_MEAN(o) = width_sum[o] / count[o];
    }
    if (!plane && WELD_TASK_INPUT.PROCESS_TYPE == 1) NUGGET_MIN_X = 0.0;
}

namespace {

// Restores the nugget target when the choice returns.
struct TargetGuard {
    int32_t mode = SIM_CONTROL.NUGGET_TARGET.mode;
    int32_t object = SIM_CONTROL.NUGGET_TARGET.object;
    ~TargetGuard() {
        SIM_CONTROL.NUGGET_TARGET.mode = mode;
        SIM_CONTROL.NUGGET_TARGET.object = object;
    }
};

double size_of(int value, int s) {
    return s >= 1 && s <= kv::OBJECT_CAPACITY ? OBJECT_NUGGET_SIZES(value, s) : 0.0;
}

} // namespace

void SELECT_NUGGET_SIZE(double& size, int32_t& where, double& height) {
    const TargetGuard guard;
    auto& target = SIM_CONTROL.NUGGET_TARGET;
    const auto workpiece = [](int q) {
        return q >= 0 && q <= kv::SHEET_CAPACITY ? WELD_TASK_INPUT.WORKPIECE_LIST(q) : 0;
    };
    if (DISPLAY_MODE == 96 || DISPLAY_MODE == 97) {
        const int q = QUALITY_SHEET;
        if (target.measure == 2) {
            target.object = workpiece(q);
        } else if (q == 1) {
            target.mode = 3;
        } else if (q == 2) {
            target.mode = 1;
        } else if (q == 0) {
            target.object = TOP_SHEET;
            target.mode = 0;
        } else if (q >= 3) {
            target.object = workpiece(q - 2);
            target.mode = 0;
        }
    }
    for (int i = 1; i <= 3; ++i)
        NUGGET_CHOICE.object(i) = 0;
    where = 0;
    TRACE_NUGGET_CONTOUR();

    const double v = VERSION_TABLE(kv::VERSION_OPEN_FILE);
    const bool inner_second = v > kv::RESULTS_V8_1;
    const int objects = std::clamp(OBJECT_MODEL.OBJECT_COUNT, 0, kv::OBJECT_CAPACITY);
    double largest = 0.0, smallest = 1e10;
    int largest_object = 0, smallest_object = 0;
    bool any_sheet = false;
    const auto offer = [&](double value, int signed_object, double candidate_height, bool sets_height) {
        if (value > largest) {
            largest = value;
            largest_object = signed_object;
            if (sets_height) height = candidate_height;
        }
        if (value < smallest) {
            smallest = value;
            smallest_object = signed_object;
            if (sets_height) height = candidate_height;
        }
    };
    for (int s = 1; s <= objects; ++s) {
        if (OBJECT_MODEL.OBJECT_KIND(s) != 2) continue;
        any_sheet = true;
        if (s == TOP_SHEET) {
            offer(size_of(1, s), -s, size_of(2, s), true);
        } else if (s == BOTTOM_SHEET) {
            offer(size_of(1, s), s, size_of(2, s), true);
        } else {
            offer(size_of(1, s), s, 1e10, true);
            if (inner_second) offer(size_of(2, s), -s, 0.0, false);
        }
    }

    const int t = target.object;
    double chosen = 0.0;
    int chosen_object = 0;
    if (t == TOP_SHEET) {
        chosen = size_of(1, t);
        chosen_object = -t;
        height = size_of(2, t);
    } else if (t == BOTTOM_SHEET) {
        chosen = size_of(1, t);
        chosen_object = t;
        height = size_of(2, t);
    } else if (!inner_second) {
        chosen = size_of(1, t);
        chosen_object = t;
    } else {
        const bool first = size_of(1, t) <= size_of(2, t);
        chosen = first ? size_of(1, t) : size_of(2, t);
        chosen_object = first ? t : -t;
        height = 1e10;
    }
    if (MODEL_HEADER.SYMMETRY_LINES == 1 && NUGGET_MIN_X < 1e-4) {
        largest *= 2.0;
        smallest *= 2.0;
        chosen *= 2.0;
    }
    NUGGET_CHOICE.size(kv::CHOICE_LARGEST) = largest;
    NUGGET_CHOICE.object(kv::CHOICE_LARGEST) = largest_object;
    NUGGET_CHOICE.size(kv::CHOICE_SMALLEST) = smallest;
    NUGGET_CHOICE.object(kv::CHOICE_SMALLEST) = smallest_object;
    NUGGET_CHOICE.size(kv::CHOICE_CHOSEN) = chosen;
    NUGGET_CHOICE.object(kv::CHOICE_CHOSEN) = chosen_object;

    if (target.measure == 2) {
        if (t == TOP_SHEET || t == BOTTOM_SHEET || any_sheet) {
            size = height = size_of(2, t);
        } else {
            size = 1e10;
        }
        return;
    }
    int object = chosen_object;
    if (target.mode == 1) {
        size = largest;
        object = largest_object;
    } else if (target.mode == 3) {
        size = smallest;
        object = smallest_object;
    } else {
        size = chosen;
    }
    where = largest >= 1e-4 ? object : 0;
}
