// The plain parts of the curve plots: titles, numbers and fonts, the quantity items of the dialog,
// the step positions, the axis ranges and the summary of the process curves.
#include "curve_fixture.h"
#include "curves/curve_frame.h"
#include "curves/curve_items.h"
#include "curves/curve_plan.h"
#include "platform/records/paths.h"

namespace {

using kv_test::CurveJobTest;

class CurvePlanTest : public CurveJobTest {};

struct TitleCase {
    int P;
    int c;
    int language;
    int force_unit;
    const char* title; // trimmed; nullptr: no title of its own
};

TEST_F(CurvePlanTest, VerticalTitlesByColumnLanguageAndUnit) {
    const TitleCase cases[] = {
        {11, 2, 1, 1, "Voltage  (V)"},
        {11, 3, 2, 1, "Stromstärke  (kA)"},
        {11, 7, 1, 1, "Weld nugget size  (mm)"},
        {10, 7, 1, 1, "Force on tool (kN)"}, // P - 3 of the 10-value layout
        {11, 8, 1, 2, "Force on tool (pounds)"},
        {11, 8, 2, 2, "Kraft (pounds)"},
        {11, 8, 1, 3, nullptr},
        {11, 9, 1, 1, nullptr}, // the second tool
        {11, 10, 2, 1, "Verschiebung (mm)"},
        {11, 11, 1, 1, nullptr},
        {11, 12, 1, 1, "Peak temperature in material (101)  (°C)"},
        {11, 13, 2, 1, "Maximaltemperatur im Material (202)  (°C)"},
        {11, 14, 1, 1, "Contact resistance of interface (-1)  (µOhm)"},
        {11, 15, 1, 1, "Nodal temperature (°C)"},
        {11, 17, 2, 1, "Knotenversatz (mm)"},
        {10, 14, 1, 1, "Nodal temperature (°C)"},
        {11, 23, 1, 1, "Nodal resistance (µOhm)"},
        {11, 24, 1, 1, nullptr},
    };
    for (const TitleCase& c : cases) {
        SCOPED_TRACE(c.c);
        const kv::CurvePlan plan = kv::current_curve_plan(c.P);
        std::string title = "before";
        const bool has = kv::vertical_axis_title(plan, c.c, c.language, c.force_unit, title);
        if (!c.title) {
            EXPECT_FALSE(has);
            EXPECT_EQ(title, "before");
            continue;
        }
        EXPECT_TRUE(has);
        EXPECT_EQ(kv::trim_blanks(title), c.title);
        EXPECT_EQ(title.find_first_not_of(' ') > 0, true);
    }
    std::string padded;
    kv::vertical_axis_title(kv::current_curve_plan(11), 2, 1, 1, padded);
    EXPECT_EQ(padded.size(), 48u);
}

TEST_F(CurvePlanTest, NumbersSwitchFormatsAtTheirThresholds) {
    EXPECT_EQ(kv::curve_number(0.0, false, false), "0.000     ");
    EXPECT_EQ(kv::curve_number(12.26, false, true), "12.3      "); // F10.1
    EXPECT_EQ(kv::curve_number(2e6, true, true), "2.000E+06 ");
    EXPECT_EQ(kv::summary_number(999.999999), "1000.0    ");
    EXPECT_EQ(kv::summary_number(999.9), "999.900   ");
    EXPECT_EQ(kv::summary_number(1e6), "1.000E+06 ");
    EXPECT_EQ(kv::summary_number(0.0), "0.000     ");
}

TEST_F(CurvePlanTest, FontsFollowTheHeightBands) {
    EXPECT_STREQ(kv::curve_font(kv::CurveFont::AxisTitle, 799, false), "t'Arial'h20w10");
    EXPECT_STREQ(kv::curve_font(kv::CurveFont::AxisTitle, 800, false), "t'Arial'h22w11");
    EXPECT_STREQ(kv::curve_font(kv::CurveFont::AxisTitle, 1300, true), "t'Arial'h16w8");
    EXPECT_STREQ(kv::curve_font(kv::CurveFont::TickLabel, 1300, true), "t'Arial'h12w6");
    EXPECT_STREQ(kv::curve_font(kv::CurveFont::TickLabel, 1299, false), "t'Arial'h18w9");
    EXPECT_STREQ(kv::curve_font(kv::CurveFont::MaterialLine, 1100, true), "t'Arial'h12w6");
}

TEST_F(CurvePlanTest, QuantityItemsAndTheirReverseMap) {
    const kv::CurvePlan p10 = kv::current_curve_plan(10), p11 = kv::current_curve_plan(11);
    EXPECT_EQ(kv::quantity_items(p10, 61, 1, 1).size(), 7u);
    const auto items = kv::quantity_items(p11, 61, 1, 2);
    ASSERT_EQ(items.size(), 8u);
    EXPECT_EQ(items[5], "Weld nugget size   (mm)");
    EXPECT_EQ(items[6], "Force   (pounds)");
    EXPECT_EQ(items[7], "Displacement   (mm)");
    EXPECT_EQ(
        kv::quantity_items(p11, 62, 1, 1),
        (std::vector<std::string>{"Peak T. in material ( 101)   (°C)", "Peak T. in material ( 202)   (°C)"}));
    EXPECT_EQ(kv::quantity_items(p11, 63, 2, 1),
              (std::vector<std::string>{"Kontaktwiderstand an Fügeebene (  -1)   (µOhm)"}));
    // Item s <-> quantity for P = 11: items 1..7 are 2..8, item 8 is 10; 9 and 11 show items 7 and 8.
    for (int s = 1; s <= 8; ++s)
        EXPECT_EQ(kv::item_of_quantity(p11, 61, kv::quantity_of_item(p11, 61, s)), s);
    EXPECT_EQ(kv::quantity_of_item(p11, 61, 8), 10);
    EXPECT_EQ(kv::item_of_quantity(p11, 61, 9), 7);
    EXPECT_EQ(kv::item_of_quantity(p11, 61, 11), 8);
    EXPECT_EQ(kv::quantity_of_item(p11, 62, 2), 13);
    EXPECT_EQ(kv::quantity_of_item(p11, 63, 1), 14);
}

TEST_F(CurvePlanTest, StepButtonsSkipTheSecondToolAndStopAtTheBounds) {
    const kv::CurvePlan p = kv::current_curve_plan(11);
    EXPECT_EQ(kv::stepped_quantity(p, 61, 8, +1), 10); // force to displacement
    EXPECT_EQ(kv::stepped_quantity(p, 61, 10, -1), 8);
    EXPECT_EQ(kv::stepped_quantity(p, 61, 10, +1), 10);
    EXPECT_EQ(kv::stepped_quantity(p, 61, 2, -1), 2);
    EXPECT_EQ(kv::stepped_quantity(p, 62, 12, +1), 13);
    EXPECT_EQ(kv::stepped_quantity(p, 62, 13, +1), 13);
    EXPECT_EQ(kv::stepped_quantity(p, 63, 14, -1), 14);
    // Out of range at opening.
    EXPECT_EQ(kv::quantity_in_range(p, 61, 1), 2);
    EXPECT_EQ(kv::quantity_in_range(p, 61, 11), 11);
    EXPECT_EQ(kv::quantity_in_range(p, 61, 12), 2);
    EXPECT_EQ(kv::quantity_in_range(p, 62, 7), 12);
    EXPECT_EQ(kv::quantity_in_range(p, 63, 13), 14);
}

TEST_F(CurvePlanTest, StepPositionsOfTheDialog) {
    const int cases[][3] = {{3000, 1000, 750}, {500, 1000, 500}, {998, 1000, 499}, {0, 1000, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c[0]);
        EXPECT_EQ(kv::position_count(c[0], c[1]), c[2]);
    }
    EXPECT_EQ(kv::position_stride(998, 1000), 2);
    EXPECT_EQ(kv::drawing_step(998, 1000), 1);
    // The last position names a row inside the curve.
    EXPECT_LE(kv::position_count(998, 1000) * kv::position_stride(998, 1000), 998);
}

TEST_F(CurvePlanTest, SelectionKeptInsideTheHorizontalUserRange) {
    std::vector<double> x;
    for (int k = 1; k <= 20; ++k)
        x.push_back(10.0 * k);
    // Positions of stride 2 stand for rows 2, 4, ...: x = 20 k.
    EXPECT_EQ(kv::keep_in_user_range(1, 10, 2, x, 60, 140), 3);
    EXPECT_EQ(kv::keep_in_user_range(9, 10, 2, x, 60, 140), 7);
    EXPECT_EQ(kv::keep_in_user_range(5, 10, 2, x, 60, 140), 5);
    EXPECT_EQ(kv::keep_in_user_range(5, 1, 1, x, 60, 140), 1);
}

kv::CurveTable table_of(const std::vector<std::vector<double>>& rows) {
    kv::CurveTable t;
    t.reset(static_cast<int>(rows.size()), 8);
    for (int k = 1; k <= t.rows(); ++k)
        for (int c = 1; c <= static_cast<int>(rows[k - 1].size()); ++c)
            t.at(k, c) = rows[k - 1][c - 1];
    return t;
}

TEST_F(CurvePlanTest, RangesWidenFlatCurvesAndTakeUserLimits) {
    const kv::CurveTable flat = table_of({{0, 0}, {10, 0}, {20, 0}});
    kv::CurveFrame f = kv::curve_frame(flat, 3, 2, false, false);
    EXPECT_EQ(f.Y0, 0.0);
    EXPECT_EQ(f.Y1, 1e-6);
    EXPECT_EQ(f.X1, 20.0);

    const kv::CurveTable ramp = table_of({{0, 2, 9}, {10, 4, 12}, {20, 8, -1}});
    f = kv::curve_frame(ramp, 3, 2, true, false);
    EXPECT_EQ(f.Y0, -1.0);
    EXPECT_EQ(f.Y1, 12.0);
    CURVE_USER_SCALES(2) = {5, 10, 1};
    f = kv::curve_frame(ramp, 3, 2, false, false);
    EXPECT_EQ(f.Y0, 5.0);
    EXPECT_EQ(f.ya, 5.0);
    EXPECT_EQ(f.auto_y1, 8.0);
    CURVE_USER_SCALES(0) = {5, 15, 1};
    f = kv::curve_frame(ramp, 3, 2, false, true);
    EXPECT_EQ(f.X0, 5.0);
    EXPECT_EQ(f.auto_x0, 0.0); // growth curves start at row 1
}

kv::CurveTable process_rows(double end, int welds) {
    std::vector<std::vector<double>> rows;
    for (int w = 0; w < welds; ++w)
        for (double t = 0; t <= end + 1e-9; t += 10) {
            const auto r = kv_test::CurveJobTest::process_record(t, 11);
            rows.push_back({t + 200.0 * w, r[1], r[2] / 1000, r[3] / 1000, r[4], r[5]});
        }
    return table_of(rows);
}

TEST_F(CurvePlanTest, SummaryOfTheProcessCurves) {
    const kv::ScheduleTimes s = kv::current_schedule_times();
    const kv::CurveTable full = process_rows(200, 1);
    kv::ProcessSummary r = kv::process_summary(full, full.rows(), s);
    EXPECT_DOUBLE_EQ(r.energy, 3200.0); // 16 intervals of 10 ms at 20 kW
    EXPECT_DOUBLE_EQ(r.on_time, 160.0);
    EXPECT_DOUBLE_EQ(r.rms_current, 10.0);
    EXPECT_DOUBLE_EQ(r.melt_time, 100.0);
    // A run that ended inside the weld time: the simulated part of it carries the current.
    const kv::CurveTable part = process_rows(120, 1);
    r = kv::process_summary(part, part.rows(), s);
    EXPECT_DOUBLE_EQ(r.on_time, 100.0);
    EXPECT_DOUBLE_EQ(r.rms_current, 10.0);
    // Two welds: the current-on time of both, so the RMS current stays that of one weld.
    const kv::CurveTable two = process_rows(190, 2);
    r = kv::process_summary(two, two.rows(), s);
    EXPECT_DOUBLE_EQ(r.on_time, 320.0);
    EXPECT_DOUBLE_EQ(r.rms_current, 10.0);
    // A volume that never grows, and too few rows.
    const kv::CurveTable cold = table_of({{0, 0, 0, 0, 0, 0}, {10, 0, 0, 0, 0, 0}, {20, 0, 0, 0, 0, 0}});
    EXPECT_EQ(kv::process_summary(cold, 3, s).melt_time, 0.0);
    EXPECT_EQ(kv::process_summary(full, 1, s).energy, 0.0);
}

TEST_F(CurvePlanTest, ModelResetOfTheCurveWords) {
    CURVE_QUANTITY = 12;
    SPLASH_MARK_OPTION = 0;
    SAVE_NODAL_DATA = 1;
    CURVE_SELECTION(kv::SELECTED_DATA_FILE) = 4;
    CURVE_SELECTION(kv::SELECTION_MOVED) = 1;
    CURVE_SELECTION(kv::SELECTED_STEP) = 9;
    CURVE_SELECTION(kv::VIEW_ONLY) = 1;
    CURVE_USER_SCALES(5) = {1, 2, 1};
    ISOTHERM_SETTINGS(1) = 7;
    ASSERT_TRUE(kv::register_curve_reset());
    kv::run_reset_hooks(kv::ResetStage::EditingState);
    EXPECT_EQ(CURVE_QUANTITY, 7);
    EXPECT_EQ(SPLASH_MARK_OPTION, 1);
    EXPECT_EQ(SAVE_NODAL_DATA, 0);
    EXPECT_EQ(CURVE_SELECTION(kv::SELECTED_DATA_FILE), 4);
    EXPECT_EQ(CURVE_SELECTION(kv::SELECTION_MOVED), 0);
    EXPECT_EQ(CURVE_SELECTION(kv::SELECTED_STEP), 9);
    EXPECT_EQ(CURVE_SELECTION(kv::VIEW_ONLY), 0);
    EXPECT_EQ(CURVE_USER_SCALES(5).flag, 0);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 7); // the node pair stays
}

} // namespace
