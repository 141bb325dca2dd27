#include "workspace/block_editing.h"

#include "materials/material_db.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/shape_areas.h"

#include <algorithm>
#include <utility>

namespace kv {

namespace {

constexpr double kFlat = 1e-6;
constexpr int kNewDivisions = 3;
constexpr double kNewThickness = 1.0; // mm
constexpr int kWorkpiece = 2;

struct Box {
    double xmin = 1e10, xmax = -1e10, ymin = 1e10, ymax = -1e10;
    void add(const PlanePoint& p) {
        xmin = std::min(xmin, p.x);
        xmax = std::max(xmax, p.x);
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    bool empty() const { return xmin > xmax; }
};

Box block_box(int k) {
    Box b;
    for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
        b.add(BLOCK_MODEL.BLOCK_CORNERS(c, k));
    return b;
}

// Every item a block holds in its place, moved together when blocks move up or down.
struct BlockRecord {
    PlanePoint corners[BLOCK_CORNERS_PER_BLOCK];
    double thickness = 0.0;
    int32_t material_index = 0, divisions_x = 0, divisions_y = 0, material = 0, kind = 0;
};

BlockRecord record_of(int k) {
    const BlockModel& b = BLOCK_MODEL;
    BlockRecord r;
    for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
        r.corners[c - 1] = b.BLOCK_CORNERS(c, k);
    r.thickness = b.BLOCK_ATTRIBUTES.thickness(k);
    r.material_index = b.BLOCK_ATTRIBUTES.material_index(k);
    r.divisions_x = b.BLOCK_ATTRIBUTES.divisions_x(k);
    r.divisions_y = b.BLOCK_ATTRIBUTES.divisions_y(k);
    r.material = b.BLOCK_ATTRIBUTES.material(k);
    r.kind = b.BLOCK_ATTRIBUTES.kind(k);
    return r;
}

void put_record(int k, const BlockRecord& r) {
    BlockModel& b = BLOCK_MODEL;
    for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
        b.BLOCK_CORNERS(c, k) = r.corners[c - 1];
    b.BLOCK_ATTRIBUTES.thickness(k) = r.thickness;
    b.BLOCK_ATTRIBUTES.material_index(k) = r.material_index;
    b.BLOCK_ATTRIBUTES.divisions_x(k) = r.divisions_x;
    b.BLOCK_ATTRIBUTES.divisions_y(k) = r.divisions_y;
    b.BLOCK_ATTRIBUTES.material(k) = r.material;
    b.BLOCK_ATTRIBUTES.kind(k) = r.kind;
}

int current_block() {
    return std::clamp(BLOCK_MODEL.CURRENT_BLOCK, 1, std::max(block_count(), 1));
}

// The block the insertion fills: the first without area, else a new place after the current
// block holding a copy of it.
int insertion_target() {
    const int n = block_count();
    for (int k = 1; k <= n; ++k) {
        double area = 0.0;
        BLOCK_AREA(k, area);
        if (area < kFlat) return k;
    }
    const int at = n == 0 ? 1 : current_block() + 1;
    for (int k = n; k >= at; --k)
        put_record(k + 1, record_of(k));
    if (n > 0) put_record(at, record_of(at - 1));
    BLOCK_MODEL.BLOCK_COUNT = n + 1;
    return at;
}

void shift_block(int k, double dx, double dy) {
    for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c) {
        BLOCK_MODEL.BLOCK_CORNERS(c, k).x += dx;
        BLOCK_MODEL.BLOCK_CORNERS(c, k).y += dy;
    }
}

} // namespace

int block_count() {
    return std::clamp(BLOCK_MODEL.BLOCK_COUNT, 0, BLOCK_CAPACITY);
}

void normalise_block_materials() {
    auto& a = BLOCK_MODEL.BLOCK_ATTRIBUTES;
    const int n = block_count();
    const int current = BLOCK_MODEL.CURRENT_BLOCK;
    if (current >= 1 && current <= n && a.material(current) == 0) a.material(current) = 1;
    const bool database = std::clamp(MATERIAL_DB.DB_MATERIAL_COUNT, 0, DB_MAX_MATERIALS) > 0;
    const int interfaces = std::clamp(SIM_CONTROL.CONTACT_LIST(0), 0, INTERFACE_ID_CAPACITY);
    for (int k = 1; k <= n; ++k) {
        const int id = a.material(k);
        if (id >= 0) {
            if (database && db_material_position(id) == 0) a.material(k) = MATERIAL_DB.DB_MATERIAL_IDS(1);
            continue;
        }
        bool listed = false;
        for (int i = 1; i <= interfaces && !listed; ++i)
            listed = interface_id(SIM_CONTROL, i) == id;
        if (!listed && interfaces > 0) a.material(k) = interface_id(SIM_CONTROL, 1);
    }
}

bool insert_requested_block() {
    const GeometryEditState& st = GEOMETRY_EDIT_STATE;
    if (st.INSERT_KIND == INSERT_NOTHING || st.INSERT_POSITION == 0) return false;
    if (block_count() >= BLOCK_CAPACITY) return false;
    Box model;
    for (int k = 1; k <= block_count(); ++k) {
        const Box b = block_box(k);
        model.add({b.xmin, b.ymin});
        model.add({b.xmax, b.ymax});
    }
    if (model.empty()) model = Box{0.0, 0.0, 0.0, 0.0};

    const int k = insertion_target();
    BlockModel& b = BLOCK_MODEL;
    b.CURRENT_BLOCK = k;
    auto& a = b.BLOCK_ATTRIBUTES;
    a.material(k) = 1;
    a.divisions_x(k) = kNewDivisions;
    a.divisions_y(k) = kNewDivisions;
    a.thickness(k) = kNewThickness;
    if (a.kind(k) < 1) a.kind(k) = kWorkpiece; // a material block is no interface

    if (st.INSERT_KIND == INSERT_SHEET) {
        const double h = st.INSERT_SHEET_SIZE.h, w = st.INSERT_SHEET_SIZE.w;
        b.BLOCK_CORNERS(1, k) = {0.0, h};
        b.BLOCK_CORNERS(2, k) = {0.0, 0.0};
        b.BLOCK_CORNERS(3, k) = {w, 0.0};
        b.BLOCK_CORNERS(4, k) = {w, h};
    } else if (st.INSERT_KIND == INSERT_NEW) {
        for (int c = 1; c <= BLOCK_CORNERS_PER_BLOCK; ++c)
            b.BLOCK_CORNERS(c, k) = {0.0, 0.0};
    }
    const Box own = block_box(k);
    switch (st.INSERT_POSITION) {
    case INSERT_ON_TOP:
        shift_block(k, model.xmin - own.xmin, model.ymax - own.ymin);
        break;
    case INSERT_UNDER:
        shift_block(k, model.xmin - own.xmin, model.ymin - own.ymax);
        break;
    case INSERT_AT_POINT:
        shift_block(k, st.INSERT_AT.x - own.xmin, st.INSERT_AT.y - own.ymin);
        break;
    default:
        break;
    }
    return true;
}

bool delete_current_block() {
    const int n = block_count();
    if (n <= 1) return false;
    const int current = current_block();
    for (int k = current; k < n; ++k)
        put_record(k, record_of(k + 1));
    BLOCK_MODEL.BLOCK_COUNT = n - 1;
    BLOCK_MODEL.CURRENT_BLOCK = std::min(current, n - 1);
    return true;
}

} // namespace kv

void BUILD_BLOCK_MATERIALS() {
    auto& mm = MODEL_MATERIALS;
    auto& a = BLOCK_MODEL.BLOCK_ATTRIBUTES;
    int materials = 0, interfaces = 0;
    for (int k = 1; k <= kv::block_count(); ++k) {
        const int id = a.material(k);
        int p = 0;
        if (id >= 0) {
            for (int i = 1; i <= materials && p == 0; ++i)
                if (mm.MATERIAL_IDS(i) == id) p = i;
            if (p == 0 && materials < kv::MATERIAL_CAPACITY) {
                mm.MATERIAL_IDS(++materials) = id;
                p = materials;
            }
            a.material_index(k) = p;
        } else {
            for (int i = 1; i <= interfaces && p == 0; ++i)
                if (kv::interface_id(SIM_CONTROL, i) == id) p = i;
            if (p == 0 && interfaces < kv::INTERFACE_ID_CAPACITY) {
                kv::interface_id(SIM_CONTROL, ++interfaces) = id;
                p = interfaces;
            }
            a.material_index(k) = -p;
        }
    }
    mm.MATERIAL_COUNT = materials;
    SIM_CONTROL.CONTACT_LIST(0) = interfaces;
}
