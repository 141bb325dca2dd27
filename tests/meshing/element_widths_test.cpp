// Element widths by end-face type, one element per case centred where the case says.
#include "meshing/element_widths.h"
#include "meshing/geo_objects.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

namespace km = kv::mesher;

namespace {

// The expected widths take pi at single precision, which lies about 8.7e-8 above the double value.
// The ball case of PI * 5 below is held to 1e-9, so the double pi would miss it by about 4.4e-7.
const double PI = static_cast<double>(3.14159265358979f);

// The cases fill this by position, and trailing members left out stay zero: {4, 0, 1.0, 0, 0, 0,
// 0, 0, 4} is type 4 with a bulk of 1 and a bottom length of 4, its axis at the origin and its
// angle 0.
struct Face {
    int type = 0, half = 0;
    double bulk = 0.0, r1 = 0.0, r2 = 0.0, ax = 0.0, ay = 0.0, angle = 0.0, bottom = 0.0;
};

// One object with the given contour and one small square element of it centred at (cx, cy).
double width_of(const Face& f, const std::vector<std::array<double, 2>>& contour, double cx, double cy,
                int divisions = 1, int load_axis = 0) {
    // Both sets of tables start empty, so the object and the element appended below are number 1.
    // They stay filled after the return, and later tests change or query them there.
    km::clear_geo_objects();
    km::RESET_MESH_TABLES();
    km::GeoObject o;
    o.number = 1;
    o.end_face_type = f.type;
    o.half_in_z = f.half;
    o.bulk_thickness = f.bulk;
    o.r1 = f.r1;
    o.r2 = f.r2;
    o.axis_x = f.ax;
    o.axis_y = f.ay;
    o.angle = f.angle;
    o.bottom_length = f.bottom;
    for (const auto& p : contour)
        o.contour.append({p[0], p[1], 0.0});
    km::GEO_OBJECTS.append(o);
    km::GEO_SYMMETRY_DIVISIONS = divisions;
    km::LOAD_AXIS_FLAG = load_axis;
    const double h = 0.01;
    const int n1 = km::FIND_OR_ADD_NODE(cx - h, cy - h), n2 = km::FIND_OR_ADD_NODE(cx + h, cy - h);
    const int n3 = km::FIND_OR_ADD_NODE(cx + h, cy + h), n4 = km::FIND_OR_ADD_NODE(cx - h, cy + h);
    km::MeshElement el;
    el.node[0] = n1, el.node[1] = n2, el.node[2] = n3, el.node[3] = n4;
    el.object = 1;
    // The element starts with the bulk thickness as its value, and COMPUTE_ELEMENT_WIDTHS
    // overwrites that with the width. The region names the object whose end face applies.
    el.value = f.bulk;
    el.region = 1;
    km::MESHER_ELEMENTS.append(el);
    km::COMPUTE_ELEMENT_WIDTHS();
    return km::MESHER_ELEMENTS(1).value;
}

const std::vector<std::array<double, 2>> BOX = {{0, 0}, {10, 0}, {10, 2}, {0, 2}};
// A cone about the x axis from radius 2 at x = 0 to radius 4 at x = 10, on one side of its axis.
const std::vector<std::array<double, 2>> CONE = {{0, 0}, {10, 0}, {10, 4}, {0, 2}};

TEST(ElementWidths, ByEndFaceType) {
    struct Case {
        const char* what;
        Face face;
        std::vector<std::array<double, 2>> contour;
        double cx, cy;
        int divisions;
        double width;
    };
    // The widths follow from the centre. The cylinder of radius 5 at y = 3 gives 1 + 2 * sqrt(25 -
    // 9) = 9. The cone has radius 3 halfway between 2 and 4, so y = 1 gives 1 + 2 * sqrt(9 - 1).
    // The wedge adds twice its bottom length times the share of the extent still ahead: at x = 2.5
    // of 10 that is 1 + 8 * 0.75 = 7, and at 180 degrees 1 + 8 * 0.25 = 3.
    const Case cases[] = {
        {"flat, two divisions", {0, 0, 1.5}, BOX, 5, 1, 2, 3.0},
        {"an unknown type is flat", {7, 0, 1.5}, BOX, 5, 1, 1, 1.5},
        {"ball", {1, 0, 0.0}, BOX, 2, 5, 1, PI * 2},
        {"ball, half in Z", {1, 1, 0.0}, BOX, 2, 5, 1, PI * 1},
        {"cylinder at 0 on its axis", {2, 0, 1.0, 5}, BOX, 3, 0, 1, 11.0},
        {"cylinder at 0 off its axis", {2, 0, 1.0, 5, 0, 0, 0}, BOX, 3, 3, 1, 1.0 + 2 * std::sqrt(16.0)},
        {"cylinder at 90", {2, 0, 0.0, 5, 0, 0, 0, 90}, BOX, 3, 4, 1, PI * 3},
        {"cylinder at -90", {2, 0, 0.0, 5, 0, 0, 0, -90}, BOX, 3, 4, 1, PI * 3},
        {"cylinder at 81",
         {2, 0, 0.0, 5, 0, 0, 0, 81},
         BOX,
         0,
         4,
         1,
         PI * std::fabs(std::sin(81 * PI / 180) * 0 - std::cos(81 * PI / 180) * 4)},
        {"cone between its end lines", {3, 0, 1.0, 2, 4, 0, 0, 0}, CONE, 5, 1, 1, 1.0 + 2 * std::sqrt(8.0)},
        {"cone, half in Z", {3, 1, 1.0, 2, 4, 0, 0, 0}, CONE, 5, 1, 1, 1.0 + std::sqrt(8.0)},
        {"cone without end lines keeps its bulk", {3, 0, 1.0, 7, 9, 0, 0, 0}, CONE, 5, 1, 1, 1.0},
        {"wedge at 0, halfway", {4, 0, 1.0, 0, 0, 0, 0, 0, 4}, BOX, 5, 1, 1, 5.0},
        {"wedge at 0 near side P", {4, 0, 1.0, 0, 0, 0, 0, 0, 4}, BOX, 0.05, 1, 1, 1.0 + 8 * 0.995},
        {"wedge at 0 near side Q", {4, 0, 1.0, 0, 0, 0, 0, 0, 4}, BOX, 9.95, 1, 1, 1.0 + 8 * 0.005},
        {"wedge at 0, half in Z", {4, 1, 1.0, 0, 0, 0, 0, 0, 4}, BOX, 5, 1, 1, 3.0},
        {"wedge at 360 is at 0", {4, 0, 1.0, 0, 0, 0, 0, 360, 4}, BOX, 2.5, 1, 1, 1.0 + 6},
        {"wedge at -90 is at 0", {4, 0, 1.0, 0, 0, 0, 0, -90, 4}, BOX, 2.5, 1, 1, 1.0 + 6},
        {"wedge at 90 thins upwards", {4, 0, 1.0, 0, 0, 0, 0, 90, 4}, BOX, 2.5, 0.5, 1, 1.0 + 6},
        {"wedge at 180 thins to the left", {4, 0, 1.0, 0, 0, 0, 0, 180, 4}, BOX, 2.5, 1, 1, 1.0 + 2},
        {"wedge without extent keeps its bulk",
         {4, 0, 1.0, 0, 0, 0, 0, 0, 4},
         {{3, 0}, {3, 2}},
         3,
         1,
         1,
         1.0},
    };
    // By the formula of the 81 degree case, the cosine at 90 degrees is about -4.4e-8 instead of
    // 0. Times y = 4 and pi this shifts the width by about 5.5e-7, just within the tolerance.
    for (const Case& c : cases)
        // The axis at 90 degrees is off the y direction by the rounding of the single-precision pi.
        EXPECT_NEAR(width_of(c.face, c.contour, c.cx, c.cy, c.divisions), c.width, 1e-6) << c.what;
}

TEST(ElementWidths, BallAlongTheSecondAxisAndOnlyTheirOwnObjectsElements) {
    // With the load axis flag at 1 the ball's distance is taken from y = 5, where the flag 0 takes
    // it from x = 2.
    EXPECT_NEAR(width_of({1, 0, 0.5}, BOX, 2, 5, 1, 1), 0.5 + PI * 5, 1e-9);
    // An element stamped with a region that is no object keeps its value, multiplied all the same.
    width_of({1, 0, 0.5}, BOX, 2, 5, 3);
    // The call above has already multiplied the value by the 3 divisions, so it is set afresh
    // here. Region 2 matches no object, which leaves only the factor: 0.5 * 3 = 1.5.
    km::MESHER_ELEMENTS(1).region = 2;
    km::MESHER_ELEMENTS(1).value = 0.5;
    km::COMPUTE_ELEMENT_WIDTHS();
    EXPECT_DOUBLE_EQ(km::MESHER_ELEMENTS(1).value, 1.5);
}

TEST(ElementWidths, ConeEndLinesNeedOneOrTwoPointsAtEachRadius) {
    width_of({3, 0, 1.0, 2, 4}, CONE, 5, 1);
    double lines[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    ASSERT_TRUE(km::CONE_END_LINES(1, lines));
    // Rows 0 and 1 belong to R1, rows 2 and 3 to R2. Each pair is the contour point at that
    // radius, then its foot on the axis, because CONE has a single point at each radius: (0, 2)
    // for 2 and (10, 4) for 4.
    const double want[4][2] = {{0, 2}, {0, 0}, {10, 4}, {10, 0}};
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(lines[i][0] == want[i][0] && lines[i][1] == want[i][1]) << i;
    // Two R1 points and one R2 point: no lines, nothing changed.
    width_of({3, 0, 1.0, 2, 4}, {{0, -2}, {10, 0}, {10, 4}, {0, 2}}, 5, 1);
    // Here (0, -2) and (0, 2) both lie at radius 2 while only (10, 4) lies at radius 4, so the
    // ends do not pair up. The -1 entries show whether a refusal wrote anything.
    double kept[4][2] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
    EXPECT_FALSE(km::CONE_END_LINES(1, kept));
    EXPECT_EQ(kept[0][0], -1.0);
    EXPECT_FALSE(km::CONE_END_LINES(2, kept)) << "no such object";
}

} // namespace
