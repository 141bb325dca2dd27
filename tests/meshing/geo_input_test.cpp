// Reading the geometry file: threshold clamp, contours turned to their narrowest arc, sizes from the
// densities, the loading axis, refusal of damaged files; the arc midpoint and the reordering.
#include "geo_text.h"
#include "meshing/geo_input.h"
#include "meshing/geo_objects.h"
#include "meshing/mesher_status.h"
#include "platform/records/f32.h"

#include <cmath>
#include <numbers>

namespace {

using namespace kv::mesher;
using mesher_test::GeoText;
using mesher_test::rectangle;

// Both overloads write the same job.geo, so each reading replaces the previous input. The text
// overload lets a test pass a file that GeoText would not produce.
class GeoInput : public mesher_test::MesherFolder {
  protected:
    int read(const GeoText& g) { return READ_GEO_FILE(put("job.geo", geo_text(g))); }
    int read(const std::string& text) { return READ_GEO_FILE(put("job.geo", text)); }
};

GeoText one_box() {
    GeoText g;
    g.objects = {rectangle(0, 0, 30, 40)};
    return g;
}

TEST_F(GeoInput, ReadsTheObjectsAndClampsTheThreshold) {
    struct Case {
        double threshold, used;
    };
    // The limits are single-precision values widened to double, while 0.05 inside the range keeps
    // its double value. The comparison is exact, so a plain 0.101 would fail.
    const Case cases[] = {{0.5, kv::f32(0.101)}, {0.0001, kv::f32(0.001)}, {0.05, 0.05}};
    for (const Case& c : cases) {
        GeoText g = one_box();
        g.threshold = c.threshold;
        g.refine = 1;
        g.objects.push_back(rectangle(30, 0, 40, 40));
        g.objects[1].kind = 3;
        g.objects[1].solid = -1;
        ASSERT_EQ(read(g), MESHER_OK);
        EXPECT_EQ(THIN_LAYER_THRESHOLD, c.used);
        ASSERT_EQ(GEO_OBJECTS.count(), 2);
        EXPECT_EQ(GEO_OBJECTS(2).number, 2);
        EXPECT_EQ(GEO_OBJECTS(2).kind, 3);
        EXPECT_EQ(GEO_OBJECTS(2).solid, -1);
        EXPECT_EQ(GEO_OBJECTS(2).contour(3).x, 40.0);
        EXPECT_EQ(MESH_TARGET, 100);
        EXPECT_EQ(REFINE_OBJECT, 1);
        EXPECT_EQ(GEO_PROBLEM_TYPE, 0);
        EXPECT_EQ(THIN_LAYERS.count(), 2);
    }
}

TEST_F(GeoInput, ContoursStartAtTheirNarrowestArc) {
    const double c20 = 2 * std::sin(std::numbers::pi / 18); // chord of a 20° arc of radius 1
    struct Case {
        const char* what;
        std::vector<std::array<double, 3>> points;
        double first_x; // x of point 1 after reading
    };
    // A point with a radius starts an arc that runs to the next point without one. The angle comes
    // from chord and radius: a chord of 1 at radius 1 is 60 degrees. In the third case the chord
    // from x = 5 to 6 is longer than the diameter 0.2, so the start falls to x = 7.
    const Case cases[] = {
        {"arcs of 60, 20 and 20 degrees",
         {{0, 0, 1}, {1, 0, 0}, {1, 1, 1}, {1 + c20, 1, 0}, {0, 2, 1}, {c20, 2, 0}},
         1},
        {"no arc", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, 0},
        {"an arc shorter than its chord does not count",
         {{0, 0, 0}, {5, 0, 0.1}, {6, 0, 0}, {7, 1, 1}, {7.5, 1, 0}},
         7},
        {"an arc running past the last point is not considered",
         {{0, 0, 0}, {2, 0, 1}, {3, 0, 0}, {3, 3, 1}},
         2},
        {"an arc over several points ends at the next straight one",
         {{0, 0, 1}, {0.5, 0, 1}, {1, 0, 0}, {4, 4, 0}},
         0},
    };
    for (const Case& c : cases) {
        GeoText g = one_box();
        g.objects[0].points = c.points;
        ASSERT_EQ(read(g), MESHER_OK) << c.what;
        const Contour& contour = GEO_OBJECTS(1).contour;
        ASSERT_EQ(contour.count(), static_cast<int>(c.points.size()));
        EXPECT_EQ(contour(1).x, c.first_x) << c.what;
    }
    GeoText g = one_box();
    g.objects[0].points = cases[0].points;
    ASSERT_EQ(read(g), MESHER_OK);
    // Points 2 and 3 of the input both have x = 1, so the first x alone does not settle the start.
    // The radii and the full order do: points 3, 4, 5, 6, 1, 2, with the earlier of the two 20
    // degree arcs in front.
    const double xs[] = {1, 1 + c20, 0, c20, 0, 1};
    const double rs[] = {1, 0, 1, 0, 1, 0};
    for (int k = 1; k <= 6; ++k) {
        EXPECT_EQ(GEO_OBJECTS(1).contour(k).x, xs[k - 1]) << k;
        EXPECT_EQ(GEO_OBJECTS(1).contour(k).r, rs[k - 1]) << k;
    }
}

TEST_F(GeoInput, SizesComeFromTheDensitiesAndTheModelBox) {
    GeoText g = one_box();
    g.density = {{1, 1, 2, 0}, {5, 5, 4, 0.5}};
    ASSERT_EQ(read(g), MESHER_OK);
    ASSERT_EQ(SIZE_POINTS.count(), 2);
    // The 30 by 40 box has a diagonal of 50, and 3 * 50 / (10 * 0.5) = 30. Divided by the
    // densities 2 and 4 this gives 15 and 7.5. The sides are close enough in length that no ratio
    // is applied.
    EXPECT_NEAR(SIZE_POINTS(1).s, 15.0, 1e-12);
    EXPECT_NEAR(SIZE_POINTS(2).s, 7.5, 1e-12);
    EXPECT_EQ(SIZE_POINTS(2).r, 0.5);
    EXPECT_EQ(SIZE_POINTS(2).x, 5.0);

    // A box of 70 by 10 mm is longer than 6.18 times its height: the sizes grow by the ratio 7.
    g.objects = {rectangle(0, 0, 70, 10)};
    ASSERT_EQ(read(g), MESHER_OK);
    // The diagonal is about 70.71, so plain is about 42.43. With the ratio 7 and the densities 2
    // and 4 the sizes come to about 148.5 and 74.2.
    const double plain = 3 * std::sqrt(70.0 * 70 + 10 * 10) / (10 * 0.5);
    EXPECT_NEAR(SIZE_POINTS(1).s, 7 * plain * 0.5, 1e-9);
    EXPECT_NEAR(SIZE_POINTS(2).s, 7 * plain * 0.25, 1e-9);
}

TEST_F(GeoInput, LoadingAxisFollowsTheLargerProfileValue) {
    struct Case {
        std::vector<std::vector<std::array<double, 2>>> tools;
        int flag;
    };
    // Magnitudes are compared over all the tools: -6000 in the second coordinate outweighs 5000 in
    // the first and gives 1. Equal values, as in (3, 3), give 1 as well, and so does having no
    // tool.
    const Case cases[] = {
        {{}, 1},         {{{{0, 0}, {5000, 0}}}, 0}, {{{{0, 0}, {5000, 0}}, {{0, -6000}}}, 1}, {{{}}, 1},
        {{{{3, 3}}}, 1},
    };
    for (const Case& c : cases) {
        GeoText g = one_box();
        g.tools = c.tools;
        // A value that no case expects shows that the reading sets the flag itself, even without
        // tools.
        LOAD_AXIS_FLAG = -7;
        ASSERT_EQ(read(g), MESHER_OK) << c.tools.size();
        EXPECT_EQ(LOAD_AXIS_FLAG, c.flag) << c.tools.size();
    }
}

// Each damaged copy is refused and leaves no objects or size points behind.
TEST_F(GeoInput, DamagedFilesAreRefused) {
    const std::string good = geo_text(one_box());
    // The undamaged texts have to be accepted first, so that a refusal below is due to the damage.
    // They also leave an object and a size point in the tables, which the first refusal must
    // clear.
    ASSERT_EQ(read(good), MESHER_OK);
    GeoText tooled = one_box();
    tooled.tools = {{{0, 0}, {3000, 0}}};
    const std::string with_tool = geo_text(tooled);
    ASSERT_EQ(read(with_tool), MESHER_OK);
    // Only the first match is changed, so the searched text must be long enough to hit the
    // intended record. If it is absent, the expectation fails and the replace call then throws
    // std::out_of_range.
    auto replace = [&](const std::string& from, const std::string& to) {
        std::string s = good;
        const std::size_t at = s.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return s.replace(at, from.size(), to);
    };
    struct Case {
        const char* what;
        std::string text;
    };
    // The first text is cut just after a complete line (the 8 counts its six characters and the
    // line end), so whole records are missing. The other two cuts fall right before the text they
    // search for.
    const Case cases[] = {
        {"cut inside an object", good.substr(0, good.find("30 0 0\r\n") + 8)},
        {"cut in a tool profile", with_tool.substr(0, with_tool.find("2 10 3000"))},
        {"cut in the electrical records", with_tool.substr(0, with_tool.find("2 200 8500"))},
        {"object count beyond capacity", replace("1 100 0 50", "3001 100 0 50")},
        {"no object", replace("1 100 0 50", "0 100 0 50")},
        {"point count beyond capacity", replace("4 1 0 0 0 0 1", "3001 1 0 0 0 0 1")},
        {"target 0", replace("1 100 0 50", "1 0 0 50")},
        {"density 0", replace("0 0 1 0\r\n", "0 0 0 0\r\n")},
        {"influence -1", replace("0 0 1 0\r\n", "0 0 1 -1\r\n")},
        {"no size point", replace("1\r\n0 0 1 0\r\n", "0\r\n\r\n")},
        {"a word where a number stands", replace("30 0 0\r\n", "30 x 0\r\n")},
        {"a coordinate that is not finite", replace("30 0 0\r\n", "30 NaN 0\r\n")},
        {"tool count beyond capacity", replace("0 2 0 0 0 0 0 0", "201 2 0 0 0 0 0 0")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text), MESHER_INVALID_INPUT) << c.what;
        EXPECT_EQ(GEO_OBJECTS.count(), 0) << c.what;
        EXPECT_EQ(SIZE_POINTS.count(), 0) << c.what;
    }
    EXPECT_EQ(READ_GEO_FILE(path("missing.geo")), MESHER_INVALID_INPUT);
}

TEST(ArcMidpoint, GivesBothSidesOrRefuses) {
    struct Case {
        double x1, y1, x2, y2, r;
        double xa, ya, xb, yb;
        int status;
    };
    // The middle of an arc lies r - sqrt(r * r - h * h) from the chord, h being half its length.
    // For the chord from (0, 0) to (2, 2) with r = 2 that is 2 - sqrt(2), giving about (1.414,
    // 0.586) and (0.586, 1.414). The first answer is left of the direction of travel in row 1 but
    // right of it in rows 2 and 4. A radius of 0.9 cannot span a chord of 2.
    const Case cases[] = {
        {0, 0, 2, 0, 1, 1, 1, 1, -1, 0},
        {0, 0, 0, 2, 1, 1, 1, -1, 1, 0},
        {0, 0, 2, 0, 0.9, 7, 7, 7, 7, MESHER_ARC_NOT_BUILT},
        {0, 0, 2, 2, 2, 1 + (2 - std::sqrt(2.0)) / std::sqrt(2.0), 1 - (2 - std::sqrt(2.0)) / std::sqrt(2.0),
         1 - (2 - std::sqrt(2.0)) / std::sqrt(2.0), 1 + (2 - std::sqrt(2.0)) / std::sqrt(2.0), 0},
    };
    for (const Case& c : cases) {
        // The 7s reveal any write: a refused arc must leave all four coordinates as they were.
        double xa = 7, ya = 7, xb = 7, yb = 7;
        int status = 0;
        FIND_ARC_MIDPOINT(c.x1, c.y1, c.x2, c.y2, c.r, xa, ya, xb, yb, status);
        EXPECT_EQ(status, c.status);
        EXPECT_NEAR(xa, c.xa, 1e-12);
        EXPECT_NEAR(ya, c.ya, 1e-12);
        EXPECT_NEAR(xb, c.xb, 1e-12);
        EXPECT_NEAR(yb, c.yb, 1e-12);
    }
}

TEST(ReorderObjects, MovesThinLayersToTheFrontAndTheRefinedObjectWithIt) {
    clear_geo_objects();
    // Objects 3 and 4 have the layers. Both groups keep their inner order, which gives 3, 4, 1, 2.
    const int layered[] = {0, 0, 1, 1};
    for (int i = 1; i <= 4; ++i) {
        GeoObject o;
        o.number = i;
        o.given_ends[0] = 10 * i;
        o.contour.append(ContourPoint{static_cast<double>(i), 0, 0});
        GEO_OBJECTS.append(o);
        THIN_LAYERS.append(ThinLayer{layered[i - 1] ? 1 : -1, i, i + 1});
    }
    REFINE_OBJECT = 1;
    REORDER_OBJECTS();
    const int order[] = {3, 4, 1, 2};
    for (int p = 1; p <= 4; ++p) {
        EXPECT_EQ(GEO_OBJECTS(p).number, order[p - 1]);
        EXPECT_EQ(GEO_OBJECTS(p).contour(1).x, order[p - 1]);
        EXPECT_EQ(THIN_LAYERS(p).a, order[p - 1]);
        EXPECT_EQ(GEO_OBJECTS(p).given_ends[0], 10 * p) << "the given ends stay in place";
    }
    // REFINE_OBJECT holds a position in the table, so it has to follow object 1 from place 1 to
    // place 3.
    EXPECT_EQ(REFINE_OBJECT, 3);
}

} // namespace
