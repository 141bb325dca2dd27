// The batch commands through the menus: a new batch, an opened batch with its removal questions and
// series views, the step after the editor, and the walk through the entries.
#include "batch_fixture.h"
#include "model/save_data_file.h"

namespace kv::test {
namespace {

using dialogs::Dialog;

class BatchWalk : public BatchCommands {
  protected:
    void SetUp() override {
        BatchCommands::SetUp();
        bind_menu_routine("MENU_GROWTH_CURVES", [](bool& done) {
            static_cast<BatchWalk*>(current)->series_views.push_back("growth " + std::to_string(BATCH_COUNT));
            done = true;
        });
        bind_menu_routine("MENU_LOBE_CURVES", [](bool& done) {
            static_cast<BatchWalk*>(current)->series_views.push_back("lobe " + std::to_string(BATCH_COUNT));
            done = true;
        });
    }
    void TearDown() override {
        bind_menu_routine("MENU_GROWTH_CURVES", nullptr);
        bind_menu_routine("MENU_LOBE_CURVES", nullptr);
        BatchCommands::TearDown();
    }
    void open_batch(const std::string& name) {
        user->choose_file(file(name + ".fil"));
        ASSERT_TRUE(press_menu(*frame, "File > Open Batch File..."));
    }
    // An open batch of loadable entries, the first one current.
    void open_loadable(const std::string& batch, std::initializer_list<const char*> names) {
        data_files(names);
        ASSERT_EQ(
            write_batch_file(file(batch + ".fil"), std::vector<std::string>(names.begin(), names.end())),
            IO_OK);
        open_batch(batch);
        ASSERT_EQ(BATCH_INDEX, 1);
    }
    std::vector<std::string> series_views;
};

TEST_F(BatchWalk, ANewBatchLeftWithCancelIsAnEmptyFileWithoutAJob) {
    open(job("prev", 1, {"dat"}));
    const int objects = OBJECT_MODEL.OBJECT_COUNT;
    user->choose_file(file("N.fil"));
    dialog_user->answer(BATCH_EDITOR_DIALOG, [&](Dialog& d) {
        EXPECT_EQ(d.item_count(BATCH_ENTRIES), 0);
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    ASSERT_TRUE(press_menu(*frame, "File > New Batch File..."));
    EXPECT_TRUE(fs::exists(file("N.fil")));
    EXPECT_EQ(read_all(file("N.fil")), "");
    EXPECT_EQ(BATCH_LIST(0), "N");
    EXPECT_EQ(BATCH_COUNT, 0);
    EXPECT_EQ(BATCH_INDEX, 0);
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(frame->title(), "Kavron - No data file in N.fil");
    EXPECT_EQ(WORK_FOLDER, dir.string());
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, objects); // the model stays until an entry opens
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(BatchWalk, ANewBatchLeftWithOkOpensTheSelectedEntry) {
    data_files({"A", "B"});
    user->choose_file(file("N.fil"));
    dialog_user->answer(BATCH_EDITOR_DIALOG, [&](Dialog& d) {
        for (const char* n : {"A", "B"}) {
            EXPECT_TRUE(d.type_text(BATCH_NAME_EDIT, n));
            EXPECT_TRUE(d.click(BATCH_ADD));
        }
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 2));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    ASSERT_TRUE(press_menu(*frame, "File > New Batch File..."));
    EXPECT_EQ(BATCH_INDEX, 2);
    EXPECT_EQ(JOB_BASE_NAME, file("B"));
    EXPECT_EQ(frame->title(), "B.dat << N.fil");
    ASSERT_EQ(workspace_calls.size(), 1u); // a data file alone opens in the editor
    EXPECT_EQ(workspace_calls[0].job, file("B"));
    EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 0);
    EXPECT_TRUE(enabled("Input > Backward"));
    EXPECT_FALSE(enabled("Input > Forward"));
}

TEST_F(BatchWalk, OpeningABatchWhoseDataFilesAreAllMissing) {
    const std::string bytes = std::string("gone1") + std::string(251, ' ') + "\r\n/x\r\n..\\y\r\n";
    std::ofstream(file("S.fil"), std::ios::binary) << bytes;
    for (int k = 0; k < 3; ++k)
        user->answer_box(BoxAnswer::Yes);
    open_batch("S");
    EXPECT_EQ(box_texts(),
              (std::vector<std::string>{
                  "Open File: gone1.dat | Data file does not exist in the working directory!  "
                  "Remove it from the batch file: S.fil?",
                  "Open File: /x.dat | Data file does not exist in the working directory!  Remove "
                  "it from the batch file: S.fil?",
                  "Open File: ..\\y.dat | Data file does not exist in the working directory!  "
                  "Remove it from the batch file: S.fil?"}));
    EXPECT_EQ(user->boxes()[0].default_button, BoxAnswer::No);
    EXPECT_EQ(BATCH_COUNT, 0);
    EXPECT_EQ(BATCH_LIST(1), "");
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(frame->title(), "Kavron - No data file in S.fil");
    EXPECT_EQ(read_all(file("S.fil")), bytes); // the file keeps its records
    EXPECT_TRUE(enabled("Input > Edit Batch File..."));
}

TEST_F(BatchWalk, NoToARemovalQuestionKeepsEverythingAsBefore) {
    const std::string j = job("prev", 2, {"dat", "msh"});
    open(j);
    const std::string title = frame->title();
    const int elements = MESH_COUNTS(MESH_ELEMENT_COUNT);
    data_files({"A"});
    ASSERT_EQ(write_batch_file(file("S.fil"), {"A", "gone"}), IO_OK);
    user->answer_box(BoxAnswer::No);
    open_batch("S");
    EXPECT_EQ(JOB_BASE_NAME, j);
    EXPECT_EQ(frame->title(), title);
    EXPECT_TRUE(BATCH_LIST(0).empty());
    EXPECT_EQ(BATCH_COUNT, 0);
    EXPECT_EQ(WORK_FOLDER, fs::path(j).parent_path().string());
    EXPECT_EQ(fs::current_path(), fs::path(j).parent_path());
    EXPECT_EQ(MESH_COUNTS(MESH_ELEMENT_COUNT), elements);
    EXPECT_EQ(DISPLAY_MODE, 4);
}

TEST_F(BatchWalk, AnOpenedBatchShowsItsFirstEntryAndTheWalkStopsAtItsEnds) {
    open_loadable("S", {"A", "B", "C"});
    EXPECT_EQ(JOB_BASE_NAME, file("A"));
    EXPECT_EQ(frame->title(), "Kavron - A.dat << S.fil");
    EXPECT_EQ(KEEP_ZOOM, 1);
    EXPECT_TRUE(enabled("Input > Forward"));
    EXPECT_FALSE(enabled("Input > Backward"));

    const std::size_t shown = workspace_calls.size();
    bool done = false;
    MENU_BACKWARD(done); // on the first
    EXPECT_EQ(workspace_calls.size(), shown);
    ASSERT_TRUE(press_menu(*frame, "Input > Forward"));
    ASSERT_TRUE(press_menu(*frame, "Batch Run > Forward"));
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(JOB_BASE_NAME, file("C"));
    EXPECT_EQ(frame->title(), "C.dat << S.fil");
    EXPECT_EQ(workspace_calls.size(), shown + 2);
    MENU_FORWARD(done); // on the last
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(workspace_calls.size(), shown + 2);
    ASSERT_TRUE(press_menu(*frame, "Input > Backward"));
    EXPECT_EQ(JOB_BASE_NAME, file("B"));

    set_list("S", {"A"});
    MENU_FORWARD(done);
    MENU_BACKWARD(done);
    EXPECT_EQ(JOB_BASE_NAME, file("B")); // a single entry: nothing
    EXPECT_TRUE(user->boxes().empty());
}

TEST_F(BatchWalk, AnEntryThatCannotBeLoadedShowsTheOneBeforeAgain) {
    open_loadable("S", {"A", "B", "C"});
    std::ofstream(file("B.dat")) << "not a data file\n";
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Input > Forward"));
    EXPECT_EQ(BATCH_INDEX, 1);
    EXPECT_EQ(JOB_BASE_NAME, file("A"));
    EXPECT_EQ(frame->title(), "A.dat << S.fil");
    EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 0);
    EXPECT_EQ(user->boxes().size(), 1u); // the loader's message

    // Neither loads: the batch stays open without a current data file.
    std::ofstream(file("A.dat")) << "not a data file\n";
    user->answer_box(BoxAnswer::Ok);
    user->answer_box(BoxAnswer::Ok);
    ASSERT_TRUE(press_menu(*frame, "Input > Forward"));
    EXPECT_TRUE(JOB_BASE_NAME.empty());
    EXPECT_EQ(BATCH_INDEX, 0);
    EXPECT_EQ(frame->title(), "Kavron - No data file in S.fil");
    EXPECT_TRUE(user->problems().empty());
}

TEST_F(BatchWalk, EditingTheBatchOpensTheChosenEntryAndCancelGoesBack) {
    open_loadable("S", {"A", "B", "C"});
    dialog_user->answer(BATCH_EDITOR_DIALOG, [&](Dialog& d) {
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 3));
        EXPECT_TRUE(d.click(dialogs::kCancelCommand));
    });
    ASSERT_TRUE(press_menu(*frame, "Input > Edit Batch File..."));
    EXPECT_EQ(BATCH_INDEX, 1);
    EXPECT_EQ(JOB_BASE_NAME, file("A"));

    dialog_user->answer(BATCH_EDITOR_DIALOG, [&](Dialog& d) {
        EXPECT_TRUE(d.choose_item(BATCH_ENTRIES, 3));
        EXPECT_TRUE(d.click(dialogs::kOkCommand));
    });
    ASSERT_TRUE(press_menu(*frame, "Input > Edit Batch File..."));
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(JOB_BASE_NAME, file("C"));
    EXPECT_EQ(frame->title(), "C.dat << S.fil");
    EXPECT_EQ(DISPLAY_MODE, -1);
}

TEST_F(BatchWalk, CancelInTheEditorKeepsTheNameOfTheLoadedJob) {
    data_files({"A", "B"});
    ASSERT_EQ(write_batch_file(file("S.fil"), {"A", "gone", "B"}), IO_OK);
    user->answer_box(BoxAnswer::Yes);
    open_batch("S");
    ASSERT_EQ(list(), (std::vector<std::string>{"A", "B"}));
    ASSERT_TRUE(press_menu(*frame, "Input > Forward"));
    ASSERT_EQ(JOB_BASE_NAME, file("B"));
    dialog_user->answer(BATCH_EDITOR_DIALOG,
                        [&](Dialog& d) { EXPECT_TRUE(d.click(dialogs::kCancelCommand)); });
    ASSERT_TRUE(press_menu(*frame, "Input > Edit Batch File..."));
    EXPECT_EQ(list(), (std::vector<std::string>{"A", "gone", "B"})); // as the file holds it
    EXPECT_EQ(BATCH_INDEX, 3);
    EXPECT_EQ(JOB_BASE_NAME, file("B"));
    EXPECT_EQ(frame->title(), "B.dat << S.fil");
}

TEST_F(BatchWalk, ABatchThatCannotBeOpenedGivesTheJobBeforeBack) {
    const std::string j = job("prev", 1, {"dat"});
    open(j);
    std::ofstream(file("A.dat")) << "not a data file\n";
    ASSERT_EQ(write_batch_file(file("S.fil"), {"A"}), IO_OK);
    user->answer_box(BoxAnswer::Ok);
    open_batch("S");
    EXPECT_EQ(JOB_BASE_NAME, j);
    EXPECT_EQ(frame->title(), "Kavron - Task1_Steel_2x1.0mm.dat");
    EXPECT_TRUE(BATCH_LIST(0).empty());
    EXPECT_GT(OBJECT_MODEL.OBJECT_COUNT, 0);
    EXPECT_EQ(fs::current_path(), fs::path(j).parent_path());
}

TEST_F(BatchWalk, ASeriesNamedAfterItsBatchOpensItsCurveView) {
    data_files({"G1"});
    JOB_BASE_NAME = file("G1");
    int status = 0;
    reload_job(status);
    ASSERT_GE(status, 0);
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    const struct {
        const char* batch;
        int type, choice, currents, times, entries;
        const char* view;
        bool refused;
    } cases[] = {
        {"G", 1, 1, 3, 0, 3, "growth 3", false}, {"L", 3, 0, 7, 5, 35, "lobe 35", false},
        {"L", 3, 0, 7, 5, 7, "growth 7", false}, {"M", 3, 0, 7, 5, 30, "", true},
        {"N", 1, 2, 3, 0, 3, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.batch + std::to_string(c.entries));
        series_views.clear();
        const std::size_t boxes = user->boxes().size();
        SIM_CONTROL.PROCEDURE_TYPE = c.type;
        p.words(1) = c.choice;
        p.current.count = c.currents;
        p.second_word = 1;
        p.weld_time.count = c.times;
        std::vector<std::string> names;
        for (int k = 1; k <= c.entries; ++k) {
            names.push_back(c.batch + std::to_string(k));
            JOB_BASE_NAME = file(names.back());
            SAVE_DATA_FILE(status);
            ASSERT_EQ(status, 0);
        }
        ASSERT_EQ(write_batch_file(file(c.batch + std::string(".fil")), names), IO_OK);
        open_batch(c.batch);
        EXPECT_EQ(series_views, c.view[0] ? std::vector<std::string>{c.view} : std::vector<std::string>{});
        EXPECT_EQ(user->boxes().size(), boxes + (c.refused ? 1 : 0));
        if (c.refused) {
            EXPECT_EQ(user->boxes().back().text, "Result files do not match the weld growth curve.");
        }
        EXPECT_EQ(KEEP_ZOOM, 1);
    }
}

TEST_F(BatchWalk, TheCommandsOfTheMenusAreAllThere) {
    const std::string j = job("any", 1, {"dat"});
    open(j);
    for (const char* name : {"MENU_SAVE_AS", "MENU_SAVE_AS_V10_6", "MENU_SAVE_AS_V10_0",
                             "MENU_NEW_BATCH_FILE", "MENU_OPEN_BATCH_FILE", "MENU_EDIT_BATCH_FILE",
                             "MENU_BACKWARD", "MENU_FORWARD", "MENU_SAVE_AS_V9_0", "MENU_SAVE_AS_V8_0",
                             "MENU_SAVE_AS_V7_0", "MENU_SAVE_AS_V6_0", "MENU_PRINT_DATA_FILE"})
        EXPECT_NE(menu_routine(name), nullptr) << name;
    for (const char* entry :
         {"File > Save As...", "File > Save As Version 10.6...", "File > Save As Version 10.0...",
          "File > New Batch File...", "File > Open Batch File..."}) {
        SCOPED_TRACE(entry);
        EXPECT_TRUE(enabled(entry));
        user->cancel_file();
        ASSERT_TRUE(press_menu(*frame, entry));
    }
    EXPECT_TRUE(user->boxes().empty()) << box_texts().front();
}

} // namespace
} // namespace kv::test
