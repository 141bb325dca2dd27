#include "frame_fixture.h"
#include "modal_helper.h"

#include "platform/frame/file_prompt.h"

#include <QComboBox>
#include <QFileDialog>

#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

namespace fs = std::filesystem;

TEST(FileFilters, WindowsFilterStringsBecomeDescriptionsAndPatterns) {
    using F = std::vector<FileFilter>;
    struct Case {
        const char* text;
        F filters;
    } cases[] = {
        {"Data Files (*.dat)|*.dat|All Files (*.*)|*.*||",
         F{{"Data Files (*.dat)", {"*.dat"}}, {"All Files (*.*)", {"*"}}}},
        {"Pictures|*.bmp; *.dib|", F{{"Pictures", {"*.bmp", "*.dib"}}}},
        {"Batch Files (*.fil)|*.fil", F{{"Batch Files (*.fil)", {"*.fil"}}}}, // no end marks
        {"Broken|", F{}},
        {"", F{}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parse_file_filter(c.text), c.filters) << c.text;
}

class FilePrompts : public FrameTest {
  protected:
    void SetUp() override {
        FrameTest::SetUp();
        saved_cwd = fs::current_path();
        dir = fs::temp_directory_path() /
              ("kv_file_prompts_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "Jobs");
        for (const char* f : {"Weld1.dat", "Sheet.old.dat", "noext"})
            std::ofstream(dir / f) << "x";
        dir = fs::canonical(dir);
    }
    void TearDown() override {
        fs::current_path(saved_cwd);
        fs::remove_all(dir);
        FrameTest::TearDown();
    }
    FilePromptRequest request(PromptKind kind, unsigned options) const {
        FilePromptRequest r;
        r.kind = kind;
        r.title = kind == PromptKind::Save ? "Save Data File As" : "Open Data File";
        r.filter = "Data Files (*.dat)|*.dat|All Files (*.*)|*.*||";
        r.default_extension = "dat";
        r.initial_folder = dir.string();
        r.options = options;
        return r;
    }
    fs::path saved_cwd, dir;
};

constexpr unsigned kSaveOptions = kPromptOverwrite | kPromptHideReadOnly;
constexpr unsigned kOpenOptions = kPromptHideReadOnly | kPromptPathMustExist | kPromptFileMustExist;

TEST_F(FilePrompts, AChosenNameGetsTheDefaultExtensionWhereItHasNone) {
    struct Case {
        PromptKind kind;
        const char* answer;
        const char* path;  // relative to dir
        const char* title; // file title
    } cases[] = {
        {PromptKind::Save, "Jobs/a", "Jobs/a.dat", "a.dat"},
        {PromptKind::Save, "b.txt", "b.txt", "b.txt"},
        {PromptKind::Open, "Weld1", "Weld1.dat", "Weld1.dat"}, // found with the extension
        {PromptKind::Open, "noext", "noext", "noext"},         // an existing file stays as it is
        {PromptKind::Open, "Sheet.old.dat", "Sheet.old.dat", "Sheet.old.dat"},
    };
    for (const Case& c : cases) {
        user->choose_file(c.answer);
        FilePromptResult r =
            ask_file(request(c.kind, c.kind == PromptKind::Save ? kSaveOptions : kOpenOptions));
        ASSERT_TRUE(r.chosen) << c.answer;
        EXPECT_EQ(r.path, (dir / c.path).string());
        EXPECT_EQ(r.file_title, c.title);
    }
    EXPECT_TRUE(user->problems().empty());
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(FilePrompts, SaveAsksBeforeReplacingAndNoShowsThePromptAgain) {
    user->choose_file((dir / "Weld1.dat").string());
    user->answer_box(BoxAnswer::No);
    user->choose_file((dir / "Weld1.dat").string());
    user->answer_box(BoxAnswer::Yes);
    FilePromptResult r = ask_file(request(PromptKind::Save, kSaveOptions));
    ASSERT_TRUE(r.chosen);
    EXPECT_EQ(r.file_title, "Weld1.dat");
    ASSERT_EQ(user->boxes().size(), 2u);
    EXPECT_EQ(user->boxes()[0].text, "Weld1.dat already exists.\nDo you want to replace it?");
    EXPECT_EQ(user->boxes()[0].caption, "Save Data File As");
    EXPECT_EQ(user->prompts().size(), 2u);

    user->choose_file((dir / "Weld1.dat").string()); // without the question the file is simply taken
    EXPECT_TRUE(ask_file(request(PromptKind::Save, kPromptHideReadOnly)).chosen);
    EXPECT_EQ(user->boxes().size(), 2u);
}

TEST_F(FilePrompts, OpenAcceptsOnlyExistingFilesAndFolders) {
    user->choose_file("missing.dat");
    user->choose_file((dir / "nofolder" / "x.dat").string());
    user->cancel_file();
    EXPECT_FALSE(ask_file(request(PromptKind::Open, kOpenOptions)).chosen);
    ASSERT_EQ(user->boxes().size(), 2u);
    EXPECT_EQ(user->boxes()[0].text, "missing.dat\nFile not found.\nCheck the file name and try again.");
    EXPECT_NE(user->boxes()[1].text.find("Path does not exist."), std::string::npos);
    EXPECT_EQ(user->prompts().size(), 3u);
}

TEST_F(FilePrompts, AConfirmedChoiceMovesTheCurrentFolderUnlessToldToKeepIt) {
    fs::current_path(fs::temp_directory_path());
    user->choose_file((dir / "Jobs" / "pic").string());
    ASSERT_TRUE(ask_file(request(PromptKind::Save, kSaveOptions | kPromptKeepFolder)).chosen);
    EXPECT_EQ(fs::current_path(), fs::temp_directory_path());
    user->choose_file((dir / "Jobs" / "pic").string());
    ASSERT_TRUE(ask_file(request(PromptKind::Save, kSaveOptions)).chosen);
    EXPECT_EQ(fs::current_path(), dir / "Jobs");
    user->cancel_file();
    fs::current_path(dir);
    EXPECT_FALSE(ask_file(request(PromptKind::Save, kSaveOptions)).chosen);
    EXPECT_EQ(fs::current_path(), dir);
}

TEST_F(FilePrompts, APathTooLongForTheCallerIsNotTakenAndToldApartFromACancel) {
    FilePromptRequest r = request(PromptKind::Save, kSaveOptions);
    r.max_path = static_cast<int>((dir / "a.dat").string().size());
    user->choose_file("a.dat");
    EXPECT_TRUE(ask_file(r).chosen);
    user->choose_file("ab.dat");
    const FilePromptResult long_one = ask_file(r);
    EXPECT_FALSE(long_one.chosen);
    EXPECT_TRUE(long_one.too_long);
    EXPECT_EQ(long_one.path, (dir / "ab.dat").string());
    user->cancel_file();
    const FilePromptResult cancelled = ask_file(r);
    EXPECT_FALSE(cancelled.chosen);
    EXPECT_FALSE(cancelled.too_long);
}

TEST_F(FilePrompts, TheQtDialogShowsTitleFiltersAndFolderAndReturnsTheChoice) {
    set_frame_responder(nullptr); // the real dialog
    QString title, folder, selected_filter;
    QStringList filters;
    when_modal_shows([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        title = dlg->windowTitle();
        filters = dlg->nameFilters();
        selected_filter = dlg->selectedNameFilter();
        folder = dlg->directory().absolutePath();
        dlg->selectFile("Sheet.old.dat");
        QMetaObject::invokeMethod(dlg, "accept");
    });
    FilePromptRequest r = request(PromptKind::Open, kOpenOptions);
    r.filter_index = 2;
    FilePromptResult result = ask_file(r);
    set_frame_responder(&*user);
    EXPECT_EQ(title, "Open Data File");
    EXPECT_EQ(filters, (QStringList{"Data Files (*.dat) (*.dat)", "All Files (*.*) (*)"}));
    EXPECT_EQ(selected_filter, "All Files (*.*)"); // shown as written; it filters by "*"
    EXPECT_EQ(folder.toStdString(), dir.string());
    ASSERT_TRUE(result.chosen);
    EXPECT_EQ(result.path, (dir / "Sheet.old.dat").string());
    EXPECT_EQ(result.file_title, "Sheet.old.dat");
}

} // namespace
} // namespace kv::test
