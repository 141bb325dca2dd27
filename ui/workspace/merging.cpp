// The Merging dialog: the objects to join, chosen in the object list without its tools.
#include "ui/workspace/merging.h"

#include "ui/workspace/object_drawing.h"
#include "ui/workspace/object_list.h"
#include "ui/workspace/sizing.h"
#include "ui/workspace/workspace_dialog.h"
#include "workspace/geometry_selection.h"
#include "workspace/selection_transforms.h"

#include <cstdio>

namespace {
enum : int { OK = 1, CANCEL = 2, LIST = 1309 };
} // namespace

void MERGE_OBJECTS() {
    using namespace kv;
    auto d = dialogs::load_dialog(layout_of(MERGING, MERGING_GERMAN, MERGING_SECOND, MERGING_GERMAN_SECOND));
    if (!d) {
        clear_selection();
        std::puts("ERROR: Dialog not found.");
        return;
    }
    select_current_entity();
    REDRAW_MODEL();
    fill_object_list(*d, LIST, false);
    for (int id : {int{LIST}, int{OK}, int{CANCEL}})
        d->set_callback(id, MERGING_CB);
    d->run_modal();
}

void MERGING_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    switch (id) {
    case LIST:
        if (!read_object_selection(d, LIST) || SELECTED_COUNT == 0) return clear_selection();
        DRAW_OBJECT_MODEL(1);
        return;
    case OK:
        d.close(1);
        return;
    case CANCEL:
        clear_selection();
        d.close(0);
        return;
    default:
        return;
    }
}
