// The sheets on the two sides of every interface, and the order and letters of the faying interfaces
// and of the sheets from the top of the stack down.
#include "workspace/interface_sheets.h"
#include "workspace/derived_relations.h"
#include "workspace/object_relations.h"
#include "workspace/thin_layers.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

auto& om() {
    return OBJECT_MODEL;
}

bool is_sheet(int k) {
    return kv::is_object(k) && om().OBJECT_KIND(k) == 2;
}

// The sheet that object k stands for: itself, or the carrier of a coating; 0 when it is no sheet.
int sheet_of(int k) {
    const int c = om().OBJECT_KIND(k) == 3 ? FIND_CARRIER(k) : k;
    return is_sheet(c) ? c : 0;
}

// The sheet nearest across interface x from its only sheet s1, 0 when none lies beyond it.
int sheet_across(int x, int s1) {
    double ymin = 1e10, ymax = 1e-10;
    for (int j = 1; j <= kv::point_count(x); ++j) {
        ymin = std::min(ymin, kv::outline_point(x, j).y);
        ymax = std::max(ymax, kv::outline_point(x, j).y);
    }
    const int objects = kv::object_count();
    for (int j = 1; j <= kv::point_count(s1); ++j) {
        const double y = kv::outline_point(s1, j).y;
        const bool below = y < ymin - 1e-6;
        const bool above = y > ymax + 1e-6;
        if (!below && !above) continue;
        double best = 1e10;
        int candidate = 0;
        for (int k = 1; k <= objects; ++k) {
            if (k == s1 || !is_sheet(k)) continue;
            for (int i = 1; i <= kv::point_count(k); ++i) {
                const double yk = kv::outline_point(k, i).y;
                if (below ? yk < ymin - 1e-6 : yk > ymax + 1e-6) continue;
                const double distance = std::fabs(yk - (below ? ymin : ymax));
                if (distance < best) {
                    best = distance;
                    candidate = k;
                }
            }
        }
        if (candidate != 0) return candidate;
    }
    return 0;
}

void find_sheets(int x) {
    const kv::Beside b = kv::find_beside(x, sheet_of, 3e-4);
    INTERFACE_SHEETS(1, x) = b.first;
    INTERFACE_SHEETS(2, x) = b.found == 1 ? sheet_across(x, b.first) : b.second;
    if (INTERFACE_SHEETS(2, x) == 0) INTERFACE_SHEETS(1, x) = 0;
}

// Among the objects that `wanted` accepts and that are not yet taken, the one of the largest mean y
// above 1e-10 (the earliest of equal means); 0 when there is none.
template <class Wanted> int highest_untaken(const std::vector<bool>& taken, Wanted wanted) {
    double best = 1e-10;
    int chosen = 0;
    for (int k = 1; k <= kv::object_count(); ++k) {
        if (taken[static_cast<std::size_t>(k)] || !wanted(k)) continue;
        const std::optional<double> y = kv::mean_y(k);
        if (y && *y > best) {
            best = *y;
            chosen = k;
        }
    }
    return chosen;
}

void order_interfaces() {
    INTERFACE_ORDER.fill(0);
    std::vector<bool> taken(kv::OBJECT_CAPACITY + 1, false);
    int count = 0;
    for (int round = 1; round <= kv::interface_id_count(); ++round) {
        const int x = highest_untaken(taken, [](int k) { return INTERFACE_SHEETS(1, k) != 0; });
        if (x == 0) continue;
        taken[static_cast<std::size_t>(x)] = true;
        INTERFACE_ORDER(++count) = x;
        const std::optional<double> upper = kv::mean_y(INTERFACE_SHEETS(1, x));
        const std::optional<double> lower = kv::mean_y(INTERFACE_SHEETS(2, x));
        if (upper && lower && *lower > *upper) std::swap(INTERFACE_SHEETS(1, x), INTERFACE_SHEETS(2, x));
        INTERFACE_LETTERS(count) = std::string{kv::stack_letter(count), kv::stack_letter(count + 1)};
    }
    INTERFACE_ORDER(0) = count;
}

void order_sheets() {
    SHEET_ORDER.fill(0);
    SHEET_LETTERS.fill(std::string());
    std::vector<bool> taken(kv::OBJECT_CAPACITY + 1, false);
    int count = 0;
    const int rounds = std::min(WELD_TASK_INPUT.WORKPIECE_LIST(0), kv::OBJECT_CAPACITY);
    for (int round = 1; round <= rounds; ++round) {
        const int s = highest_untaken(taken, [](int k) { return OBJECT_MODEL.OBJECT_KIND(k) == 2; });
        if (s == 0) continue;
        taken[static_cast<std::size_t>(s)] = true;
        SHEET_ORDER(++count) = s;
        SHEET_LETTERS(count) = std::string(1, kv::stack_letter(count));
    }
    SHEET_ORDER(0) = count;
}

} // namespace

void FIND_INTERFACE_SHEETS() {
    INTERFACE_SHEETS.fill(0);
    INTERFACE_LETTERS.fill(std::string());
    const int objects = kv::object_count();
    for (int n = 1; n <= kv::interface_id_count(); ++n) {
        const int id = kv::interface_id_at(n);
        for (int x = 1; x <= objects; ++x)
            if (OBJECT_MODEL.OBJECT_MATERIAL(x) == id) find_sheets(x);
    }
    order_interfaces();
    order_sheets();
}
