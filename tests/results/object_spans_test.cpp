// The molten widths at the interfaces: the three molten pieces of a triangle's side record on two unit
// elements, and records whose vertex codes name no piece.
#include "results/splash.h"
#include "results_fixture.h"

namespace {

using kv_test::ResultsTest;

class ObjectSpans : public ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        // Element 1 (x 0 .. 1) of interface 1, element 2 (x 1 .. 2) of interface 2; object 3 a sheet.
        grid_mesh(2, 1, 1.0, 0.0, 0.0, [](int i, int) { return i + 1; });
        OBJECT_MODEL.OBJECT_COUNT = 3;
        for (int o : {1, 2}) {
            OBJECT_MODEL.OBJECT_KIND(o) = -1;
            OBJECT_MODEL.OBJECT_MATERIAL_INDEX(o) = -o;
        }
        OBJECT_MODEL.OBJECT_KIND(3) = 2;
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(3) = 1;
        INTERFACE_MOLTEN_WIDTHS.fill(0.0);
        INTERFACE_MOLTEN_WIDTHS(3) = 7.0;
    }
    static void record(int e, int k, double p1, double p2, double p3, int a, int b) {
        ELEMENT_SIDE_VALUES(kv::side_slot(k, 1), e) = p1;
        ELEMENT_SIDE_VALUES(kv::side_slot(k, 2), e) = p2;
        ELEMENT_SIDE_VALUES(kv::side_slot(k, 3), e) = p3;
        ELEMENT_SIDE_CODES(kv::side_slot(k, 1), e) = a;
        ELEMENT_SIDE_CODES(kv::side_slot(k, 2), e) = b;
        ELEMENT_SIDE_CODES(kv::side_slot(k, 3), e) = 6 - a - b;
    }
};

TEST_F(ObjectSpans, MoltenPiecesOfTheTriangles) {
    // Element 1, triangle 1 (0,0) (1,0) centre (0.5,0.5), molten whole: x 0 .. 1.
    record(1, 1, 1.0, 1.0, 1.0, 1, 2);
    // Element 2, triangle 2: A = (2,0), B = (2,1), V = centre (1.5,0.5); p2 = 0.5, p3 = 0.25: the piece
    // A, B, A + 0.5 (V - A) = (1.75, 0.25), B + 0.25 (V - B) = (1.875, 0.875).
    record(2, 2, 1.0, 0.5, 0.25, 1, 2);
    // Triangle 4: A = centre (1.5,0.5), B = (1,1), V = (1,0); p1 = 0.5, p2 = 0.4: A, A + 0.5 (B - A) =
    // (1.25, 0.75), A + 0.4 (V - A) = (1.3, 0.3). Together x 1.25 .. 2.
    record(2, 4, 0.5, 0.4, 0.0, 3, 1);
    // Triangle 3 molten whole but with codes that are no vertices: nothing (it would reach x = 1).
    record(2, 3, 1.0, 1.0, 1.0, 0, 0);
    ELEMENT_SIDE_CODES(kv::side_slot(3, 3), 2) = 0;
    double widest = -1.0;
    MEASURE_OBJECT_SPANS(widest);
    EXPECT_DOUBLE_EQ(INTERFACE_MOLTEN_WIDTHS(1), 1.0);
    EXPECT_DOUBLE_EQ(INTERFACE_MOLTEN_WIDTHS(2), 0.75);
    EXPECT_EQ(INTERFACE_MOLTEN_WIDTHS(3), 7.0); // not an interface: left as it was
    EXPECT_DOUBLE_EQ(widest, 1.0);

    // A value below 1 with nothing beyond (p1 < 1, p2 = 0) adds nothing; nothing molten gives 0.
    ELEMENT_SIDE_VALUES.fill(0.0);
    record(1, 1, 0.5, 0.0, 0.0, 1, 2);
    EXPECT_EQ(kv::measure_object_spans(), 0.0);
    EXPECT_EQ(INTERFACE_MOLTEN_WIDTHS(1), 0.0);
}

} // namespace
