// The Simulation Control page on its own, shown modeless over standard task 1 with the callbacks the
// workspace registers, driven as a user would.
#include "workspace_fixture.h"

#include "model/program_state.h"
#include "workspace/derived_relations.h"
#include "workspace/standard_tasks.h"

#include <cmath>
#include <limits>

namespace kv::test {
namespace {

using dialogs::Dialog;

class ControlPage : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        ASSERT_TRUE(build_standard_task(1));
        JOB_BASE_NAME = folder.file("task");
        page = dialogs::load_dialog(CONTROL_PAGE);
        ASSERT_TRUE(page);
        auto& m = SIM_CONTROL.SIM_MODELS;
        m.electrical = m.thermal = m.mechanical = 1;
        SIM_CONTROL.SIM_ACCURACY = {1e-4, 1e-4, 1e-4};
        open_page();
    }
    void open_page() {
        SHOW_CONTACT_MODE(*page);
        FILL_CONTROL_PAGE(*page);
        for (int id : {WELDS_SPIN, SPLASH_SPIN}) {
            page->set_range(id, 0, SPIN_RANGE_MAX);
            page->set_position(id, SPIN_START);
        }
        control_spins() = {};
        for (int id : control_page_controls())
            page->set_callback(id, CONTROL_PAGE_CB);
        for (int id : contact_controls())
            page->set_callback(id, CONTACT_CB);
        ASSERT_TRUE(page->show_modeless());
    }
    void TearDown() override {
        page.reset();
        Workspace::TearDown();
    }
    std::unique_ptr<Dialog> page;
};

TEST_F(ControlPage, AccuracyExponentsAreKeptBetweenMinus8AndMinus1) {
    struct Case {
        const char* typed;
        double stored; // NaN: unchanged
        const char* shown;
    } cases[] = {
        {"5", double(std::pow(10.0f, -5.0f)), "-5"},
        {"-12", double(std::pow(10.0f, -8.0f)), "-8"},
        {"0", std::numeric_limits<double>::quiet_NaN(), "-4"},
        {"abc", std::numeric_limits<double>::quiet_NaN(), "-4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SIM_CONTROL.SIM_ACCURACY.electrical = 1e-4;
        FILL_CONTROL_PAGE(*page);
        ASSERT_TRUE(page->type_text(1075, c.typed));
        if (std::isnan(c.stored))
            EXPECT_EQ(SIM_CONTROL.SIM_ACCURACY.electrical, 1e-4);
        else
            EXPECT_EQ(SIM_CONTROL.SIM_ACCURACY.electrical, c.stored);
        FILL_CONTROL_PAGE(*page);
        EXPECT_EQ(trim_blanks(page->text(1075)), c.shown);
    }
    // A file value without a logarithm shows the floor and is kept.
    for (double a : {0.0, 1e-20, -3.0, std::numeric_limits<double>::infinity()}) {
        SIM_CONTROL.SIM_ACCURACY.mechanical = a;
        FILL_CONTROL_PAGE(*page);
        EXPECT_EQ(trim_blanks(page->text(1076)), "-8") << a;
        EXPECT_EQ(SIM_CONTROL.SIM_ACCURACY.mechanical, a);
    }
    EXPECT_EQ(accuracy_exponent(0.001), -3);
    EXPECT_EQ(accuracy_exponent(double(std::pow(10.0f, -6.0f))), -6);
}

TEST_F(ControlPage, ModelSwitchesGreyTheirAccuracyAndElasticLoadingNeedsTheMechanicalModel) {
    SIM_CONTROL.SIM_MODELS.elastic_loading = 1;
    FILL_CONTROL_PAGE(*page);
    ASSERT_TRUE(page->click(1273)); // Mechanical Model cleared
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, 0);
    EXPECT_EQ(page->text(1076), "");
    EXPECT_FALSE(page->enabled(1076));
    EXPECT_FALSE(page->checked(1274));
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.elastic_loading, 0);
    ASSERT_TRUE(page->click(1274)); // checked while the mechanical model is off
    EXPECT_FALSE(page->checked(1274));
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.elastic_loading, 0);
    ASSERT_TRUE(page->click(1273)); // on again: the accuracy comes back
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, 1);
    EXPECT_TRUE(page->enabled(1076));
    EXPECT_EQ(trim_blanks(page->text(1076)), "-4");
    ASSERT_TRUE(page->click(1274));
    EXPECT_EQ(SIM_CONTROL.SIM_MODELS.elastic_loading, 1);
}

TEST_F(ControlPage, TypedNumbersAreCorrectedAndWrittenBack) {
    struct Case {
        int id;
        const char* typed;
        const char* shown; // what the edit holds afterwards
        std::function<double()> value;
        double expected;
    } cases[] = {
        {1078, "-1", "0.000", [] { return SIM_CONTROL.SIM_TIME_STEPS(4); }, 0.0},
        {1078, "2.34567", "2.34567", [] { return SIM_CONTROL.SIM_TIME_STEPS(4); }, 2.346},
        {1067, "0", "1", [] { return double(SIM_CONTROL.SIM_SAVE_STEPS(2)); }, 1},
        {1067, "12000", "9999", [] { return double(SIM_CONTROL.SIM_SAVE_STEPS(2)); }, 9999},
        {1476, "3", "+3", [] { return SIM_CONTROL.NUGGET_TARGET.splash_modifier; }, 3},
        {1476, "7.6", "+5", [] { return SIM_CONTROL.NUGGET_TARGET.splash_modifier; }, 5},
        {1476, "-9", "-5", [] { return SIM_CONTROL.NUGGET_TARGET.splash_modifier; }, -5},
        {1699, "250", "200", [] { return double(SIM_CONTROL.MULTIPLE_WELDS.weld_count); }, 200},
        {1699, "0", "1", [] { return double(SIM_CONTROL.MULTIPLE_WELDS.weld_count); }, 1},
        {1081, "nan", "nan", [] { return SIM_CONTROL.HEAT_LOSS(2); }, SIM_CONTROL.HEAT_LOSS(2)},
        {1079, "Inf", "Inf", [] { return SIM_CONTROL.HEAT_LOSS(1); }, SIM_CONTROL.HEAT_LOSS(1)},
    };
    SIM_CONTROL.PROCEDURE_TYPE = 0;
    FILL_CONTROL_PAGE(*page);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " " + c.typed);
        ASSERT_TRUE(page->type_text(c.id, c.typed));
        EXPECT_EQ(page->text(c.id), c.shown);
        EXPECT_NEAR(c.value(), c.expected, 1e-12);
    }
}

TEST_F(ControlPage, SpinBarsStepTheWeldsAndTheSplashLimitWithinTheirBounds) {
    SIM_CONTROL.PROCEDURE_TYPE = 0;
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 198;
    FILL_CONTROL_PAGE(*page);
    ASSERT_TRUE(page->scroll_lines(WELDS_SPIN, -5)); // up raises the number
    EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, 200);
    EXPECT_EQ(page->text(1699), "200");
    SIM_CONTROL.MULTIPLE_WELDS.weld_count = 2;
    ASSERT_TRUE(page->scroll_lines(WELDS_SPIN, 4));
    EXPECT_EQ(SIM_CONTROL.MULTIPLE_WELDS.weld_count, 1);

    SIM_CONTROL.NUGGET_TARGET.splash_modifier = 4;
    ASSERT_TRUE(page->scroll_lines(SPLASH_SPIN, 1));
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.splash_modifier, 5);
    EXPECT_EQ(page->text(1476), "+5");
    ASSERT_TRUE(page->scroll_lines(SPLASH_SPIN, 1));
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.splash_modifier, 5);
    ASSERT_TRUE(page->scroll_lines(SPLASH_SPIN, -2));
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.splash_modifier, 3);
}

TEST_F(ControlPage, EachProcedureEnablesItsOwnControls) {
    struct Case {
        int radio, type;
        std::vector<int> enabled, greyed, emptied;
    } cases[] = {
        {1469, 0, {1472, 1699, 1709}, {1466, 1594, 1747, 1573}, {1573}},
        {1468, 1, {1466}, {1472, 1699, 1709, 1594, 1747, 1573}, {1699, 1573}},
        {1467, 2, {1573}, {1472, 1699, 1709, 1466, 1594, 1747}, {1699}},
        {1470, 3, {1594}, {1472, 1699, 1709, 1466, 1747, 1573}, {1699, 1573}},
        {1471, 4, {1747}, {1472, 1699, 1709, 1466, 1594, 1573}, {1699, 1573}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.radio);
        ASSERT_TRUE(page->click(c.radio));
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, c.type);
        for (int r : {1469, 1468, 1467, 1470, 1471})
            EXPECT_EQ(page->checked(r), r == c.radio) << r;
        for (int id : c.enabled)
            EXPECT_TRUE(page->enabled(id)) << id;
        for (int id : c.greyed)
            EXPECT_FALSE(page->enabled(id)) << id;
        for (int id : c.emptied)
            EXPECT_EQ(page->text(id), "") << id;
    }
    ASSERT_TRUE(page->click(1469));
    EXPECT_EQ(page->text(1699), std::to_string(SIM_CONTROL.MULTIPLE_WELDS.weld_count));
}

TEST_F(ControlPage, TheNuggetTargetAndTheVerificationSize) {
    auto& t = SIM_CONTROL.NUGGET_TARGET;
    t.measure = 1;
    t.mode = 1; // Max.
    FILL_CONTROL_PAGE(*page);
    ASSERT_TRUE(page->click(1670)); // height while Max.: automatic
    EXPECT_EQ(t.measure, 2);
    EXPECT_EQ(t.mode, 0);
    EXPECT_FALSE(page->enabled(1666));
    EXPECT_TRUE(page->checked(1674));
    ASSERT_TRUE(page->click(1669)); // back to diameter: Min.
    EXPECT_EQ(t.mode, 3);
    EXPECT_TRUE(page->checked(1668));
    EXPECT_FALSE(page->enabled(1475));

    // Task 1: two sheets of 1.0 mm.
    const double sheet = 1.0;
    auto& v = SIM_CONTROL.PROCEDURE_PARAMETERS.verification_size;
    struct Case {
        int measure;
        double before, after;
    } cases[] = {
        {2, 0.0, 0.5 * sheet},          {2, sheet, 0.5 * sheet}, {2, 0.3, 0.3},
        {1, 0.5, 5 * std::sqrt(sheet)}, {1, 6.0, 6.0},
    };
    for (const Case& c : cases) {
        t.measure = c.measure;
        v = c.before;
        FILL_CONTROL_PAGE(*page);
        EXPECT_NEAR(THINNER_OUTER_THICKNESS, sheet, 1e-9);
        EXPECT_NEAR(v, c.after, 1e-9) << c.measure << " " << c.before;
    }
    // Without any workpiece points there is no sheet height: the size stays.
    for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
        OBJECT_MODEL.OUTLINE_POINT_COUNT(k) = 0;
    t.measure = 2;
    v = 0.0;
    FILL_CONTROL_PAGE(*page);
    EXPECT_EQ(v, 0.0);
}

TEST_F(ControlPage, ContactRadiosSetTheContactMode) {
    ASSERT_TRUE(page->click(1405));
    EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 1);
    EXPECT_FALSE(page->checked(1404));
    ASSERT_TRUE(page->click(1404));
    EXPECT_EQ(SIM_CONTROL.CONTACT_MODE, 0);
    EXPECT_TRUE(page->checked(1404));
    EXPECT_FALSE(page->checked(1405));
}

TEST_F(ControlPage, SetUpButtonsOpenTheirDialogsAndFillThePage) {
    // The optimisation set-up: its OK keeps the series, and the page refreshes after it.
    SIM_CONTROL.PROCEDURE_TYPE = 1;
    FILL_CONTROL_PAGE(*page);
    page->set_text(1078, "junk");
    dialog_user->answer(250, [](dialogs::Dialog& d) {
        d.type_text(1570, "20");
        d.click(dialogs::kOkCommand);
    });
    ASSERT_TRUE(page->click(1466));
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.end, 20.0);
    EXPECT_NE(page->text(1078), "junk");
    // The lobe set-up: Cancel leaves the model as it was.
    SIM_CONTROL.PROCEDURE_TYPE = 3;
    FILL_CONTROL_PAGE(*page);
    dialog_user->answer(255, [](dialogs::Dialog& d) {
        d.type_text(1567, "6");
        d.click(dialogs::kCancelCommand);
    });
    ASSERT_TRUE(page->click(1594));
    EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.current.start, 4.0);
    EXPECT_EQ(opened(), (std::vector<int>{250, 255}));
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(Workspace, GoToWeldPlanningWritesTheFileAndEndsTheWorkspace) {
    struct Case {
        const char* name;
        int editable;
        bool spoil; // the job's folder is gone: the write fails
        bool closed;
        int request;
    } cases[] = {
        {"written", 1, false, true, WELD_PLANNING_CHOSEN},
        {"not written", 1, true, false, 0},
        {"older layout", 0, false, true, WELD_PLANNING_CHOSEN},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = open_task(1, c.name);
        SIM_CONTROL.PROCEDURE_TYPE = 4;
        MODEL_EDITABLE = c.editable;
        SIM_CONTROL.HEAT_LOSS(2) = 41.0;
        const std::string before = read_all(path + ".dat");
        WELD_PLANNING_REQUEST = 0;
        bool closed = false;
        int unused = 0;
        dialog_user->answer(WORKSPACE, [&](Dialog& d) {
            d.choose_item(WORKSPACE_TABS, 3);
            if (c.spoil) std::filesystem::remove_all(std::filesystem::path(path).parent_path());
            ASSERT_TRUE(tab(d, 3).click(GO_TO_WELD_PLANNING));
            closed = !d.is_open();
            if (!closed) d.close(0);
        });
        OPEN_WORKSPACE(unused);
        EXPECT_EQ(closed, c.closed);
        EXPECT_EQ(WELD_PLANNING_REQUEST, c.request);
        if (c.spoil) continue;
        if (c.editable) {
            load_file_model();
            EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 41.0);
        } else {
            EXPECT_EQ(read_all(path + ".dat"), before);
        }
    }
}

} // namespace
} // namespace kv::test
