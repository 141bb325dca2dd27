#pragma once
// The mirrored pass of the full symmetric view: every item (element, edge, node, tool) is drawn twice
// in a row, first reflected about the symmetry line, then as stored. The reflection is applied to
// each point as it is drawn, so the stored coordinates are never changed and no other reader ever
// sees them negated.
#include "platform/graphics/graphics_unit.h"

namespace kv {

struct MirrorPass {
    bool full = false; // the full symmetric view is on: each item is drawn twice
    int line = 0;      // SYMMETRY_LINES: 1 reflects x, 2 reflects y, any other value nothing

    // From RESULT_VIEW_STATE (full-symmetry switch) and MODEL_HEADER (SYMMETRY_LINES).
    static MirrorPass current();
    int runs() const { return full ? 2 : 1; }
    // The point (x, y) as drawn in run 0 or 1 of an item: run 0 of the full view is the mirror image.
    WorldPoint at(int run, double x, double y) const {
        if (full && run == 0) {
            if (line == 1) return {-x, y};
            if (line == 2) return {x, -y};
        }
        return {x, y};
    }
};

} // namespace kv
