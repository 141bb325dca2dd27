// The corners of the current object's outline at which its thin layer ends.
#include "model/weld_task_model.h"
#include "platform/records/paths.h"
#include "ui/workspace/layer_dialogs.h"
#include "ui/workspace/workspace_shell.h"
#include "words/view_state.h"
#include "workspace/object_relations.h"

#include <cstdio>

namespace {

enum : int { OK = 1, CANCEL = 2, FIRST = 1425, SECOND = 1426 };

int kept[3] = {0, 0, 0};

void show(kv::dialogs::Dialog& d) {
    kv::workspace_host().fill_thin_layer_ends(d);
}

} // namespace

void DEFINE_THIN_LAYER_ENDS() {
    using namespace kv;
    const int k = OBJECT_MODEL.CURRENT_OBJECT;
    if (!is_object(k)) return;
    auto d = dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? THIN_LAYER_ENDS_GERMAN : THIN_LAYER_ENDS);
    if (!d) {
        std::puts("ERROR: Dialog not found.");
        return;
    }
    kept[1] = OBJECT_MODEL.THIN_LAYER_ENDS(1, k);
    kept[2] = OBJECT_MODEL.THIN_LAYER_ENDS(2, k);
    show(*d);
    for (int id : {int{FIRST}, int{SECOND}, int{OK}, int{CANCEL}})
        d->set_callback(id, THIN_LAYER_ENDS_CB);
    d->run_modal();
}

void THIN_LAYER_ENDS_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    const int k = OBJECT_MODEL.CURRENT_OBJECT;
    if (!is_object(k)) return d.close(0);
    switch (id) {
    case FIRST:
    case SECOND: {
        const std::string text = d.text(id);
        int& end = OBJECT_MODEL.THIN_LAYER_ENDS(id == FIRST ? 1 : 2, k);
        int v = 0;
        if (trim_blanks(text).empty())
            end = 0;
        else if (read_int(text, v))
            end = v;
        else
            return;
        return show(d);
    }
    case OK:
        d.close(1);
        return show(d);
    case CANCEL:
        OBJECT_MODEL.THIN_LAYER_ENDS(1, k) = kept[1];
        OBJECT_MODEL.THIN_LAYER_ENDS(2, k) = kept[2];
        d.close(0);
        return;
    default:
        return;
    }
}
