// Object classes: which objects belong to an electrode (and on which side of the stack), which
// interfaces touch an electrode, and which objects are parts of the workpiece stack.
#include "workspace/object_classes.h"
#include "workspace/derived_relations.h"
#include "workspace/object_relations.h"
#include "workspace/thin_layers.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

auto& om() {
    return OBJECT_MODEL;
}

// Host links are followed down to four links below the object a search starts from; an object four
// links away is still tested.
constexpr int SEARCH_DEPTH = 4;

enum class Reached { Nothing, Electrode, Workpiece };

// The electrode or workpiece met first, depth first through the hosts of coatings.
Reached first_reached(int x, int depth) {
    if (!kv::is_object(x)) return Reached::Nothing;
    const int kind = om().OBJECT_KIND(x);
    if (kind == 1) return Reached::Electrode;
    if (kind == 2) return Reached::Workpiece;
    if (kind == 3 && depth < SEARCH_DEPTH)
        for (int c = 1; c <= 2; ++c) {
            const Reached r = first_reached(om().COATING_HOST(x, c), depth + 1);
            if (r != Reached::Nothing) return r;
        }
    return Reached::Nothing;
}

// True when an electrode lies among the hosts; workpieces on the way do not end the search.
bool reaches_electrode(int x, int depth) {
    if (!kv::is_object(x)) return false;
    const int kind = om().OBJECT_KIND(x);
    if (kind == 1) return true;
    if (kind == 3 && depth < SEARCH_DEPTH)
        for (int c = 1; c <= 2; ++c)
            if (reaches_electrode(om().COATING_HOST(x, c), depth + 1)) return true;
    return false;
}

void classify_interface(int i) {
    const Reached first = first_reached(om().INTERFACE_SIDES(1, i), 0);
    if (first == Reached::Workpiece) return;
    if (first == Reached::Electrode) {
        ELECTRODE_PART_FLAG(i) = 1;
        ELECTRODE_CONTACT_FLAG(i) = 1;
    }
    const Reached second = first_reached(om().INTERFACE_SIDES(2, i), 0);
    if (second == Reached::Electrode) {
        ELECTRODE_PART_FLAG(i) = 1;
        ELECTRODE_CONTACT_FLAG(i) = 1;
    } else if (second == Reached::Workpiece) {
        ELECTRODE_PART_FLAG(i) = 0;
    }
}

} // namespace

void CLASSIFY_OBJECTS() {
    ANALYSE_THIN_LAYERS();
    ELECTRODE_PART_FLAG.fill(0);
    ELECTRODE_CONTACT_FLAG.fill(0);
    WORKPIECE_PART_FLAG.fill(0);

    const int objects = kv::object_count();
    for (int i = 1; i <= objects; ++i) {
        const int kind = om().OBJECT_KIND(i);
        if (kind == 1)
            ELECTRODE_PART_FLAG(i) = 1;
        else if (kind == 3)
            ELECTRODE_PART_FLAG(i) = reaches_electrode(om().COATING_HOST(i, 1), 0) ||
                                     reaches_electrode(om().COATING_HOST(i, 2), 0);
        else if (kind < 0)
            classify_interface(i);
    }
    if (objects < 1) return;

    // The height range of the workpieces; 0 for a bound that no workpiece point set.
    double lowest = 1e10, highest = -1e10;
    for (int k = 1; k <= objects; ++k) {
        if (om().OBJECT_KIND(k) != 2) continue;
        for (int j = 1; j <= kv::point_count(k); ++j) {
            lowest = std::min(lowest, kv::outline_point(k, j).y);
            highest = std::max(highest, kv::outline_point(k, j).y);
        }
    }
    if (std::fabs(lowest - 1e10) <= 1e-6) lowest = 0.0;
    if (std::fabs(highest + 1e10) <= 1e-6) highest = 0.0;
    const double middle = (lowest + highest) / 2.0;

    for (int k = 1; k <= objects; ++k) {
        if (ELECTRODE_PART_FLAG(k) == 0) continue;
        const std::optional<double> y = kv::mean_y(k);
        if (y) ELECTRODE_PART_FLAG(k) = middle <= *y ? 1 : -1;
    }
    for (int k = 1; k <= objects; ++k) {
        if (om().OBJECT_KIND(k) > 0) continue;
        for (int j = 1; j <= kv::point_count(k); ++j) {
            const double y = kv::outline_point(k, j).y;
            if (y > highest || y < lowest) ELECTRODE_CONTACT_FLAG(k) = 1;
        }
    }
    for (int k = 1; k <= objects; ++k)
        WORKPIECE_PART_FLAG(k) = ELECTRODE_PART_FLAG(k) == 0 && ELECTRODE_CONTACT_FLAG(k) != 1 ? 1 : 0;
}
