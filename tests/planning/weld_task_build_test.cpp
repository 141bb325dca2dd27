// The weld task rebuilt from its description: the stack with coating sides, adhesive layers, gaps and
// shunt, the cut of a stack too tall for the model, missing electrodes, the machine's frequency, and
// the same objects and tools as the plain sheet-stack build where the description adds nothing.
#include "equipment/equipment_db.h"
#include "loader/datafile_loader.h"
#include "model/save_data_file.h"
#include "model/weld_task_model.h"
#include "planning/start_schedule.h"
#include "planning/weld_task_build.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "tests/workspace/sheet_stack_fixture.h"

#include <memory>

using namespace stack_test;
using kv::f32;

namespace {

class DescriptionTest : public StackTest {
  protected:
    void SetUp() override {
        StackTest::SetUp();
        kv::forget_told_electrodes();
        ELECTRODE_FORM_CHOICE(1) = WELD_TASK_INPUT.ELECTRODE_PAIR(3);
        ELECTRODE_FORM_CHOICE(2) = WELD_TASK_INPUT.ELECTRODE_PAIR(4);
        WELD_TASK_INPUT.STACK_OPTIONS.shunt = 0;
        PREFERENCES.PREF_MAX_INTERFACE_THICKNESS = 0.05;
    }
    static bool rebuild() { return kv::rebuild_weld_task(1); }
    static int kind(int k) { return OBJECT_MODEL.OBJECT_KIND(k); }
    // The kinds of the objects from the bottom up.
    static std::vector<int> kinds() {
        std::vector<int> out;
        for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
            out.push_back(kind(k));
        return out;
    }
};

TEST_F(DescriptionTest, TwoUncoatedSheetsBetweenTheElectrodes) {
    set_sheets({{}, {}});
    ASSERT_TRUE(rebuild());
    // The starter caps have one solid object each (their water channel becomes a tool).
    EXPECT_EQ(kinds(), (std::vector<int>{1, -1, 2, -1, 2, -1, 1}));
    EXPECT_EQ(INTERFACE_THICKNESS(2), f32(0.01));
    EXPECT_EQ(INTERFACE_THICKNESS(4), 0.05);
    EXPECT_EQ(INTERFACE_THICKNESS(6), f32(0.01));
    // The middle interface is shaped: full thickness at the axis, 0.005 thinner at its outer edge.
    ASSERT_GE(OBJECT_MODEL.OUTLINE_POINT_COUNT(4), 5);
    EXPECT_NEAR(ymax(4) - ymin(4), 0.05, 1e-9);
    bool stepped = false;
    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(4); ++j) {
        const double y = OBJECT_MODEL.OBJECT_OUTLINES(j, 4).y;
        if (std::fabs(y - (ymin(4) + 0.005)) < 1e-9 || std::fabs(y - (ymax(4) - 0.005)) < 1e-9)
            stepped = true;
    }
    EXPECT_TRUE(stepped);
    // The stack evaluation ran: one sheet pair of the starter steel gives t and the start schedule.
    EXPECT_GT(GOVERNING_THICKNESS, 0.5);
    EXPECT_GT(START_FORCE, 0.0);
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 2);
    expect_sound_outlines();
}

TEST_F(DescriptionTest, CoatingOnTheSidesTheSheetNames) {
    const struct {
        int side;
        std::vector<int> kinds;
    } cases[] = {
        {0, {1, -1, 3, 2, 3, -1, 2, -1, 1}},
        {1, {1, -1, 2, 3, -1, 2, -1, 1}},
        {2, {1, -1, 3, 2, -1, 2, -1, 1}},
    };
    for (const auto& c : cases) {
        set_sheets({{1.0, 25, 0.01}, {}});
        OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(1) = c.side;
        WELD_TASK_INPUT.COATING_SQUEEZE.words(1, 1) = 1; // manual squeeze-out
        WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 1) = 0;
        WELD_TASK_INPUT.COATING_SQUEEZE.values(1, 1) = 300.0;
        WELD_TASK_INPUT.COATING_SQUEEZE.values(2, 1) = 700.0;
        ASSERT_TRUE(rebuild()) << c.side;
        EXPECT_EQ(kinds(), c.kinds) << c.side;
        for (int k : objects_of_kind(3)) {
            EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_MODE(k), 1);
            EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(1, k), 300.0);
            EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, k), 700.0);
            EXPECT_NEAR(ymax(k) - ymin(k), 0.01, 1e-9);
        }
        expect_sound_outlines();
    }
}

TEST_F(DescriptionTest, AdhesiveLayerLiesOnItsSheetAsAGlue) {
    set_sheets({{}, {}});
    auto& a = WELD_TASK_INPUT.ADHESIVE_LAYERS;
    a.first(1) = 0.2;
    a.words(2, 1) = 1;
    a.values(1, 1) = 150.0;
    a.values(2, 1) = 250.0;
    a.values(3, 1) = 0.05;
    WELD_TASK_INPUT.SHEET_MATERIALS(1, 3) = 24;
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(kinds(), (std::vector<int>{1, -1, 2, 3, -1, 2, -1, 1}));
    EXPECT_NEAR(ymin(4), ymax(3), 1e-9);
    EXPECT_NEAR(ymax(4) - ymin(4), 0.2, 1e-9);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(4), 24);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(4), 1);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_MODE(4), 1);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(2, 4), 250.0);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(3, 4), 0.05);
    expect_sound_outlines();
}

TEST_F(DescriptionTest, CoatingWeightsStayAsTypedAcrossBuilds) {
    // 70 g/m² of zinc (7140 kg/m³) is a layer of 70 / 7140 mm, kept to 4 decimals; the table keeps 0.07.
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2;
    set_sheets({{1.0, 25, 0.07}, {1.0, 25}});
    for (int build = 1; build <= 2; ++build) {
        ASSERT_TRUE(rebuild());
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(3, 1), 0.07) << build;
        const std::vector<int> coatings = objects_of_kind(3);
        ASSERT_EQ(coatings.size(), 2u);
        EXPECT_NEAR(ymax(coatings[0]) - ymin(coatings[0]), kv::round_decimals(70.0 / 7140.0, 4), 1e-9);
    }
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 1), 1.0);
}

TEST_F(DescriptionTest, GapLiesBesideTheSofterSheet) {
    // Sheet materials of the starter database: 25 a mild steel, 26 a harder steel.
    const struct {
        int upper;
        bool gap_below_interface;
    } cases[] = {{26, true}, {25, false}};
    for (const auto& c : cases) {
        set_sheets({{1.0, 25, 0.0, 0.2}, {1.0, c.upper}});
        ASSERT_TRUE(rebuild());
        ASSERT_EQ(kind(4), -1);
        if (c.gap_below_interface) {
            EXPECT_NEAR(ymin(4) - ymax(3), 0.2, 1e-9) << c.upper;
            EXPECT_NEAR(ymin(5), ymax(4), 1e-9);
        } else {
            EXPECT_NEAR(ymin(4), ymax(3), 1e-9) << c.upper;
            EXPECT_NEAR(ymin(5) - ymax(4), 0.2, 1e-9);
        }
        // One holding tool in the gap, at the outer edge.
        ASSERT_EQ(MACHINE_MODEL.TOOL_COUNT, 5);
        EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(5), 7);
        expect_sound_outlines();
    }
}

// An electrode entry of `solids` stacked rectangles (4 mm wide), optionally with a water channel.
void set_electrode(int entry, int solids, bool channel) {
    kv::ShapeEntry& e = ELECTRODE_DB.entry(entry);
    e.object_count = solids + (channel ? 1 : 0);
    for (int o = 1; o <= e.object_count; ++o) {
        const double y0 = 2.0 * (o - 1), y1 = y0 + 2.0;
        const bool water = channel && o == e.object_count;
        const double x1 = water ? 1.0 : 4.0;
        e.cooling(o) = water ? kv::COOLING_WATER : kv::COOLING_NONE;
        e.point_count(o) = 4;
        e.points(1, o) = {0.0, water ? 2.0 : y0, 0.0};
        e.points(2, o) = {x1, water ? 2.0 : y0, 0.0};
        e.points(3, o) = {x1, water ? 4.0 : y1, 0.0};
        e.points(4, o) = {0.0, water ? 4.0 : y1, 0.0};
    }
}

TEST_F(DescriptionTest, CoolingSwitchOfAnEntryWithoutChannelsAndTheShuntBridge) {
    set_electrode(1, 1, false);
    ELECTRODE_FORM_CHOICE(1) = 1;
    WELD_TASK_INPUT.STACK_OPTIONS.cooling_upper = 1;
    auto& o = WELD_TASK_INPUT.STACK_OPTIONS;
    o.shunt = 1; // shunt the outer sheets
    set_sheets({{1.0, 25, 0.0, 0.0, 10.0}, {1.5, 25, 0.0, 0.0, 12.0}});
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(o.cooling_upper, 0);
    EXPECT_EQ(o.cooling_lower, 1); // the starter cap below has its channel
    EXPECT_EQ(o.shunt, 1);
    const int t = MACHINE_MODEL.TOOL_COUNT;
    ASSERT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(t), 8);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(t), 6);
    // It clasps both sheet ends from outside the widest sheet: d = the thinner sheet, 1 mm.
    const int bottom = WELD_TASK_INPUT.WORKPIECE_LIST(1), top = WELD_TASK_INPUT.WORKPIECE_LIST(2);
    const Box b = tool_box(t);
    EXPECT_NEAR(b.x1, 12.0 + 2.0, 1e-9);
    EXPECT_NEAR(b.y0, ymin(bottom) - f32(0.001), 1e-9);
    EXPECT_NEAR(b.y1, ymax(top) + f32(0.001), 1e-9);
    EXPECT_NEAR(MACHINE_MODEL.TOOL_POINTS(1, t).x, 10.0, 1e-9);
    EXPECT_NEAR(MACHINE_MODEL.TOOL_POINTS(5, t).x, 12.0, 1e-9);

    // One sheet: nothing to shunt, the word is cleared.
    set_sheets({{}});
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(o.shunt, 0);
    for (int k = 1; k <= MACHINE_MODEL.TOOL_COUNT; ++k)
        EXPECT_NE(MACHINE_MODEL.TOOL_LOADING.kind(k), 6) << k;
}

TEST_F(DescriptionTest, TallStackIsCutWhereItWouldPassTheCapacities) {
    // 46 sheets with gaps: a holding tool per gap would pass 20 tools long before 92 objects.
    set_electrode(1, 6, true);
    ELECTRODE_FORM_CHOICE(1) = ELECTRODE_FORM_CHOICE(2) = 1;
    std::vector<SheetRow> rows(46, SheetRow{0.5, 25, 0.0, 0.1});
    set_sheets(rows);
    ASSERT_TRUE(rebuild());
    const int n = WELD_TASK_INPUT.SHEET_COUNT;
    EXPECT_LT(n, 46);
    EXPECT_GE(n, 2);
    EXPECT_LE(OBJECT_MODEL.OBJECT_COUNT, kv::OBJECT_CAPACITY);
    EXPECT_LE(MACHINE_MODEL.TOOL_COUNT, kv::TOOL_CAPACITY);
    EXPECT_EQ(static_cast<int>(objects_of_kind(2).size()), n);
    // One sheet more would not fit: 2 rams, 2 channels and a holding tool per gap.
    EXPECT_EQ(2 + 2 + (n - 1), MACHINE_MODEL.TOOL_COUNT);
    EXPECT_GT(2 + 2 + n, kv::TOOL_CAPACITY);

    // Without gaps the objects decide: 46 coated sheets are 4 objects each. With the 12 electrode
    // objects the stack ends where one sheet more would pass 100 objects: 21 sheets, 97 objects.
    rows.assign(46, SheetRow{0.5, 25, 0.01, 0.0});
    set_sheets(rows);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 21);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 1 + 4 * 21 + 12);
    expect_sound_outlines();

    // Electrodes of one object each: the stack ends after the sheet at which it passes 92 objects
    // (sheet 23: 1 + 4 · 23 = 93), the electrodes on top, 95 objects.
    ELECTRODE_FORM_CHOICE(1) = ELECTRODE_FORM_CHOICE(2) = 2;
    set_sheets(rows);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 23);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 95);
}

TEST_F(DescriptionTest, MissingElectrodeLeavesTheModelAndIsToldOnce) {
    set_sheets({{}, {}});
    ASSERT_TRUE(rebuild());
    const auto before = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    ASSERT_EQ(ELECTRODE_COUNT, 19);
    ELECTRODE_FORM_CHOICE(1) = 99;
    ask_->clear();
    EXPECT_FALSE(rebuild());
    EXPECT_FALSE(rebuild());
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_NE(ask_->shown()[0].text.find("99"), std::string::npos);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, before->OBJECT_MODEL.OBJECT_COUNT);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(3), before->WELD_TASK_INPUT.ELECTRODE_PAIR(3));
    for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
        EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(k), before->OBJECT_MODEL.OUTLINE_POINT_COUNT(k));
    // A form of the database builds again.
    ELECTRODE_FORM_CHOICE(1) = 3;
    EXPECT_TRUE(rebuild());
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(3), 3);
}

TEST_F(DescriptionTest, FrequencyChangesOnlyWhereACapacitorDischargeIsChosenOrLeft) {
    set_sheets({{}, {}});
    PREFERENCES.PREF_MAINS_FREQUENCY = 60.0;
    auto& m = MACHINE_MODEL;
    m.MACHINE_SETTINGS(kv::MS_MACHINE) = 2;   // AC
    m.SUPPLY_VALUES(kv::SV_FREQUENCY) = 55.0; // set by the user (the quick test)
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(m.SUPPLY_VALUES(kv::SV_FREQUENCY), 55.0);
    EXPECT_EQ(m.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
    m.MACHINE_SETTINGS(kv::MS_MACHINE) = 3; // capacitor discharge: its capacitance
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(m.SUPPLY_VALUES(kv::SV_FREQUENCY), 48.0);
    m.MACHINE_SETTINGS(kv::MS_MACHINE) = 2; // back to AC: the mains frequency of the preferences
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(m.SUPPLY_VALUES(kv::SV_FREQUENCY), 60.0);
    EXPECT_EQ(m.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_AC);
    EXPECT_EQ(m.POWER_SUPPLY(kv::PS_SUPPLY_WORD), kv::SOURCE_AC);
}

// The objects and tools of the model, for comparisons.
struct Geometry {
    std::vector<double> values;
    bool operator==(const Geometry&) const = default;
};
Geometry geometry() {
    Geometry g;
    const auto& om = OBJECT_MODEL;
    g.values.push_back(om.OBJECT_COUNT);
    for (int k = 1; k <= om.OBJECT_COUNT; ++k) {
        g.values.insert(g.values.end(),
                        {double(om.OBJECT_KIND(k)), double(om.OBJECT_MATERIAL(k)),
                         double(om.OUTLINE_POINT_COUNT(k)), double(om.OBJECT_FLAGS.COATING_KIND(k))});
        for (int j = 1; j <= om.OUTLINE_POINT_COUNT(k); ++j)
            g.values.insert(g.values.end(), {om.OBJECT_OUTLINES(j, k).x, om.OBJECT_OUTLINES(j, k).y,
                                             om.OBJECT_OUTLINES(j, k).r});
    }
    const auto& mm = MACHINE_MODEL;
    g.values.push_back(mm.TOOL_COUNT);
    for (int t = 1; t <= mm.TOOL_COUNT; ++t) {
        g.values.push_back(mm.TOOL_LOADING.kind(t));
        for (int j = 1; j <= mm.TOOL_POINT_COUNT(t); ++j)
            g.values.insert(g.values.end(), {mm.TOOL_POINTS(j, t).x, mm.TOOL_POINTS(j, t).y});
    }
    g.values.push_back(mm.SUPPLY_VALUES(kv::SV_FREQUENCY));
    return g;
}

// "" when the two agree within tol, else the first value that differs.
std::string near_geometry(const Geometry& a, const Geometry& b, double tol) {
    if (a.values.size() != b.values.size())
        return std::to_string(a.values.size()) + " values against " + std::to_string(b.values.size());
    for (std::size_t i = 0; i < a.values.size(); ++i)
        if (!(std::fabs(a.values[i] - b.values[i]) <= tol))
            return "value " + std::to_string(i) + ": " + std::to_string(a.values[i]) + " against " +
                   std::to_string(b.values[i]);
    return "";
}

TEST_F(DescriptionTest, SameDescriptionAfterDifferentEditsGivesTheSameModel) {
    const std::vector<SheetRow> final_rows = {{1.0, 25, 0.01, 0.2}, {0.8, 26, 0.0, 0.0}, {1.2, 25, 0.01}};
    set_sheets(final_rows);
    ASSERT_TRUE(rebuild());
    const Geometry direct = geometry();

    // Another way there: more sheets, an adhesive layer, another electrode, then back.
    set_sheets({{2.0}, {}, {}, {0.5, 26, 0.02, 0.3}});
    WELD_TASK_INPUT.ADHESIVE_LAYERS.first(1) = 0.1;
    ELECTRODE_FORM_CHOICE(1) = 5;
    ASSERT_TRUE(rebuild());
    set_sheets(final_rows);
    WELD_TASK_INPUT.ADHESIVE_LAYERS.first(1) = 0.0;
    ELECTRODE_FORM_CHOICE(1) = WELD_TASK_INPUT.ELECTRODE_PAIR(4);
    ASSERT_TRUE(rebuild());
    EXPECT_TRUE(geometry() == direct);
}

TEST_F(DescriptionTest, WithoutWhatTheDescriptionAddsItBuildsThePlainStack) {
    // Both coated sides, no adhesive, no shunt, no clamping, the preference frequency.
    PREFERENCES.PREF_MAINS_FREQUENCY = 50.0;
    set_sheets({{1.0, 25, 0.01, 0.2}, {0.8, 26}, {1.2, 25, 0.01}});
    ASSERT_TRUE(kv::build_sheet_stack());
    const Geometry plain = geometry();
    ASSERT_TRUE(rebuild());
    EXPECT_TRUE(geometry() == plain);
}

TEST_F(DescriptionTest, ShownSheetTakesTheAutomaticSqueezeOut) {
    set_sheets({{1.0, 25, 0.01}, {1.0, 25, 0.01}});
    auto& q = WELD_TASK_INPUT.COATING_SQUEEZE;
    q.values.fill(-1.0);
    ASSERT_TRUE(kv::rebuild_weld_task(2));
    const double solidus = kv::MATERIAL_DB.DB_CONSTANTS(kv::db_material_position(24), kv::CONST_SOLIDUS);
    ASSERT_GT(solidus, 0.0);
    EXPECT_EQ(q.values(1, 2), solidus);
    EXPECT_EQ(q.values(2, 2), f32(1.8) * solidus);
    EXPECT_EQ(q.values(1, 1), -1.0); // not the sheet shown
}

TEST(WeldTaskNumber, DefaultIsTheLocalDateAndTime) {
    EXPECT_EQ(kv::default_weld_task_number({2026, 3, 7, 9, 5, 2, 0}), "260307-090502");
    EXPECT_EQ(kv::default_weld_task_number({1999, 12, 31, 23, 59, 59, 0}), "991231-235959");
}

TEST_F(DescriptionTest, BlankWeldTaskNumberGetsTheDefaultATypedOneStays) {
    set_sheets({{}});
    MODEL_HEADER.WELD_TASK_NUMBER = "  ";
    ASSERT_TRUE(rebuild());
    const std::string number = MODEL_HEADER.WELD_TASK_NUMBER;
    ASSERT_EQ(number.size(), 13u);
    EXPECT_EQ(number[6], '-');
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, number);
    MODEL_HEADER.WELD_TASK_NUMBER = "A-17";
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "A-17");
}

} // namespace

namespace {

TEST_F(DescriptionTest, SavedAndReloadedDescriptionRebuildsTheSameTask) {
    // Three galvanised sheets with a gap, a 10 µm coating on the top sheet only, clamping and shunt.
    set_sheets({{0.8, 25, 0.0, 0.2}, {1.0, 26, 0.0, 0.0}, {0.8, 25, 0.01}});
    OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(3) = 1;
    WELD_TASK_INPUT.STACK_OPTIONS.fixing_x = 3;
    WELD_TASK_INPUT.STACK_OPTIONS.shunt = 1;
    ASSERT_TRUE(rebuild());
    const Geometry built = geometry();
    const kv::WeldTaskInput table = WELD_TASK_INPUT;
    int status = 0;
    SAVE_DATA_FILE(status);
    ASSERT_EQ(status, 0);

    RESET_MODEL();
    LOAD_DATA_FILE(status);
    ASSERT_EQ(status, 1);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 3);
    for (int s = 1; s <= 3; ++s)
        for (int n = 1; n <= 3; ++n)
            EXPECT_NEAR(WELD_TASK_INPUT.SHEET_DIMENSIONS(n, s), table.SHEET_DIMENSIONS(n, s), 1e-7)
                << s << " " << n;
    EXPECT_NEAR(WELD_TASK_INPUT.SHEET_GAPS(1), 0.2, 1e-7);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(3), 1);
    // The data file keeps six significant digits.
    EXPECT_EQ(near_geometry(geometry(), built, 1e-4), ""); // the objects and tools as saved

    ELECTRODE_FORM_CHOICE(1) = WELD_TASK_INPUT.ELECTRODE_PAIR(3);
    ELECTRODE_FORM_CHOICE(2) = WELD_TASK_INPUT.ELECTRODE_PAIR(4);
    ASSERT_TRUE(rebuild());
    EXPECT_EQ(near_geometry(geometry(), built, 1e-6), ""); // and rebuilt from the reloaded description
    expect_sound_outlines();
}

} // namespace
