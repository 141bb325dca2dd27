// The weld nugget: a known molten zone on a small two-sheet mesh in the plane and the axisymmetric case,
// the melting limits and the choice of the reported size.
#include "results/node_fields.h"
#include "results/results_list.h"
#include "results/weld_nugget.h"
#include "results_fixture.h"

#include "workspace/derived_relations.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using kv_test::ResultsTest;

// Two sheets of 1 mm, 5 mm wide, on a grid of 0.25 mm: the bottom sheet (object 2) below y = 1, the top
// sheet (object 1) above, two electrodes (objects 3 and 4) by their outlines only, half model cut at
// x = 0. The field T = 2000 - 200 x - 800 |y - 1| is linear on every element, so the molten zone of
// solidus 1510 is the triangle x / 2.45 + |y - 1| / 0.6125 < 1 of each sheet: 2.45 mm wide at the
// interface, 0.6125 mm high in each sheet (no node lies at the solidus itself).
class MoltenDisc : public ResultsTest {
  protected:
    static constexpr double kA = 2.45, kB = 0.6125;

    void SetUp() override {
        ResultsTest::SetUp();
        grid_mesh(20, 8, 0.25, 0.0, 0.0, [](int, int j) { return j < 4 ? 2 : 1; });
        auto& om = OBJECT_MODEL;
        om.OBJECT_COUNT = 4;
        for (int o : {1, 2}) {
            om.OBJECT_KIND(o) = 2;
            om.OBJECT_MATERIAL_INDEX(o) = 1;
        }
        for (int o : {3, 4}) {
            om.OBJECT_KIND(o) = 1;
            om.OBJECT_MATERIAL_INDEX(o) = 2;
            om.OUTLINE_POINT_COUNT(o) = 2;
            om.OBJECT_OUTLINES(1, o).x = 0.0;
            om.OBJECT_OUTLINES(2, o).x = 4.0;
        }
        MODEL_MATERIALS.MATERIAL_COUNT = 2;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS) = 1510.0;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(2, kv::CONST_SOLIDUS) = 1083.0;
        MODEL_HEADER.SYMMETRY_LINES = 1;
        WELD_TASK_INPUT.PROCESS_TYPE = 1;
        TOP_SHEET = 1;
        BOTTOM_SHEET = 2;
        for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n)
            RESULT_NODE_VALUES(n) = field(MESH_NODES(1, n), MESH_NODES(2, n));
        std::vector<double> peaks(RESULT_NODE_VALUES.data() + 1,
                                  RESULT_NODE_VALUES.data() + 1 + MESH_COUNTS(kv::MESH_NODE_COUNT));
        ASSERT_EQ(kv::write_node_field(job_file("tpk"), peaks), kv::IO_OK);
        RESULT_NODE_VALUES(0) = 2000.0; // ceiling
        COLOUR_SCALE(kv::SCALE_UPPER) = 1700.0;
        COLOUR_SCALE(kv::SCALE_LOWEST_SOLIDUS) = 1083.0;
        DISPLAY_MODE = 10;
    }
    static double field(double x, double y) { return 2000.0 - 200.0 * x - 800.0 * std::fabs(y - 1.0); }
    static double total_volume() {
        double sum = 0.0;
        for (int e = 1; e <= MESH_COUNTS(kv::MESH_ELEMENT_COUNT); ++e)
            sum += RESULT_ELEMENT_VALUES(e);
        return sum;
    }
};

TEST_F(MoltenDisc, PlaneModelGivesWidthsHeightsAndVolume) {
    EVALUATE_WELD_NUGGET();
    // Two triangles of legs 2.45 and 0.6125 (the half model), width 1 mm.
    EXPECT_NEAR(total_volume(), 2 * 0.5 * kA * kB, 1e-9);
    EXPECT_NEAR(OBJECT_NUGGET_SIZES(1, 1), kA, 1e-9); // top sheet: width on its lower surface
    EXPECT_NEAR(OBJECT_NUGGET_SIZES(2, 1), kB, 1e-9); // and its molten height
    EXPECT_NEAR(OBJECT_NUGGET_SIZES(1, 2), kA, 1e-9); // bottom sheet: width on its upper surface
    EXPECT_NEAR(OBJECT_NUGGET_SIZES(2, 2), kB, 1e-9);
    EXPECT_NEAR(NUGGET_SIZE, 2 * kA, 1e-9); // doubled: the zone reaches the symmetry line
    EXPECT_NEAR(NUGGET_MIN_X, 0.0, 1e-12);
    EXPECT_NEAR(NUGGET_MIN_Y, 1.0 - kB, 1e-9);
    EXPECT_NEAR(OBJECT_MOLTEN_XMAX(1), kA, 1e-9);
    EXPECT_NEAR(OBJECT_MOLTEN_MEAN(1), 1.0, 1e-12); // mean element width of the molten triangles

    double size = 0.0, height = 0.0;
    int32_t where = 0;
    SIM_CONTROL.NUGGET_TARGET.mode = 1;
    SIM_CONTROL.NUGGET_TARGET.object = 1;
    SELECT_NUGGET_SIZE(size, where, height);
    EXPECT_NEAR(size, 2 * kA, 1e-9);
    EXPECT_EQ(where, -1); // equal sizes: the lower object, the top sheet's lower surface
    EXPECT_NEAR(height, kB, 1e-9);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 1);
}

TEST_F(MoltenDisc, AxisymmetricModelGivesRadiiAndTheVolumeOfRevolution) {
    MODEL_HEADER.PROBLEM_TYPE = 1;
    EVALUATE_WELD_NUGGET();
    // Two cones of radius 2.45 and height 0.6125; the partly molten triangles take the mean radius of their
    // points, so the sum lies within half a per cent of the exact value.
    const double cones = 2.0 * std::numbers::pi * kA * kA * kB / 3.0;
    EXPECT_NEAR(total_volume(), cones, 0.005 * cones);
    EXPECT_NEAR(OBJECT_NUGGET_SIZES(1, 1), kA, 1e-9);
    EXPECT_NEAR(OBJECT_NUGGET_SIZES(2, 2), kB, 1e-9);
    EXPECT_NEAR(NUGGET_SIZE, 2 * kA, 1e-9);
    EXPECT_EQ(NUGGET_MIN_X, 0.0);
    EXPECT_NEAR(OBJECT_MOLTEN_MEAN(1), kA / 2, 1e-9);
}

TEST_F(MoltenDisc, OtherModesListSizesAndCoolerStatesChangeNothing) {
    DISPLAY_MODE = 12;
    EVALUATE_WELD_NUGGET();
    EXPECT_EQ(total_volume(), 0.0);

    DISPLAY_MODE = 10;
    EVALUATE_WELD_NUGGET();
    const double hot = total_volume();
    const double side = ELEMENT_SIDE_VALUES(kv::side_slot(2, 2), 50);
    for (int n = 1; n <= MESH_COUNTS(kv::MESH_NODE_COUNT); ++n)
        RESULT_NODE_VALUES(n) -= 100.0;
    EVALUATE_WELD_NUGGET();
    EXPECT_EQ(total_volume(), hot);
    EXPECT_EQ(ELEMENT_SIDE_VALUES(kv::side_slot(2, 2), 50), side);

    // Sizes given by the results list stand even though elements are molten.
    kv::clear_nugget_tables();
    OBJECT_NUGGET_SIZES(1, 1) = 3.0;
    NUGGET_SIZE = 3.0;
    EVALUATE_WELD_NUGGET();
    EXPECT_GT(total_volume(), 0.0);
    EXPECT_EQ(NUGGET_SIZE, 3.0);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 2), 0.0);
}

TEST_F(MoltenDisc, WithoutElectrodesNoNodeLiesUnderThem) {
    OBJECT_MODEL.OBJECT_KIND(3) = OBJECT_MODEL.OBJECT_KIND(4) = 2;
    OBJECT_MODEL.OUTLINE_POINT_COUNT(3) = OBJECT_MODEL.OUTLINE_POINT_COUNT(4) = 0;
    EVALUATE_WELD_NUGGET();
    EXPECT_GT(total_volume(), 0.0);
    // Mid-planes 0 and thicknesses 2e10: no side is on an upper or lower surface, no zone, no width.
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 1), 0.0);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 2), 0.0);
    EXPECT_EQ(NUGGET_SIZE, 0.0);
}

// One element of 1 × 1 mm at x = 1 .. 2 molten whole.
class OneElement : public ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        grid_mesh(1, 1, 1.0, 1.0, 0.0, [](int, int) { return 1; });
        OBJECT_MODEL.OBJECT_COUNT = 1;
        OBJECT_MODEL.OBJECT_KIND(1) = 2;
        MESH_ELEMENT_WIDTH(1) = 3.0;
        for (int n = 1; n <= 4; ++n)
            RESULT_NODE_VALUES(n) = 2000.0;
        DISPLAY_MODE = 101;
        COLOUR_SCALE(kv::SCALE_UPPER) = 1500.0;
    }
};

TEST_F(OneElement, FullyMoltenVolumeInThePlaneAndAboutTheAxis) {
    EVALUATE_WELD_NUGGET();
    EXPECT_DOUBLE_EQ(RESULT_ELEMENT_VALUES(1), 3.0);
    kv::clear_nugget_tables();
    MODEL_HEADER.PROBLEM_TYPE = 1;
    EVALUATE_WELD_NUGGET();
    EXPECT_DOUBLE_EQ(RESULT_ELEMENT_VALUES(1), 3.0 * std::numbers::pi); // pi (2² - 1²) × 1
    EXPECT_EQ(ELEMENT_SIDE_VALUES(kv::side_slot(3, 3), 1), 1.0);
}

TEST_F(OneElement, OldFilesSumTheElementVolumesIntoSlotZero) {
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 4.9;
    RESULT_ELEMENT_VALUES(0) = 77.0;
    EVALUATE_WELD_NUGGET();
    EXPECT_DOUBLE_EQ(RESULT_ELEMENT_VALUES(0), 3.0);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(4.93);
    RESULT_ELEMENT_VALUES(0) = 77.0;
    EVALUATE_WELD_NUGGET();
    EXPECT_EQ(RESULT_ELEMENT_VALUES(0), 77.0);
}

struct LimitCase {
    const char* name;
    int kind;           // of the element's object 1
    int material_index; // of object 1
    int host;           // coating host of object 1
    double version;
    int mode;
    double ceiling;
    double expected;
};

class MeltingLimits : public ResultsTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(MeltingLimits, ComeFromTheElementsMaterial) {
    const LimitCase& c = GetParam();
    grid_mesh(1, 1, 1.0, 0.0, 0.0, [](int, int) { return 1; });
    auto& om = OBJECT_MODEL;
    om.OBJECT_COUNT = 3;
    om.OBJECT_KIND(1) = c.kind;
    om.OBJECT_MATERIAL_INDEX(1) = c.material_index;
    om.COATING_HOST(1, 1) = c.host;
    om.INTERFACE_SIDES(1, 1) = 2;
    om.INTERFACE_SIDES(2, 1) = 3;
    om.OBJECT_KIND(2) = om.OBJECT_KIND(3) = 2;
    om.OBJECT_MATERIAL_INDEX(2) = 2;
    om.OBJECT_MATERIAL_INDEX(3) = 3;
    MODEL_MATERIALS.MATERIAL_COUNT = 3;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS) = 420.0;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(2, kv::CONST_SOLIDUS) = 1500.0;
    MODEL_MATERIALS.MATERIAL_CONSTANTS(3, kv::CONST_SOLIDUS) = 1450.0;
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = c.version;
    kv::NuggetCall call;
    call.display_mode = c.mode;
    call.ceiling = c.ceiling;
    call.scale_upper = 1600.0;
    call.lowest_solidus = 420.0;
    EXPECT_EQ(kv::element_melting_limit(1, call), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, MeltingLimits,
    ::testing::Values(LimitCase{"sheet_solidus", 2, 1, 0, 11.6, 10, 2000, 420},
                      LimitCase{"interface_takes_the_lower_side", -1, -1, 0, 11.6, 10, 2000, 1450},
                      LimitCase{"interface_of_v4_82_takes_the_scale", -1, -1, 0, 4.82, 10, 2000, 1600},
                      LimitCase{"coating_takes_its_hosts_solidus", 3, 1, 2, 11.6, 11, 2000, 1500},
                      LimitCase{"coating_without_host_keeps_its_own", 3, 1, 0, 11.6, 11, 2000, 420},
                      LimitCase{"ceiling_below_lowest_solidus", 2, 1, 0, 11.6, 10, 400, 1600},
                      LimitCase{"report_uses_the_scale", 2, 1, 0, 11.6, 101, 2000, 1600},
                      LimitCase{"v4_8_indexes_by_object", 2, 3, 0, 4.8, 10, 2000, 420}),
    [](const auto& info) { return std::string(info.param.name); });

// Three sheets: 1 top, 2 inner, 3 bottom, sizes set by hand.
class SizeChoice : public ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        OBJECT_MODEL.OBJECT_COUNT = 3;
        for (int o = 1; o <= 3; ++o)
            OBJECT_MODEL.OBJECT_KIND(o) = 2;
        TOP_SHEET = 1;
        BOTTOM_SHEET = 3;
        set(1, 4.0, 0.8);
        set(2, 5.0, 5.0);
        set(3, 5.0, 0.9);
        DISPLAY_MODE = 10;
    }
    static void set(int s, double v1, double v2) {
        OBJECT_NUGGET_SIZES(1, s) = v1;
        OBJECT_NUGGET_SIZES(2, s) = v2;
    }
    void choose(int mode, int object, int measure, double& size, int32_t& where, double& height) {
        SIM_CONTROL.NUGGET_TARGET.mode = mode;
        SIM_CONTROL.NUGGET_TARGET.object = object;
        SIM_CONTROL.NUGGET_TARGET.measure = measure;
        height = -1.0;
        SELECT_NUGGET_SIZE(size, where, height);
    }
};

TEST_F(SizeChoice, LargestSmallestAndChosenByVersion) {
    double size = 0.0, height = 0.0;
    int32_t where = 0;
    choose(1, 0, 1, size, where, height);
    EXPECT_EQ(size, 5.0);
    EXPECT_EQ(where, 2); // the inner sheet's first value; its equal second value and the bottom sheet lose
    EXPECT_EQ(NUGGET_CHOICE.size(kv::CHOICE_SMALLEST), 4.0);
    EXPECT_EQ(NUGGET_CHOICE.object(kv::CHOICE_SMALLEST), -1);

    choose(0, 2, 1, size, where, height);
    EXPECT_EQ(size, 5.0);
    EXPECT_EQ(where, 2);
    EXPECT_EQ(height, 1e10);

    set(2, 5.0, 4.5);
    choose(0, 2, 1, size, where, height);
    EXPECT_EQ(size, 4.5);
    EXPECT_EQ(where, -2);

    // Version 8.1: the second value of an inner sheet is no candidate and not the chosen size.
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(8.1);
    set(2, 3.0, 9.0);
    choose(1, 0, 1, size, where, height);
    EXPECT_EQ(size, 5.0);
    EXPECT_EQ(where, 3);
    choose(0, 2, 1, size, where, height);
    EXPECT_EQ(size, 3.0);
    EXPECT_EQ(where, 2);

    choose(0, 1, 2, size, where, height); // height of the top sheet
    EXPECT_EQ(size, 0.8);
    EXPECT_EQ(height, 0.8);
    EXPECT_EQ(where, 0);
}

TEST_F(SizeChoice, NoNuggetHasNoPlaceAndGrowthCurvesPickTheirSheet) {
    set(1, 0.0, 0.0);
    set(2, 0.00005, 0.0);
    set(3, 0.0, 0.0);
    double size = 0.0, height = 0.0;
    int32_t where = 0;
    choose(1, 0, 1, size, where, height);
    EXPECT_EQ(where, 0);

    set(1, 4.0, 0.8);
    set(3, 6.0, 0.9);
    DISPLAY_MODE = 96;
    QUALITY_SHEET = 0; // the top sheet, whatever the target says
    choose(1, 3, 1, size, where, height);
    EXPECT_EQ(size, 4.0);
    EXPECT_EQ(where, -1);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 1);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.object, 3);
}

} // namespace

namespace {

TEST_F(MoltenDisc, EvaluatedStateWrittenAsResultsListLoadsBackTheSameNugget) {
    EVALUATE_WELD_NUGGET();
    STEP_TIME = 250.0;
    kv::ResultsList list = kv::results_list_from_areas();
    ASSERT_EQ(kv::write_results_list(job_file("lst"), kv::PROGRAM_VERSION, list), kv::IO_OK);
    const double volume = total_volume();
    const double side = ELEMENT_SIDE_VALUES(kv::side_slot(2, 2), 50);
    const int code = ELEMENT_SIDE_CODES(kv::side_slot(2, 3), 50);
    const double width = OBJECT_NUGGET_SIZES(1, 1);
    kv::clear_nugget_tables();
    int draw = 0, status = 0;
    kv::LOAD_FINAL_RESULTS(draw, status); // no geometry file: the load-only mode would stop, mode 10 reads on
    EXPECT_EQ(status, 1);
    EXPECT_EQ(FINAL_PROCESS_TIME, 250.0);
    EXPECT_EQ(total_volume(), volume);
    EXPECT_EQ(ELEMENT_SIDE_VALUES(kv::side_slot(2, 2), 50), side);
    EXPECT_EQ(ELEMENT_SIDE_CODES(kv::side_slot(2, 3), 50), code);
    EXPECT_EQ(OBJECT_NUGGET_SIZES(1, 1), width);
    TRACE_NUGGET_CONTOUR();
    EXPECT_NEAR(OBJECT_MOLTEN_XMAX(1), kA, 1e-9);
}

TEST_F(OneElement, NewModelStartsWithoutSideRecords) {
    kv::clear_reset_hooks();
    ASSERT_TRUE(kv::register_result_reset());
    EVALUATE_WELD_NUGGET();
    STEP_WELD_NUMBER = 4;
    ASSERT_EQ(ELEMENT_SIDE_VALUES(1, 1), 1.0);
    kv::run_reset_hooks(kv::ResetStage::MeshAndResults);
    EXPECT_EQ(ELEMENT_SIDE_VALUES(1, 1), 0.0);
    EXPECT_EQ(STEP_WELD_NUMBER, 0);
    kv::clear_reset_hooks();
}

} // namespace
