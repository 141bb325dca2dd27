// Wizard step 3 driven as a user would: the sheet count and its cut, the entries and spinners with
// their floors and steps, "All sheets", the gap box of the top sheet, the coating unit, the coating
// lists of an uncoated sheet, clamping, and the stack it builds (interfaces, gaps by t·V, coatings by
// side, adhesive layers); Back and Cancel.
#include "wizard_fixture.h"

#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/reset_model.h"
#include "platform/records/f32.h"
#include "ui/wizard/step3_stack.h"
#include "wizard/pulse_profiles.h"
#include "workspace/geometry_selection.h"

#include <memory>

using namespace wizard_test;

namespace {

enum : int {
    COUNT = 1576,
    COUNT_SPIN = 1587,
    SHEET_NUMBER = 1583,
    SHEET_BAR = 1582,
    THICKNESS = 1568,
    THICKNESS_SPIN = 1521,
    WIDTH = 1527,
    WIDTH_SPIN = 1528,
    COATING_CATEGORY = 1558,
    COATING_MATERIAL = 1541,
    COATING = 1433,
    MICRONS = 1590,
    GRAMS = 1591,
    UPPER = 1535,
    LOWER = 1536,
    BOTH = 1537,
    GAP = 1569,
    GAP_SPIN = 1523,
    ALL_SHEETS = 1529,
    CLAMPING_Y = 1713,
    FIXING_X = 1714,
    ADHESIVE = 1767,
};

class Step3 : public WizardTest {
  protected:
    int step3(const std::function<void(Dialog&)>& script) { return run(RUN_WIZARD_STEP3, 259, script); }
    static auto& w() { return WELD_TASK_INPUT; }
    static double height(int k) { return ymax(k) - ymin(k); }
};

TEST_F(Step3, SheetCountIsKeptWithinTheModel) {
    set_sheets({{}, {}});
    const int code = step3([](Dialog& d) {
        EXPECT_EQ(d.text(COUNT), "2");
        d.type_text(COUNT, "0");
        EXPECT_EQ(w().SHEET_COUNT, 1);
        EXPECT_EQ(d.text(COUNT), "0"); // the text is not rewritten
        d.type_text(COUNT, "150");
        // 100 sheets, cut where the stack passes 92 objects: 46 uncoated sheets.
        EXPECT_EQ(w().SHEET_COUNT, 46);
        EXPECT_EQ(d.text(COUNT), "46");
        EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 93);
        // The spinner adds no sheet beyond the limit but takes one away.
        d.scroll_lines(COUNT_SPIN, -1);
        EXPECT_EQ(w().SHEET_COUNT, 46);
        d.scroll_lines(COUNT_SPIN, 1);
        EXPECT_EQ(w().SHEET_COUNT, 45);
        d.type_text(COUNT, "abc"); // unreadable: nothing changes
        EXPECT_EQ(w().SHEET_COUNT, 45);
        d.click(kv::WIZ_BACK);
    });
    EXPECT_EQ(code, kv::WIZARD_BACK);
    EXPECT_FALSE(fs::exists(dir_ / "job.dat")); // Back writes nothing
}

TEST_F(Step3, EntriesKeepTheirFloorsAndFormats) {
    set_sheets({{}, {}});
    step3([](Dialog& d) {
        struct Case {
            int id;
            const char* typed;
            double stored;
            const char* shown; // "" when the box keeps the text typed
        };
        const Case cases[] = {
            {THICKNESS, "0", kv::f32(0.001), "0.001"},
            {WIDTH, "0", kv::f32(0.001), "0.001"},
            {GAP, "-1", 0.0, "0.000"},
            {COATING, "-5", 0.0, "0.0"},
            {COATING, "12.34", 0.0123, ""},
            {THICKNESS, "1.23456", 1.235, ""},
        };
        for (const Case& c : cases) {
            d.type_text(c.id, c.typed);
            const double stored = c.id == THICKNESS ? w().SHEET_DIMENSIONS(1, 1)
                                  : c.id == WIDTH   ? w().SHEET_DIMENSIONS(2, 1)
                                  : c.id == GAP     ? w().SHEET_GAPS(1)
                                                    : w().SHEET_DIMENSIONS(3, 1);
            EXPECT_DOUBLE_EQ(stored, c.stored) << c.id << " " << c.typed;
            EXPECT_EQ(d.text(c.id), *c.shown ? c.shown : c.typed) << c.id << " " << c.typed;
        }
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step3, SpinnersStepThroughTheDecades) {
    set_sheets({{}, {}});
    step3([](Dialog& d) {
        auto& dims = w().SHEET_DIMENSIONS;
        d.type_text(THICKNESS, "0.010");
        d.scroll_lines(THICKNESS_SPIN, 1); // down
        EXPECT_NEAR(dims(1, 1), 0.009, 1e-9);
        EXPECT_EQ(d.text(THICKNESS), "0.009");
        d.type_text(THICKNESS, "0.010");
        d.scroll_lines(THICKNESS_SPIN, -1); // up
        EXPECT_DOUBLE_EQ(dims(1, 1), 0.02);
        d.type_text(WIDTH, "1.0");
        d.scroll_lines(WIDTH_SPIN, 1);
        EXPECT_DOUBLE_EQ(dims(2, 1), 0.9);
        d.type_text(WIDTH, "1.0");
        d.scroll_lines(WIDTH_SPIN, -1);
        EXPECT_DOUBLE_EQ(dims(2, 1), 2.0);
        // The floors hold: a thickness does not step below 0.001, a gap below 0.
        d.type_text(THICKNESS, "0.001");
        d.scroll_lines(THICKNESS_SPIN, 3);
        EXPECT_DOUBLE_EQ(dims(1, 1), kv::f32(0.001));
        d.scroll_lines(GAP_SPIN, 2);
        EXPECT_EQ(w().SHEET_GAPS(1), 0.0);
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step3, AllSheetsTakesWidthsAndGapsNotThicknesses) {
    set_sheets({{}, {}, {}});
    step3([](Dialog& d) {
        EXPECT_TRUE(d.checked(ALL_SHEETS)); // on in a new task
        d.type_text(WIDTH, "10");
        d.type_text(THICKNESS, "2");
        d.type_text(GAP, "0.2");
        for (int s = 1; s <= 3; ++s) {
            EXPECT_EQ(w().SHEET_DIMENSIONS(2, s), 10.0) << s;
            EXPECT_EQ(w().SHEET_GAPS(s), 0.2) << s;
            EXPECT_EQ(w().SHEET_DIMENSIONS(1, s), s == 1 ? 2.0 : 1.0) << s;
        }
        d.click(kv::WIZ_BACK);
    });
    EXPECT_EQ(w().STACK_OPTIONS.all_sheets, 1);
    // Switched off, a width stays with its sheet.
    step3([](Dialog& d) {
        d.click(ALL_SHEETS);
        d.type_text(WIDTH, "7");
        d.click(kv::WIZ_BACK);
    });
    EXPECT_EQ(w().STACK_OPTIONS.all_sheets, 0);
    EXPECT_EQ(w().SHEET_DIMENSIONS(2, 1), 7.0);
    EXPECT_EQ(w().SHEET_DIMENSIONS(2, 2), 10.0);
}

TEST_F(Step3, TheTopSheetHasNoGap) {
    set_sheets({{}, {}, {}});
    step3([](Dialog& d) {
        d.scroll_to(SHEET_BAR, 1); // the top position is the top sheet
        EXPECT_EQ(w().CURRENT_SHEET, 3);
        EXPECT_EQ(d.text(SHEET_NUMBER), "3");
        EXPECT_EQ(d.text(GAP), "");
        EXPECT_FALSE(d.enabled(GAP));
        EXPECT_FALSE(d.enabled(GAP_SPIN));
        d.scroll_to(SHEET_BAR, 2);
        EXPECT_EQ(w().CURRENT_SHEET, 2);
        EXPECT_TRUE(d.enabled(GAP));
        EXPECT_TRUE(d.enabled(GAP_SPIN));
        EXPECT_EQ(d.text(GAP), "0.000");
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step3, CoatingUnitConvertsByTheCoatingDensity) {
    set_sheets({{1.0, 25, 0.01}, {}});
    const int zinc = kv::db_material_position(24);
    ASSERT_GT(zinc, 0);
    kv::MATERIAL_DB.DB_CURVES(zinc).pairs(1, kv::CURVE_MD).value = 7140.0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 1;
    step3([](Dialog& d) {
        EXPECT_EQ(d.text(COATING), "10.0");
        d.click(GRAMS);
        EXPECT_EQ(d.text(COATING), "71.4");
        EXPECT_EQ(d.text(1592), "Thickness per side (g/m2)");
        d.click(GRAMS); // already set: nothing converts
        EXPECT_EQ(d.text(COATING), "71.4");
        d.click(MICRONS);
        EXPECT_EQ(d.text(COATING), "10.0");
        EXPECT_NEAR(w().SHEET_DIMENSIONS(3, 1), 0.01, 1e-12);
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step3, UncoatedSheetShowsNoCoatingChoice) {
    set_sheets({{}, {}});
    step3([](Dialog& d) {
        for (int id : {COATING_CATEGORY, COATING_MATERIAL}) {
            EXPECT_EQ(d.item_count(id), 1);
            EXPECT_EQ(d.item(id, 1), "");
            EXPECT_FALSE(d.enabled(id));
        }
        EXPECT_TRUE(d.checked(BOTH));
        for (int id : {UPPER, LOWER, BOTH})
            EXPECT_FALSE(d.enabled(id));
        d.type_text(COATING, "10");
        EXPECT_TRUE(d.enabled(COATING_MATERIAL));
        EXPECT_TRUE(d.enabled(UPPER));
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step3, ClampingWordFollowsTheBoxes) {
    set_sheets({{}, {}});
    w().STACK_OPTIONS.fixing_x = 1;
    step3([](Dialog& d) {
        EXPECT_TRUE(d.checked(FIXING_X));
        EXPECT_FALSE(d.enabled(FIXING_X));
        d.click(CLAMPING_Y);
        EXPECT_EQ(w().STACK_OPTIONS.fixing_x, 0);
        d.click(CLAMPING_Y);
        EXPECT_EQ(w().STACK_OPTIONS.fixing_x, 2);
        EXPECT_TRUE(d.enabled(FIXING_X));
        d.click(FIXING_X);
        EXPECT_EQ(w().STACK_OPTIONS.fixing_x, 3);
        d.click(kv::WIZ_BACK);
    });
}

TEST_F(Step3, InterfacesAndGapsOfTheStack) {
    const double p = PREFERENCES.PREF_MAX_INTERFACE_THICKNESS;
    const double outer = std::min(0.5 * p, kv::f32(0.01));
    // Two uncoated sheets: the inner interface is a tenth of the thinner sheet within 0.01 .. P.
    set_sheets({{1.2}, {0.8}});
    kv::wizard::build_wizard_stack();
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 5);
    EXPECT_DOUBLE_EQ(height(1), outer);
    EXPECT_NEAR(height(3), std::max(kv::f32(0.01), std::min(p, kv::f32(0.1) * 0.8)), 1e-12);
    EXPECT_DOUBLE_EQ(INTERFACE_THICKNESS(3), height(3));
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(3), -2);
    EXPECT_EQ(SIM_CONTROL.CONTACT_LIST(0), 3);

    // The upper sheet carries the larger t·V: the gap lies below the interface.
    set_sheets({{1.0, 25, 0.0, 0.2}, {1.5}});
    kv::wizard::build_wizard_stack();
    EXPECT_EQ(OBJECT_GAP_BELOW(3), 0.2);
    EXPECT_NEAR(ymin(3) - ymax(2), 0.2, 1e-12);
    EXPECT_NEAR(ymin(4), ymax(3), 1e-12);
    // The lower one: the interface lies on it and the gap above the interface.
    set_sheets({{1.5, 25, 0.0, 0.2}, {1.0}});
    kv::wizard::build_wizard_stack();
    EXPECT_EQ(OBJECT_GAP_BELOW(3), 0.0);
    EXPECT_EQ(OBJECT_GAP_BELOW(4), 0.2);
    EXPECT_NEAR(ymin(3), ymax(2), 1e-12);
    EXPECT_NEAR(ymin(4) - ymax(3), 0.2, 1e-12);
}

TEST_F(Step3, CoatingsBySideAndAdhesiveLayers) {
    set_sheets({{1.0, 25, 0.01}, {}});
    OBJECT_MODEL.OBJECT_FLAGS.COATING_SIDE(1) = 2; // lower side only
    w().ADHESIVE_LAYERS.first(1) = 0.05;
    w().ADHESIVE_LAYERS.words(2, 1) = 1;
    w().ADHESIVE_LAYERS.values(1, 1) = 120.0;
    w().SHEET_MATERIALS(1, 3) = 24;
    w().CURRENT_SHEET = 1;
    kv::wizard::build_wizard_stack();
    // Interface, coating, sheet, adhesive, interface, sheet, interface.
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, 7);
    const int kinds[] = {-1, 3, 2, 3, -1, 2, -1};
    for (int k = 1; k <= 7; ++k)
        EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(k), kinds[k - 1]) << k;
    EXPECT_NEAR(height(2), 0.01, 1e-12);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.COATING_KIND(4), 1);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_MODE(4), 1);
    EXPECT_EQ(OBJECT_MODEL.COATING_SQUEEZE_TEMPS(1, 4), 120.0);
    EXPECT_NEAR(height(4), 0.05, 1e-12);
    // The current sheet's layers are selected, its body the current object.
    EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 3);
    ASSERT_EQ(SELECTED_COUNT, 3);
    EXPECT_EQ(SELECTED_ITEMS(1), 2);
    EXPECT_EQ(SELECTED_ITEMS(3), 4);
}

TEST_F(Step3, CoatingMissingFromAFullDatabase) {
    // A database of 400 materials: the coating's id is in none of its slots.
    kv::MaterialDb& db = kv::MATERIAL_DB;
    db.DB_MATERIAL_COUNT = kv::DB_MAX_MATERIALS;
    db.DB_CATEGORY_COUNT = 1;
    db.DB_CATEGORY_LAST(1) = kv::DB_MAX_MATERIALS;
    for (int m = 1; m <= kv::DB_MAX_MATERIALS; ++m) {
        db.DB_MATERIAL_IDS(m) = m;
        db.DB_CURVES(m).pairs(1, kv::CURVE_MD).value = 0.0;
    }
    set_sheets({{1.0, 25, 0.05}, {}});
    w().SHEET_MATERIALS(1, 2) = 4242;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2;
    const auto before = std::make_unique<kv::MaterialDb>(db);
    EXPECT_EQ(kv::wizard::coating_density(1), 1000.0);
    kv::wizard::build_wizard_stack();
    EXPECT_NEAR(height(2), 0.05 / 1000.0 * 1000.0, 1e-12);
    for (int m = 1; m <= kv::DB_MAX_MATERIALS; ++m)
        ASSERT_EQ(db.DB_CURVES(m).pairs(1, kv::CURVE_MD).value,
                  before->DB_CURVES(m).pairs(1, kv::CURVE_MD).value);
}

TEST_F(Step3, CoatingWithoutADensityGetsOneInTheDatabase) {
    set_sheets({{1.0, 25, 0.05}, {}});
    const int zinc = kv::db_material_position(24);
    ASSERT_GT(zinc, 0);
    kv::MATERIAL_DB.DB_CURVES(zinc).pairs(1, kv::CURVE_MD).value = 0.0;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_STACK_WORD) = 2; // 50 g/m²
    kv::wizard::build_wizard_stack();
    EXPECT_EQ(kv::MATERIAL_DB.DB_CURVES(zinc).pairs(1, kv::CURVE_MD).value, 1000.0);
    EXPECT_NEAR(height(2), 0.05, 1e-12); // 0.05 kg/m² of density 1000 is 0.05 mm
}

TEST_F(Step3, AdhesiveButtonOpensTheDialogForTheCurrentSheet) {
    set_sheets({{}, {}});
    step3([&](Dialog& d) {
        d.scroll_to(SHEET_BAR, 1);
        dialogs_->answer(kv::DLG_ADHESIVE, [](Dialog& a) {
            a.type_text(1764, "0.05");
            a.click(1);
        });
        d.click(ADHESIVE);
        d.click(kv::WIZ_BACK);
    });
    EXPECT_EQ(w().ADHESIVE_LAYERS.first(2), 0.05);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_KIND(OBJECT_MODEL.OBJECT_COUNT - 1), 3); // the adhesive on the top sheet
}

TEST_F(Step3, NextSavesAndCancelRestoresTheFile) {
    set_sheets({{}, {}});
    BUILD_SHEET_STACK();
    save();
    int code = step3([](Dialog& d) {
        d.type_text(COUNT, "3");
        d.click(kv::WIZ_CANCEL);
    });
    EXPECT_EQ(code, kv::WIZARD_CANCEL);
    EXPECT_EQ(WIZARD_STEP, kv::WIZARD_NO_STEP);
    // The model is a fresh load of the file: no rebuild of the cancelled entries.
    const auto after_cancel = std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    EXPECT_EQ(after_cancel->WELD_TASK_INPUT.SHEET_COUNT, 2);
    ASSERT_EQ(after_cancel->OBJECT_MODEL.OBJECT_COUNT, OBJECT_MODEL.OBJECT_COUNT);
    for (int k = 1; k <= OBJECT_MODEL.OBJECT_COUNT; ++k) {
        ASSERT_EQ(after_cancel->OBJECT_MODEL.OUTLINE_POINT_COUNT(k), OBJECT_MODEL.OUTLINE_POINT_COUNT(k))
            << k;
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j) {
            EXPECT_EQ(after_cancel->OBJECT_MODEL.OBJECT_OUTLINES(j, k).x,
                      OBJECT_MODEL.OBJECT_OUTLINES(j, k).x);
            EXPECT_EQ(after_cancel->OBJECT_MODEL.OBJECT_OUTLINES(j, k).y,
                      OBJECT_MODEL.OBJECT_OUTLINES(j, k).y);
        }
    }
    code = step3([](Dialog& d) {
        d.type_text(COUNT, "3");
        d.click(kv::WIZ_NEXT);
    });
    EXPECT_EQ(code, kv::WIZARD_NEXT);
    RESET_MODEL();
    LOAD_DATA_FILE(status);
    EXPECT_EQ(w().SHEET_COUNT, 3);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 7);
}

TEST_F(Step3, Screenshots) {
    set_sheets({{1.0, 25, 0.007}, {1.5}, {0.8}});
    for (const int language : {kv::LANGUAGE_ENGLISH, kv::LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        const int id = kv::wizard_step_resource(3);
        run(RUN_WIZARD_STEP3, id, [&](Dialog& d) {
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("wizard_step" + std::to_string(id))));
            d.click(kv::WIZ_BACK);
        });
    }
}

} // namespace
