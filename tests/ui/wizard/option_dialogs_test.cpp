// The adhesive dialog of a sheet and the multiple-welds options: what each control enables, the
// squeeze-out temperatures derived from the melting point or set by hand, and what Cancel takes back.
#include "wizard_fixture.h"

#include "loader/datafile_loader.h"
#include "materials/material_db.h"
#include "model/reset_model.h"

using namespace wizard_test;

namespace {

enum : int {
    THICKNESS = 1764,
    BREAKDOWN = 1765,
    CATEGORY = 1368,
    MATERIAL = 1250,
    MELTING = 1507,
    AUTOMATIC = 1698,
    MANUAL = 1697,
    START = 1563,
    END = 1564,
};

class OptionDialogs : public WizardTest {
  protected:
    void SetUp() override {
        WizardTest::SetUp();
        WELD_TASK_INPUT.CURRENT_SHEET = 2;
        // The adhesive: the first material of the second category, melting at 150 °C.
        const int p = kv::MATERIAL_DB.DB_CATEGORY_LAST(1) + 1;
        glue_ = kv::MATERIAL_DB.DB_MATERIAL_IDS(p);
        kv::MATERIAL_DB.DB_CONSTANTS(p, kv::CONST_SOLIDUS) = 150.0;
        WELD_TASK_INPUT.SHEET_MATERIALS(2, 3) = glue_;
    }
    auto& layer() { return WELD_TASK_INPUT.ADHESIVE_LAYERS; }
    int glue_ = 0;
};

TEST_F(OptionDialogs, AdhesiveThicknessEnablesTheMaterialAndSqueezeOut) {
    layer().first(2) = 0.0;
    run_dialog(OPEN_ADHESIVE, kv::DLG_ADHESIVE, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Specifications of Adhesive / Glue");
        for (int id : {CATEGORY, MATERIAL, AUTOMATIC, MANUAL, START, END})
            EXPECT_FALSE(d.enabled(id)) << id;
        EXPECT_EQ(d.item_count(MATERIAL), 1);
        d.type_text(THICKNESS, "0.05");
        EXPECT_DOUBLE_EQ(layer().first(2), 0.05);
        EXPECT_EQ(d.text(THICKNESS), "0.0500");
        for (int id : {CATEGORY, MATERIAL, AUTOMATIC, MANUAL})
            EXPECT_TRUE(d.enabled(id)) << id;
        EXPECT_EQ(d.selection(CATEGORY), 2);
        EXPECT_EQ(d.selection(MATERIAL), 1);
        // A negative thickness and an unreadable one change nothing.
        d.type_text(BREAKDOWN, "-0.1");
        d.type_text(BREAKDOWN, "x");
        EXPECT_EQ(layer().values(3, 2), 0.0);
        d.type_text(BREAKDOWN, "0.01");
        EXPECT_DOUBLE_EQ(layer().values(3, 2), 0.01);
        d.click(1);
    });
}

TEST_F(OptionDialogs, AutomaticTemperaturesFollowTheMeltingPoint) {
    layer().first(2) = 0.05;
    layer().words(2, 2) = 1; // manual
    layer().values(1, 2) = 100.0;
    layer().values(2, 2) = 200.0;
    run_dialog(OPEN_ADHESIVE, kv::DLG_ADHESIVE, [&](Dialog& d) {
        EXPECT_TRUE(d.checked(MANUAL));
        EXPECT_EQ(d.text(START), "100.000");
        EXPECT_EQ(d.text(MELTING), "150.000");
        d.type_text(START, "0"); // below the floor: ignored
        EXPECT_EQ(layer().values(1, 2), 100.0);
        d.type_text(END, "250");
        EXPECT_EQ(layer().values(2, 2), 250.0);
        d.click(AUTOMATIC);
        EXPECT_EQ(layer().words(2, 2), 0);
        EXPECT_EQ(layer().words(1, 2), 1);
        EXPECT_EQ(layer().values(1, 2), 150.0);
        EXPECT_EQ(layer().values(2, 2), 269.99999284744263);
        for (int id : {START, END}) {
            EXPECT_EQ(d.text(id), "");
            EXPECT_FALSE(d.enabled(id));
        }
        d.click(1);
    });
    EXPECT_EQ(layer().values(2, 2), 269.99999284744263); // OK keeps them
}

TEST_F(OptionDialogs, AbsentAdhesiveMaterialKeepsTheTemperatures) {
    layer().first(2) = 0.05;
    layer().values(1, 2) = 120.0;
    layer().values(2, 2) = 210.0;
    WELD_TASK_INPUT.SHEET_MATERIALS(2, 3) = 987654;
    run_dialog(OPEN_ADHESIVE, kv::DLG_ADHESIVE, [&](Dialog& d) {
        EXPECT_EQ(d.text(MELTING), "");
        EXPECT_EQ(d.selection(CATEGORY), 0);
        EXPECT_EQ(d.selection(MATERIAL), 0);
        EXPECT_TRUE(d.checked(AUTOMATIC));
        EXPECT_EQ(layer().values(1, 2), 120.0);
        EXPECT_EQ(layer().values(2, 2), 210.0);
        // A pick in the list shown (the last category) means that category's material.
        d.choose_item(MATERIAL, 1);
        const int last = kv::MATERIAL_DB.DB_CATEGORY_COUNT;
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(2, 3),
                  kv::MATERIAL_DB.DB_MATERIAL_IDS(kv::MATERIAL_DB.DB_CATEGORY_LAST(last - 1) + 1));
        d.choose_item(CATEGORY, 2);
        EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(2, 3), glue_);
        d.click(1);
    });
}

TEST_F(OptionDialogs, AdhesiveCancelTakesBackOnlyTheTemperatures) {
    layer().first(2) = 0.05;
    layer().words(2, 2) = 0;
    layer().values(1, 2) = 10.0;
    layer().values(2, 2) = 20.0;
    LANGUAGE = kv::LANGUAGE_GERMAN;
    run_dialog(OPEN_ADHESIVE, kv::DLG_ADHESIVE_GERMAN, [&](Dialog& d) {
        EXPECT_EQ(layer().values(1, 2), 150.0); // opening derived them
        d.type_text(THICKNESS, "0.08");
        d.click(2);
    });
    EXPECT_DOUBLE_EQ(layer().first(2), 0.08);
    EXPECT_EQ(layer().values(1, 2), 10.0);
    EXPECT_EQ(layer().values(2, 2), 20.0);
}

TEST_F(OptionDialogs, MultipleWeldsCancelRestoresTheSheetsChoice) {
    auto& mw = SIM_CONTROL.MULTIPLE_WELDS;
    mw.new_weld_sheets = 1;
    mw.dx = 0.25;
    run_dialog(OPEN_MULTIPLE_WELDS, kv::DLG_MULTIPLE_WELDS_2, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Multiple Welds Options");
        EXPECT_TRUE(d.checked(1700));
        EXPECT_FALSE(d.enabled(1702));
        d.click(1474);
        EXPECT_EQ(mw.new_weld_sheets, 2);
        EXPECT_TRUE(d.checked(1474));
        d.press_escape();
    });
    EXPECT_EQ(mw.new_weld_sheets, 1);
    EXPECT_EQ(mw.dx, 0.25);
}

TEST_F(OptionDialogs, MultipleWeldsFromAFileWithAMovedPosition) {
    auto& mw = SIM_CONTROL.MULTIPLE_WELDS;
    mw.new_weld_sheets = 3;
    mw.dx = 1.5;
    save();
    RESET_MODEL();
    int status = 0;
    LOAD_DATA_FILE(status);
    ASSERT_GE(status, 0);
    mw.change_flags(2) = 1; // set by another part of the program
    LANGUAGE = kv::LANGUAGE_GERMAN;
    run_dialog(OPEN_MULTIPLE_WELDS, kv::DLG_MULTIPLE_WELDS_GERMAN_2, [&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Optionen für Mehrfachschweißung");
        EXPECT_TRUE(d.checked(1701));
        EXPECT_FALSE(d.enabled(1701));
        EXPECT_TRUE(d.enabled(1702));
        EXPECT_EQ(d.text(1702), "1.500");
        EXPECT_TRUE(d.checked(1705));
        EXPECT_FALSE(d.checked(1704));
        d.type_text(1702, "2.34567");
        d.type_text(1702, "abc"); // unreadable: ignored
        d.click(1);
    });
    EXPECT_EQ(mw.dx, 2.346);
    EXPECT_EQ(mw.new_weld_sheets, 3);
}

TEST_F(OptionDialogs, ScreenshotsOfTheOptionDialogs) {
    layer().first(2) = 0.05;
    for (const int id : {kv::DLG_ADHESIVE, kv::DLG_ADHESIVE_GERMAN}) {
        LANGUAGE = id == kv::DLG_ADHESIVE ? kv::LANGUAGE_ENGLISH : kv::LANGUAGE_GERMAN;
        run_dialog(OPEN_ADHESIVE, id, [&](Dialog& d) {
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("adhesive_" + std::to_string(id))));
            d.click(1);
        });
    }
    for (const int id : {kv::DLG_MULTIPLE_WELDS_2, kv::DLG_MULTIPLE_WELDS_GERMAN_2}) {
        LANGUAGE = id == kv::DLG_MULTIPLE_WELDS_2 ? kv::LANGUAGE_ENGLISH : kv::LANGUAGE_GERMAN;
        run_dialog(OPEN_MULTIPLE_WELDS, id, [&](Dialog& d) {
            EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("multiple_welds_" + std::to_string(id))));
            d.click(1);
        });
    }
}

} // namespace
