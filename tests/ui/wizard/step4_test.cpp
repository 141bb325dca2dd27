// Wizard step 4 and the placement of the electrodes: the forms and their cooling boxes, the German
// layout without air boxes, the flow entries, the shunt, the tools and the narrowed interfaces, the
// removal of the previous parts, refused choices and forms outside the database; Next and Cancel.
#include "wizard_fixture.h"

#include "equipment/equipment_db.h"
#include "loader/datafile_loader.h"
#include "model/reset_model.h"
#include "platform/records/decimals.h"
#include "platform/records/f32.h"
#include "ui/wizard/electrode_placement.h"
#include "ui/wizard/step3_stack.h"
#include "workspace/geometry_selection.h"
#include "workspace/standard_tasks.h"

#include <memory>

using namespace wizard_test;

namespace {

enum : int {
    UPPER_FORM = 1311,
    LOWER_FORM = 1552,
    UPPER_BAR = 1504,
    UPPER_FLIP = 1585,
    LOWER_FLIP = 1586,
    UPPER_AIR = 1781,
    UPPER_WATER = 1729,
    LOWER_WATER = 1730,
    UPPER_FLOW = 1470,
    UPPER_TEMP = 1471,
    SHUNT = 1762,
};

// One outline object of a fixture electrode: a rectangle, counter-clockwise.
void rectangle(kv::ShapeEntry& e, int o, double x0, double x1, double y0, double y1, int cooling) {
    e.point_count(o) = 4;
    e.cooling(o) = cooling;
    e.points(1, o) = {x0, y1, 0.0};
    e.points(2, o) = {x0, y0, 0.0};
    e.points(3, o) = {x1, y0, 0.0};
    e.points(4, o) = {x1, y1, 0.0};
}

class Step4 : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        // Fixture entries beside the starter electrodes: 8 mm wide, without a channel, with an air
        // channel, of two solid parts (water-cooled), and one of 60 parts.
        const int n = ELECTRODE_COUNT;
        auto add = [&](const char* name) -> kv::ShapeEntry& {
            kv::ShapeEntry& e = ELECTRODE_DB.entry(++ELECTRODE_COUNT);
            e = kv::ShapeEntry{};
            e.name = name;
            return e;
        };
        kv::ShapeEntry& solid = add("solid 8 mm");
        solid.object_count = 1;
        rectangle(solid, 1, 0, 8, 0, 10, 0);
        kv::ShapeEntry& air = add("air 8 mm");
        air.object_count = 2;
        rectangle(air, 1, 0, 8, 0, 10, 0);
        rectangle(air, 2, 1, 2, 4, 8, kv::COOLING_AIR);
        kv::ShapeEntry& two = add("two parts 8 mm");
        two.object_count = 3;
        rectangle(two, 1, 0, 8, 0, 5, 0);
        rectangle(two, 2, 0, 8, 5, 10, 0);
        rectangle(two, 3, 1, 2, 6, 9, kv::COOLING_WATER);
        kv::ShapeEntry& many = add("sixty parts");
        many.object_count = 60;
        for (int o = 1; o <= 60; ++o)
            rectangle(many, o, 0, 8, o - 1.0, o, 0);
        solid_ = n + 1;
        air_ = n + 2;
        two_ = n + 3;
        many_ = n + 4;
    }
    int step4(const std::function<void(Dialog&)>& script) { return run(RUN_WIZARD_STEP4, 260, script); }
    static auto& w() { return WELD_TASK_INPUT; }
    // Two sheets of the standard kind, built by step 3.
    static void two_sheets(double width = 12.0) {
        set_sheets({{1.0, 25, 0.0, 0.0, width}, {1.0, 25, 0.0, 0.0, width}});
        kv::wizard::build_wizard_stack();
    }
    static void forms(int upper, int lower) {
        w().ELECTRODE_PAIR(3) = upper;
        w().ELECTRODE_PAIR(4) = lower;
    }
    int solid_ = 0, air_ = 0, two_ = 0, many_ = 0;
};

TEST_F(Step4, NewModelShowsTheStarterForms) {
    two_sheets();
    const int code = step4([](Dialog& d) {
        EXPECT_EQ(d.selection(UPPER_FORM), 6);
        EXPECT_EQ(d.selection(LOWER_FORM), 6);
        EXPECT_EQ(d.item_count(UPPER_FORM), ELECTRODE_COUNT);
        EXPECT_TRUE(d.checked(LOWER_FLIP));
        EXPECT_FALSE(d.checked(UPPER_FLIP));
        EXPECT_TRUE(d.checked(UPPER_WATER));
        EXPECT_TRUE(d.checked(LOWER_WATER));
        EXPECT_EQ(d.text(UPPER_FLOW), "4.000");
        EXPECT_EQ(d.text(UPPER_TEMP), "20.000");
        d.click(kv::WIZ_BACK);
    });
    EXPECT_EQ(code, kv::WIZARD_BACK);
    // Parts below and above the stack, the lower one mirrored with its top on the stack.
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(1), 1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(OBJECT_MODEL.OBJECT_COUNT), 1);
    EXPECT_EQ(CURRENT_ELECTRODE, 6);
    EXPECT_GT(redraws, 0);
}

TEST_F(Step4, CoolingBoxesFollowTheChannelsOfTheForm) {
    two_sheets();
    step4([&](Dialog& d) {
        d.choose_item(UPPER_FORM, solid_);
        EXPECT_EQ(d.position(UPPER_BAR), solid_);
        EXPECT_FALSE(d.enabled(UPPER_WATER));
        EXPECT_FALSE(d.checked(UPPER_WATER));
        EXPECT_FALSE(d.enabled(UPPER_FLOW));
        EXPECT_EQ(d.text(UPPER_FLOW), "");
        EXPECT_EQ(w().STACK_OPTIONS.cooling_upper, 0);
        d.choose_item(UPPER_FORM, air_);
        EXPECT_TRUE(d.checked(UPPER_AIR));
        EXPECT_FALSE(d.checked(UPPER_WATER));
        EXPECT_EQ(w().STACK_OPTIONS.cooling_upper, 1);
        EXPECT_EQ(COOLING_CHANNEL_COUNTS(1), 1);
        // Unticked: no channel tool; another form and back turns it on again.
        d.click(UPPER_AIR);
        EXPECT_EQ(w().STACK_OPTIONS.cooling_upper, 0);
        EXPECT_EQ(COOLING_CHANNEL_COUNTS(1), 0);
        EXPECT_EQ(d.text(UPPER_FLOW), "");
        d.scroll_to(UPPER_BAR, two_);
        EXPECT_EQ(d.selection(UPPER_FORM), two_);
        d.choose_item(UPPER_FORM, air_);
        EXPECT_EQ(w().STACK_OPTIONS.cooling_upper, 1);
        // The same form again scans nothing: the unticked box stays unticked only until... the
        // refresh, which ticks the medium of the database.
        d.choose_item(UPPER_FORM, air_);
        EXPECT_TRUE(d.checked(UPPER_AIR));
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step4, GermanLayoutKeepsAnAirChannelCooled) {
    two_sheets();
    forms(air_, 6);
    LANGUAGE = kv::LANGUAGE_GERMAN;
    run(RUN_WIZARD_STEP4, 293, [](Dialog& d) {
        EXPECT_FALSE(d.has_control(UPPER_AIR));
        EXPECT_TRUE(d.checked(UPPER_WATER)); // stands for the electrode's cooling
        d.click(UPPER_FLIP);
        EXPECT_EQ(w().STACK_OPTIONS.cooling_upper, 1);
        d.click(kv::WIZ_BACK);
    });
    // The channel keeps its medium from the database: a tool of loading kind 10.
    const int t = 2 + COOLING_CHANNEL_COUNTS(2) + 1;
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(t), kv::COOLING_AIR);
    // The English layout gives the same model for the same entries.
    const auto german = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    LANGUAGE = kv::LANGUAGE_ENGLISH;
    step4([](Dialog& d) {
        d.click(UPPER_FLIP);
        d.click(UPPER_FLIP);
        d.click(kv::WIZ_BACK);
    });
    ASSERT_EQ(german->MACHINE_MODEL.TOOL_COUNT, MACHINE_MODEL.TOOL_COUNT);
    ASSERT_EQ(german->OBJECT_MODEL.OBJECT_COUNT, OBJECT_MODEL.OBJECT_COUNT);
    for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j)
            EXPECT_EQ(german->OBJECT_MODEL.OBJECT_OUTLINES(j, k).y, OBJECT_MODEL.OBJECT_OUTLINES(j, k).y);
}

TEST_F(Step4, FlowRateIsRoundedAndShownAtTheNextRefresh) {
    two_sheets();
    step4([](Dialog& d) {
        d.type_text(UPPER_FLOW, "4.56789");
        EXPECT_EQ(w().ELECTRODE_COOLING(1, 1), 4.568);
        EXPECT_EQ(d.text(UPPER_FLOW), "4.56789"); // not rewritten by the entry
        d.type_text(UPPER_FLOW, " ");
        EXPECT_EQ(w().ELECTRODE_COOLING(1, 1), 4.568);
        d.click(UPPER_FLIP);
        EXPECT_EQ(d.text(UPPER_FLOW), "4.568");
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step4, NextWritesTheCoolingShownIntoTheChannelTools) {
    two_sheets();
    const int code = step4([](Dialog& d) {
        d.type_text(UPPER_TEMP, "18.5");
        d.click(kv::WIZ_NEXT);
    });
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    const int upper_channel = 2 + COOLING_CHANNEL_COUNTS(2) + 1;
    ASSERT_GE(MACHINE_MODEL.TOOL_COUNT, upper_channel);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COOLING(upper_channel, 2), 18.5);
}

TEST_F(Step4, ShuntNeedsTwoSheets) {
    set_sheets({{}});
    kv::wizard::build_wizard_stack();
    w().STACK_OPTIONS.shunt = 1;
    step4([](Dialog& d) {
        EXPECT_FALSE(d.checked(SHUNT));
        d.click(kv::WIZ_BACK);
    });
    EXPECT_EQ(w().STACK_OPTIONS.shunt, 0);
    two_sheets();
    step4([](Dialog& d) {
        d.click(SHUNT);
        EXPECT_TRUE(d.checked(SHUNT));
        d.click(kv::WIZ_BACK);
    });
    const int t = MACHINE_MODEL.TOOL_COUNT;
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(t), 6);
    EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(t), 8);
}

TEST_F(Step4, InnerInterfaceIsNarrowedUnderTheElectrodes) {
    for (const double width : {12.0, 6.0}) {
        SCOPED_TRACE(width);
        two_sheets(width);
        w().STACK_OPTIONS.cooling_upper = w().STACK_OPTIONS.cooling_lower = 0;
        ASSERT_TRUE(kv::wizard::place_electrodes(solid_, solid_));
        const int i = 1 + 3; // the lower electrode, the bottom interface, the lower sheet
        ASSERT_EQ(OBJECT_MODEL.OBJECT_KIND(i), -1);
        const auto& p = OBJECT_MODEL.OBJECT_OUTLINES;
        const double top = p(1, i).y, bottom = p(2, i).y;
        const double delta = std::max(0.00101, std::min(kv::f32(0.1) * INTERFACE_THICKNESS(i), 0.005));
        // S = 16: c = min(0.309 S, 2.5 √1) = 2.5 and xo = 8.
        if (width == 12.0) {
            ASSERT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(i), 6);
            EXPECT_EQ(p(3, i).x, 12.0);
            EXPECT_EQ(p(3, i).y, bottom);
            EXPECT_NEAR(p(4, i).y, top - delta, 1e-9);
            EXPECT_EQ(p(5, i).x, 8.0);
            EXPECT_EQ(p(6, i).x, 2.5);
            EXPECT_EQ(p(6, i).y, top);
        } else {
            ASSERT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(i), 5);
            EXPECT_EQ(p(4, i).x, 6.0);
            EXPECT_EQ(p(5, i).x, 2.5);
        }
    }
}

TEST_F(Step4, NarrowingDepthAndSide) {
    // The depth follows the interface thickness step 3 recorded, with its floor; the outlines keep
    // 4 decimals.
    struct Depth {
        double thickness, delta;
    };
    for (const Depth c : {Depth{0.05, 0.005}, Depth{0.02, 0.002}, Depth{0.005, 0.00101}}) {
        SCOPED_TRACE(c.thickness);
        two_sheets();
        INTERFACE_THICKNESS(3) = c.thickness;
        ASSERT_TRUE(kv::wizard::place_electrodes(solid_, solid_));
        const auto& p = OBJECT_MODEL.OBJECT_OUTLINES;
        EXPECT_NEAR(p(1, 4).y - p(4, 4).y, kv::round_decimals(c.delta, 4), 1e-9);
    }
    // The side it keeps to: the stronger sheet, else the thicker, else the lower.
    struct Side {
        int lower_material, upper_material;
        double lower_t, upper_t;
        bool keeps_lower;
    };
    const Side sides[] = {
        {kv::DUAL_PHASE_STEEL, kv::LOW_CARBON_STEEL, 1.0, 2.0, true},
        {kv::LOW_CARBON_STEEL, kv::DUAL_PHASE_STEEL, 2.0, 1.0, false},
        {kv::LOW_CARBON_STEEL, kv::LOW_CARBON_STEEL, 1.0, 1.5, false},
        {kv::LOW_CARBON_STEEL, kv::LOW_CARBON_STEEL, 1.0, 1.0, true},
    };
    for (const Side& c : sides) {
        SCOPED_TRACE(c.upper_t);
        set_sheets({{c.lower_t, c.lower_material}, {c.upper_t, c.upper_material}});
        kv::wizard::build_wizard_stack();
        ASSERT_TRUE(kv::wizard::place_electrodes(solid_, solid_));
        // Keeping to the lower sheet, the outline runs out along its bottom to the sheet's end.
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(3, 4).x == 12.0, c.keeps_lower);
    }
}

TEST_F(Step4, ToolsOfACooledPairOnOneSheet) {
    set_sheets({{}});
    kv::wizard::build_wizard_stack();
    ASSERT_TRUE(kv::wizard::place_electrodes(two_, two_));
    // Plates 1 and 2, the lower channel 3, the upper channel 4.
    EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 4);
    EXPECT_EQ(MACHINE_MODEL.TOOL_LOADING.kind(3), kv::COOLING_WATER);
    EXPECT_EQ(MACHINE_MODEL.TOOL_COOLING(4, 1), w().ELECTRODE_COOLING(1, 1));
    // The selection holds the parts, the upper first part is current.
    EXPECT_EQ(SELECTED_COUNT, 4);
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, OBJECT_MODEL.OBJECT_COUNT - 1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FACTOR(1), 1.0);
}

TEST_F(Step4, GapHolderAndClampsOfATwoPartElectrode) {
    set_sheets({{1.0, 25, 0.0, 0.5}, {2.0}});
    w().STACK_OPTIONS.fixing_x = 2;
    kv::wizard::build_wizard_stack();
    ASSERT_TRUE(kv::wizard::place_electrodes(two_, two_));
    // Tools: plates, two channels, the gap holder, two clamps.
    ASSERT_EQ(MACHINE_MODEL.TOOL_COUNT, 7);
    const auto box = tool_box(5);
    const int below = 2 + 2; // the object under the gap: the interface on the lower sheet
    EXPECT_NEAR(box.x0, xmax(below) - kv::f32(0.1), 1e-12);
    EXPECT_NEAR(box.x1, xmax(below) + kv::f32(0.2), 1e-12);
    EXPECT_NEAR(box.y1 - box.y0, 0.5, 1e-12);
    // The clamps hold the stack's top and bottom interfaces, not an electrode part.
    const int bottom = 3, top = OBJECT_MODEL.OBJECT_COUNT - 2;
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(bottom), -1);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(top), -1);
    EXPECT_NEAR(tool_box(6).y0, ymax(top), 1e-9);
    EXPECT_NEAR(tool_box(7).y1, ymin(bottom), 1e-9);
}

TEST_F(Step4, AnotherFormAndBackGivesTheSameModel) {
    two_sheets();
    std::unique_ptr<kv::WeldTaskModel> first;
    step4([&](Dialog& d) {
        first = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
        d.choose_item(UPPER_FORM, two_);
        d.choose_item(LOWER_FORM, solid_);
        EXPECT_EQ(w().STACK_OPTIONS.cooling_lower, 0);
        d.choose_item(UPPER_FORM, 6);
        d.choose_item(LOWER_FORM, 6);
        d.click(kv::WIZ_BACK);
    });
    ASSERT_EQ(first->OBJECT_MODEL.OBJECT_COUNT, OBJECT_MODEL.OBJECT_COUNT);
    for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k) {
        ASSERT_EQ(first->OBJECT_MODEL.OUTLINE_POINT_COUNT(k), OBJECT_MODEL.OUTLINE_POINT_COUNT(k)) << k;
        EXPECT_EQ(first->OBJECT_MODEL.OBJECT_KIND(k), OBJECT_MODEL.OBJECT_KIND(k));
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j) {
            EXPECT_EQ(first->OBJECT_MODEL.OBJECT_OUTLINES(j, k).x, OBJECT_MODEL.OBJECT_OUTLINES(j, k).x);
            EXPECT_EQ(first->OBJECT_MODEL.OBJECT_OUTLINES(j, k).y, OBJECT_MODEL.OBJECT_OUTLINES(j, k).y);
        }
    }
    EXPECT_EQ(first->MACHINE_MODEL.TOOL_COUNT, MACHINE_MODEL.TOOL_COUNT);
}

TEST_F(Step4, OnlyElectrodePartsAreRemoved) {
    two_sheets(); // a stack edited so that it starts with a sheet
    OBJECT_MODEL.OBJECT_KIND(1) = 2;
    const int stack = OBJECT_MODEL.OBJECT_COUNT;
    ASSERT_TRUE(kv::wizard::place_electrodes(solid_, solid_));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, stack + 2);
    ASSERT_TRUE(kv::wizard::place_electrodes(two_, solid_));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, stack + 3);
}

TEST_F(Step4, AChoiceBeyondTheCapacityIsRefused) {
    set_sheets(std::vector<SheetRow>(46));
    kv::wizard::build_wizard_stack();
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 93);
    forms(solid_, solid_);
    step4([&](Dialog& d) {
        const int count = OBJECT_MODEL.OBJECT_COUNT;
        d.choose_item(UPPER_FORM, many_);
        EXPECT_EQ(d.selection(UPPER_FORM), solid_);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, count);
        EXPECT_EQ(w().ELECTRODE_PAIR(3), solid_);
        d.click(kv::WIZ_BACK);
    });
    const auto shown = ask_->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Sheet Stack");
}

TEST_F(Step4, AFormOutsideTheDatabaseLeavesTheElectrodes) {
    two_sheets();
    ASSERT_TRUE(kv::wizard::place_electrodes(6, 6));
    const auto placed = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    for (const int form : {0, 150}) {
        forms(form, 6);
        step4([](Dialog& d) {
            EXPECT_EQ(d.selection(UPPER_FORM), 0);
            d.click(kv::WIZ_BACK);
        });
        ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, placed->OBJECT_MODEL.OBJECT_COUNT);
        for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k)
            EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(1, k).y, placed->OBJECT_MODEL.OBJECT_OUTLINES(1, k).y);
    }
}

TEST_F(Step4, CancelLeavesTheModelOfTheFile) {
    two_sheets();
    ASSERT_TRUE(kv::wizard::place_electrodes(6, 6));
    save();
    const int count = OBJECT_MODEL.OBJECT_COUNT;
    const int code = step4([&](Dialog& d) {
        d.choose_item(UPPER_FORM, two_);
        d.click(kv::WIZ_CANCEL);
    });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_EQ(w().ELECTRODE_PAIR(3), 6);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, count);
}

TEST_F(Step4, Screenshots) {
    set_sheets({{1.0}, {1.5}, {0.8}});
    kv::wizard::build_wizard_stack();
    for (const int language : {kv::LANGUAGE_ENGLISH, kv::LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        const int id = kv::wizard_step_resource(4);
        run(RUN_WIZARD_STEP4, id, [&](Dialog& d) {
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("wizard_step" + std::to_string(id))));
            d.click(kv::WIZ_BACK);
        });
    }
}

} // namespace
