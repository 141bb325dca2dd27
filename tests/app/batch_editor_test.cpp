// The batch file editor driven as a user would: typed and browsed names, removal, the limits, and
// what OK and Cancel leave in the batch file.
#include "batch_fixture.h"
#include "platform/records/safe_file.h"

namespace kv::test {
namespace {

using dialogs::Dialog;

std::string records(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += n + std::string(256 - n.size(), ' ') + "\r\n";
    return out;
}

TEST_F(BatchCommands, TypedNamesGoAfterTheSelectedLineOrAtTheEnd) {
    data_files({"A", "B", "C", "Weld1", "WELD1"});
    set_list("S", {"A", "B"});
    std::vector<std::string> after_first;
    edit([&](Dialog& d) {
        EXPECT_EQ(d.item_count(BATCH_ENTRIES), 2);
        EXPECT_EQ(d.text(BATCH_ACTIVE), "A");
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 1));
        EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, "C"));
        EXPECT_TRUE(d.click(BATCH_ADD)); // after line 1
        after_first = list();
        EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, "Weld1"));
        EXPECT_TRUE(d.click(BATCH_ADD)); // nothing selected after the refill: at the end
        for (const char* again : {"Weld1", "B", "   "}) {
            EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, again));
            EXPECT_TRUE(d.click(BATCH_ADD));
        }
        EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, "WELD1"));
        EXPECT_TRUE(d.click(BATCH_ADD));
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 4));
        EXPECT_EQ(d.text(BATCH_ACTIVE), "Weld1");
        EXPECT_EQ(d.text(BATCH_NAME_EDIT), "Weld1");
        EXPECT_EQ(BATCH_INDEX, 4);
        EXPECT_EQ(JOB_BASE_NAME, file("Weld1"));
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/batch_editor_114.png"));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    EXPECT_EQ(after_first, (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_EQ(list(), (std::vector<std::string>{"A", "C", "B", "Weld1", "WELD1"}));
    EXPECT_EQ(BATCH_EDIT_OK, 1);
    EXPECT_EQ(read_all(file("S.fil")), records({"A", "C", "B", "Weld1", "WELD1"}));
    EXPECT_TRUE(user->boxes().empty()); // duplicates and a blank name say nothing
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(BatchCommands, NamesWithoutADataFileOrOutsideTheFolderAreRefused) {
    data_files({"A"});
    fs::copy_file(dir / "A.dat", folder.path() / "x.dat"); // the data file of "../x"
    set_list("S", {"A"});
    edit([&](Dialog& d) {
        for (const char* typed : {"missing", "..\\x", "../x", "/x"}) {
            EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, typed));
            EXPECT_TRUE(d.click(BATCH_ADD));
        }
        EXPECT_EQ(list(), std::vector<std::string>{"A"});
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{
                  "Add File: missing.dat | Data file does not exist!  Cannot add to batch file:S.fil",
                  "Add File: ..\\x.dat | Data file is not in the working directory!  Cannot add to batch "
                  "file: S.fil",
                  "Add File: ../x.dat | Data file is not in the working directory!  Cannot add to batch "
                  "file: S.fil",
                  "Add File: /x.dat | Data file is not in the working directory!  Cannot add to batch file: "
                  "S.fil"}));
    for (const MessageBoxRequest& b : user->boxes())
        EXPECT_EQ(b.icon, BoxIcon::Warning);
}

TEST_F(BatchCommands, RemovingMovesTheRestUpAndTheLastEntryStays) {
    set_list("S", {"1", "2", "3", "4", "5"});
    edit([&](Dialog& d) {
        EXPECT_TRUE(d.click(BATCH_REMOVE)); // nothing selected: nothing happens
        EXPECT_EQ(BATCH_COUNT, 5);
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 3));
        EXPECT_TRUE(d.click(BATCH_REMOVE));
        EXPECT_EQ(list(), (std::vector<std::string>{"1", "2", "4", "5"}));
        EXPECT_EQ(BATCH_LIST(5), ""); // the field the last name left
        for (int left = 4; left > 1; --left) {
            EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 1));
            EXPECT_TRUE(d.click(BATCH_REMOVE));
        }
        EXPECT_EQ(list(), (std::vector<std::string>{"5"}));
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 1));
        EXPECT_TRUE(d.click(BATCH_REMOVE));
        EXPECT_FALSE(d.enabled(BATCH_REMOVE));
        EXPECT_EQ(list(), (std::vector<std::string>{"5"}));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    EXPECT_EQ(read_all(file("S.fil")), records({"5"}));
}

TEST_F(BatchCommands, AFullListTakesNoMoreNames) {
    data_files({"extra"});
    std::vector<std::string> names;
    for (int k = 1; k <= BATCH_CAPACITY; ++k)
        names.push_back("W" + std::to_string(k));
    set_list("S", names);
    edit([&](Dialog& d) {
        EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, "extra"));
        EXPECT_TRUE(d.click(BATCH_ADD));
        EXPECT_EQ(d.text(BATCH_NAME_EDIT), "List full!");
        user->answer_box(BoxAnswer::Ok);
        EXPECT_TRUE(d.click(BATCH_BROWSE_DATA));
        EXPECT_EQ(d.item_count(BATCH_ENTRIES), BATCH_CAPACITY);
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].text.rfind("ERR2201: Number of data files in the batch exceeds the limit!", 0),
              0u);
    EXPECT_TRUE(user->prompts().empty()); // the prompt never opens
}

TEST_F(BatchCommands, BrowsedFilesComeFromTheWorkingFolderOnly) {
    data_files({"A", "B"});
    const fs::path other = folder.path() / "other";
    fs::create_directories(other);
    fs::copy_file(dir / "A.dat", other / "elsewhere.dat");
    set_list("S", {"A"});
    edit([&](Dialog& d) {
        user->choose_file((other / "elsewhere.dat").string());
        user->answer_box(BoxAnswer::Ok);
        EXPECT_TRUE(d.click(BATCH_BROWSE_DATA));
        EXPECT_EQ(fs::current_path(), dir); // the folder back
        user->choose_file(file("B.dat"));
        EXPECT_TRUE(d.click(BATCH_BROWSE_DATA));
        EXPECT_EQ(d.text(BATCH_NAME_EDIT), "B");
        user->choose_file(file("A.dat")); // already listed
        EXPECT_TRUE(d.click(BATCH_BROWSE_DATA));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    EXPECT_EQ(list(), (std::vector<std::string>{"A", "B"}));
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{"Add File: elsewhere.dat | Data file is not in the working "
                                        "directory!  Cannot add to batch file: S.fil"}));
}

TEST_F(BatchCommands, AnAddedBatchSkipsMissingAndListedNamesAndStopsAtTheCapacity) {
    std::vector<std::string> names;
    for (int k = 1; k <= BATCH_CAPACITY - 2; ++k)
        names.push_back("W" + std::to_string(k));
    set_list("S", names);
    for (const char* n : {"W1", "new1", "new2", "new3", "new4"})
        std::ofstream(dir / (std::string(n) + ".dat")) << "x";
    ASSERT_EQ(
        write_batch_file(file("more.fil"), {"W1", "gone", "new1", "new1", "../new2", "new2", "new3", "new4"}),
        IO_OK);
    std::ofstream(dir / "empty.fil");
    const fs::path other = folder.path() / "other";
    fs::create_directories(other);
    std::ofstream(other / "far.fil") << "new3\r\n";
    edit([&](Dialog& d) {
        user->choose_file(file("empty.fil"));
        user->answer_box(BoxAnswer::Ok);
        EXPECT_TRUE(d.click(BATCH_BROWSE_BATCH));
        user->choose_file((other / "far.fil").string());
        user->answer_box(BoxAnswer::Ok);
        EXPECT_TRUE(d.click(BATCH_BROWSE_BATCH));
        EXPECT_EQ(fs::current_path(), dir);
        user->choose_file(file("more.fil"));
        user->answer_box(BoxAnswer::Ok);
        EXPECT_TRUE(d.click(BATCH_BROWSE_BATCH));
        EXPECT_EQ(d.item_count(BATCH_ENTRIES), BATCH_CAPACITY);
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    ASSERT_EQ(user->boxes().size(), 3u);
    EXPECT_EQ(box_texts()[0],
              "Add Batch: empty.fil | The batch file is empty!  No data file to be added to the "
              "current batch file: S.fil");
    EXPECT_EQ(box_texts()[1],
              "Add Batch: far.fil | Batch file is not in the working directory!  Cannot be added "
              "to the current batch file: S.fil");
    EXPECT_EQ(user->boxes()[2].text.rfind("ERR2201", 0), 0u);
}

TEST_F(BatchCommands, TheListAfterAnAddedBatchMatchesNameByName) {
    set_list("S", {"A"});
    for (const char* n : {"A", "B", "C"})
        std::ofstream(dir / (std::string(n) + ".dat")) << "x";
    ASSERT_EQ(write_batch_file(file("more.fil"), {"C", "A", "B", "C"}), IO_OK);
    edit([&](Dialog& d) {
        user->choose_file(file("more.fil"));
        EXPECT_TRUE(d.click(BATCH_BROWSE_BATCH));
        EXPECT_EQ(d.item(BATCH_ENTRIES, 2), "C");
        EXPECT_TRUE(d.enabled(BATCH_REMOVE));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    EXPECT_EQ(list(), (std::vector<std::string>{"A", "C", "B"}));
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(BatchCommands, AFailedWriteOnOkKeepsTheEditorAndTheOldFile) {
    data_files({"A", "B"});
    const std::string old = records({"A"});
    std::ofstream(file("S.fil"), std::ios::binary) << old;
    set_list("S", {"A", "B"});
    bool open_after_ok = true;
    edit([&](Dialog& d) {
        set_write_failure_after(100);
        user->answer_box(BoxAnswer::Ok);
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
        set_write_failure_after(-1);
        open_after_ok = d.is_open();
        EXPECT_EQ(d.item_count(BATCH_ENTRIES), 2);
        d.close(dialogs::kCancelCommand);
    });
    EXPECT_TRUE(open_after_ok);
    EXPECT_EQ(read_all(file("S.fil")), old);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Save Batch File: S.fil");
}

TEST_F(BatchCommands, CancelTakesTheListFromTheFileAndNeverCutsIt) {
    std::string many;
    for (int k = 1; k <= 2600; ++k)
        many += "W" + std::to_string(k) + "\r\n";
    const std::string long_record = "first\r\n" + std::string(300, 'y') + "\r\nlast";
    for (const std::string& content : {many, long_record}) {
        std::ofstream(file("S.fil"), std::ios::binary) << content;
        set_list("S", {"edited"});
        edit([&](Dialog& d) { EXPECT_TRUE(d.click(dialogs::kCancelCommand)); });
        EXPECT_EQ(BATCH_EDIT_OK, 0);
        EXPECT_EQ(read_all(file("S.fil")), content);
    }
    EXPECT_EQ(list(), (std::vector<std::string>{"first", std::string(256, 'y'), "last"}));
}

TEST_F(BatchCommands, TheGermanEditor) {
    LANGUAGE = LANGUAGE_GERMAN;
    set_list("S", {"A", "B"});
    dialog_user->answer(BATCH_EDITOR_DIALOG_DE, [&](Dialog& d) {
        EXPECT_EQ(d.text(dialogs::kCancelCommand), "Abbrechen");
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/batch_editor_306.png"));
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    EDIT_BATCH_FILE();
    LANGUAGE = LANGUAGE_ENGLISH;
    EXPECT_EQ(dialog_user->opened(), std::vector<int>{BATCH_EDITOR_DIALOG_DE});
    EXPECT_TRUE(fs::exists(file("S.fil"))); // Cancel created the missing file, empty
    EXPECT_EQ(read_all(file("S.fil")), "");
}

} // namespace
} // namespace kv::test
