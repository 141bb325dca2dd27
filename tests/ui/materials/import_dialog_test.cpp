// "Load Material from Database File" driven as a user would: the close question, the file prompt and the
// dialog answered by the scripted responders, headless.
#include "../../materials/material_test_util.h"

#include "materials/import/other_material_db.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "ui/materials/import_dialog.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <filesystem>
#include <vector>

namespace kv {
namespace {

namespace fs = std::filesystem;
using dialogs::Dialog;

int g_closes = 0;

// Close All as far as the import sees it: the weld task goes and MATERIAL_DB is loaded from its file.
void close_all(int& status) {
    ++g_closes;
    JOB_BASE_NAME.clear();
    LOAD_MATERIAL_DB();
    status = -1;
}

void add_category(MaterialDb& db, const std::string& name, const std::vector<std::string>& materials,
                  int first_id) {
    db.DB_CATEGORY_NAMES(++db.DB_CATEGORY_COUNT) = name;
    db.DB_CATEGORY_LAST(db.DB_CATEGORY_COUNT) = db.DB_MATERIAL_COUNT;
    for (const std::string& m : materials)
        test::add_material(db, first_id + db.DB_MATERIAL_COUNT, m, 3.0 + db.DB_MATERIAL_COUNT);
}

void empty_store(MaterialDb& db) {
    reset_material_db(db);
    db.DB_CATEGORY_COUNT = 0;
    db.DB_MATERIAL_COUNT = 0;
}

// The database of the program: two categories; the other file: three.
void system_store(MaterialDb& db) {
    empty_store(db);
    add_category(db, "Steels", {"DC01", "DC03"}, 100);
    add_category(db, "Coated", {"DX51D+Z"}, 100);
    db.DB_NEXT_ID = 200;
}

void other_store(MaterialDb& db) {
    empty_store(db);
    add_category(db, "Copper", {"CuCr1Zr"}, 10);
    add_category(db, "Steels", {"DC04", "DC05", "DC06"}, 10);
    add_category(db, "Aluminium", {"AA5182", "AA6016"}, 10);
}

std::vector<std::string> items(const Dialog& d, int id) {
    std::vector<std::string> out;
    for (int i = 1; i <= d.item_count(id); ++i)
        out.push_back(d.item(id, i));
    return out;
}

class ImportCommand : public test::MaterialFolderTest {
  protected:
    void SetUp() override {
        test::MaterialFolderTest::SetUp();
        ensure_gui_application();
        dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        cwd_ = fs::current_path();
        previous_close_all_ = set_import_close_all(close_all);
        g_closes = 0;
        LANGUAGE = LANGUAGE_ENGLISH;
        JOB_BASE_NAME.clear();

        // The other file, written by the database's own writer under another name.
        other_store(MATERIAL_DB);
        int status = 0;
        WRITE_MATERIAL_DB(status);
        ASSERT_EQ(status, MATERIAL_WRITE_OK);
        other_file_ = file("Other.dbs");
        fs::rename(material_db_path(), other_file_);
        // The system's database on disk and in memory.
        system_store(MATERIAL_DB);
        WRITE_MATERIAL_DB(status);
        ASSERT_EQ(status, MATERIAL_WRITE_OK);
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    }
    void TearDown() override {
        set_import_close_all(previous_close_all_);
        JOB_BASE_NAME.clear();
        LANGUAGE = LANGUAGE_ENGLISH;
        reset_other_material_db();
        std::error_code ec;
        fs::current_path(cwd_, ec); // the prompt makes the chosen file's folder current
        test::MaterialFolderTest::TearDown();
    }

    ScopedResponder user;
    dialogs::ScopedDialogResponder dialogs;
    std::string other_file_;
    fs::path cwd_;
    CloseAllRoutine previous_close_all_ = nullptr;
};

TEST_F(ImportCommand, NoToTheCloseQuestionEndsTheCommand) {
    JOB_BASE_NAME = "Weld1";
    MATERIAL_DB.DB_MATERIAL_NAMES(1) = "edited";
    user->answer_box(BoxAnswer::No);
    int status = 0;
    IMPORT_MATERIALS(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(g_closes, 0);
    EXPECT_EQ(JOB_BASE_NAME, "Weld1");
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), "edited");
    EXPECT_TRUE(user->prompts().empty());
    EXPECT_TRUE(dialogs->opened().empty());

    const std::vector<MessageBoxRequest> boxes = user->boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Load Material from Database File");
    EXPECT_EQ(boxes[0].buttons, BoxButtons::YesNo);
    EXPECT_EQ(boxes[0].icon, BoxIcon::Question);
    EXPECT_EQ(boxes[0].default_button, BoxAnswer::No);
    EXPECT_EQ(boxes[0].text.rfind("This operation will need to close all opened datafiles first. \n\n", 0),
              0u);
    EXPECT_NE(boxes[0].text.find("not been saved will be discarded"), std::string::npos);
    EXPECT_NE(boxes[0].text.find("Do you want to close all opened datafiles and, Continue?"),
              std::string::npos);
}

TEST_F(ImportCommand, YesClosesTheTaskAndDiscardsUnsavedEditsBeforeTheFileIsAsked) {
    JOB_BASE_NAME = "Weld1";
    MATERIAL_DB.DB_MATERIAL_NAMES(1) = "edited";
    MATERIAL_DB.DB_CURRENT_CATEGORY = 2;
    user->answer_box(BoxAnswer::Yes);
    user->cancel_file();
    int status = 0;
    IMPORT_MATERIALS(status);
    EXPECT_EQ(status, 0); // cancelled prompt
    EXPECT_EQ(g_closes, 1);
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), "DC01");
    EXPECT_EQ(MATERIAL_DB.DB_CURRENT_CATEGORY, 1);
    ASSERT_EQ(user->prompts().size(), 1u);
    EXPECT_TRUE(dialogs->opened().empty());
}

TEST_F(ImportCommand, WithoutAnOpenTaskTheFileIsReadAndAMaterialLoaded) {
    MATERIAL_DB.DB_CURRENT_CATEGORY = 1;
    MATERIAL_DB.DB_MATERIAL_NAMES(2) = "edited, not saved"; // kept: nothing is closed
    user->choose_file(other_file_);
    std::vector<std::string> categories, materials;
    std::string shown_file;
    dialogs->answer(IMPORT_DIALOG_ENGLISH, [&](Dialog& d) {
        shown_file = d.text(IMPORT_FILE_NAME);
        categories = items(d, IMPORT_CATEGORY_LIST);
        ASSERT_TRUE(d.choose_item(IMPORT_CATEGORY_LIST, 2));
        materials = items(d, IMPORT_MATERIAL_LIST);
        ASSERT_TRUE(d.choose_item(IMPORT_MATERIAL_LIST, 1)); // DC04
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/import_materials_145.png"));
        ASSERT_TRUE(d.click(IMPORT_LOAD_MATERIAL));
        EXPECT_FALSE(d.is_open());
    });
    int status = 0;
    IMPORT_MATERIALS(status);
    EXPECT_EQ(status, -1);
    EXPECT_TRUE(user->boxes().empty());
    EXPECT_TRUE(dialogs->problems().empty());
    EXPECT_EQ(shown_file, "Other.dbs");
    EXPECT_EQ(categories, (std::vector<std::string>{"Copper", "Steels", "Aluminium"}));
    EXPECT_EQ(materials, (std::vector<std::string>{"DC04", "DC05", "DC06"}));

    const MaterialDb& db = MATERIAL_DB;
    ASSERT_EQ(db.DB_MATERIAL_COUNT, 4);
    EXPECT_EQ(db.DB_MATERIAL_NAMES(2), "edited, not saved");
    EXPECT_EQ(db.DB_MATERIAL_NAMES(3), "DC04_1");
    EXPECT_EQ(db.DB_MATERIAL_NAMES(4), "DX51D+Z");
    EXPECT_EQ(db.DB_CATEGORY_LAST(1), 3);
    EXPECT_EQ(db.DB_CATEGORY_LAST(2), 4);
    EXPECT_EQ(db.DB_CURRENT_MATERIAL, 3);

    ASSERT_EQ(user->prompts().size(), 1u);
    const FilePromptRequest prompt = user->prompts()[0];
    EXPECT_EQ(prompt.title, "Open Database File");
    EXPECT_EQ(prompt.filter, "Database Files (*.dbs)|*.dbs|All Files (*.*)|*.*||");
    EXPECT_EQ(prompt.default_extension, "dbs");
    EXPECT_EQ(prompt.options, kPromptHideReadOnly | kPromptPathMustExist | kPromptFileMustExist);
}

TEST_F(ImportCommand, AFileThatCannotBeReadEndsTheCommandAfterItsMessage) {
    const std::string junk = file("list.txt");
    test::write_file(junk, "not a database\r\n");
    // Beside it a readable database of the same base name, which is not the file chosen.
    fs::copy_file(other_file_, file("list.dbs"));
    const auto before = std::make_unique<MaterialDb>(MATERIAL_DB);
    user->choose_file(junk);
    user->answer_box(BoxAnswer::Ok);
    int status = 0;
    IMPORT_MATERIALS(status);
    EXPECT_EQ(status, 0);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Error Loading Database");
    EXPECT_TRUE(dialogs->opened().empty());
    test::expect_same_store(MATERIAL_DB, *before);
}

TEST_F(ImportCommand, AGermanUserGetsTheGermanDialogAndPrompt) {
    LANGUAGE = LANGUAGE_GERMAN;
    user->choose_file(other_file_);
    std::string caption;
    dialogs->answer(IMPORT_DIALOG_GERMAN, [&](Dialog& d) {
        caption = d.caption();
        EXPECT_EQ(d.text(IMPORT_LOAD_CATEGORY), "Gewählte Kategorie laden");
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/import_materials_344.png"));
        ASSERT_TRUE(d.click(IMPORT_LOAD_CATEGORY)); // Copper, the first category
    });
    int status = 0;
    IMPORT_MATERIALS(status);
    EXPECT_EQ(status, -1);
    EXPECT_EQ(caption, "Material aus Datenbank laden");
    ASSERT_EQ(user->prompts().size(), 1u);
    EXPECT_EQ(user->prompts()[0].title, "Datenbankdatei öffnen");
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_COUNT, 3);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_NAMES(3), "Copper_1");
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(4), "CuCr1Zr");
}

TEST_F(ImportCommand, AMissingTemplateIsReportedAndCountsAsShown) {
    dialogs::set_template_folder(fs::path(folder_) / "no_templates");
    user->choose_file(other_file_);
    testing::internal::CaptureStdout();
    int status = 0;
    IMPORT_MATERIALS(status);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Dialog not found."), std::string::npos);
    EXPECT_EQ(status, -1);
}

// The dialog alone, on an import store filled in memory.
class ImportDialog : public ImportCommand {
  protected:
    void SetUp() override {
        ImportCommand::SetUp();
        reset_other_material_db();
        other_store(OTHER_MATERIAL_DB);
    }
};

TEST_F(ImportDialog, TheMaterialSelectionFollowsIntoTheChosenCategory) {
    struct Step {
        int list, item;                // what the user chooses
        int category, material;        // the selection words afterwards
        int material_item, item_count; // the material list afterwards
    };
    const std::vector<Step> steps = {
        {IMPORT_CATEGORY_LIST, 2, 2, 2, 1, 3}, // selection before the category: its first material
        {IMPORT_MATERIAL_LIST, 3, 2, 4, 3, 3}, {IMPORT_CATEGORY_LIST, 1, 1, 1, 1, 1}, // after it: its last
        {IMPORT_CATEGORY_LIST, 3, 3, 5, 1, 2}, {IMPORT_MATERIAL_LIST, 2, 3, 6, 2, 2},
        {IMPORT_CATEGORY_LIST, 2, 2, 4, 3, 3},
    };
    dialogs->answer(IMPORT_DIALOG_ENGLISH, [&](Dialog& d) {
        EXPECT_EQ(d.selection(IMPORT_CATEGORY_LIST), 1);
        EXPECT_EQ(items(d, IMPORT_MATERIAL_LIST), (std::vector<std::string>{"CuCr1Zr"}));
        for (const Step& s : steps) {
            ASSERT_TRUE(d.choose_item(s.list, s.item));
            EXPECT_EQ(OTHER_SELECTED_CATEGORY, s.category);
            EXPECT_EQ(OTHER_SELECTED_MATERIAL, s.material);
            EXPECT_EQ(d.selection(IMPORT_CATEGORY_LIST), s.category);
            EXPECT_EQ(d.selection(IMPORT_MATERIAL_LIST), s.material_item);
            EXPECT_EQ(d.item_count(IMPORT_MATERIAL_LIST), s.item_count);
        }
        d.press_escape();
    });
    const auto before = std::make_unique<MaterialDb>(MATERIAL_DB);
    EXPECT_EQ(SHOW_IMPORT_MATERIALS_DIALOG("Other.dbs"), dialogs::kCancelCommand);
    test::expect_same_store(MATERIAL_DB, *before);
}

TEST_F(ImportDialog, LoadButtonsAreDisabledWhileTheCategoryHoldsNoMaterial) {
    // An import store without any category or material, and one whose middle category is empty.
    for (bool whole_store_empty : {true, false}) {
        empty_store(OTHER_MATERIAL_DB);
        if (!whole_store_empty) {
            add_category(OTHER_MATERIAL_DB, "Copper", {"CuCr1Zr"}, 10);
            add_category(OTHER_MATERIAL_DB, "Nothing yet", {}, 10);
            add_category(OTHER_MATERIAL_DB, "Steels", {"DC04"}, 10);
        }
        OTHER_SELECTED_CATEGORY = 1;
        OTHER_SELECTED_MATERIAL = 1;
        dialogs->answer(IMPORT_DIALOG_ENGLISH, [&](Dialog& d) {
            if (!whole_store_empty) {
                EXPECT_TRUE(d.enabled(IMPORT_LOAD_CATEGORY));
                ASSERT_TRUE(d.choose_item(IMPORT_CATEGORY_LIST, 2));
            }
            EXPECT_EQ(d.item_count(IMPORT_CATEGORY_LIST), whole_store_empty ? 0 : 3);
            EXPECT_EQ(d.item_count(IMPORT_MATERIAL_LIST), 0);
            EXPECT_FALSE(d.enabled(IMPORT_LOAD_CATEGORY));
            EXPECT_FALSE(d.enabled(IMPORT_LOAD_MATERIAL));
            if (whole_store_empty) {
                EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/import_materials_empty.png"));
            }
            EXPECT_FALSE(d.click(IMPORT_LOAD_CATEGORY));
            EXPECT_FALSE(d.click(IMPORT_LOAD_MATERIAL));
            // Pressed all the same (the callback reached directly): nothing is loaded.
            IMPORT_MATERIALS_CB(d, IMPORT_LOAD_CATEGORY);
            IMPORT_MATERIALS_CB(d, IMPORT_LOAD_MATERIAL);
            EXPECT_TRUE(d.is_open());
            if (!whole_store_empty) {
                ASSERT_TRUE(d.choose_item(IMPORT_CATEGORY_LIST, 3));
                EXPECT_TRUE(d.enabled(IMPORT_LOAD_CATEGORY));
                EXPECT_TRUE(d.enabled(IMPORT_LOAD_MATERIAL));
            }
            EXPECT_TRUE(d.click(dialogs::kCancelCommand));
        });
        const auto before = std::make_unique<MaterialDb>(MATERIAL_DB);
        EXPECT_EQ(SHOW_IMPORT_MATERIALS_DIALOG("Other.dbs"), dialogs::kCancelCommand);
        test::expect_same_store(MATERIAL_DB, *before);
    }
    EXPECT_TRUE(dialogs->problems().empty());
}

TEST_F(ImportDialog, ARefusedLoadLeavesTheDialogOpen) {
    MaterialDb& db = MATERIAL_DB;
    for (int m = db.DB_MATERIAL_COUNT + 1; m <= DB_MAX_MATERIALS; ++m)
        test::add_material(db, 1000 + m, "M" + std::to_string(m), 1.0);
    dialogs->answer(IMPORT_DIALOG_ENGLISH, [&](Dialog& d) {
        EXPECT_TRUE(d.click(IMPORT_LOAD_MATERIAL));
        EXPECT_TRUE(d.click(IMPORT_LOAD_CATEGORY));
        EXPECT_TRUE(d.is_open());
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    EXPECT_EQ(SHOW_IMPORT_MATERIALS_DIALOG("Other.dbs"), dialogs::kCancelCommand);
    EXPECT_EQ(db.DB_MATERIAL_COUNT, DB_MAX_MATERIALS);
    EXPECT_EQ(db.DB_CATEGORY_COUNT, 2);
}

TEST(ImportTemplates, HoldEveryControlInBothLanguages) {
    dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
    for (int id : {IMPORT_DIALOG_ENGLISH, IMPORT_DIALOG_GERMAN}) {
        const std::unique_ptr<Dialog> d = dialogs::load_dialog(id);
        ASSERT_NE(d, nullptr) << id;
        for (int control : {IMPORT_FILE_NAME, 1417, IMPORT_CATEGORY_LIST, 1436, IMPORT_MATERIAL_LIST,
                            IMPORT_LOAD_CATEGORY, IMPORT_LOAD_MATERIAL, dialogs::kCancelCommand})
            EXPECT_TRUE(d->has_control(control)) << id << " " << control;
        EXPECT_EQ(d->kind(IMPORT_CATEGORY_LIST), dialogs::ControlKind::ComboBox);
        EXPECT_EQ(d->kind(IMPORT_MATERIAL_LIST), dialogs::ControlKind::ComboBox);
    }
}

} // namespace
} // namespace kv
