#pragma once
// The quantities that the parameter-curve dialog offers, as plain code: the items of its quantity list
// by display mode, the item of a quantity (reverse map), the quantity of an item, the range of each
// mode and the steps of the previous and next buttons.
#include "curves/curve_plan.h"

#include <string>
#include <vector>

namespace kv {

// The items of the quantity list: mode 61 the P - 3 process values (force units by force_unit), 62 the
// materials, 63 the interfaces; none in other modes.
std::vector<std::string> quantity_items(const CurvePlan& plan, int mode, int language, int force_unit);
// The item that shows quantity q in `mode` (1-based).
int item_of_quantity(const CurvePlan& plan, int mode, int q);
// The quantity of item s in `mode`.
int quantity_of_item(const CurvePlan& plan, int mode, int s);
// The range of the quantity in modes 61 to 63 (lower, upper bound of the buttons) and the quantity
// that replaces one outside the range when the dialog opens.
int lowest_quantity(const CurvePlan& plan, int mode);
int highest_quantity(const CurvePlan& plan, int mode);
int quantity_in_range(const CurvePlan& plan, int mode, int q);
// The quantity after "|<" (step -1) or ">|" (step +1); q itself at the bound.
int stepped_quantity(const CurvePlan& plan, int mode, int q, int step);

} // namespace kv
