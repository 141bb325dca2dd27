// The sheet-stack builder: grading, stacking order, gaps, coatings, narrowing, refusals and the
// machine copy.
#include "equipment/equipment_db.h"
#include "sheet_stack_fixture.h"
#include "workspace/geometry_selection.h"

#include <functional>

using namespace stack_test;
using kv::f32;

namespace {

// One test feeds hand-made sheet pairs straight to the interface grading; most others fill the
// sheet table with set_sheets, run build_sheet_stack and read the objects, tools and lists back
// from the global model. Table and settings must be in place before the build, since it reads them
// from the globals. The built objects are numbered from the bottom: lower electrode, interface,
// sheet, interface and so on up to the upper electrode, with coatings as objects of their own, so
// fixed numbers such as 4 for the first inner interface hold only for uncoated sheets. Refused
// builds are checked by comparing snapshots of the model.
struct GradingCase {
    const char* name;
    kv::InterfacePair pair;
    // In these rows the totals hold the number of sheets, the larger strength, the larger
    // thickness and the upper limit PM, in that order.
    kv::StackTotals totals;
    double expected;
};

// Without coatings the result is a tenth of the thinner sheet, kept between 0.01 and PM: 1.0 gives
// 0.1, which the first row's PM cuts to 0.02, and 0.05 gives 0.005, which is raised to 0.01. With
// coatings, swapping the two sheets changes nothing in a stack of two, but in a stack of three the
// position of the interface decides which way the ratio is taken.
TEST(InterfaceGrading, FollowsThicknessStrengthAndCoatings) {
    // Expected values worked out independently from the grading formula.
    const GradingCase cases[] = {
        {"uncoated, limited by PM", {1, 1.0, 1.5, 521, 521, 0, 0}, {2, 521, 1.5, 0.02}, 0.02},
        {"uncoated, a tenth of the thinner sheet",
         {1, 1.0, 1.0, 521, 975, 0, 0},
         {2, 975, 1.0, 1.0},
         f32(0.1)},
        {"never below 0.01", {1, 0.05, 1.0, 521, 521, 0, 0}, {2, 521, 1.0, 1.0}, f32(0.01)},
        {"both coated", {1, 0.8, 1.5, 521, 975, 0.007, 0.007}, {2, 975, 1.5, 1.0}, 0.05628679613193212},
        {"two sheets take the ratio below 1",
         {1, 1.5, 0.8, 975, 521, 0.007, 0.007},
         {2, 975, 1.5, 1.0},
         0.05628679613193212},
        {"lower half of three sheets",
         {1, 1.5, 0.8, 975, 521, 0, 0.007},
         {3, 975, 1.5, 1.0},
         0.12094847985114095},
        {"upper half of three sheets inverts the ratio",
         {2, 1.5, 0.8, 975, 521, 0, 0.007},
         {3, 975, 1.5, 1.0},
         0.06873051111609249},
    };
    for (const GradingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The tolerance is far below the difference between 0.1 in single and in double precision,
        // about 1.5e-9, so the single-precision rounding of the limits has to match too.
        EXPECT_NEAR(kv::graded_interface_thickness(c.pair, c.totals), c.expected, 1e-14);
    }
}

TEST_F(StackTest, MeshTargetIsKeptWithin100To5000) {
    set_sheets({{}, {}});
    // The bounds themselves are included, as they must pass through unchanged.
    const std::pair<int, int> cases[] = {{50, 100}, {6000, 5000}, {100, 100}, {5000, 5000}};
    for (const auto& [given, kept] : cases) {
        OBJECT_MODEL.MESH_ELEMENT_TARGET = given;
        ASSERT_TRUE(kv::build_sheet_stack());
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, kept) << given;
    }
}

TEST_F(StackTest, StacksInterfacesAndSheetsFromTheBottom) {
    // A limit of 1.0 keeps the preference from cutting the inner interface, which therefore gets
    // its full tenth of a 1.0 mm sheet.
    PREFERENCES.PREF_MAX_INTERFACE_THICKNESS = 1.0;
    set_sheets({{}, {}});
    // Both values differ from what the build must leave behind, so the checks at the end prove
    // that it resets them.
    OBJECT_MODEL.CURRENT_OBJECT = 5;
    SELECTED_COUNT = 3;
    ASSERT_TRUE(kv::build_sheet_stack());

    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 7);
    const int kinds[] = {1, -1, 2, -1, 2, -1, 1};
    // Interfaces carry negative material numbers, counted from the bottom: -1, -2, -3.
    const int materials[] = {2, -1, 25, -2, 25, -3, 2};
    for (int k = 1; k <= 7; ++k) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(k), kinds[k - 1]) << k;
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(k), materials[k - 1]) << k;
    }
    EXPECT_EQ(INTERFACE_THICKNESS(2), f32(0.01));
    EXPECT_EQ(INTERFACE_THICKNESS(4), f32(0.1));
    EXPECT_EQ(INTERFACE_THICKNESS(6), f32(0.01));
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 3);
    // The zero height is the underside of the lowest interface; the lower electrode lies beneath
    // it.
    EXPECT_EQ(ymin(2), 0.0);
    for (int k = 2; k <= 5; ++k)
        EXPECT_NEAR(ymax(k), ymin(k + 1), 1e-9) << k;
    // Outlines are kept to 4 decimals, hence the wider tolerance than for the stored thickness.
    EXPECT_NEAR(ymax(3) - ymin(3), 1.0, 1e-4);
    EXPECT_NEAR(ymax(4) - ymin(4), 0.1, 1e-4);
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 1);
    EXPECT_EQ(SELECTED_COUNT, 0);
    expect_sound_outlines();
}

// The gap goes on the weaker sheet's side of the inner interface, object 4. With the weaker sheet
// below it opens between sheet 3 and the interface; with the weaker sheet above, between the
// interface and sheet 5.
TEST_F(StackTest, GapLiesBesideTheWeakerSheetWithAGapTool) {
    struct Case {
        const char* name;
        int lower, upper;
        int gap_object;   // the object the gap lies below
        int below_object; // the object below the gap
    };
    for (const Case& c :
         {Case{"upper sheet stronger", 25, 27, 4, 3}, Case{"lower sheet stronger", 27, 25, 5, 4}}) {
        SCOPED_TRACE(c.name);
        set_sheets({{1.0, c.lower, 0.0, 0.2}, {1.0, c.upper}});
        ASSERT_TRUE(kv::build_sheet_stack());
        // The stored gap must be exact and appear at one object only, while the distances in the
        // outlines are checked with their rounding.
        for (int k = 2; k <= 6; ++k)
            EXPECT_EQ(OBJECT_GAP_BELOW(k), k == c.gap_object ? 0.2 : 0.0) << k;
        for (int k = 2; k <= 5; ++k)
            EXPECT_NEAR(ymin(k + 1) - ymax(k), k + 1 == c.gap_object ? 0.2 : 0.0, 1e-4) << k;
        EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(4), 4); // no narrowing beside a gap

        // Two rams and two cooling channels come first, so the gap tool is number 5.
        ASSERT_EQ(MACHINE_MODEL.TOOL_COUNT, 5);
        EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(5), 7);
        const Box gap = tool_box(5);
        // The gap tool starts 0.1 inside the right edge of the object below and ends 0.2 outside
        // it, and its height fills the gap.
        EXPECT_NEAR(gap.x0, xmax(c.below_object) - f32(0.1), 1e-9);
        EXPECT_NEAR(gap.x1 - gap.x0, f32(0.1) + f32(0.2), 1e-9);
        EXPECT_NEAR(gap.y0, ymax(c.below_object), 1e-4);
        EXPECT_NEAR(gap.y1, ymin(c.below_object + 1), 1e-4);
        expect_sound_outlines();
    }
}

// A stack word of 2 makes the coating value a mass: 0.07 kg/m² is 70 g/m², and 70 / 7140 gives a
// layer of about 0.0098 mm.
TEST_F(StackTest, CoatingMassBecomesALayerOfItsThickness) {
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2;
    set_sheets({{1.0, 25, 0.07}, {1.0, 25}});
    ASSERT_TRUE(kv::build_sheet_stack());
    const std::vector<int> coatings = objects_of_kind(3);
    // Only the first sheet is coated; it gets one layer on each face.
    ASSERT_EQ(coatings.size(), 2u);
    for (int k : coatings) {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(k), 24);
        EXPECT_NEAR(ymax(k) - ymin(k), 70.0 / 7140.0, 1.5e-4) << k;
    }
    // The sheet list follows the built layer, whose outline is kept to 4 decimals: 0.0098 mm of
    // zinc are 69.972 g/m².
    EXPECT_NEAR(WELD_TASK_INPUT.SHEET_DIMENSIONS(3, 1), 0.0098 * 7140.0 / 1000.0, 1e-12);
    expect_sound_outlines();
}

// Position of a material in the database.
int db_slot(int id) {
    for (int p = 1; p <= kv::MATERIAL_DB.DB_MATERIAL_COUNT; ++p)
        if (kv::MATERIAL_DB.DB_MATERIAL_IDS(p) == id) return p;
    // Slots count from 1, so 0 means not found and must not be used as an index.
    return 0;
}

// Returns a reference so that a test can overwrite the density in place; p must be a slot that
// exists.
double& db_density(int p) {
    return kv::MATERIAL_DB.DB_CURVES(p).pairs(1, kv::CURVE_MD).value;
}

TEST_F(StackTest, MissingCoatingDensityBecomes1000InTheDatabaseInMemoryOnly) {
    const int zinc = db_slot(24);
    ASSERT_GT(zinc, 0);
    db_density(zinc) = 0.0;
    const std::string file_before = read_file(dir_ / "Material.dbs");
    // The densities are recorded after zinc was set to 0, so any later difference comes from the
    // builds.
    std::vector<double> densities;
    for (int p = 1; p <= kv::MATERIAL_DB.DB_MATERIAL_COUNT; ++p)
        densities.push_back(db_density(p));
    const int misses_before = kv::MATERIAL_DB.DB_CURVES.misses();

    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2;
    for (const int coating : {24, 777}) { // 777 is no database material
        SCOPED_TRACE(coating);
        set_sheets({{1.0, 25, 0.07}, {1.0, 25}});
        // The override has to follow set_sheets, which fills in coating material 24 itself.
        WELD_TASK_INPUT.SHEET_MATERIALS(1, 2) = coating;
        ASSERT_TRUE(kv::build_sheet_stack());
        const std::vector<int> coatings = objects_of_kind(3);
        ASSERT_EQ(coatings.size(), 2u);
        EXPECT_NEAR(ymax(coatings[0]) - ymin(coatings[0]), 0.07, 1e-4); // 0.07 kg/m² at 1000 kg/m³
    }
    // Zinc's entry is the only one expected to change; 777 has no slot, so its default density
    // must not be stored anywhere. The vector counts from 0, the slots from 1.
    densities[static_cast<std::size_t>(zinc - 1)] = 1000.0;
    for (int p = 1; p <= kv::MATERIAL_DB.DB_MATERIAL_COUNT; ++p)
        EXPECT_EQ(db_density(p), densities[static_cast<std::size_t>(p - 1)]) << p;
    EXPECT_EQ(kv::MATERIAL_DB.DB_CURVES.misses(), misses_before);
    EXPECT_EQ(read_file(dir_ / "Material.dbs"), file_before);
}

struct NarrowCase {
    const char* name;
    double lower_t, upper_t;
    int upper_material;
    double width;
    std::vector<std::pair<double, double>> points; // of the inner interface, object 4
};

// The wedge lies on the side of the thinner or weaker sheet, and on the upper side for equal
// sheets. It starts at the contact radius 2.5 and reaches its full depth at 8 or at the sheet
// edge, whichever comes first: 1.06 - 0.005 = 1.055 on the upper face, 1.01 + 0.005 = 1.015 on the
// lower one. A sheet of width 6 ends before 8 and loses that point; one of width 2 never leaves
// the contact zone.
TEST_F(StackTest, InnerInterfacesNarrowToTheContactZone) {
    // Default electrodes (16 mm caps: mean radius 8), 1.0 mm thinnest sheet: contact radius 2.5;
    // inner interface from y 1.01 to 1.06, wedge depth 0.005.
    const NarrowCase cases[] = {
        {"equal sheets: upper face, 6 points",
         1.0,
         1.0,
         25,
         12.0,
         {{0, 1.06}, {0, 1.01}, {12, 1.01}, {12, 1.055}, {8, 1.055}, {2.5, 1.06}}},
        {"thicker upper sheet: lower face",
         1.0,
         1.5,
         25,
         12.0,
         {{0, 1.06}, {0, 1.01}, {2.5, 1.01}, {8, 1.015}, {12, 1.015}, {12, 1.06}}},
        {"stronger upper sheet: lower face",
         1.0,
         1.0,
         27,
         12.0,
         {{0, 1.06}, {0, 1.01}, {2.5, 1.01}, {8, 1.015}, {12, 1.015}, {12, 1.06}}},
        {"sheets narrower than the electrodes: 5 points",
         1.0,
         1.0,
         25,
         6.0,
         {{0, 1.06}, {0, 1.01}, {6, 1.01}, {6, 1.055}, {2.5, 1.06}}},
        {"narrow, thicker upper sheet",
         1.0,
         1.5,
         25,
         6.0,
         {{0, 1.06}, {0, 1.01}, {2.5, 1.01}, {6, 1.015}, {6, 1.06}}},
        {"sheets within the contact zone stay rectangles",
         1.0,
         1.0,
         25,
         2.0,
         {{0, 1.06}, {0, 1.01}, {2, 1.01}, {2, 1.06}}},
    };
    for (const NarrowCase& c : cases) {
        SCOPED_TRACE(c.name);
        set_sheets({{c.lower_t, 25, 0, 0, c.width}, {c.upper_t, c.upper_material, 0, 0, c.width}});
        ASSERT_TRUE(kv::build_sheet_stack());
        ASSERT_EQ(OBJECT_MODEL.OBJECT_KIND(4), -1);
        // This must stop the test on a mismatch, because the loop below indexes the expected
        // points by the model's count.
        ASSERT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(4), static_cast<int>(c.points.size()));
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(4); ++j) {
            EXPECT_NEAR(OBJECT_MODEL.OBJECT_OUTLINES(j, 4).x, c.points[static_cast<std::size_t>(j - 1)].first,
                        1e-9)
                << j;
            EXPECT_NEAR(OBJECT_MODEL.OBJECT_OUTLINES(j, 4).y,
                        c.points[static_cast<std::size_t>(j - 1)].second, 1e-9)
                << j;
        }
        expect_sound_outlines();
    }
}

TEST_F(StackTest, WithoutSheetsOneInterfaceLiesBetweenTheElectrodes) {
    // An empty table is valid input, not a refusal: the electrodes then meet at a single
    // interface.
    WELD_TASK_INPUT.SHEET_COUNT = 0;
    ASSERT_TRUE(kv::build_sheet_stack());
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 3);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(1), 1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(2), -1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(3), 1);
    EXPECT_EQ(INTERFACE_THICKNESS(2), f32(0.01));
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 1);
    EXPECT_NEAR(ymax(1), ymin(2), 1e-9);
    EXPECT_NEAR(ymin(3), ymax(2), 1e-9);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 4); // rams and the two cooling channels
    expect_sound_outlines();
}

// The geometry and tools of the model, to see that a refused build changed nothing.
std::vector<double> geometry_snapshot() {
    std::vector<double> v{double(OBJECT_MODEL.OBJECT_COUNT), double(MACHINE_MODEL.TOOL_COUNT)};
    // The loops run over the full capacity rather than the used counts, so a write to an unused
    // slot also shows up as a change.
    for (int k = 1; k <= kv::OBJECT_CAPACITY; ++k) {
        v.push_back(OBJECT_MODEL.OUTLINE_POINT_COUNT(k));
        v.push_back(OBJECT_MODEL.OBJECT_KIND(k));
        v.push_back(INTERFACE_THICKNESS(k));
        v.push_back(OBJECT_GAP_BELOW(k));
        for (int j = 1; j <= kv::OUTLINE_POINT_CAPACITY; ++j) {
            const kv::OutlinePoint& p = OBJECT_MODEL.OBJECT_OUTLINES(j, k);
            v.insert(v.end(), {p.x, p.y, p.r});
        }
    }
    for (int t = 1; t <= kv::TOOL_CAPACITY; ++t)
        for (int j = 1; j <= kv::TOOL_POINT_CAPACITY; ++j)
            v.insert(v.end(), {MACHINE_MODEL.TOOL_POINTS(j, t).x, MACHINE_MODEL.TOOL_POINTS(j, t).y});
    for (int n = 1; n <= 10; ++n)
        v.push_back(MACHINE_MODEL.MACHINE_DATA_COPY(n));
    return v;
}

TEST_F(StackTest, RefusesATableThatDoesNotFitAndKeepsTheModel) {
    struct Case {
        const char* name;
        // Spoils the table or the databases after a good build; the next build must then be
        // refused.
        std::function<void()> make;
        const char* text;
    };
    const Case cases[] = {
        {"101 objects",
         [] {
             // Each coated sheet takes 4 objects (interface, sheet, two coatings), and one more
             // interface and two electrodes are added: 25 * 4 + 3 = 103.
             set_sheets(std::vector<SheetRow>(25, SheetRow{1.0, 25, 0.01}));
         },
         "needs 103 objects; a weld task holds at most 100."},
        {"21 tools",
         [] {
             // 18 sheets have 17 gaps between them, since the last row's gap has no sheet above
             // it; with 2 rams and 2 channels that makes 21.
             set_sheets(std::vector<SheetRow>(18, SheetRow{1.0, 25, 0.0, 0.1}));
         },
         "needs 21 tools; a weld task holds at most 20."},
        {"clamps count as tools",
         [] {
             // 16 sheets give 15 gaps, and clearing one leaves 14. With the 4 standard tools that
             // is 18, which would fit, so the clamps must account for the other 3.
             set_sheets(std::vector<SheetRow>(16, SheetRow{1.0, 25, 0.0, 0.1}));
             WELD_TASK_INPUT.SHEET_GAPS(8) = 0.0;
             WELD_TASK_INPUT.STACK_OPTIONS.fixing_x = 2;
         },
         "needs 21 tools"},
        {"unknown electrode form", [] { WELD_TASK_INPUT.ELECTRODE_PAIR(4) = 999; },
         "The lower electrode, form 999, is not in the electrode database."},
        {"electrode without a solid object", [] { ELECTRODE_DB.entry(6).cooling(1) = kv::COOLING_WATER; },
         "The upper electrode, form 6, has no solid object in the electrode database."},
        {"sheet without thickness", [] { WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2) = 0.0; },
         "Sheet 2 needs a thickness and a width of at least 0.001 mm."},
        {"too many sheets", [] { WELD_TASK_INPUT.SHEET_COUNT = 101; },
         "The number of sheets must lie between 0 and 100."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The build two lines down has to succeed in every row, so RESET_MODEL and set_sheets
        // together must undo what the previous row spoiled, including its edit of the electrode
        // database.
        RESET_MODEL();
        set_sheets({{}, {}});
        ASSERT_TRUE(kv::build_sheet_stack());
        // Taken after a successful build, so that there is a real model for the refused one to
        // keep.
        const std::vector<double> before = geometry_snapshot();
        // Messages from earlier rows are dropped, as exactly one is expected below.
        ask_->clear();
        c.make();
        EXPECT_FALSE(kv::build_sheet_stack());
        const auto shown = ask_->shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Sheet Stack");
        EXPECT_NE(shown[0].text.find(c.text), std::string::npos) << shown[0].text;
        EXPECT_TRUE(geometry_snapshot() == before);
    }
}

TEST_F(StackTest, AStackThatFillsTheModelExactlyIsBuilt) {
    // 1 + 24 coated sheets of 4 objects + 2 electrodes: 99 objects. 2 rams, 2 channels and 16 gaps:
    // 20 tools.
    set_sheets(std::vector<SheetRow>(24, SheetRow{0.5, 25, 0.01}));
    ASSERT_TRUE(kv::build_sheet_stack());
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 99);
    // The second table is built over the first model, so leftovers of the 24-sheet stack would
    // disturb the tool count. 17 rows give 16 gaps.
    set_sheets(std::vector<SheetRow>(17, SheetRow{0.5, 25, 0.0, 0.1}));
    ASSERT_TRUE(kv::build_sheet_stack());
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 20);
}

TEST_F(StackTest, CopiesTheSelectedMachine) {
    set_sheets({{}, {}});
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 2;
    ASSERT_TRUE(kv::build_sheet_stack());
    const kv::MachineDb& d = MACHINE_DB;
    const double expected[10] = {d.r_sys(2), d.lw_sys(2), d.c_sys(2), d.m_sys(2), d.d_sys(2),
                                 d.k_sys(2), d.p_max(2),  d.v_max(2), d.i_max(2), d.f_max(2)};
    for (int n = 1; n <= 10; ++n)
        EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(n), expected[n - 1]) << n;
    // A fixed number beside the field-by-field comparison, which would also pass if the database
    // record were empty.
    EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(2), 250.0); // Lw.sys of the AC machine
    EXPECT_EQ(MACHINE_MODEL.MACHINE_LIMITS(1), d.vel_max(2));
    EXPECT_EQ(MACHINE_MODEL.MACHINE_LIMITS(2), d.acc_max(2));
    EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.machine_value, d.friction(2));
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_SUPPLY_WORD), kv::SOURCE_AC);
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
    // An AC machine takes its supply value from the mains frequency in the preferences, not from
    // the machine record.
    EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY), PREFERENCES.PREF_MAINS_FREQUENCY);

    // A capacitor discharge takes its capacitance as the supply value.
    MACHINE_DB.power_source(1) = kv::SOURCE_CD;
    // Changing the record alone has no effect on the model; copy_machine_data below brings it
    // over, without a new build.
    MACHINE_DB.c_sys(1) = 33.0;
    ASSERT_TRUE(kv::copy_machine_data(1));
    EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
    EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(kv::SV_FREQUENCY), 33.0);

    // Machine numbers run from 1 to MACHINE_COUNT. The numbers just outside must be refused, and
    // the snapshot, which includes the ten copied machine values, must stay the same.
    const std::vector<double> before = geometry_snapshot();
    EXPECT_FALSE(kv::copy_machine_data(0));
    EXPECT_FALSE(kv::copy_machine_data(MACHINE_COUNT + 1));
    EXPECT_TRUE(geometry_snapshot() == before);
}

} // namespace
