// Versions 8.6 down to 7.2 as edits of their newer neighbour's layout, their readers and the writer
// of the 8.0 layout.
#include "datafile_versions/v6_0/datafile_v8_x.h"

#include "datafile_versions/v8_8/datafile_v9_71.h"
#include "model/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "platform/records/f32.h"

#include <algorithm>

namespace kv {

namespace {

// ---------------------------------------------------------------- derivations while reading

void limit_old_mesh_target(WeldTaskModel& m, const LoopIndex&) {
    int32_t& target = m.OBJECT_MODEL.MESH_ELEMENT_TARGET;
    target = std::min(target, OLD_LAYOUT_MESH_TARGET_LIMIT);
}

// ---------------------------------------------------------------- the layouts

// 8.6: the per-object line ends with the object's first attribute word.
Layout build_v8_6() {
    Layout t = layout_v8_8();
    keep_items(t, 6, 10);
    replace_node(t, NODE_MESH_TARGET_LIMIT, derive(limit_old_mesh_target));
    return t;
}

double label_8_6() {
    return f32(8.6);
}
const DataFileVersion& data_file_v8_6() {
    static const DataFileVersion v{layout_v8_6, label_8_6, after_reading_old_layout, false};
    return v;
}
} // namespace

const Layout& layout_v8_6() {
    static const Layout t = build_v8_6();
    return t;
}
void after_reading_old_layout(WeldTaskModel& model) {
    resolve_material_indexes(model);
    ModelHeader& h = model.MODEL_HEADER;
    h.SYMMETRY_DIVISIONS = h.SYMMETRY_LINES == 0 ? 1 : 2;
}

void register_v8_x_readers() {
    register_data_file_reader("READ_DAT_V8_6", &READ_DAT_V8_6);
}

} // namespace kv

void READ_DAT_V8_6(int& status) {
    kv::read_data_file_version(kv::data_file_v8_6(), status, 0);
}
