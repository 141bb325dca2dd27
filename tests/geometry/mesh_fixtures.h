#pragma once
// Small quadrilateral meshes in the 5-word element records of the numbering helpers.
#include <cstdint>
#include <vector>

namespace kv::test {

struct Quad {
    int32_t a, b, c, d;
};

inline std::vector<int32_t> element_records(const std::vector<Quad>& quads) {
    std::vector<int32_t> words;
    int32_t object = 1;
    for (const Quad& q : quads)
        words.insert(words.end(), {q.a, q.b, q.c, q.d, object++});
    return words;
}

// A 4 x 4 grid of nodes numbered row by row (node 4j + i + 1 at x = i, y = j), its 3 x 3 cells
// counter-clockwise in row order, the middle cell left out: an annulus of 8 elements.
inline std::vector<Quad> annulus() {
    std::vector<Quad> quads;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 3; ++i) {
            if (i == 1 && j == 1) continue;
            const int32_t n = 4 * j + i + 1;
            quads.push_back({n, n + 1, n + 5, n + 4});
        }
    return quads;
}

} // namespace kv::test
