// Upkeep of the region stamps of the elements.
#include "meshing/compact_regions.h"

#include "meshing/mesh_tables.h"

namespace kv::mesher {

// Counts the stamps first and writes only when the count agrees, then closes the list up in place.
void COMPACT_ELEMENT_REGIONS(int element_count) {
    const int n = MESHER_ELEMENTS.count();
    if (n == 0 || MESHER_ELEMENTS(1).region == 0) return;
    int positive = 0, end = 0;
    for (int k = 1; k <= n && MESHER_ELEMENTS(k).region != 0; ++k) {
        if (MESHER_ELEMENTS(k).region > 0) ++positive;
        end = k;
    }
    if (positive != element_count) return;
    int w = 0;
    // w never passes k, so each stamp is read before its place is overwritten: 5, -1, 7 becomes 5,
    // 7, 7, and the next loop clears the third.
    for (int k = 1; k <= end; ++k)
        if (MESHER_ELEMENTS(k).region != -1) MESHER_ELEMENTS(++w).region = MESHER_ELEMENTS(k).region;
    for (int k = w + 1; k <= end; ++k)
        MESHER_ELEMENTS(k).region = 0;
}

} // namespace kv::mesher
