// Paving of hand-built fronts: the direct closures, whole regions and the failures that must end.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "front_fixture.h"
#include "mesh_invariants.h"
#include "meshing/cleanup.h"
#include "meshing/mesh_tables.h"
#include "meshing/paving.h"

namespace kv::mesher {
namespace {

using testing::build_front;
using testing::check_mesh;
using testing::describe;
using testing::divided_polygon;
using testing::Pt;
using testing::RegionSpec;

double polygon_area(const std::vector<Pt>& p) {
    double a = 0.0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Pt& s = p[i];
        const Pt& t = p[(i + 1) % p.size()];
        a += s.x * t.y - t.x * s.y;
    }
    return a / 2.0;
}

struct RegionCase {
    std::string name;
    std::vector<RegionSpec> regions;
    double size;
    double area;
};

std::vector<RegionCase> region_cases() {
    std::vector<RegionCase> cases;
    {
        RegionSpec r{divided_polygon({{0, 0}, {10, 0}, {10, 4}, {0, 4}}, 1.0)};
        cases.push_back({"rectangle", {r}, 1.0, 40.0});
    }
    {
        // A sheet whose upper side bulges in an arc of radius 5 over a chord of 8.
        std::vector<Pt> outer = testing::divided_line({-4, 0}, {4, 0}, 0.8);
        for (Pt p : testing::divided_line({4, 0}, {4, 3}, 0.8))
            outer.push_back(p);
        const double half = std::asin(0.8) * 180.0 / std::acos(-1.0);
        for (Pt p : testing::arc({0, 0}, 5.0, 90.0 - half, 90.0 + half, 12))
            outer.push_back(p);
        for (Pt p : testing::divided_line({-4, 3}, {-4, 0}, 0.8))
            outer.push_back(p);
        cases.push_back({"sheet with an arc", {RegionSpec{outer}}, 0.8, polygon_area(outer)});
    }
    {
        // An annulus: a square with a square hole, the hole bridged into the outer front.
        RegionSpec r{divided_polygon({{0, 0}, {8, 0}, {8, 8}, {0, 8}}, 1.0)};
        r.holes.push_back(divided_polygon({{3, 3}, {3, 5}, {5, 5}, {5, 3}}, 1.0));
        cases.push_back({"annulus", {r}, 1.0, 60.0});
    }
    {
        // A corner of 31 degrees at the origin (an even number of boundary edges).
        std::vector<Pt> outer = divided_polygon({{0, 0}, {8, 0}, {8, 4.8}}, 0.8);
        cases.push_back({"sharp corner", {RegionSpec{outer}}, 0.8, 19.2});
    }
    {
        // A thin layer 20 x 0.2 divided along its long sides, filled as a strip from its left end.
        std::vector<Pt> outer;
        for (int i = 0; i <= 20; ++i)
            outer.push_back({double(i), 0.0});
        for (int i = 20; i >= 0; --i)
            outer.push_back({double(i), 0.2});
        RegionSpec r{outer};
        r.thin_layer = true;
        r.start_first = static_cast<int>(outer.size()) - 1;
        r.start_second = 0;
        cases.push_back({"thin layer", {r}, 1.0, 4.0});
    }
    {
        // Two regions, the second one above the first.
        RegionSpec a{divided_polygon({{0, 0}, {4, 0}, {4, 2}, {0, 2}}, 1.0)};
        RegionSpec b{divided_polygon({{0, 2}, {4, 2}, {4, 5}, {0, 5}}, 1.0)};
        cases.push_back({"two regions", {a, b}, 1.0, 20.0});
    }
    return cases;
}

TEST(Paving, EveryRegionFillsWithValidQuadrilateralsAndCleansUp) {
    for (const RegionCase& c : region_cases()) {
        SCOPED_TRACE(c.name);
        const auto boundary = build_front(c.regions, c.size);
        int status = 0;
        FILL_FRONT_LOOPS(status);
        ASSERT_EQ(status, FILL_DONE);
        ASSERT_EQ(MESHER_OVERFLOW, 0);
        auto paved = check_mesh(boundary, true);
        EXPECT_TRUE(paved.problems.empty()) << describe(paved);
        EXPECT_NEAR(paved.area, c.area, 1e-6 * c.area);
        testing::mark_boundary_nodes();
        clean_up_mesh();
        auto cleaned = check_mesh(boundary);
        EXPECT_TRUE(cleaned.problems.empty()) << describe(cleaned);
        EXPECT_NEAR(cleaned.area, c.area, 1e-6 * c.area);
    }
}

} // namespace
} // namespace kv::mesher
