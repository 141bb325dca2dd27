// Outlines that are valid but extreme, each of which once gave degenerate elements: QMESHING either
// writes a mesh whose every element, at the coordinates the file carries, is strictly convex with four
// corners that turn the same way, or refuses with -103 and writes nothing.
#include "tests/meshing/qmeshing_library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct WrittenMesh {
    std::vector<double> x, y;
    std::vector<std::array<int, 4>> elements;
    std::vector<int> objects;
    bool read = false;
};

WrittenMesh read_mesh(const std::string& path) {
    WrittenMesh m;
    std::ifstream in(path, std::ios::binary);
    int nodes = 0;
    if (!(in >> nodes) || nodes <= 0) return m;
    for (int k = 0; k < nodes; ++k) {
        int number = 0;
        double x = 0.0, y = 0.0;
        if (!(in >> number >> x >> y) || number != k + 1) return m;
        m.x.push_back(x);
        m.y.push_back(y);
    }
    int elements = 0;
    if (!(in >> elements) || elements <= 0) return m;
    for (int e = 0; e < elements; ++e) {
        int number = 0, object = 0;
        std::array<int, 4> n{};
        double value = 0.0;
        if (!(in >> number >> n[0] >> n[1] >> n[2] >> n[3] >> object >> value) || number != e + 1) return m;
        for (const int v : n)
            if (v < 1 || v > nodes) return m;
        m.elements.push_back(n);
        m.objects.push_back(object);
    }
    m.read = true;
    return m;
}

// The corner angles of element e (degrees, measured inside a counter-clockwise element: a reflex
// corner lies above 180).
std::array<double, 4> corner_angles(const WrittenMesh& m, const std::array<int, 4>& n) {
    std::array<double, 4> a{};
    for (int c = 0; c < 4; ++c) {
        const int p = n[(c + 3) % 4] - 1, q = n[c] - 1, r = n[(c + 1) % 4] - 1;
        const double in = std::atan2(m.y[p] - m.y[q], m.x[p] - m.x[q]);
        const double out = std::atan2(m.y[r] - m.y[q], m.x[r] - m.x[q]);
        a[c] = std::fmod((in - out) * 180.0 / std::numbers::pi + 720.0, 360.0);
    }
    return a;
}

mesher_test::GeoText sharp_triangle() {
    mesher_test::GeoText g;
    const double a = 5.0 * std::numbers::pi / 180.0;
    mesher_test::GeoObjectText o;
    o.points = {{0, 0, 0}, {10, 0, 0}, {10 * std::cos(a), 10 * std::sin(a), 0}};
    g.objects = {o};
    g.density = {{5, 0.2, 1, 0}};
    return g;
}

// A block whose top is a wave through 95 points.
mesher_test::GeoText wavy_block() {
    mesher_test::GeoText g;
    mesher_test::GeoObjectText o;
    o.points = {{0, 0, 0}, {10, 0, 0}, {10, 3, 0}};
    for (int k = 1; k <= 95; ++k) {
        const double x = 10.0 - 10.0 * k / 96.0;
        o.points.push_back({x, 3.0 + 0.15 * std::sin(3.0 * x), 0});
    }
    o.points.push_back({0, 3, 0});
    g.objects = {o};
    g.density = {{5, 2, 1, 0}};
    return g;
}

// A block with one side of 0.0001 mm beside a corner.
mesher_test::GeoText short_side() {
    mesher_test::GeoText g;
    mesher_test::GeoObjectText o;
    o.points = {{0, 0, 0}, {10, 0, 0}, {10, 5, 0}, {0.0001, 5, 0}, {0, 4.9999, 0}};
    g.objects = {o};
    g.density = {{5, 2.5, 1, 0}};
    return g;
}

// A strip of 0.005 mm between two blocks, thicker than the thin-layer threshold and so meshed as bulk.
mesher_test::GeoText thin_strip() {
    mesher_test::GeoText g;
    g.objects = {mesher_test::rectangle(0, 0, 10, 5), mesher_test::rectangle(0, 5, 10, 5.005),
                 mesher_test::rectangle(0, 5.005, 10, 10)};
    g.threshold = 0.001;
    g.density = {{5, 5, 1, 0}};
    return g;
}

// A regular polygon of 99 sides, 10 mm across: its sides are far shorter than the elements wanted at a
// few hundred elements.
mesher_test::GeoText polygon_99() {
    mesher_test::GeoText g;
    mesher_test::GeoObjectText o;
    for (int k = 0; k < 99; ++k) {
        const double a = 2.0 * std::numbers::pi * k / 99.0;
        o.points.push_back({5.0 + 5.0 * std::cos(a), 5.0 + 5.0 * std::sin(a), 0});
    }
    g.objects = {o};
    g.density = {{5, 5, 1, 0}};
    return g;
}

struct PolygonCase {
    int target;
    double least, widest; // corner bounds, degrees
    bool in_band;
};

class DegenerateOutlines : public mesher_test::Qmeshing {
  protected:
    // The polygon meshed at each target of the table: no corner outside the case's bounds and, where
    // the case says so, the count as written within the size iteration's band of -3 % to +5 % of the
    // target.
    void expect_polygon_meshes(const std::vector<PolygonCase>& cases) {
        for (const PolygonCase& c : cases) {
            mesher_test::GeoText g = polygon_99();
            g.target = c.target;
            put("job.geo", geo_text(g));
            std::filesystem::remove(path("job.msh"));
            ASSERT_EQ(run(), 0) << c.target;
            const WrittenMesh m = read_mesh(path("job.msh"));
            ASSERT_TRUE(m.read) << c.target;
            double lo = 180.0, hi = 0.0;
            for (const auto& n : m.elements)
                for (const double a : corner_angles(m, n)) {
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                }
            EXPECT_LE(hi, c.widest) << c.target;
            EXPECT_GE(lo, c.least) << c.target;
            const double count = static_cast<double>(m.elements.size());
            if (c.in_band) {
                EXPECT_GE(count, 0.97 * c.target) << c.target;
                EXPECT_LE(count, 1.05 * c.target) << c.target;
            }
        }
    }
};

TEST_F(DegenerateOutlines, EveryWrittenElementIsStrictlyConvexOrNothingIsWritten) {
    struct Case {
        const char* what;
        mesher_test::GeoText geo;
        std::vector<int> targets;
    };
    const Case cases[] = {
        {"a triangle of 5 degrees", sharp_triangle(), {60, 300}},
        {"a wavy outline of 99 points", wavy_block(), {400}},
        {"one side of 0.0001 mm", short_side(), {60, 300}},
        {"a strip of 0.005 mm meshed as bulk", thin_strip(), {60, 300}},
    };
    for (const Case& c : cases)
        for (const int target : c.targets) {
            mesher_test::GeoText g = c.geo;
            g.target = target;
            put("job.geo", geo_text(g));
            std::filesystem::remove(path("job.msh"));
            const int status = run();
            const std::string what = std::string(c.what) + " at " + std::to_string(target);
            if (status == -103) {
                EXPECT_FALSE(std::filesystem::exists(path("job.msh"))) << what;
                continue;
            }
            ASSERT_EQ(status, 0) << what;
            const WrittenMesh m = read_mesh(path("job.msh"));
            ASSERT_TRUE(m.read) << what;
            int bad = 0;
            double lo = 180.0, hi = 0.0;
            for (const auto& n : m.elements) {
                bool sound = true;
                for (const double a : corner_angles(m, n)) {
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                    sound = sound && a > 0.5 && a < 179.5;
                }
                bad += sound ? 0 : 1;
            }
            EXPECT_EQ(bad, 0) << what << ": corners from " << lo << " to " << hi << " degrees";
        }
}

// The polygon's corners lie at 176 degrees, each node of its outline being held by two elements or
// more. At a few hundred elements its sides are some 15 times shorter than the wanted size: the first row
// found no room on them and corner closures zipped the polygon shut from one side to the other, elements
// of 2 and 178 degrees. The first rows now grade from the sides towards the wanted size, and the polygon
// is meshed with no corner wider than 160 degrees and none sharper than 20. Up to some 400 elements the
// 198 boundary edges hold the count at about 370.
TEST_F(DegenerateOutlines, APolygonOfShortSidesIsMeshedWithNoCornerWiderThan160Degrees) {
    expect_polygon_meshes({{100, 20.0, 160.0, false}, {300, 20.0, 160.0, false}});
}

#ifdef KV_HEAVY_MESHES
// At 500 and 800 elements the polygon's boundary edges lay 2.4 to 5 times below the wanted size, where
// the first row left gaps of two and three edges: the fallback closed them with corners of 169 to 176
// degrees (an element holding two of the polygon's sides at one of its corners), and at 500 the count
// never reached the band (472 elements after 38 attempts). The row now coarsens such edges three to one,
// and the nodes of the coarsening are held while the mesh is smoothed, whatever numbers the clean-up
// gave them. Seconds under the sanitizers, so only in optimised builds.
using PolygonInOptimisedBuilds = DegenerateOutlines;

TEST_F(PolygonInOptimisedBuilds, AtFiveAndEightHundredElementsTheCountIsInTheBandWithNoCornerPast145) {
    expect_polygon_meshes({{500, 35.0, 145.0, true}, {800, 35.0, 145.0, true}});
}

// At 2000 elements the boundary edges lie 1.2 to 2 times below the wanted size, too little for the
// coarsening above: the rows left a band of elements at the boundary's spacing or closed their gaps into
// elements of the wanted size, one or the other as the size moved by 1 %, so that the paved count jumped
// by 40 % between sizes 1 % apart and the size iteration circled until it gave up, writing 1756 to 1883
// elements. The rows of such a front now coarsen a share of its edges that follows the size.
TEST_F(PolygonInOptimisedBuilds, AtTwoThousandElementsTheCountIsInTheBand) {
    expect_polygon_meshes({{2000, 35.0, 145.0, true}});
}
#endif

// The same strip below the thin-layer threshold, with sizes that change along it: one row of elements,
// each with two corners on either long side, the nodes of the bottom paired with those of the top in
// order (the same x), and no corner past 150 degrees, its ends included.
TEST_F(DegenerateOutlines, AThinStripBelowTheThresholdIsOneRowOfFacingNodes) {
    mesher_test::GeoText g = thin_strip();
    g.threshold = 0.01;
    g.density = {{0, 5, 4, 0}, {10, 5, 0.5, 0}};
    for (const int target : {60, 300}) {
        g.target = target;
        put("job.geo", geo_text(g));
        ASSERT_EQ(run(), 0) << target;
        const WrittenMesh m = read_mesh(path("job.msh"));
        ASSERT_TRUE(m.read) << target;
        std::vector<std::pair<double, double>> pairs; // (bottom x, top x) of each element's sides across
        for (std::size_t e = 0; e < m.elements.size(); ++e) {
            if (m.objects[e] != 2) continue;
            std::vector<double> bottom, top;
            for (const int n : m.elements[e]) {
                const double y = m.y[static_cast<std::size_t>(n - 1)],
                             x = m.x[static_cast<std::size_t>(n - 1)];
                if (std::fabs(y - 5.0) < 1e-4) bottom.push_back(x);
                if (std::fabs(y - 5.005) < 1e-4) top.push_back(x);
            }
            ASSERT_EQ(bottom.size(), 2u) << target << ": element " << e + 1 << " is not across the strip";
            ASSERT_EQ(top.size(), 2u) << target << ": element " << e + 1;
            std::sort(bottom.begin(), bottom.end());
            std::sort(top.begin(), top.end());
            for (int k = 0; k < 2; ++k)
                EXPECT_NEAR(bottom[static_cast<std::size_t>(k)], top[static_cast<std::size_t>(k)], 1e-4)
                    << target << ": element " << e + 1 << " joins node i to node i + 1";
            for (const double a : corner_angles(m, m.elements[e]))
                EXPECT_LE(a, 150.0) << target << ": element " << e + 1;
            pairs.emplace_back(bottom[0], bottom[1]);
        }
        // The row covers the strip end to end, one element after the other.
        std::sort(pairs.begin(), pairs.end());
        ASSERT_GE(pairs.size(), 2u) << target;
        EXPECT_NEAR(pairs.front().first, 0.0, 1e-4) << target;
        EXPECT_NEAR(pairs.back().second, 10.0, 1e-4) << target;
        for (std::size_t k = 1; k < pairs.size(); ++k)
            EXPECT_NEAR(pairs[k].first, pairs[k - 1].second, 1e-4) << target;
    }
}

// The standard tasks at counts where paving closed an element over a boundary node of a sheet's face lying
// between two boundary nodes in line (the nodes the thin layer on the face set): the element ran along
// both edges with a corner of 180 degrees that no move of a free node mends, its neighbour ran along the
// same line, and the mesh was refused (-103, nothing written). Each is written within the band with every
// corner between 15 and 165 degrees.
struct FixtureCase {
    const char* name;
    int target;
};

class StraightFaceNodes : public DegenerateOutlines {
  protected:
    // The fixture's geometry file with its wanted element count (the second value of the fifth record)
    // set to target.
    std::string fixture_with_target(const std::string& name, int target) {
        std::ifstream in(std::string(KV_FIXTURES) + "/meshing/" + name + ".geo", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        std::vector<std::string> lines;
        std::string line;
        while (std::getline(text, line))
            lines.push_back(line);
        if (lines.size() < 5) return {};
        std::istringstream record(lines[4]);
        std::vector<std::string> values;
        for (std::string v; record >> v;)
            values.push_back(v);
        if (values.size() < 2) return {};
        values[1] = std::to_string(target);
        lines[4].clear();
        for (const std::string& v : values)
            lines[4] += " " + v;
        lines[4] += "\r";
        std::string out;
        for (const std::string& l : lines)
            out += l + "\n";
        return out;
    }
    void expect_meshes(const std::vector<FixtureCase>& cases) {
        for (const FixtureCase& c : cases) {
            const std::string what = std::string(c.name) + " at " + std::to_string(c.target);
            const std::string geo = fixture_with_target(c.name, c.target);
            ASSERT_FALSE(geo.empty()) << what;
            put("job.geo", geo);
            std::filesystem::remove(path("job.msh"));
            ASSERT_EQ(run(), 0) << what;
            const WrittenMesh m = read_mesh(path("job.msh"));
            ASSERT_TRUE(m.read) << what;
            double lo = 180.0, hi = 0.0;
            for (const auto& n : m.elements)
                for (const double a : corner_angles(m, n)) {
                    lo = std::min(lo, a);
                    hi = std::max(hi, a);
                }
            EXPECT_GE(lo, 15.0) << what;
            // No corner above 160 degrees: none of these outlines has one.
            EXPECT_LE(hi, 160.0) << what;
            const double count = static_cast<double>(m.elements.size());
            EXPECT_GE(count, 0.97 * c.target) << what;
            EXPECT_LE(count, 1.05 * c.target) << what;
        }
    }
};

// Task 3 at 100 elements: the upper sheet's face beside the thin layer, where an element ran along two
// face edges. Task 2 at 100: the lower sheet one sheared element across, 162.6 degrees at the face node
// (5.32, 0.817) between two face nodes.
TEST_F(StraightFaceNodes, CoarseTasksAreMeshedAlongTheSheetFaces) {
    expect_meshes({{"standard_task_3", 100}, {"standard_task_2", 100}});
}

#ifdef KV_HEAVY_MESHES
// Task 2 at 550 and 600 elements: three finished meshes in the band were refused, at (9.11, 2.37),
// (8.13, 2.37) and (6.64, 2.53), and the third refusal ended the iteration.
using StandardTaskFacesInOptimisedBuilds = StraightFaceNodes;

TEST_F(StandardTaskFacesInOptimisedBuilds, TaskTwoIsMeshedAtFiveHundredFiftyAndSixHundredElements) {
    expect_meshes({{"standard_task_2", 550}, {"standard_task_2", 600}});
}
#endif

} // namespace
