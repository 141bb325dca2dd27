// Object relations: the objects on the sides of every interface, and every derived relation rebuilt
// from the geometry in turn.
#include "workspace/neighbours.h"

#include "workspace/interface_sheets.h"
#include "workspace/object_classes.h"
#include "workspace/object_relations.h"
#include "workspace/sheet_stack_list.h"
#include "workspace/thin_layers.h"

namespace {

auto& om() {
    return OBJECT_MODEL;
}

void find_interface_sides(int x) {
    const kv::Beside b = kv::find_beside(
        x, [](int k) { return k; }, 1e-4);
    if (b.found == 0) return; // an interface that touches nothing keeps its sides
    om().INTERFACE_SIDES(1, x) = b.first;
    om().INTERFACE_SIDES(2, x) = b.found == 2 ? b.second : b.first;
}

} // namespace

void FIND_NEIGHBOURS() {
    if (kv::object_count() < 2) return;
    const int objects = kv::object_count();
    for (int n = 1; n <= kv::interface_id_count(); ++n) {
        const int id = kv::interface_id_at(n);
        for (int x = 1; x <= objects; ++x)
            if (om().OBJECT_MATERIAL(x) == id) find_interface_sides(x);
    }
    ANALYSE_THIN_LAYERS();
    LIST_SHEET_STACK();
    FIND_INTERFACE_SHEETS();
    CLASSIFY_OBJECTS();
}
