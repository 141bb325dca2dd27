// Thin layers: ends found by the U-turn test or given, ends shared with a neighbour cancelled, long sides
// balanced by inserted points (in the neighbour too), and insertions that cannot be made.
#include "geo_text.h"
#include "meshing/geo_input.h"
#include "meshing/mesher_status.h"
#include "meshing/thin_layers.h"

#include <algorithm>
#include <set>

namespace {

using namespace kv::mesher;
using mesher_test::GeoObjectText;
using mesher_test::GeoText;
using mesher_test::rectangle;

class ThinLayers : public mesher_test::MesherFolder {
  protected:
    void prepare(const GeoText& g) {
        ASSERT_EQ(READ_GEO_FILE(put("job.geo", geo_text(g))), MESHER_OK);
        PREPARE_CONTOURS();
    }
    static std::vector<double> xs_on(int object, double y) {
        std::vector<double> xs;
        const Contour& c = GEO_OBJECTS(object).contour;
        for (int k = 1; k <= c.count(); ++k)
            if (c(k).y == y) xs.push_back(c(k).x);
        std::sort(xs.begin(), xs.end());
        return xs;
    }
};

GeoObjectText strip(std::vector<std::array<double, 3>> points) {
    GeoObjectText o;
    o.points = std::move(points);
    return o;
}

// The ends are checked by their points: balancing may insert points before them afterwards.
TEST_F(ThinLayers, EndsComeFromTheUTurnTestOrAreGiven) {
    struct Case {
        const char* what;
        GeoObjectText object;
        int flag;
        std::array<double, 2> end_a, end_b; // points a and b
    };
    GeoObjectText clockwise = strip({{0, 0, 0}, {0, 0.05, 0}, {20, 0.05, 0}, {20, 0, 0}});
    GeoObjectText given = clockwise;
    given.ends[0] = 2;
    given.ends[1] = 4;
    GeoObjectText eight =
        strip({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 1, 0}, {10, 2, 0}, {5, 2, 0}, {0, 2, 0}, {0, 1, 0}});
    GeoObjectText ends25 = eight, ends84 = eight;
    ends25.ends[0] = 2;
    ends25.ends[1] = 5;
    ends84.ends[0] = 8;
    ends84.ends[1] = 4;
    GeoObjectText step =
        strip({{0, 0, 0}, {20, 0, 0}, {20, 0.05, 0}, {10, 0.05, 0}, {10, 0.08, 0}, {0, 0.08, 0}});
    const Case cases[] = {
        {"counter-clockwise 20 x 0.05", rectangle(0, 0, 20, 0.05), 1, {0, 0}, {20, 0.05}},
        {"clockwise 20 x 0.05", clockwise, -1, {}, {}},
        {"clockwise with its ends given", given, 1, {0, 0}, {20, 0.05}},
        {"given ends (2, 5): a = 3, b = 6", ends25, 1, {10, 0}, {5, 2}},
        {"given ends (8, 4): a = 1, b = 5", ends84, 1, {0, 0}, {10, 2}},
        {"a square has no short side", rectangle(0, 0, 1, 1), -1, {}, {}},
        {"a short step that turns right is no end", step, 1, {0, 0}, {20, 0.05}},
    };
    for (const Case& c : cases) {
        GeoText g;
        g.objects = {c.object};
        prepare(g);
        const ThinLayer& l = THIN_LAYERS(1);
        ASSERT_EQ(l.flag, c.flag) << c.what;
        if (c.flag != 1) continue;
        EXPECT_LT(l.a, l.b) << c.what;
        const Contour& contour = GEO_OBJECTS(1).contour;
        EXPECT_EQ(contour(l.a).x, c.end_a[0]) << c.what;
        EXPECT_EQ(contour(l.a).y, c.end_a[1]) << c.what;
        EXPECT_EQ(contour(l.b).x, c.end_b[0]) << c.what;
        EXPECT_EQ(contour(l.b).y, c.end_b[1]) << c.what;
    }
}

TEST_F(ThinLayers, AnEndSharedWithANeighbourCancelsTheLayer) {
    GeoText g;
    g.objects = {rectangle(0, 0, 20, 0.05),
                 strip({{20, 0, 0}, {30, 0, 0}, {30, 5, 0}, {20, 5, 0}, {20, 0.05, 0}})};
    prepare(g);
    EXPECT_EQ(THIN_LAYERS(1).flag, 0);
    EXPECT_EQ(THIN_LAYERS(2).flag, -1);
    // Without the neighbour's point at the strip's corner the ends are not shared.
    g.objects[1] = strip({{20, 0, 0}, {30, 0, 0}, {30, 5, 0}, {20, 5, 0}});
    prepare(g);
    EXPECT_EQ(THIN_LAYERS(1).flag, 1);
}

TEST_F(ThinLayers, BalancingGivesBothLongSidesFacingPoints) {
    // Long sides of 3 and 5 segments between the ends at x = 10 and x = 0.
    GeoText g;
    g.objects = {strip({{0, 0, 0},
                        {3, 0, 0},
                        {7, 0, 0},
                        {10, 0, 0},
                        {10, 0.05, 0},
                        {8, 0.05, 0},
                        {6, 0.05, 0},
                        {4, 0.05, 0},
                        {2, 0.05, 0},
                        {0, 0.05, 0}})};
    prepare(g);
    const ThinLayer& l = THIN_LAYERS(1);
    ASSERT_EQ(l.flag, 1);
    const int n = GEO_OBJECTS(1).point_count();
    ASSERT_EQ(l.a, 1);
    EXPECT_EQ((l.b - 1) - l.a, (l.a - 1) - l.b + n) << "both long sides have as many segments";
    // Points 6 and 2 of the top were projected down; 3 and 7 of the bottom were paired with 4 and 8.
    EXPECT_EQ(xs_on(1, 0), (std::vector<double>{0, 2, 3, 6, 7, 10}));
    EXPECT_EQ(xs_on(1, 0.05), (std::vector<double>{0, 2, 4, 6, 8, 10}));
    for (int k = 1; k <= n; ++k)
        EXPECT_GT(LAYER_PARTNERS(1)(k), 0) << "point " << k;
    EXPECT_EQ(THIN_LAYERS(1).a, 1);
    EXPECT_EQ(GEO_OBJECTS(1).contour(THIN_LAYERS(1).b).x, 10.0) << "the ends moved with their points";
}

TEST_F(ThinLayers, AProjectionOntoAPointPairsItAndTheNeighbourGetsTheInsertedPoint) {
    // The top side has an extra point at x = 7; the block below shares the bottom side's segment 5 - 10.
    GeoText g;
    g.objects = {
        strip({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {10, 0.05, 0}, {7, 0.05, 0}, {5, 0.05, 0}, {0, 0.05, 0}}),
        strip({{0, -5, 0}, {10, -5, 0}, {10, 0, 0}, {5, 0, 0}, {0, 0, 0}})};
    prepare(g);
    ASSERT_EQ(THIN_LAYERS(1).flag, 1);
    EXPECT_EQ(xs_on(1, 0), (std::vector<double>{0, 5, 7, 10}));
    EXPECT_EQ(xs_on(1, 0.05), (std::vector<double>{0, 5, 7, 10}));
    EXPECT_EQ(xs_on(2, 0), (std::vector<double>{0, 5, 7, 10}));
    EXPECT_EQ(GEO_OBJECTS(2).contour(4).x, 7.0) << "inserted between (10, 0) and (5, 0)";
    for (int k = 1; k <= GEO_OBJECTS(1).point_count(); ++k)
        EXPECT_GT(LAYER_PARTNERS(1)(k), 0) << k;
}

TEST_F(ThinLayers, InsertionsOutsideTheContourCancelTheLayer) {
    GeoText g;
    g.objects = {rectangle(0, 0, 20, 0.05)};
    struct Case {
        int position, partner;
    };
    const Case cases[] = {{0, 1}, {CONTOUR_POINT_CAPACITY + 1, 1}, {2, 0}};
    for (const Case& c : cases) {
        prepare(g);
        ASSERT_EQ(THIN_LAYERS(1).flag, 1);
        INSERT_CONTOUR_POINT(1, c.position, c.partner, 10, 0, 0);
        EXPECT_EQ(THIN_LAYERS(1).flag, 0) << c.position << " " << c.partner;
        EXPECT_EQ(GEO_OBJECTS(1).point_count(), 4);
    }
    prepare(g);
    INSERT_CONTOUR_POINT(1, 1, 2, 5, 0.05, 0); // after the last point
    EXPECT_EQ(GEO_OBJECTS(1).point_count(), 5);
    EXPECT_EQ(GEO_OBJECTS(1).contour(5).x, 5.0);
    EXPECT_EQ(LAYER_PARTNERS(1)(5), 2);
    EXPECT_EQ(THIN_LAYERS(1).flag, 1);
}

} // namespace
