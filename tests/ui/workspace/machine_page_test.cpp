// The machine-settings page on its own over standard task 1, opened and registered as the workspace
// does it, driven as a user would: the refresh with the machine and its limits, the force steps, the
// force unit, the tools and the electrical schedule.
#include "workspace_fixture.h"

#include "model/machine_forces.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/qt_dialogs.h"
#include "ui/workspace/geometry_page.h"
#include "ui/workspace/machine_page.h"
#include "workspace/standard_tasks.h"

#include <cmath>
#include <fstream>

namespace kv::test {
namespace {

using dialogs::Dialog;
using namespace machine_page;

class MachinePage : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        ASSERT_TRUE(build_standard_task(1));
        JOB_BASE_NAME = folder.file("task");
        open_page(MACHINE_PAGE);
    }
    void open_page(int resource) {
        page = dialogs::load_dialog(resource);
        ASSERT_TRUE(page);
        OPEN_MACHINE_PAGE(*page);
        FILL_MACHINE_PAGE(*page);
        for (int id : machine_page_controls(resource))
            page->set_callback(id, MACHINE_PAGE_CB);
        ASSERT_TRUE(page->show_modeless());
    }
    void TearDown() override {
        page.reset();
        Workspace::TearDown();
    }
    static MachineModel& mm() { return MACHINE_MODEL; }
    void set_force_profile(int t, std::initializer_list<ProfilePoint> points) {
        mm().TOOL_LOADING.kind(t) = LOADING_BY_FORCE;
        mm().TOOL_LOADING.points(t) = static_cast<int>(points.size());
        int j = 1;
        for (const ProfilePoint& p : points)
            mm().TOOL_PROFILES(j++, t) = p;
    }
    std::unique_ptr<Dialog> page;
};

TEST_F(MachinePage, TheRefreshShowsTheMachineAndAppliesItsLimitsOnlyWhenAsked) {
    const int m = mm().MACHINE_SETTINGS(MS_MACHINE);
    ASSERT_GE(m, 1);
    EXPECT_EQ(page->selection(MACHINE_LIST), m);
    EXPECT_EQ(page->item(MACHINE_LIST, m).substr(0, 6), "00" + std::to_string(m) + " - ");
    // The loaded table stays while the file does not change: the limits below are the test's.
    MACHINE_DB.i_max(m) = 10.0;
    MACHINE_DB.f_max(m) = 5.0;
    mm().MACHINE_SETTINGS(MS_CONTROL_MODE) = 1;
    mm().POWER_SUPPLY(PS_PULSE_COUNT) = 3;
    const double set[3] = {8.0, 12.0, 15.0};
    for (int i = 1; i <= 3; ++i)
        mm().WELD_PULSES.set_value(i) = set[i - 1];
    set_force_profile(1, {{0.0, 0.0, 0.0}, {10.0, 3.0, -7.0}});
    FILL_MACHINE_PAGE(*page);
    EXPECT_EQ(mm().WELD_PULSES.set_value(2), 12.0); // the limit is off
    EXPECT_EQ(page->text(LIMIT_LABEL), "I.max =");
    EXPECT_EQ(page->text(LIMIT_VALUE), "10.0");
    ASSERT_TRUE(page->click(LIMIT_TO_MACHINE));
    EXPECT_EQ(mm().MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE), 1);
    EXPECT_EQ(mm().WELD_PULSES.set_value(1), 8.0);
    EXPECT_EQ(mm().WELD_PULSES.set_value(2), 10.0);
    EXPECT_EQ(mm().WELD_PULSES.set_value(3), 10.0);
    EXPECT_EQ(mm().TOOL_PROFILES(2, 1).a, 3.0);
    EXPECT_EQ(mm().TOOL_PROFILES(2, 1).b, -5.0);

    // A machine number without a row copies nothing and cuts nothing.
    mm().MACHINE_SETTINGS(MS_MACHINE) = MACHINE_COUNT + 5;
    mm().WELD_PULSES.set_value(1) = 15.0;
    const double copied = mm().MACHINE_DATA_COPY(9);
    FILL_MACHINE_PAGE(*page);
    EXPECT_EQ(page->selection(MACHINE_LIST), 0);
    EXPECT_EQ(page->text(LIMIT_VALUE), "");
    EXPECT_EQ(mm().WELD_PULSES.set_value(1), 15.0);
    EXPECT_EQ(mm().MACHINE_DATA_COPY(9), copied);
    // Choosing a machine ends that state, clears the flag and makes tool 1 current.
    mm().CURRENT_TOOL = 2;
    ASSERT_TRUE(page->choose_item(MACHINE_LIST, m));
    EXPECT_EQ(mm().MACHINE_SETTINGS(MS_MACHINE), m);
    EXPECT_EQ(mm().MACHINE_SETTINGS(MS_LIMIT_TO_MACHINE), 0);
    EXPECT_EQ(mm().CURRENT_TOOL, 1);
}

TEST_F(MachinePage, ADamagedMachineFileIsReportedOnceAndTheTableKept) {
    const int count = MACHINE_COUNT;
    ASSERT_GT(count, 0);
    {
        std::ofstream f(folder.file("Machine.dbs"), std::ios::binary | std::ios::trunc);
        f << "not a machine database";
    }
    const size_t before = user->boxes().size();
    OPEN_MACHINE_PAGE(*page); // a new opening of the page reads the file again
    for (int k = 0; k < 3; ++k)
        FILL_MACHINE_PAGE(*page);
    EXPECT_EQ(user->boxes().size(), before + 1);
    EXPECT_EQ(MACHINE_COUNT, count);
    EXPECT_EQ(page->item_count(MACHINE_LIST), count);
}

TEST_F(MachinePage, ForceStepsFollowTheToolThatPressesHardest) {
    mm().MACHINE_SETTINGS(MS_FORCE_UNIT) = 1;
    set_force_profile(1, {{0, 0, 0}, {10, 0, 3}, {30, 0, 3}, {40, 0, 5}, {60, 0, 5}});
    set_force_profile(2, {{0, 0, 0}, {10, 0, 2}});
    FILL_MACHINE_PAGE(*page);
    const auto& w = WELD_TASK_INPUT;
    ASSERT_EQ(w.FORCE_STEP_COUNT(1), 2);
    EXPECT_EQ(w.FORCE_PROFILE.ramp_time(1), 10.0);
    EXPECT_EQ(w.FORCE_PROFILE.force(1), 3.0);
    EXPECT_EQ(w.FORCE_PROFILE.hold_time(1), 20.0);
    EXPECT_EQ(w.FORCE_PROFILE.ramp_time(2), 10.0);
    EXPECT_EQ(w.FORCE_PROFILE.force(2), 5.0);
    EXPECT_EQ(w.FORCE_PROFILE.hold_time(2), 20.0);
    // A profile that starts flat holds step 1 before any ramp.
    set_force_profile(1, {{0, 0, 4}, {15, 0, 4}, {20, 0, 6}});
    FILL_MACHINE_PAGE(*page);
    EXPECT_EQ(w.FORCE_PROFILE.hold_time(1), 15.0);
    EXPECT_EQ(w.FORCE_PROFILE.force(1), 6.0);
    EXPECT_EQ(w.FORCE_STEP_COUNT(1), 1);
}

TEST_F(MachinePage, TheForceUnitConvertsEveryForceAndBack) {
    mm().MACHINE_SETTINGS(MS_FORCE_UNIT) = 1;
    set_force_profile(1, {{0, 0, 0}, {10, 0, 3}});
    mm().CURRENT_TOOL = 1;
    WELD_TASK_INPUT.ELECTRODE_FORCE = 3.0;
    SIM_CONTROL.PROCEDURE_PARAMETERS.second_word = 2;
    SIM_CONTROL.PROCEDURE_PARAMETERS.force = {3.0, 4.0, 0.5, 3};
    FILL_MACHINE_PAGE(*page);
    ASSERT_TRUE(page->click(UNIT_POUNDS));
    EXPECT_EQ(mm().MACHINE_SETTINGS(MS_FORCE_UNIT), 2);
    EXPECT_NEAR(mm().TOOL_PROFILES(2, 1).b, 674.2785, 5e-5);
    EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.2785, 5e-5);
    EXPECT_NEAR(SIM_CONTROL.PROCEDURE_PARAMETERS.force.end, 4.0 / FORCE_KN_PER_POUND, 1e-9);
    EXPECT_EQ(page->text(FORCE_LIMIT_UNIT), "(pounds)");
    EXPECT_EQ(page->text(PROFILE_LABEL), "t (ms), Fx, Fy (pounds)");
    ASSERT_TRUE(page->click(UNIT_KN));
    EXPECT_EQ(field_f(mm().TOOL_PROFILES(2, 1).b, 10, 4), "3.0000");
    EXPECT_FALSE(convert_force_unit(1)); // already kN: nothing
}

TEST_F(MachinePage, ToolsAreDeletedWithTheirWholeRecordAndRolesAreLimited) {
    mm().TOOL_COUNT = 4;
    for (int t = 3; t <= 4; ++t) {
        mm().TOOL_POINT_COUNT(t) = 4;
        const double y = 10.0 * t;
        mm().TOOL_POINTS(1, t) = {0, y};
        mm().TOOL_POINTS(2, t) = {1, y};
        mm().TOOL_POINTS(3, t) = {1, y + 1};
        mm().TOOL_POINTS(4, t) = {0, y + 1};
    }
    mm().TOOL_LOADING.kind(3) = 9;
    mm().TOOL_COOLING(3, 1) = 4.5;
    mm().TOOL_LOADING.kind(4) = 7;
    mm().CURRENT_TOOL = 2;
    FILL_MACHINE_PAGE(*page);
    ASSERT_TRUE(page->enabled(DELETE));
    ASSERT_TRUE(page->click(DELETE));
    EXPECT_EQ(mm().TOOL_COUNT, 3);
    EXPECT_EQ(mm().CURRENT_TOOL, 2);
    EXPECT_EQ(mm().TOOL_LOADING.kind(2), 9); // the water channel kept its role and flow
    EXPECT_EQ(mm().TOOL_COOLING(2, 1), 4.5);
    EXPECT_EQ(mm().TOOL_POINTS(1, 2).y, 30.0);
    EXPECT_EQ(mm().TOOL_LOADING.kind(3), 7);
    mm().CURRENT_TOOL = 3;
    ASSERT_TRUE(page->click(DELETE));
    EXPECT_EQ(mm().CURRENT_TOOL, 2);
    FILL_MACHINE_PAGE(*page);
    EXPECT_FALSE(page->enabled(DELETE)); // two tools are left
    EXPECT_EQ(page->text(SHUNT_OR_FREE), "Free");
    EXPECT_FALSE(page->enabled(SHUNT_OR_FREE));

    // A third tool loaded by force is refused and keeps its role.
    mm().TOOL_COUNT = 3;
    mm().TOOL_POINT_COUNT(3) = 4;
    mm().TOOL_LOADING.kind(1) = mm().TOOL_LOADING.kind(2) = LOADING_BY_FORCE;
    mm().TOOL_LOADING.kind(3) = LOADING_BY_VELOCITY;
    mm().CURRENT_TOOL = 3;
    FILL_MACHINE_PAGE(*page);
    ASSERT_TRUE(page->click(BY_FORCE));
    EXPECT_EQ(mm().TOOL_LOADING.kind(3), LOADING_BY_VELOCITY);
    EXPECT_TRUE(page->checked(BY_VELOCITY));
    EXPECT_FALSE(page->checked(BY_FORCE));
}

TEST_F(MachinePage, InsertedToolsTakeAnEmptySlotAndSitOnTopOfTheModel) {
    // The Inserting dialog asks for a 3 x 2 mm rectangle on top.
    struct RectangleOnTop : HeadlessMachinePageHost {
        bool ask_insert(ToolInsert& r) override {
            r.kind = ToolInsert::Rectangle;
            r.place = ToolInsert::OnTop;
            r.width = 3.0;
            r.height = 2.0;
            return true;
        }
    } inserting;
    ScopedHost<MachinePageHost> installed(machine_page_slot(), inserting);
    const int before = mm().TOOL_COUNT;
    // A clockwise tool is not empty: its area is negative, not small.
    mm().TOOL_COUNT = before + 1;
    const int cw = before + 1;
    mm().TOOL_POINT_COUNT(cw) = 4;
    mm().TOOL_POINTS(1, cw) = {0, 1};
    mm().TOOL_POINTS(2, cw) = {1, 1};
    mm().TOOL_POINTS(3, cw) = {1, 0};
    mm().TOOL_POINTS(4, cw) = {0, 0};
    ASSERT_LT(tool_outline_area(cw), 0.0);
    FILL_MACHINE_PAGE(*page);
    ASSERT_TRUE(page->click(INSERT));
    EXPECT_EQ(mm().TOOL_COUNT, before + 2);
    const int t = mm().CURRENT_TOOL;
    EXPECT_EQ(t, before + 2);
    double top = -1e10, left = 1e10;
    for (int i = 1; i <= OBJECT_MODEL.OBJECT_COUNT; ++i)
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(i); ++j) {
            top = std::max(top, OBJECT_MODEL.OBJECT_OUTLINES(j, i).y);
            left = std::min(left, OBJECT_MODEL.OBJECT_OUTLINES(j, i).x);
        }
    for (int u = 1; u <= before + 1; ++u)
        for (int j = 1; j <= mm().TOOL_POINT_COUNT(u); ++j) {
            top = std::max(top, mm().TOOL_POINTS(j, u).y);
            left = std::min(left, mm().TOOL_POINTS(j, u).x);
        }
    EXPECT_EQ(mm().TOOL_POINTS(2, t).x, left);
    EXPECT_EQ(mm().TOOL_POINTS(2, t).y, top);
    EXPECT_EQ(mm().TOOL_POINTS(4, t).y, top + 2.0);
    // A single-point tool is empty and is reused.
    mm().TOOL_POINT_COUNT(cw) = 1;
    ASSERT_TRUE(page->click(INSERT));
    EXPECT_EQ(mm().CURRENT_TOOL, cw);
    EXPECT_EQ(mm().TOOL_COUNT, before + 2);
}

TEST_F(MachinePage, PulseTimesInCyclesAndTheWeldSpin) {
    mm().POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
    mm().SUPPLY_VALUES(SV_FREQUENCY) = 50.0;
    mm().MACHINE_SETTINGS(MS_TIME_UNIT) = 2;
    mm().CURRENT_TOOL = 1;
    FILL_MACHINE_PAGE(*page);
    ASSERT_TRUE(page->type_text(WELD, "10"));
    const int k = mm().POWER_SUPPLY(PS_CURRENT_PULSE);
    EXPECT_DOUBLE_EQ(mm().WELD_PULSES.weld(k), 200.0);
    ASSERT_TRUE(page->scroll_lines(WELD_SPIN, -1)); // one step up
    EXPECT_DOUBLE_EQ(mm().WELD_PULSES.weld(k), 220.0);
    // Typing -3 as the squeeze time stores 3 cycles.
    ASSERT_TRUE(page->type_text(SQUEEZE, "-3"));
    EXPECT_DOUBLE_EQ(mm().PROCESS_TIMES(1), 60.0);
    // Tool 2 greys every electrical control.
    mm().CURRENT_TOOL = 2;
    FILL_MACHINE_PAGE(*page);
    for (int id : {BY_CURRENT, FREQUENCY, WELD, SET_VALUE, PULSES})
        EXPECT_FALSE(page->enabled(id)) << id;
}

TEST_F(MachinePage, PagesInEnglishGermanAndTheOlderLayout) {
    render_dialog_png(*page, screenshots_folder() + "/machine_page_184.png");
    page.reset();
    LANGUAGE = LANGUAGE_GERMAN;
    open_page(MACHINE_PAGE_GERMAN);
    EXPECT_EQ(page->text(SHUNT_OR_FREE), "Frei");
    render_dialog_png(*page, screenshots_folder() + "/machine_page_313.png");
    page.reset();
    LANGUAGE = LANGUAGE_ENGLISH;
    open_page(MACHINE_PAGE_OLD);
    EXPECT_TRUE(page->has_control(VEL_MAX));
    EXPECT_FALSE(page->has_control(MACHINE_LIST));
    render_dialog_png(*page, screenshots_folder() + "/machine_page_124.png");
}

} // namespace
} // namespace kv::test
