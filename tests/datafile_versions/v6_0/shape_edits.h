#pragma once
// Edits of a layout's outline, to derive the outline an older layout should have from its neighbour's,
// and a readable printout of its entries for the test messages.
#include "tests/datafile_versions/layout_shape.h"

#include <algorithm>
#include <initializer_list>
#include <ostream>

namespace typed_file {

inline void PrintTo(const Entry& e, std::ostream* os) {
    *os << "R" << e.number << "(" << e.items << "," << e.group << ")";
}

namespace shape_edits {

// Every record with the number holds `items` items before its group.
inline Shape with(Shape s, int number, int items) {
    for (Entry& e : s)
        if (e.number == number) e.items = items;
    return s;
}
inline Shape without(Shape s, std::initializer_list<int> numbers) {
    std::erase_if(s, [&](const Entry& e) {
        return std::find(numbers.begin(), numbers.end(), e.number) != numbers.end();
    });
    return s;
}
// The records of `by` in place of the adjacent records with the number.
inline Shape replaced(Shape s, int number, const Shape& by) {
    const auto is = [&](const Entry& e) { return e.number == number; };
    const auto at = std::find_if(s.begin(), s.end(), is);
    if (at == s.end()) return {}; // no such record: an outline no table has
    const auto place = s.erase(at, std::find_if_not(at, s.end(), is));
    s.insert(place, by.begin(), by.end());
    return s;
}

} // namespace shape_edits
} // namespace typed_file
