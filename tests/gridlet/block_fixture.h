#pragma once
// Runs MESHING on a list of blocks with output arrays of the program's capacities, filled beforehand
// with a marker so that a test can see what was written.
#include "gridlet/gridlet.h"

#include <cstdint>
#include <vector>

namespace kv::test {

struct TestBlock {
    int32_t columns, rows;
    double x[4], y[4]; // corners 1 to 4
    double thickness;
};

// An axis-parallel rectangle with its corners counter-clockwise from the top left: (x0, y1), (x0, y0),
// (x1, y0), (x1, y1), so that rows run along x and columns are stacked in y.
inline TestBlock rectangle(double x0, double y0, double x1, double y1, int32_t columns, int32_t rows,
                           double thickness = 1.0) {
    return {columns, rows, {x0, x0, x1, x1}, {y1, y0, y0, y1}, thickness};
}

inline constexpr int32_t INT_MARK = -7;
inline constexpr double REAL_MARK = -7.5;

struct MeshRun {
    int32_t status = 0;
    int32_t nodes = -1, elements = -1, edges = -1;
    std::vector<double> xy = std::vector<double>(2 * 5500, REAL_MARK);
    std::vector<int32_t> element_words = std::vector<int32_t>(5 * 5150, INT_MARK);
    std::vector<int32_t> boundary = std::vector<int32_t>(3 * 5500, INT_MARK);
    std::vector<double> widths = std::vector<double>(5150, REAL_MARK);

    bool outputs_untouched() const {
        for (double v : xy)
            if (v != REAL_MARK) return false;
        for (int32_t v : element_words)
            if (v != INT_MARK) return false;
        for (int32_t v : boundary)
            if (v != INT_MARK) return false;
        for (double v : widths)
            if (v != REAL_MARK) return false;
        return true;
    }
    int32_t corner(int32_t element, int k) const { return element_words[5 * (element - 1) + (k - 1)]; }
    double x(int32_t node) const { return xy[2 * (node - 1)]; }
    double y(int32_t node) const { return xy[2 * (node - 1) + 1]; }
};

inline MeshRun run_meshing(const std::vector<TestBlock>& blocks) {
    MeshRun r;
    const int32_t n = static_cast<int32_t>(blocks.size());
    std::vector<int32_t> materials(blocks.size() + 1, 3), columns, rows;
    std::vector<double> cx, cy, thickness;
    for (const TestBlock& b : blocks) {
        columns.push_back(b.columns);
        rows.push_back(b.rows);
        cx.insert(cx.end(), b.x, b.x + 4);
        cy.insert(cy.end(), b.y, b.y + 4);
        thickness.push_back(b.thickness);
    }
    // Never empty, so that the arrays have an address even for no blocks.
    columns.push_back(0);
    rows.push_back(0);
    cx.resize(cx.size() + 4);
    cy.resize(cy.size() + 4);
    thickness.push_back(0);
    const int32_t objects = 2;
    const double versions[4] = {11.6, 11.6, 10.8, 11.35};
    MESHING(&r.status, &objects, &n, materials.data(), columns.data(), rows.data(), cx.data(), cy.data(),
            thickness.data(), &r.nodes, &r.elements, &r.edges, r.xy.data(), r.element_words.data(),
            r.boundary.data(), r.widths.data(), versions);
    return r;
}

} // namespace kv::test
