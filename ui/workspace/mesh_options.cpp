#include "ui/workspace/mesh_options.h"

#include "model/weld_task_model.h"
#include "ui/workspace/workspace_shell.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_options.h"

#include <cstdio>
#include <string>

namespace kv {

namespace {

using dialogs::Dialog;

enum : int { OK = 1, CANCEL = 2, REFINED_OBJECT = 1409, REFINED_ELEMENTS = 1410, THRESHOLD = 1783 };
enum : int { BY_BLOCKS = 1276, BY_CONTOURS = 1277 };

// What the dialog opened with, for Cancel.
struct Kept {
    int object = 0, elements = 0;
    double thickness = 0.0;
};
Kept kept;
int kept_method = GEOMETRY_CONTOURS;

void dialog_missing() {
    std::puts("ERROR: Dialog not found.");
}

void show_refinement(Dialog& d) {
    auto& r = OBJECT_MODEL.MESH_REFINEMENT;
    const bool shown = normalise_refinement();
    d.set_text(THRESHOLD, field_f(r.thickness, 10, 4));
    d.set_text(REFINED_OBJECT, shown ? field_i(r.object) : "");
    d.set_text(REFINED_ELEMENTS, shown ? field_i(r.elements) : "");
}

bool blank(const std::string& s) {
    return s.find_first_not_of(' ') == std::string::npos;
}

} // namespace
} // namespace kv

void OPEN_ADVANCED_MESH() {
    using namespace kv;
    auto& r = OBJECT_MODEL.MESH_REFINEMENT;
    kept = {r.object, r.elements, r.thickness};
    auto d = dialogs::load_dialog(LANGUAGE == LANGUAGE_GERMAN ? ADVANCED_MESH_GERMAN : ADVANCED_MESH);
    if (!d) return dialog_missing();
    show_refinement(*d);
    for (int id : {int{REFINED_OBJECT}, int{REFINED_ELEMENTS}, int{THRESHOLD}, int{OK}, int{CANCEL}})
        d->set_callback(id, ADVANCED_MESH_CB);
    d->run_modal();
}

void ADVANCED_MESH_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    auto& r = OBJECT_MODEL.MESH_REFINEMENT;
    switch (id) {
    case OK:
        d.close(1);
        normalise_refinement();
        return;
    case CANCEL:
        r.object = kept.object;
        r.elements = kept.elements;
        r.thickness = kept.thickness;
        d.close(0);
        return;
    case REFINED_OBJECT: {
        const std::string text = d.text(id);
        int v = 0;
        if (blank(text))
            r.object = 0;
        else if (read_int(text, v))
            r.object = v;
        else
            return;
        break;
    }
    case REFINED_ELEMENTS: {
        int v = 0;
        if (!read_int(d.text(id), v)) return;
        r.elements = v;
        break;
    }
    case THRESHOLD: {
        double v = 0.0;
        if (!read_real(d.text(id), v)) return;
        r.thickness = v;
        break;
    }
    default:
        break;
    }
    show_refinement(d);
}

void CHOOSE_GEOMETRY_METHOD_DIALOG(int& result) {
    using namespace kv;
    result = 0;
    auto d = dialogs::load_dialog(GEOMETRY_METHOD_DIALOG);
    if (!d) return dialog_missing();
    kept_method = MODEL_HEADER.GEOMETRY_METHOD;
    d->set_checked(BY_BLOCKS, MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_BLOCKS);
    d->set_checked(BY_CONTOURS, MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS);
    for (int id : {int{BY_CONTOURS}, int{BY_BLOCKS}, int{OK}, int{CANCEL}})
        d->set_callback(id, GEOMETRY_METHOD_CB);
    result = d->run_modal() == 1 ? 1 : 0;
}

void GEOMETRY_METHOD_CB(kv::dialogs::Dialog& d, int id, kv::dialogs::DialogEvent) {
    using namespace kv;
    switch (id) {
    case BY_BLOCKS:
        d.set_checked(BY_BLOCKS, true);
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
        return;
    case BY_CONTOURS:
        d.set_checked(BY_CONTOURS, true);
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
        return;
    case OK:
        if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS) lift_blocks_above_axis();
        d.close(1);
        return;
    case CANCEL:
        MODEL_HEADER.GEOMETRY_METHOD = kept_method; // Cancel changes nothing
        d.close(0);
        return;
    default:
        return;
    }
}
