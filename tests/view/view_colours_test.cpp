#include "view_fixture.h"

#include "view/mesh_colours.h"
#include "view/mesh_view.h"
#include "workspace/shape_areas.h"

#include <string>

namespace kv::test {
namespace {

constexpr RgbWord kNavy = 0x800000, kSilver = 0xC0C0C0, kAqua = 0xFFFF00, kBlue = 0xFF0000, kTeal = 0x808000,
                  kBlack = 0, kGreen = 0x00FF00, kRed = 0x0000FF, kOrange = 0x0088FF;

TEST(ColourRules, ElementAndBlockEntries) {
    struct Case {
        int m;
        RgbWord element, block;
    } cases[] = {
        {17, kNavy, kNavy},    {7, kSilver, kSilver},     {-3, kAqua, kTeal},      {-7, 0xFFFFFF, kSilver},
        {-8, kBlue, 0x808080}, {-14, 0xFFFFFF, 0x00FFFF}, {-15, kBlue, kBlack},    {-16, 0x00FF00, kNavy},
        {12, kRed, kBlack},    {15, 0xFFFFFF, kBlack},    {-12, 0xFF00FF, kBlack}, {0, kBlack, kBlack},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MATERIAL_COLOURS[element_colour_entry(c.m)], c.element) << c.m;
        EXPECT_EQ(block_colour_of(c.m), c.block) << c.m;
    }
}

TEST_F(ViewTest, ElementColourFollowsTheDataVersion) {
    add_block(0, 0, 1, 1, 1, 1, 2); // fifth word 2
    set_objects({1, 17});
    struct Case {
        double version;
        RgbWord colour;
    } cases[] = {{f32(4.8), 0x008000}, {4.8, 0x008000}, {4.81, kNavy}, {11.6, kNavy}};
    for (const Case& c : cases) {
        VERSION_TABLE(VERSION_OPEN_FILE) = c.version;
        EXPECT_EQ(ELEMENT_COLOUR(1), c.colour) << c.version;
    }
    MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_BLOCKS;
    BLOCK_MODEL.BLOCK_COUNT = 2;
    BLOCK_MODEL.BLOCK_ATTRIBUTES.material_index(2) = -3;
    EXPECT_EQ(ELEMENT_COLOUR(1), kAqua);
    MESH_ELEMENTS(5, 1) = 11; // no such block
    EXPECT_EQ(ELEMENT_COLOUR(1), kBlack);
    EXPECT_EQ(ELEMENT_COLOUR(2), kBlack); // no such element
}

TEST_F(ViewTest, BoundaryEdgeColourByCodes) {
    add_block(0, 0, 1, 1, 1, 1, 1);
    struct Case {
        int c1a, c1b, c2a, c2b, va, vb;
        bool full;
        bool drawn;
        RgbWord colour;
    } cases[] = {
        {0, 0, 0, 0, 0, 0, false, true, kAqua},   {1, 1, 0, 0, 0, 0, false, true, kGreen},
        {1, 0, 0, 0, 0, 0, false, true, kAqua},   {0, 0, 1, 1, 0, 0, false, true, kGreen},
        {1, 1, 0, 0, 0, 0, true, false, 0},       {0, 0, 3, 3, 0, 0, false, true, kRed},
        {0, 0, 3, 3, 3, 3, false, true, kOrange}, {0, 0, 8, 9, 2, 1, false, true, kRed},
        {0, 0, 8, 9, 3, 1, false, true, kAqua},   {0, 0, 0, 0, 3, 5, true, true, kOrange},
    };
    for (const Case& c : cases) {
        NODE_CONTACT_CODES(1, 1) = c.c1a, NODE_CONTACT_CODES(1, 2) = c.c1b;
        NODE_CONTACT_CODES(2, 1) = c.c2a, NODE_CONTACT_CODES(2, 2) = c.c2b;
        NODE_CONTACT_VALUES(1) = c.va, NODE_CONTACT_VALUES(2) = c.vb;
        RESULT_VIEW_STATE.full_symmetry = c.full;
        RgbWord colour = 0x123456;
        ASSERT_EQ(BOUNDARY_EDGE_COLOUR(1, 2, colour), c.drawn) << c.c1a << c.c2a << c.va;
        if (c.drawn) {
            EXPECT_EQ(colour, c.colour) << c.c1a << c.c2a << c.va;
        }
    }
    // Nodes 1 and 3 lie on x = 0: left out only in the full view about x = 0.
    NODE_CONTACT_CODES.fill(0);
    NODE_CONTACT_VALUES.fill(0);
    RgbWord colour = 0;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    EXPECT_FALSE(BOUNDARY_EDGE_COLOUR(3, 1, colour));
    EXPECT_TRUE(BOUNDARY_EDGE_COLOUR(1, 2, colour));
    MODEL_HEADER.SYMMETRY_LINES = 2;
    EXPECT_TRUE(BOUNDARY_EDGE_COLOUR(3, 1, colour));
    EXPECT_FALSE(BOUNDARY_EDGE_COLOUR(1, 2, colour));
    RESULT_VIEW_STATE.full_symmetry = 0;
    EXPECT_TRUE(BOUNDARY_EDGE_COLOUR(1, 2, colour));
    EXPECT_FALSE(BOUNDARY_EDGE_COLOUR(1, 9, colour)); // no such node
}

TEST(ScaleBar, LengthFollowsTheWindow) {
    struct Case {
        double w, h;
        bool bar;
        double length;
        const char* label;
    } cases[] = {
        {50, 80, true, 1.0, "1 mm"},
        {100, 50, true, 1.0, "1 mm"},
        {61, 61, true, 10.0, "10 mm"},
        {60, 61, true, 1.0, "1 mm"},
        {4, 4, true, f32(0.1), "0.1 mm"},
        {0.05, 1, true, f32(0.01), "0.01 mm"},
        {0.005, 1, true, f32(0.001), "1 \xB5m"},
        {0.004, 1, false, 0, ""},
    };
    for (const Case& c : cases) {
        double length = -1;
        std::string label;
        ASSERT_EQ(scale_bar(c.w, c.h, length, label), c.bar) << c.w;
        if (!c.bar) continue;
        EXPECT_EQ(length, c.length) << c.w;
        EXPECT_EQ(label, c.label) << c.w;
    }
}

TEST(AreaTerms, PolygonAndBlock) {
    const double x[] = {0, 2, 2, 0}, y[] = {0, 0, 2, 2};
    const double rx[] = {0, 0, 2, 2}, ry[] = {0, 2, 2, 0};
    double area = 9;
    POLYGON_AREA(4, x, y, area);
    EXPECT_DOUBLE_EQ(area, 4.0);
    POLYGON_AREA(4, rx, ry, area);
    EXPECT_DOUBLE_EQ(area, -4.0);
    POLYGON_AREA(0, x, y, area);
    EXPECT_EQ(area, 0.0);
    POLYGON_AREA(-3, x, y, area);
    EXPECT_EQ(area, 0.0);

    static const auto fresh = std::make_unique<WeldTaskModel>();
    WELD_TASK_MODEL = *fresh;
    BLOCK_MODEL.BLOCK_COUNT = 2;
    for (int c = 1; c <= 4; ++c) {
        BLOCK_MODEL.BLOCK_CORNERS(c, 1) = {x[c - 1], y[c - 1]};
        BLOCK_MODEL.BLOCK_CORNERS(c, 2) = {rx[c - 1], ry[c - 1]};
    }
    BLOCK_AREA(1, area);
    EXPECT_DOUBLE_EQ(area, 1.0);
    BLOCK_AREA(2, area);
    EXPECT_DOUBLE_EQ(area, -1.0);
    BLOCK_AREA(3, area);
    EXPECT_EQ(area, 0.0);
}

} // namespace
} // namespace kv::test
