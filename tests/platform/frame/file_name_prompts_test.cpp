// The fourteen file-name prompts: their dialog requests and how a chosen file becomes a name and a
// folder.
#include "frame_fixture.h"

#include "platform/frame/file_name_prompts.h"

#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

namespace fs = std::filesystem;
using P = FileNamePrompt;

constexpr unsigned kSave = 6, kSaveKeep = 14, kOpen = 6148;

class FileNamePrompts : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        saved_cwd = fs::current_path();
        dir = fs::temp_directory_path() /
              ("kv_name_prompts_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "jobs");
        for (const char* f : {"jobs/Weld1.dat", "Sheet.old.dat", "WELD1.DAT", "Job.txt", "Job", "series",
                              "Task3_DP600_2x1.dat"})
            std::ofstream(dir / f) << "x";
        dir = fs::canonical(dir);
        fs::current_path(dir);
    }
    void TearDown() override {
        fs::current_path(saved_cwd);
        fs::remove_all(dir);
        FrameTest::TearDown();
    }
    fs::path saved_cwd, dir;
};

TEST_F(FileNamePrompts, EachPromptAsksWithItsTitleFilterExtensionInitialNameAndOptions) {
    const std::vector<FileFilter> data{{"Data Files (*.dat)", {"*.dat"}}, {"All Files (*.*)", {"*"}}};
    const std::vector<FileFilter> batch{{"Batch Files (*.fil)", {"*.fil"}}, {"All Files (*.*)", {"*"}}};
    const std::vector<FileFilter> bitmap{{"Bitmap Files (*.bmp)", {"*.bmp"}}, {"All Files (*.*)", {"*"}}};
    const std::vector<FileFilter> database{{"Database Files (*.dbs)", {"*.dbs"}}, {"All Files (*.*)", {"*"}}};
    const std::vector<FileFilter> object{{"Object Data Files (*.txt)", {"*.txt"}},
                                         {"All Files (*.*)", {"*"}}};
    struct Case {
        P prompt;
        PromptKind kind;
        const char* english;
        const char* german;
        const std::vector<FileFilter>* filters;
        const char* ext;
        const char* english_initial; // "=": the name argument
        const char* german_initial;
        bool name_cleared, folder_cleared;
        unsigned options;
    };
    const PromptKind S = PromptKind::Save, O = PromptKind::Open;
    const Case cases[] = {
        {P::ASK_SAVE_DATA_FILE, S, "Save Data File As", "Speichern Datendatei unter", &data, "dat", "=", "=",
         false, true, kSave},
        {P::ASK_SAVE_V9_FILE, S, "Save Data File as Version 9.0", "Speichern Datendatei unter Version 9.0",
         &data, "dat", "=", "=", false, true, kSave},
        {P::ASK_SAVE_V8_FILE, S, "Save Data File as Version 8.0", "Speichern Datendatei unter Version 8.0",
         &data, "dat", "=", "=", false, true, kSave},
        {P::ASK_SAVE_V7_FILE, S, "Save Data File as Version 7.0", "Speichern Datendatei unter Version 7.0",
         &data, "dat", "=", "=", false, true, kSave},
        {P::ASK_SAVE_V6_FILE, S, "Save Data File as Version 6.0", "Speichern Datendatei unter Version 6.0",
         &data, "dat", "=", "=", false, true, kSave},
        {P::ASK_NEW_DATA_FILE, S, "Enter a New Name for New Data File", "Neue Datendatei erstellen", &data,
         "dat", "Untitled", "OhneTitel", true, true, kSave},
        {P::ASK_NEW_BATCH_FILE, S, "Enter a New Name for New Batch File", "Neue Batchdatei erstellen", &batch,
         "fil", "Untitled", "OhneTitel", true, true, kSave},
        {P::ASK_IMAGE_FILE, S, "Save Image As", "Bild speichern unter", &bitmap, "bmp", "=", "=", false, true,
         kSaveKeep},
        {P::ASK_OPEN_DATA_FILE, O, "Open Data File", "Datendatei öffnen", &data, "dat", "", "", true, true,
         kOpen},
        {P::ASK_ADD_DATA_FILE, O, "Add Data File", "Datendatei hinzufügen", &data, "dat", "", "", true, true,
         kOpen},
        {P::ASK_OPEN_BATCH_FILE, O, "Open Batch File", "Batchdatei öffnen", &batch, "fil", "", "", false,
         true, kOpen},
        {P::ASK_ADD_BATCH_FILE, O, "Add Batch File", "Batchdatei hinzufügen", &batch, "fil", "", "", false,
         true, kOpen},
        {P::ASK_DATABASE_FILE, O, "Open Database File", "Datenbankdatei öffnen", &database, "dbs", "", "",
         true, false, kOpen},
        {P::ASK_OBJECT_DATA_FILE, O, "Open Object Data File", "Objekt Datendatei öffnen", &object, "txt", "",
         "", true, false, kOpen},
    };
    ASSERT_EQ(file_name_prompts().size(), std::size(cases));
    for (const Case& c : cases) {
        for (int language : {1, 2}) {
            const std::string label = std::string(c.english) + " / language " + std::to_string(language);
            const std::size_t before = user->prompts().size();
            std::string name = "/old/Job_A.dat", folder = "/old";
            user->cancel_file();
            EXPECT_FALSE(ask_file_name(c.prompt, language, name, folder)) << label;
            ASSERT_EQ(user->prompts().size(), before + 1) << label;
            const FilePromptRequest r = user->prompts().back();
            EXPECT_EQ(r.kind, c.kind) << label;
            EXPECT_EQ(r.title, language == 2 ? c.german : c.english) << label;
            EXPECT_EQ(parse_file_filter(r.filter), *c.filters) << label;
            EXPECT_EQ(r.filter_index, 1) << label;
            EXPECT_EQ(r.default_extension, c.ext) << label;
            const std::string initial = language == 2 ? c.german_initial : c.english_initial;
            EXPECT_EQ(r.initial_name, initial == "=" ? "/old/Job_A.dat" : initial) << label;
            EXPECT_EQ(r.initial_folder, "") << label;
            EXPECT_EQ(r.options, c.options) << label;
            EXPECT_EQ(r.max_path, 255) << label;
            EXPECT_EQ(name, c.name_cleared ? "" : "/old/Job_A.dat") << label;
            EXPECT_EQ(folder, c.folder_cleared ? "" : "/old") << label;
        }
    }
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(FileNamePrompts, AChosenFileGivesItsNameWithoutTheOwnExtensionAndItsFolder) {
    struct Case {
        P prompt;
        std::string chosen; // relative to the test folder
        const char* name;
        const char* folder; // relative to the test folder
    } cases[] = {
        {P::ASK_OPEN_DATA_FILE, "jobs/Weld1.dat", "Weld1", "jobs"},
        {P::ASK_OPEN_DATA_FILE, "Sheet.old.dat", "Sheet.old", ""},
        {P::ASK_OPEN_DATA_FILE, "WELD1.DAT", "WELD1", ""},
        // Under "All Files" another extension stays part of the name, so Job.txt.dat is what the loader
        // is asked for, never Job.dat.
        {P::ASK_OPEN_DATA_FILE, "Job.txt", "Job.txt", ""},
        {P::ASK_OPEN_DATA_FILE, "Job", "Job", ""},
        {P::ASK_OPEN_BATCH_FILE, "series", "series", ""},
        {P::ASK_OBJECT_DATA_FILE, "Job.txt", "Job", ""},
    };
    for (const Case& c : cases) {
        fs::current_path(saved_cwd);
        std::string name = "other", folder = "elsewhere";
        user->choose_file((dir / c.chosen).string());
        ASSERT_TRUE(ask_file_name(c.prompt, 1, name, folder)) << c.chosen;
        EXPECT_EQ(name, c.name) << c.chosen;
        const fs::path expected_folder = std::string(c.folder).empty() ? dir : dir / c.folder;
        EXPECT_EQ(folder, expected_folder.string()) << c.chosen;
        EXPECT_EQ(fs::current_path(), expected_folder) << c.chosen;
    }
    EXPECT_TRUE(user->boxes().empty());
    EXPECT_TRUE(user->problems().empty());
}

TEST_F(FileNamePrompts, AFileInTheRootFolderHasTheRootAsItsFolderAndNothingOfTheInitialPath) {
    std::string name = "/programs/Work/Example_1.dat", folder;
    user->choose_file("/a.dat");
    ASSERT_TRUE(ask_file_name(P::ASK_SAVE_DATA_FILE, 1, name, folder));
    EXPECT_EQ(user->prompts().back().initial_name, "/programs/Work/Example_1.dat");
    EXPECT_EQ(name, "a");
    EXPECT_EQ(folder, "/");
}

TEST_F(FileNamePrompts, CancelLeavesTheNameAndTheClearedFolder) {
    std::string name = "Weld1", folder = "/jobs";
    user->cancel_file();
    EXPECT_FALSE(ask_file_name(P::ASK_SAVE_DATA_FILE, 1, name, folder));
    EXPECT_EQ(name, "Weld1");
    EXPECT_EQ(folder, "");
    EXPECT_EQ(fs::current_path(), dir);
}

// A typed name with a dot has no extension added by the dialog, and the file the command then writes is
// the name with ".dat": the question is asked for that file, never for the one the name cuts to.
TEST_F(FileNamePrompts, SaveOfANameWithADotAsksForTheFileThatWillBeWritten) {
    const std::string typed = (dir / "Task3_DP600_2x1.5mm").string();
    std::string name = "Task1", folder;
    user->choose_file(typed);
    ASSERT_TRUE(ask_file_name(P::ASK_SAVE_DATA_FILE, 1, name, folder));
    EXPECT_EQ(name, "Task3_DP600_2x1.5mm");
    EXPECT_EQ(folder, dir.string());
    EXPECT_TRUE(user->boxes().empty()); // Task3_DP600_2x1.5mm.dat does not exist yet

    std::ofstream(dir / "Task3_DP600_2x1.5mm.dat") << "x";
    user->choose_file(typed);
    user->answer_box(BoxAnswer::No);
    user->cancel_file(); // the dialog again after No
    name = "Task1";
    EXPECT_FALSE(ask_file_name(P::ASK_SAVE_DATA_FILE, 1, name, folder));
    EXPECT_EQ(name, "Task1");
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Save Data File As");
    EXPECT_EQ(user->boxes()[0].text, "Task3_DP600_2x1.5mm.dat already exists.\nDo you want to replace it?");

    user->choose_file(typed);
    user->answer_box(BoxAnswer::Yes);
    ASSERT_TRUE(ask_file_name(P::ASK_SAVE_DATA_FILE, 1, name, folder));
    EXPECT_EQ(name, "Task3_DP600_2x1.5mm");
    EXPECT_EQ(user->pending(), 0u);
    EXPECT_TRUE(user->problems().empty());
}

TEST_F(FileNamePrompts, APathTooLongForTheNameFieldsIsSaidAndNotTaken) {
    struct Case {
        P prompt;
        std::string chosen; // a file in the test folder
    } cases[] = {
        {P::ASK_OPEN_DATA_FILE, std::string(300 - dir.string().size(), 'x') + ".dat"},
        // The chosen path fits, the file to be written with ".dat" does not.
        {P::ASK_SAVE_DATA_FILE, std::string(252 - dir.string().size(), 'y') + ".a"},
    };
    for (const Case& c : cases) {
        const std::size_t before = user->boxes().size();
        std::string name = "kept", folder = "kept";
        user->choose_file((dir / c.chosen).string());
        user->answer_box(BoxAnswer::Ok);
        EXPECT_FALSE(ask_file_name(c.prompt, 1, name, folder)) << c.chosen;
        ASSERT_EQ(user->boxes().size(), before + 1) << c.chosen;
        const MessageBoxRequest box = user->boxes().back();
        EXPECT_EQ(box.caption, file_name_prompt(c.prompt).english_title);
        EXPECT_EQ(box.text.rfind(PATH_TOO_LONG_TEXT, 0), 0u) << box.text;
        EXPECT_NE(box.text.find(c.chosen.substr(0, 20)), std::string::npos);
        EXPECT_EQ(folder, "");
    }
    EXPECT_TRUE(user->problems().empty());
}

} // namespace
} // namespace kv::test
