// File > Clean Disk Space: the dialog driven as a user would, and exactly which files of which folder
// it deletes.
#include "app/clean_disk_space.h"
#include "data_file_fixture.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/qt_dialogs.h"

#include <algorithm>
#include <set>

namespace kv::test {
namespace {

using dialogs::Dialog;

class CleanDiskSpace : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        results = folder.path() / "results";
        fs::create_directories(results);
        LAST_DATA_FOLDER = results.string();
    }
    void TearDown() override {
        set_clean_remove_for_tests(nullptr);
        LAST_DATA_FOLDER.clear();
        WINDOWS_VERSION = 10;
        LANGUAGE = LANGUAGE_ENGLISH;
        DataFileCommands::TearDown();
    }
    void files(std::initializer_list<const char*> names) const {
        for (const char* n : names)
            std::ofstream(results / n) << "x";
    }
    std::set<std::string> left() const {
        std::set<std::string> out;
        for (const fs::directory_entry& e : fs::directory_iterator(results))
            out.insert(e.path().filename().string());
        return out;
    }
    // Ticks the kinds, presses OK and answers the question with Yes (and the boxes after it with
    // `then`); returns the command's result.
    int clean(std::initializer_list<int> boxes, std::initializer_list<BoxAnswer> then = {}) {
        user->answer_box(BoxAnswer::Yes);
        for (BoxAnswer a : then)
            user->answer_box(a);
        dialog_user->answer(CLEAN_DISK_DIALOG_6, [&](Dialog& d) {
            for (int b : boxes)
                EXPECT_TRUE(d.click(b));
            EXPECT_TRUE(d.click(dialogs::kOkCommand));
        });
        int result = -1;
        CLEAN_DISK_SPACE(result);
        return result;
    }
    fs::path results;
};

// Every job file the result views are drawn from, and names that only look like result files.
constexpr std::initializer_list<const char*> kKept = {"J.dat",     "J.msh", "J.lst",   "J.lsg", "J.tpk",
                                                      "J.hrd",     "J.mic", "J.phs",   "J.log", "J.fil",
                                                      "J.tem.bak", "Jtem",  "J.tempo", "J.fo"};
const std::initializer_list<const char*> kMechanical = {"J.foc", "J.vel", "J.bcd", "J.sts", "J.stn", "J.str"};

TEST_F(CleanDiskSpace, EachKindDeletesItsOwnFilesAndFrmGoesOnlyWithAllThree) {
    const struct {
        std::initializer_list<int> boxes;
        std::set<std::string> gone;
    } cases[] = {
        {{CLEAN_THERMAL}, {"J.tem", "J.trt"}},
        {{CLEAN_MECHANICAL, CLEAN_ELECTRICAL},
         {"J.foc", "J.vel", "J.bcd", "J.sts", "J.stn", "J.str", "J.vol", "J.cud"}},
        {{CLEAN_MECHANICAL, CLEAN_ELECTRICAL, CLEAN_THERMAL},
         {"J.foc", "J.vel", "J.bcd", "J.sts", "J.stn", "J.str", "J.vol", "J.cud", "J.tem", "J.trt", "J.frm"}},
    };
    for (const auto& c : cases) {
        files(kKept);
        files(kMechanical);
        files({"J.vol", "J.cud", "J.tem", "J.trt", "J.frm"});
        const std::set<std::string> before = left();
        EXPECT_EQ(clean(c.boxes), 1);
        std::set<std::string> expected;
        std::set_difference(before.begin(), before.end(), c.gone.begin(), c.gone.end(),
                            std::inserter(expected, expected.end()));
        EXPECT_EQ(left(), expected);
    }
    EXPECT_EQ(user->boxes().size(), 3u); // the three questions
    EXPECT_EQ(user->boxes()[0].text, "You are going to delete the selected result files.\n\nAre you sure?");
    EXPECT_EQ(user->boxes()[0].default_button, BoxAnswer::No);
    EXPECT_EQ(user->boxes()[0].icon, BoxIcon::Warning);
}

TEST_F(CleanDiskSpace, FrmGoesLast) {
    files({"A.frm", "A.foc", "A.vol", "A.tem"});
    std::vector<std::string> order;
    static std::vector<std::string>* seen = nullptr;
    seen = &order;
    set_clean_remove_for_tests([](const std::string& p) {
        seen->push_back(fs::path(p).extension().string());
        return fs::remove(p);
    });
    EXPECT_EQ(clean({CLEAN_THERMAL, CLEAN_ELECTRICAL, CLEAN_MECHANICAL}), 1);
    EXPECT_EQ(order, (std::vector<std::string>{".foc", ".vol", ".tem", ".frm"}));
}

TEST_F(CleanDiskSpace, ThePlatformsOwnFilesAreMatchedAndLeftSoundly) {
    files({"JOB.TEM", "x.tem", ".x.tem", "JOB.Trt"});
    fs::permissions(results / "x.tem",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    const fs::path outside = folder.path() / "outside.dat";
    std::ofstream(outside) << "keep";
    fs::create_symlink(outside, results / "y.tem");
    fs::create_directories(results / "z.tem");
    std::ofstream(results / "z.tem" / "inner.tem") << "x";
    EXPECT_EQ(clean({CLEAN_THERMAL}), 1);
    EXPECT_EQ(left(), (std::set<std::string>{".x.tem", "x.tem", "z.tem"}));
    EXPECT_EQ(read_all(outside.string()), "keep"); // the link went, not what it points to
    EXPECT_TRUE(fs::exists(results / "z.tem" / "inner.tem"));
    EXPECT_EQ(user->boxes().size(), 1u); // the question alone
}

TEST_F(CleanDiskSpace, FilesThatCannotBeDeletedAreCountedInOneWarning) {
    files({"a.tem", "b.tem", "c.trt", "d.vol"});
    set_clean_remove_for_tests(
        [](const std::string& p) { return fs::path(p).extension() == ".vol" && fs::remove(p); });
    EXPECT_EQ(clean({CLEAN_THERMAL, CLEAN_ELECTRICAL}, {BoxAnswer::Ok}), 1);
    EXPECT_EQ(left(), (std::set<std::string>{"a.tem", "b.tem", "c.trt"}));
    ASSERT_EQ(user->boxes().size(), 2u);
    EXPECT_EQ(user->boxes()[1].caption, "Clean Disk Space");
    EXPECT_EQ(user->boxes()[1].text, "3 result files could not be deleted and were left in the folder.");
}

TEST_F(CleanDiskSpace, WarningsAndNoKeepTheDialogOpen) {
    files({"J.tem"});
    LAST_DATA_FOLDER.clear();
    std::vector<bool> open_after;
    user->answer_box(BoxAnswer::Ok);
    user->answer_box(BoxAnswer::Ok);
    user->answer_box(BoxAnswer::No);
    WINDOWS_VERSION = 5;
    dialog_user->answer(CLEAN_DISK_DIALOG, [&](Dialog& d) {
        EXPECT_EQ(d.text(CLEAN_FOLDER_TEXT), "None");
        EXPECT_TRUE(d.click(dialogs::kOkCommand)); // no folder, no kind: the folder first
        open_after.push_back(d.is_open());
        LAST_DATA_FOLDER = results.string();
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
        open_after.push_back(d.is_open());
        EXPECT_TRUE(d.click(CLEAN_THERMAL));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
        open_after.push_back(d.is_open());
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/clean_disk_216.png"));
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    int result = -1;
    CLEAN_DISK_SPACE(result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(open_after, (std::vector<bool>{true, true, true}));
    EXPECT_EQ(left(), std::set<std::string>{"J.tem"});
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{
                  "Clean Disk Space | Please select a folder in which you want to delete result files!",
                  "Clean Disk Space | Please select result files that you want to delete!",
                  "Clean Disk Space | You are going to delete the selected result files.\n\nAre you "
                  "sure?"}));
}

TEST_F(CleanDiskSpace, TheFolderButtonOpensAJobOnlyToChooseItsFolder) {
    const std::string j = job("chosen", 1, {"dat", "tem"});
    fs::current_path(folder.path());
    int during = -1;
    struct NoEditor : StandInWorkspace {
        using StandInWorkspace::StandInWorkspace;
        void open_workspace() override { ADD_FAILURE() << "the editor opened"; }
    } no_editor(*workspace_);
    ScopedHost<WorkspaceEntryHost> no_editor_in(workspace_entry_slot(), no_editor);
    dialog_user->answer(CLEAN_DISK_DIALOG_6, [&](Dialog& d) {
        user->choose_file(j + ".dat");
        EXPECT_TRUE(d.click(CLEAN_FOLDER_BUTTON));
        EXPECT_EQ(d.text(CLEAN_FOLDER_TEXT), fs::path(j).parent_path().string());
        EXPECT_EQ(OPEN_FOLDER_ONLY, 0);
        during = OPEN_FOLDER_ONLY;
        fs::current_path(folder.path()); // the process's folder elsewhere: the one shown counts
        EXPECT_TRUE(d.click(CLEAN_THERMAL));
        user->answer_box(BoxAnswer::Yes);
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    LAST_DATA_FOLDER.clear();
    bool done = false;
    MENU_CLEAN_DISK_SPACE(done);
    EXPECT_EQ(during, 0);
    EXPECT_EQ(JOB_BASE_NAME, j); // the job chosen stays open
    EXPECT_FALSE(fs::exists(j + ".tem"));
    EXPECT_TRUE(fs::exists(j + ".dat"));
}

TEST_F(CleanDiskSpace, TheFourTemplates) {
    const struct {
        int windows, language, id;
        const char* cancel;
    } cases[] = {{5, LANGUAGE_ENGLISH, CLEAN_DISK_DIALOG, "Cancel"},
                 {5, LANGUAGE_GERMAN, CLEAN_DISK_DIALOG_DE, "Abbrechen"},
                 {6, LANGUAGE_ENGLISH, CLEAN_DISK_DIALOG_6, "Cancel"},
                 {6, LANGUAGE_GERMAN, CLEAN_DISK_DIALOG_6_DE, "Abbrechen"}};
    for (const auto& c : cases) {
        WINDOWS_VERSION = c.windows;
        LANGUAGE = c.language;
        dialog_user->answer(c.id, [&](Dialog& d) {
            EXPECT_EQ(d.text(dialogs::kCancelCommand), c.cancel);
            EXPECT_EQ(d.text(CLEAN_FOLDER_TEXT), results.string());
            for (int b : {CLEAN_MECHANICAL, CLEAN_ELECTRICAL, CLEAN_THERMAL})
                EXPECT_FALSE(d.checked(b));
            EXPECT_TRUE(
                render_dialog_png(d, screenshots_folder() + "/clean_disk_" + std::to_string(c.id) + ".png"));
            EXPECT_TRUE(d.click(dialogs::kCancelCommand));
        });
        int result = -1;
        CLEAN_DISK_SPACE(result);
        EXPECT_EQ(result, 0);
    }
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(CleanDiskSpace, TheMenuEntryRunsTheCommand) {
    open(job("j", 1, {"dat"}));
    ASSERT_TRUE(enabled("File > Clean Disk Space..."));
    dialog_user->answer(CLEAN_DISK_DIALOG_6,
                        [&](Dialog& d) { EXPECT_TRUE(d.click(dialogs::kCancelCommand)); });
    ASSERT_TRUE(press_menu(*frame, "File > Clean Disk Space..."));
    EXPECT_EQ(dialog_user->opened(), std::vector<int>{CLEAN_DISK_DIALOG_6});
    EXPECT_TRUE(user->boxes().empty());
}

} // namespace
} // namespace kv::test
