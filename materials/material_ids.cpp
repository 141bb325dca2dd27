#include "materials/material_db.h"

#include <algorithm>
#include <climits>

namespace kv {

// IDs of 9000 and above lie outside the numbering and never raise DB_NEXT_ID.
static constexpr int kFirstUnnumberedId = 9000;

void normalise_material_ids(MaterialDb& db) {
    const int n = std::min(db.DB_MATERIAL_COUNT, DB_MAX_MATERIALS);
    if (n < 1) return;

    int highest = 0;
    for (int j = 1; j <= n; ++j) {
        const int id = db.DB_MATERIAL_IDS(j);
        if (id < kFirstUnnumberedId && id > highest) highest = id;
    }
    if (highest > 0) db.DB_NEXT_ID = highest;

    // The first holder of an ID keeps it; a later material is compared with every earlier one in turn,
    // with the ID it holds at that moment.
    for (int j = 2; j <= n; ++j) {
        for (int i = 1; i < j; ++i) {
            if (db.DB_MATERIAL_IDS(j) == db.DB_MATERIAL_IDS(i)) {
                if (db.DB_NEXT_ID == INT_MAX) return; // no ID left to hand out
                ++db.DB_NEXT_ID;
                db.DB_MATERIAL_IDS(j) = db.DB_NEXT_ID;
            }
        }
    }
}

void NORMALISE_MATERIAL_IDS() {
    normalise_material_ids(MATERIAL_DB);
}

} // namespace kv
