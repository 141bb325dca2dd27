// The one element routine of the views: material, kind and class of an element.
#include "view/element_info.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "words/view_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_model.h"

#include <algorithm>

namespace {

bool valid_object(int o) {
    return o >= 1 && o <= std::min(OBJECT_MODEL.OBJECT_COUNT, kv::OBJECT_CAPACITY);
}

bool valid_block(int b) {
    return b >= 1 && b <= std::min(BLOCK_MODEL.BLOCK_COUNT, kv::BLOCK_CAPACITY);
}

// The object a coating lies on (a coating without a host stands for itself).
int carrier(int o) {
    if (!valid_object(o) || OBJECT_MODEL.OBJECT_KIND(o) != 3) return o;
    const int host = OBJECT_MODEL.COATING_HOST(o, 1);
    return valid_object(host) ? host : o;
}

} // namespace

namespace kv {

int object_material_index(int object) {
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS)
        return valid_object(object) ? OBJECT_MODEL.OBJECT_MATERIAL_INDEX(object) : 0;
    return valid_block(object) ? BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(object) : 0;
}

ElementInfo element_info(int e) {
    ElementInfo info;
    if (e < 1 || e > MESH_COUNTS(MESH_ELEMENT_COUNT) || e > MESH_ELEMENT_CAPACITY) return info;
    const int o = MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e);
    info.object = o;
    const bool old_mesh = !(VERSION_TABLE(VERSION_OPEN_FILE) > f32(4.8));
    if (MODEL_HEADER.GEOMETRY_METHOD == GEOMETRY_CONTOURS) {
        info.known = valid_object(o);
        info.material = old_mesh ? o : object_material_index(o);
        if (!info.known) return info;
        const ObjectModel& m = OBJECT_MODEL;
        info.kind = m.OBJECT_KIND(o);
        info.electrode_side = ELECTRODE_PART_FLAG(o) != 0;
        info.electrode_contact = ELECTRODE_CONTACT_FLAG(o) == 1;
        info.workpiece_side = WORKPIECE_PART_FLAG(o) == 1;
        if (info.kind < 0)
            for (int s = 1; s <= 2; ++s) {
                const int side = m.INTERFACE_SIDES(s, o);
                if (valid_object(side)) info.side_material[s - 1] = m.OBJECT_MATERIAL_INDEX(side);
                const int c = carrier(side);
                if (valid_object(c) && (ELECTRODE_PART_FLAG(c) != 0 || m.OBJECT_KIND(c) == 1))
                    info.touches_electrode = true;
            }
        return info;
    }
    info.known = valid_block(o);
    info.material = old_mesh ? o : object_material_index(o);
    if (!info.known) return info;
    info.kind = BLOCK_MODEL.BLOCK_ATTRIBUTES.kind(o);
    info.electrode_side = info.kind == 1;
    info.workpiece_side = info.kind != 1;
    return info;
}

bool element_hidden(const ElementInfo& info) {
    if (!info.known) return false;
    if (VIEW_OPTIONS.electrodes == 0 &&
        (info.electrode_side || info.electrode_contact || (info.kind < 0 && info.touches_electrode)))
        return true;
    if (VIEW_OPTIONS.workpieces == 0 && (info.workpiece_side || info.electrode_contact)) return true;
    return false;
}

bool element_hidden(int e) {
    return element_hidden(element_info(e));
}

} // namespace kv
