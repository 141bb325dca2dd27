// The material colour table and the colour rules of elements, boundary edges and blocks.
#include "view/mesh_colours.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/f32.h"
#include "view/element_info.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <cmath>
#include <cstdlib>

const std::array<kv::RgbWord, 16> MATERIAL_COLOURS = {
    0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x008080, 0x800080, 0xC0C0C0,
    0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF,
};

namespace {
constexpr kv::RgbWord kAqua = 0xFFFF00;
constexpr kv::RgbWord kGreen = 0x00FF00;
constexpr kv::RgbWord kRed = 0x0000FF;
constexpr kv::RgbWord kOrange = 0x0088FF;
constexpr int kRedEntry = 12;
constexpr int kWhiteEntry = 15;
constexpr double kOnLine = 1e-6;

bool node_in_mesh(int n) {
    return n >= 1 && n <= MESH_COUNTS(kv::MESH_NODE_COUNT) && n <= kv::MESH_NODE_CAPACITY;
}
} // namespace

int element_colour_entry(int m) {
    if (m >= 0) return m % 16;
    const long a = std::labs(static_cast<long>(m));
    return a <= 7 ? static_cast<int>(8 + a) : static_cast<int>(9 + (a - 1) % 7);
}

kv::RgbWord ELEMENT_COLOUR(int e) {
    if (e < 1 || e > MESH_COUNTS(kv::MESH_ELEMENT_COUNT) || e > kv::MESH_ELEMENT_CAPACITY)
        return MATERIAL_COLOURS[0];
    return MATERIAL_COLOURS[element_colour_entry(kv::element_info(e).material)];
}

bool BOUNDARY_EDGE_COLOUR(int a, int b, kv::RgbWord& colour) {
    if (!node_in_mesh(a) || !node_in_mesh(b)) return false;
    const auto c1 = [](int n) { return NODE_CONTACT_CODES(1, n); };
    const auto c2 = [](int n) { return NODE_CONTACT_CODES(2, n); };
    const auto v = [](int n) { return NODE_CONTACT_VALUES(n); };
    colour = kAqua;
    bool held = false;
    if (c1(a) == 1 && c1(b) == 1) held = true;
    if (c2(a) == 1 && c2(b) == 1) held = true;
    if (held) colour = kGreen;
    if (RESULT_VIEW_STATE.full_symmetry == 1) {
        if (held) return false;
        const int line = MODEL_HEADER.SYMMETRY_LINES;
        if (line == 1 || line == 2) {
            const int w = line; // 1 x, 2 y
            if (std::fabs(MESH_NODES(w, a)) < kOnLine && std::fabs(MESH_NODES(w, b)) < kOnLine) return false;
        }
    }
    if (c2(a) == 3 && c2(b) == 3) colour = kRed;
    if (c2(a) >= 8 && c2(b) >= 8 && v(a) <= 2 && v(b) <= 2) colour = kRed;
    if (v(a) > 2 && v(b) > 2) colour = kOrange;
    return true;
}

kv::RgbWord block_colour_of(int m) {
    int entry = 0;
    if (m >= 0) {
        entry = m % 16;
    } else {
        const long a = std::labs(static_cast<long>(m));
        entry = a <= 15 ? static_cast<int>(a) : static_cast<int>(1 + (a - 1) % 15);
    }
    if (entry == kRedEntry || entry == kWhiteEntry) entry = 0;
    return MATERIAL_COLOURS[entry];
}

kv::RgbWord BLOCK_COLOUR(int k) {
    const kv::BlockModel& b = BLOCK_MODEL;
    if (k < 1 || k > b.BLOCK_COUNT || k > kv::BLOCK_CAPACITY) return MATERIAL_COLOURS[0];
    return block_colour_of(b.BLOCK_ATTRIBUTES.material_index(k));
}
