// The Material Database editor driven as a user would, headless: the dialog answered by the scripted
// responder, the store and the file on disk checked afterwards.
#include "../../materials/material_test_util.h"

#include "materials/material_edit.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "ui/materials/import_dialog.h"
#include "ui/materials/material_editor.h"
#include "words/view_state.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;
using dialogs::Dialog;

constexpr int kHaz = 1120, kLatent = 1394, kCodeFirst = 1737, kCodeLast = 1742, kCarbon = 1768,
              kManganese = 1769;
constexpr int kCe = 1642, kMartensite = 1639, kRateMartensite = 1637, kRatePearlite = 1638, kH1 = 1475;
constexpr int kTcList = 1107, kTcEdit = 1113, kTcReplace = 1286, kTcAdd = 1109, kTcRemove = 1111;

std::vector<std::string> items(const Dialog& d, int id) {
    std::vector<std::string> out;
    for (int i = 1; i <= d.item_count(id); ++i)
        out.push_back(d.item(id, i));
    return out;
}

// Three categories of 2, 1 and 2 materials, IDs 1001 .. 1005.
void editor_store(MaterialDb& db) {
    reset_material_db(db);
    db.DB_CATEGORY_COUNT = 0;
    db.DB_MATERIAL_COUNT = 0;
    const std::vector<std::vector<std::string>> categories = {
        {"DC01", "DC04"}, {"AA5182"}, {"CuCr1Zr", "CuZr"}};
    const char* category_names[] = {"Steels", "Aluminium", "Copper"};
    for (std::size_t c = 0; c < categories.size(); ++c) {
        db.DB_CATEGORY_NAMES(++db.DB_CATEGORY_COUNT) = category_names[c];
        db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = db.DB_MATERIAL_COUNT;
        for (const std::string& n : categories[c])
            test::add_material(db, 1001 + db.DB_MATERIAL_COUNT, n, 2.0 + db.DB_MATERIAL_COUNT);
    }
    for (int m = 1; m <= db.DB_MATERIAL_COUNT; ++m)
        db.DB_AUTO_METALLURGY(m) = 0;
    db.DB_NEXT_ID = 1005;
}

class MaterialEditor : public test::MaterialFolderTest {
  protected:
    void SetUp() override {
        test::MaterialFolderTest::SetUp();
        ensure_gui_application();
        dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        LANGUAGE = LANGUAGE_ENGLISH;
        editor_store(MATERIAL_DB);
        save_and_load();
    }
    void TearDown() override {
        LANGUAGE = LANGUAGE_ENGLISH;
        std::error_code ec;
        fs::permissions(folder_, fs::perms::owner_all, ec);
        test::MaterialFolderTest::TearDown();
    }
    void save_and_load() {
        int status = 0;
        WRITE_MATERIAL_DB(status);
        ASSERT_EQ(status, MATERIAL_WRITE_OK);
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    }
    // Opens the editor on MATERIAL_DB and runs the script in it.
    void edit(const std::function<void(Dialog&)>& script, int resource = MATERIAL_EDITOR_ENGLISH) {
        const std::size_t opened = dialogs->opened().size();
        dialogs->answer(resource, script);
        OPEN_MATERIAL_EDITOR();
        EXPECT_TRUE(dialogs->problems().empty());
        ASSERT_EQ(dialogs->opened().size(), opened + 1); // the script ran in the editor
        EXPECT_EQ(dialogs->opened().back(), resource);
    }
    std::unique_ptr<MaterialDb> file_store() {
        auto saved = std::make_unique<MaterialDb>(MATERIAL_DB);
        EXPECT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        auto on_disk = std::make_unique<MaterialDb>(MATERIAL_DB);
        MATERIAL_DB = *saved;
        return on_disk;
    }

    ScopedResponder user;
    dialogs::ScopedDialogResponder dialogs;
};

TEST_F(MaterialEditor, OpensWithTheCategoriesAndTheCurrentMaterialShown) {
    MATERIAL_DB.DB_CURRENT_CATEGORY = 3;
    MATERIAL_DB.DB_CURRENT_MATERIAL = 5;
    MATERIAL_DB.DB_METALLURGY(5, MET_MARTENSITE) = 150;
    MATERIAL_DB.DB_METALLURGY(5, MET_RATE_MARTENSITE) = 12.9;
    MATERIAL_DB.DB_METALLURGY(5, MET_RATE_PEARLITE) = -0.5;
    MATERIAL_DB.DB_CODES(5, 1) = 5;
    MATERIAL_DB.DB_CODES(5, 2) = 123;
    MATERIAL_DB.DB_CODES(5, 6) = 7;
    MATERIAL_DB.DB_CONSTANTS(5, CONST_HAZ) = 12345678;
    MATERIAL_DB.DB_CURVE_COUNTS(5, CURVE_TC) = 1;
    MATERIAL_DB.DB_CURVES(5).pairs(1, CURVE_TC) = {20, 1};
    edit([&](Dialog& d) {
        EXPECT_EQ(items(d, ED_CATEGORY_LIST), (std::vector<std::string>{"Steels", "Aluminium", "Copper"}));
        EXPECT_EQ(d.selection(ED_CATEGORY_LIST), 3);
        EXPECT_EQ(d.text(ED_CATEGORY_NAME), "Copper");
        EXPECT_EQ(items(d, ED_MATERIAL_LIST), (std::vector<std::string>{"CuCr1Zr", "CuZr"}));
        EXPECT_EQ(d.selection(ED_MATERIAL_LIST), 2);
        EXPECT_EQ(d.text(ED_MATERIAL_NAME), "CuZr");
        EXPECT_EQ(d.text(ED_MATERIAL_ID), "1005");
        EXPECT_EQ(d.text(ED_MATERIAL_TOTAL), "5");
        EXPECT_FALSE(d.enabled(ED_MATERIAL_TOTAL));
        EXPECT_EQ(d.text(kMartensite), "100.000");
        EXPECT_EQ(d.text(kRateMartensite), "12");
        EXPECT_EQ(d.text(kRatePearlite), "0");
        EXPECT_EQ(d.text(kCodeFirst), "05");
        EXPECT_EQ(d.text(kCodeFirst + 1), "**");
        EXPECT_EQ(d.text(kCodeLast), "007");
        EXPECT_EQ(d.text(kHaz), "**********");
        EXPECT_EQ(items(d, kTcList), (std::vector<std::string>{"20.000" + std::string(11, ' ') + "1.000"}));
        EXPECT_EQ(MATERIAL_DB.DB_METALLURGY(5, MET_MARTENSITE), 100); // limited in the store
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/material_editor_105.png"));
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
}

struct ButtonCase {
    const char* what;
    int id;      // of material 1 (category 1)
    int next_id; // DB_NEXT_ID
    bool open;   // 1057, 1053, 1442, 1052, 1252 enabled
    bool save;   // Save enabled
    bool hidden; // properties blank and disabled
};

class EditorButtons : public MaterialEditor, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(EditorButtons, FollowTheIdRules) {
    const ButtonCase& c = GetParam();
    MATERIAL_DB.DB_MATERIAL_IDS(1) = c.id;
    MATERIAL_DB.DB_NEXT_ID = c.next_id;
    MATERIAL_DB.DB_AUTO_METALLURGY(1) = 1;
    edit([&](Dialog& d) {
        for (int id : {ED_CATEGORY_REMOVE, ED_MATERIAL_REMOVE, ED_LOAD_FROM_FILE, ED_MATERIAL_ADD,
                       ED_MATERIAL_DUPLICATE})
            EXPECT_EQ(d.enabled(id), c.open) << id;
        EXPECT_EQ(d.enabled(ED_SAVE), c.save);
        EXPECT_EQ(d.text(ED_MATERIAL_ID), std::to_string(c.id));
        EXPECT_TRUE(d.enabled(ED_MATERIAL_NAME));
        EXPECT_TRUE(d.enabled(kCodeFirst));
        EXPECT_EQ(d.enabled(kHaz), !c.hidden);
        EXPECT_EQ(d.enabled(kTcList), !c.hidden);
        EXPECT_EQ(d.text(kHaz) == " ", c.hidden);
        EXPECT_EQ(d.text(kCe) == " ", c.hidden);
        if (c.hidden) {
            EXPECT_EQ(items(d, kTcList), (std::vector<std::string>{" "}));
            EXPECT_FALSE(d.checked(ED_AUTO));
            ASSERT_TRUE(d.type_text(ED_MATERIAL_NAME, "Secret")); // an event with Auto on in the store
            EXPECT_EQ(d.text(kCe), " ");
        }
        if (c.hidden) {
            EXPECT_EQ(d.text(ED_MATERIAL_NAME), "Secret");
        }
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
}

INSTANTIATE_TEST_SUITE_P(MaterialEditor, EditorButtons,
                         ::testing::Values(ButtonCase{"id_999", 999, 1005, false, true, false},
                                           ButtonCase{"id_1000", 1000, 1005, true, true, false},
                                           ButtonCase{"id_8000", 8000, 8000, true, true, false},
                                           ButtonCase{"id_8001", 8001, 8001, true, true, true},
                                           ButtonCase{"next_999", 1001, 999, true, false, false}),
                         test::CaseName());

TEST_F(MaterialEditor, CurrentCategoryIsHeldToTheStore) {
    for (const auto& [current, expected] : std::vector<std::pair<int, int>>{{0, 1}, {-3, 1}, {7, 3}}) {
        MATERIAL_DB.DB_CURRENT_CATEGORY = current;
        MATERIAL_DB.DB_CURRENT_MATERIAL = 4;
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED); // not Cancel's reload: the editor's refresh
        MATERIAL_DB.DB_CURRENT_CATEGORY = current;
        edit([&](Dialog& d) {
            EXPECT_EQ(d.selection(ED_CATEGORY_LIST), expected) << current;
            EXPECT_EQ(MATERIAL_DB.DB_CURRENT_CATEGORY, expected);
            ASSERT_TRUE(d.click(ED_CANCEL));
        });
    }
}

TEST_F(MaterialEditor, RemoveRulesOfCategoriesOfOneAndProtectedMaterials) {
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.choose_item(ED_CATEGORY_LIST, 2)); // one material, category 2: Remove enabled
        EXPECT_TRUE(d.enabled(ED_MATERIAL_REMOVE));
        ASSERT_TRUE(d.click(ED_CATEGORY_ADD)); // category 4, one material: Remove disabled
        EXPECT_EQ(d.selection(ED_CATEGORY_LIST), 4);
        EXPECT_EQ(d.text(ED_CATEGORY_NAME), "New Category_1");
        EXPECT_EQ(d.text(ED_MATERIAL_NAME), "New Material_1");
        EXPECT_EQ(d.text(kLatent), "100.000");
        EXPECT_FALSE(d.enabled(ED_MATERIAL_REMOVE));
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
    // A protected material that is not the one shown still protects its category.
    MATERIAL_DB.DB_MATERIAL_IDS(5) = 30;
    MATERIAL_DB.DB_CURRENT_CATEGORY = 3;
    MATERIAL_DB.DB_CURRENT_MATERIAL = 4;
    edit([&](Dialog& d) {
        EXPECT_TRUE(d.enabled(ED_MATERIAL_REMOVE));
        EXPECT_FALSE(d.enabled(ED_CATEGORY_REMOVE));
        EXPECT_FALSE(d.click(ED_CATEGORY_REMOVE));
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_COUNT, 3);
}

TEST_F(MaterialEditor, AnEmptyCategoryShowsNoMaterial) {
    for (int empty : {2, 1}) {
        editor_store(MATERIAL_DB);
        // Category `empty` loses its materials.
        const int first = empty == 1 ? 1 : 3, n = empty == 1 ? 2 : 1;
        for (int i = first; i + n <= 5; ++i)
            MATERIAL_DB.DB_MATERIAL_NAMES(i) = MATERIAL_DB.DB_MATERIAL_NAMES(i + n);
        for (int c = empty; c <= 3; ++c)
            MATERIAL_DB.DB_CATEGORY_LAST(c) -= n;
        MATERIAL_DB.DB_MATERIAL_COUNT -= n;
        save_and_load();
        MATERIAL_DB.DB_CURRENT_CATEGORY = empty;
        edit([&](Dialog& d) {
            EXPECT_EQ(d.item_count(ED_MATERIAL_LIST), 0);
            EXPECT_EQ(d.selection(ED_MATERIAL_LIST), 0);
            EXPECT_EQ(d.text(ED_MATERIAL_NAME), "");
            for (int id : {ED_MATERIAL_NAME, kHaz, kCodeFirst, kTcList, kTcEdit, kTcAdd, ED_MATERIAL_REMOVE,
                           ED_MATERIAL_DUPLICATE})
                EXPECT_FALSE(d.enabled(id)) << id;
            EXPECT_EQ(d.text(kHaz), "");
            if (empty == 2) {
                EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/material_editor_empty.png"));
            }
            ASSERT_TRUE(d.click(ED_MATERIAL_ADD));
            EXPECT_EQ(items(d, ED_MATERIAL_LIST), (std::vector<std::string>{"New Material_1"}));
            EXPECT_TRUE(d.enabled(kHaz));
            ASSERT_TRUE(d.click(ED_OK));
        });
        auto disk = file_store();
        EXPECT_EQ(disk->DB_CATEGORY_LAST(empty) - (empty == 1 ? 0 : disk->DB_CATEGORY_LAST(empty - 1)), 1);
        EXPECT_EQ(disk->DB_MATERIAL_COUNT, 6 - n);
    }
}

TEST_F(MaterialEditor, TypedValuesAreStoredWhenTheyReadAsNumbers) {
    edit([&](Dialog& d) {
        const double haz = MATERIAL_DB.DB_CONSTANTS(1, CONST_HAZ);
        ASSERT_TRUE(d.type_text(kHaz, "abc"));
        EXPECT_EQ(MATERIAL_DB.DB_CONSTANTS(1, CONST_HAZ), haz);
        ASSERT_TRUE(d.type_text(kHaz, "1,5"));
        EXPECT_EQ(MATERIAL_DB.DB_CONSTANTS(1, CONST_HAZ), 1);
        ASSERT_TRUE(d.type_text(kMartensite, "150"));
        EXPECT_EQ(MATERIAL_DB.DB_METALLURGY(1, MET_MARTENSITE), 100);
        EXPECT_EQ(d.text(kMartensite), "150");
        const int code = MATERIAL_DB.DB_CODES(1, 1);
        ASSERT_TRUE(d.type_text(kCodeFirst, "5.5"));
        EXPECT_EQ(MATERIAL_DB.DB_CODES(1, 1), code);
        ASSERT_TRUE(d.type_text(kCodeFirst, "12"));
        EXPECT_EQ(MATERIAL_DB.DB_CODES(1, 1), 12);
        for (const char* text : {"nan", "1e999"}) {
            ASSERT_TRUE(d.type_text(kHaz, text));
            EXPECT_EQ(MATERIAL_DB.DB_CONSTANTS(1, CONST_HAZ), 1) << text;
        }
        ASSERT_TRUE(d.type_text(ED_MATERIAL_NAME, "  DC01 renamed"));
        EXPECT_EQ(d.item(ED_MATERIAL_LIST, 1), "DC01 renamed");
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), "  DC01 renamed");
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
}

TEST_F(MaterialEditor, CurvePointsAreAddedReplacedAndRemoved) {
    MATERIAL_DB.DB_CURVE_COUNTS(1, CURVE_TC) = 2;
    MATERIAL_DB.DB_CURVES(1).pairs(1, CURVE_TC) = {20, 50};
    MATERIAL_DB.DB_CURVES(1).pairs(2, CURVE_TC) = {1000, 30};
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(kTcEdit, "500 40"));
        ASSERT_TRUE(d.click(kTcAdd));
        EXPECT_EQ(d.item_count(kTcList), 3);
        EXPECT_EQ(d.text(kTcEdit), "");
        ASSERT_TRUE(d.choose_item(kTcList, 2));
        EXPECT_EQ(d.text(kTcEdit), "500.000" + std::string(10, ' ') + "40.000");
        ASSERT_TRUE(d.type_text(kTcEdit, "1500 10"));
        ASSERT_TRUE(d.click(kTcReplace));
        EXPECT_EQ(d.item(kTcList, 3), "1500.000" + std::string(10, ' ') + "10.000");
        EXPECT_TRUE(d.click(kTcReplace)); // no selection after the refresh: nothing
        EXPECT_EQ(d.item_count(kTcList), 3);
        ASSERT_TRUE(d.choose_item(kTcList, 1));
        ASSERT_TRUE(d.click(kTcRemove));
        ASSERT_TRUE(d.choose_item(kTcList, 1));
        ASSERT_TRUE(d.click(kTcRemove));
        EXPECT_EQ(d.item_count(kTcList), 1);
        EXPECT_FALSE(d.enabled(kTcRemove));
        ASSERT_TRUE(d.click(ED_OK));
    });
    auto disk = file_store();
    EXPECT_EQ(disk->DB_CURVE_COUNTS(1, CURVE_TC), 1);
    EXPECT_EQ(disk->DB_CURVES(1).pairs(1, CURVE_TC).t, 1500);
}

TEST_F(MaterialEditor, AFullCurveSaysSo) {
    MATERIAL_DB.DB_CURVE_COUNTS(1, CURVE_TC) = 50;
    for (int j = 1; j <= 50; ++j)
        MATERIAL_DB.DB_CURVES(1).pairs(j, CURVE_TC) = {10.0 * j, 1};
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(kTcEdit, "100 2"));
        ASSERT_TRUE(d.click(kTcAdd));
        EXPECT_EQ(d.text(kTcEdit), "List full!");
        EXPECT_EQ(d.item_count(kTcList), 50);
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
}

TEST_F(MaterialEditor, AutoComputesTheSteelDataFromTheComposition) {
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(kCe, "0.5"));
        ASSERT_TRUE(d.type_text(kCarbon, "0.2"));
        ASSERT_TRUE(d.type_text(kManganese, "1.0"));
        for (int c = 1770; c <= 1774; ++c)
            ASSERT_TRUE(d.type_text(c, "0"));
        EXPECT_EQ(MATERIAL_DB.DB_METALLURGY(1, MET_CE), 0.5); // typed, Auto off
        ASSERT_TRUE(d.click(ED_AUTO));
        EXPECT_EQ(d.text(kCe), "0.212");
        EXPECT_EQ(d.text(1635), "712.300");
        EXPECT_EQ(d.text(1636), "819.216");
        EXPECT_EQ(d.text(kRateMartensite), "337");
        EXPECT_EQ(d.text(kRatePearlite), "337");
        EXPECT_EQ(d.text(kH1), "949.000");
        EXPECT_FALSE(d.enabled(kCe));
        EXPECT_TRUE(d.enabled(kMartensite));
        ASSERT_TRUE(d.type_text(kManganese, "1.5")); // the common tail recomputes
        EXPECT_EQ(d.text(1635), "706.950");
        ASSERT_TRUE(d.click(ED_AUTO));
        EXPECT_TRUE(d.enabled(kCe));
        EXPECT_EQ(d.text(1635), "706.950"); // the computed values stay, editable
        ASSERT_TRUE(d.click(ED_OK));
    });
    auto disk = file_store();
    EXPECT_EQ(disk->DB_AUTO_METALLURGY(1), 0);
    EXPECT_NEAR(disk->DB_METALLURGY(1, MET_AC1), 706.95, 1e-4);
}

TEST_F(MaterialEditor, SaveAndOkReportAFailedWriteAndKeepTheOldFile) {
    const std::string old_file = test::read_file(material_db_path());
    // Nothing can be written into a folder that is not writable... except by root: a folder in the
    // place of the new file's temporary does not help either, so the file itself is made a folder
    // after moving it aside.
    fs::rename(material_db_path(), file("kept.dbs"));
    fs::create_directory(material_db_path());
    user->answer_box(BoxAnswer::Ok);
    user->answer_box(BoxAnswer::Ok);
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(kHaz, "777"));
        ASSERT_TRUE(d.click(ED_SAVE));
        EXPECT_TRUE(d.is_open());
        ASSERT_TRUE(d.click(ED_OK));
        EXPECT_TRUE(d.is_open());
        fs::remove(material_db_path());
        ASSERT_TRUE(d.click(ED_OK));
        EXPECT_FALSE(d.is_open());
    });
    const std::vector<MessageBoxRequest> boxes = user->boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].caption, "Save Material Database: Material.dbs");
    EXPECT_EQ(test::read_file(file("kept.dbs")), old_file);
    EXPECT_EQ(file_store()->DB_CONSTANTS(1, CONST_HAZ), 777);
}

TEST_F(MaterialEditor, CancelAndEscapeThrowTheEditsAwayAndEnterDoesNothing) {
    auto loaded = std::make_unique<MaterialDb>(MATERIAL_DB);
    for (bool escape : {false, true}) {
        edit([&](Dialog& d) {
            ASSERT_TRUE(d.type_text(kHaz, "999"));
            ASSERT_TRUE(d.click(ED_CATEGORY_ADD));
            ASSERT_TRUE(d.click(ED_MATERIAL_DUPLICATE));
            ASSERT_TRUE(d.type_text(ED_CATEGORY_NAME, "Changed"));
            ASSERT_TRUE(d.type_text(kTcEdit, "300 3"));
            ASSERT_TRUE(d.click(kTcAdd));
            d.press_enter();
            EXPECT_TRUE(d.is_open());
            if (escape)
                d.press_escape();
            else
                ASSERT_TRUE(d.click(ED_CANCEL));
            EXPECT_FALSE(d.is_open());
        });
        test::expect_same_store(MATERIAL_DB, *loaded);
    }
}

TEST_F(MaterialEditor, CancelOnADamagedFileKeepsTheEditorAndItsEdits) {
    user->answer_box(BoxAnswer::Ok); // the loader's message
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.type_text(kHaz, "555"));
        test::write_file(material_db_path(), "damaged");
        ASSERT_TRUE(d.click(ED_CANCEL));
        EXPECT_TRUE(d.is_open());
        EXPECT_EQ(MATERIAL_DB.DB_CONSTANTS(1, CONST_HAZ), 555);
        ASSERT_TRUE(d.click(ED_SAVE));
        ASSERT_TRUE(d.click(ED_CANCEL));
        EXPECT_FALSE(d.is_open());
    });
    EXPECT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(MATERIAL_DB.DB_CONSTANTS(1, CONST_HAZ), 555);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 5);
}

TEST_F(MaterialEditor, SaveBringsTheShownIdUpToDate) {
    MATERIAL_DB.DB_MATERIAL_IDS(2) = 1001; // a duplicate the writer renumbers
    MATERIAL_DB.DB_CURRENT_MATERIAL = 2;
    edit([&](Dialog& d) {
        EXPECT_EQ(d.text(ED_MATERIAL_ID), "1001");
        ASSERT_TRUE(d.click(ED_SAVE));
        EXPECT_EQ(d.text(ED_MATERIAL_ID), std::to_string(MATERIAL_DB.DB_MATERIAL_IDS(2)));
        EXPECT_NE(MATERIAL_DB.DB_MATERIAL_IDS(2), 1001);
        ASSERT_TRUE(d.click(ED_OK));
    });
}

TEST_F(MaterialEditor, NewIdsStayAbove999AfterASaveLowersTheNextId) {
    edit([&](Dialog& d) {
        // Only protected materials left: the writer lowers the next ID to the highest one.
        for (int m = 1; m <= 5; ++m)
            MATERIAL_DB.DB_MATERIAL_IDS(m) = 10 + m;
        ASSERT_TRUE(d.click(ED_SAVE));
        ASSERT_TRUE(d.click(ED_CATEGORY_ADD));
        EXPECT_GE(std::stoi(d.text(ED_MATERIAL_ID)), 1000);
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
}

TEST_F(MaterialEditor, EditsMadeInTheDialogRoundTripThroughTheFile) {
    edit([&](Dialog& d) {
        ASSERT_TRUE(d.click(ED_CATEGORY_ADD));
        ASSERT_TRUE(d.type_text(ED_CATEGORY_NAME, "Mine"));
        ASSERT_TRUE(d.type_text(ED_MATERIAL_NAME, "Coated steel"));
        for (int id : {kHaz, 1169, 1170, kLatent, 1768, 1642, 1635, 1636, 1639, 1641, 1637,
                       1638, 1470, 1475, 1471,    1479, 1480, 1735, 1736, 1743, 1744, 1745})
            ASSERT_TRUE(d.type_text(id, std::to_string(id % 97) + ".25"));
        for (int id = kCodeFirst; id <= kCodeLast; ++id)
            ASSERT_TRUE(d.type_text(id, std::to_string(id % 10)));
        for (int j = 0; j < 49; ++j) { // TC of 50 points
            ASSERT_TRUE(d.type_text(kTcEdit, std::to_string(30 + 10 * j) + " " + std::to_string(j)));
            ASSERT_TRUE(d.click(kTcAdd));
        }
        ASSERT_TRUE(d.type_text(1132, "100 400 0.01 0.2 0.02"));
        ASSERT_TRUE(d.click(1134));
        ASSERT_TRUE(d.click(ED_OK));
    });
    ASSERT_EQ(MATERIAL_DB.DB_CURVE_COUNTS(6, CURVE_TC), 50);
    auto edited = std::make_unique<MaterialDb>(MATERIAL_DB);
    reset_material_db(MATERIAL_DB);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    edited->DB_CURRENT_CATEGORY = edited->DB_CURRENT_MATERIAL = 1;
    test::expect_same_store(MATERIAL_DB, *edited);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_NAMES(4), "Mine");
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(6), "Coated steel");
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_IDS(6), 1006);
}

TEST_F(MaterialEditor, TheGermanTemplateHasNoCompositionButTheStoreStillGoverns) {
    LANGUAGE = LANGUAGE_GERMAN;
    MATERIAL_DB.DB_AUTO_METALLURGY(1) = 1;
    MATERIAL_DB.DB_COMPOSITION(1, COMP_C) = 0.2;
    MATERIAL_DB.DB_COMPOSITION(1, COMP_MN) = 1.0;
    for (int i = COMP_CR; i <= COMP_V; ++i)
        MATERIAL_DB.DB_COMPOSITION(1, i) = 0;
    edit(
        [&](Dialog& d) {
            EXPECT_FALSE(d.has_control(kCarbon));
            EXPECT_FALSE(d.has_control(ED_AUTO));
            EXPECT_FALSE(d.set_text(kCarbon, "1"));
            EXPECT_EQ(d.text(kCe), "0.212");
            EXPECT_FALSE(d.enabled(kCe));
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/material_editor_339.png"));
            ASSERT_TRUE(d.click(ED_CANCEL));
        },
        MATERIAL_EDITOR_GERMAN);
}

TEST_F(MaterialEditor, LoadFromFileRefillsTheEditorWithTheNewCategory) {
    // Another database file: one category of two materials.
    auto mine = std::make_unique<MaterialDb>(MATERIAL_DB);
    reset_material_db(MATERIAL_DB);
    MATERIAL_DB.DB_CATEGORY_NAMES(1) = "Imported";
    MATERIAL_DB.DB_MATERIAL_COUNT = 0;
    test::add_material(MATERIAL_DB, 2001, "Brass", 1.0);
    test::add_material(MATERIAL_DB, 2002, "Bronze", 2.0);
    int status = 0;
    WRITE_MATERIAL_DB(status);
    ASSERT_EQ(status, MATERIAL_WRITE_OK);
    fs::rename(material_db_path(), file("Other.dbs"));
    MATERIAL_DB = *mine;
    save_and_load();
    const fs::path cwd = fs::current_path();

    user->choose_file(file("Other.dbs"));
    dialogs->answer(MATERIAL_EDITOR_ENGLISH, [&](Dialog& d) {
        dialogs->answer(IMPORT_DIALOG_ENGLISH,
                        [](Dialog& import) { ASSERT_TRUE(import.click(IMPORT_LOAD_CATEGORY)); });
        ASSERT_TRUE(d.click(ED_LOAD_FROM_FILE));
        EXPECT_EQ(d.selection(ED_CATEGORY_LIST), 4);
        EXPECT_EQ(d.text(ED_CATEGORY_NAME), "Imported_1");
        EXPECT_EQ(items(d, ED_MATERIAL_LIST), (std::vector<std::string>{"Brass", "Bronze"}));
        EXPECT_EQ(d.text(ED_MATERIAL_TOTAL), "7");
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
    OPEN_MATERIAL_EDITOR();
    std::error_code ec;
    fs::current_path(cwd, ec); // the prompt makes the chosen file's folder current
    EXPECT_TRUE(dialogs->problems().empty());
    EXPECT_EQ(dialogs->opened(), (std::vector<int>{MATERIAL_EDITOR_ENGLISH, IMPORT_DIALOG_ENGLISH}));
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 5); // Cancel threw the loaded category away
}

TEST_F(MaterialEditor, TheMenuCommandReloadsAndOnAFailedLoadEditsTheStoreInMemory) {
    MATERIAL_DB.DB_MATERIAL_NAMES(1) = "in memory";
    bool done = false;
    dialogs->answer(MATERIAL_EDITOR_ENGLISH, [](Dialog& d) {
        EXPECT_EQ(d.text(ED_MATERIAL_NAME), "DC01"); // reloaded from the file
        ASSERT_TRUE(d.click(ED_CANCEL));
    });
    MENU_MATERIAL_DATABASE(done);
    EXPECT_TRUE(done);

    MATERIAL_DB.DB_MATERIAL_NAMES(1) = "in memory";
    test::write_file(material_db_path(), "damaged");
    user->answer_box(BoxAnswer::Ok); // the loader's message
    dialogs->answer(MATERIAL_EDITOR_ENGLISH, [](Dialog& d) {
        EXPECT_EQ(d.text(ED_MATERIAL_NAME), "in memory");
        ASSERT_TRUE(d.click(ED_SAVE)); // the whole database written again
        ASSERT_TRUE(d.click(ED_CANCEL));
        EXPECT_FALSE(d.is_open());
    });
    MENU_MATERIAL_DATABASE(done);
    EXPECT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(dialogs->opened().size(), 2u);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), "in memory");
    EXPECT_EQ(file_store()->DB_MATERIAL_COUNT, 5);
}

} // namespace
} // namespace kv
