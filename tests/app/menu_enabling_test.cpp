#include "app/menu_bar_table.h"
#include "app/menu_enabling.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "shell_fixture.h"
#include "words/shell_state.h"
#include "words/view_state.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kv::test {
namespace {

struct Expect {
    int menu, position;
    bool enabled;
};

struct Case {
    const char* name;
    std::vector<const char*> files; // extensions of the job "job" that exist
    std::function<void()> setup;
    std::vector<Expect> expect;
};

const std::vector<const char*> kResults = {"dat", "msh", "lsg", "lst"};
std::vector<const char*> with(std::vector<const char*> a, std::initializer_list<const char*> more) {
    a.insert(a.end(), more);
    return a;
}

void batch(const char* name, int count, const char* member_prefix) {
    BATCH_LIST(0) = name;
    for (int k = 1; k <= count; ++k)
        BATCH_LIST(k) = std::string(member_prefix) + std::to_string(k);
    BATCH_COUNT = count;
    BATCH_INDEX = 1;
}

void write_wss(const std::string& path, std::vector<int> progress) {
    RecordWriter w(path);
    w.put(1.0).put(2.0).put(3.0).put(int32_t{0}).put(int32_t{progress[0]});
    w.end_record();
    for (std::size_t k = 1; k < progress.size(); ++k) {
        w.put(1.0).put(2.0).put(3.0).put(int32_t{progress[k]});
        w.end_record();
    }
    ASSERT_EQ(w.commit(), IO_OK);
}

class MenuEnabling : public ::testing::Test {
  protected:
    void SetUp() override { fresh(); }
    // A bar as built and the words of an open job "job" of version 11.6 with every model on.
    void fresh() {
        bar = std::make_unique<MenuBar>();
        ASSERT_TRUE(build_menu_rows(*bar));
        JOB_BASE_NAME = "job";
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        BUSY_LEVEL = 0;
        DISPLAY_MODE = -1;
        VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
        MODEL_EDITABLE = 1;
        SIM_CONTROL.SIM_MODELS.electrical = SIM_CONTROL.SIM_MODELS.thermal =
            SIM_CONTROL.SIM_MODELS.mechanical = 1;
        SIM_CONTROL.CONTACT_LIST(0) = 1;
        MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_DC;
        MODEL_HEADER.SYMMETRY_LINES = 1;
        SIM_CONTROL.PROCEDURE_TYPE = 0;
        SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 1;
        SIM_CONTROL.PROCEDURE_PARAMETERS.current.count = 7;
        SIM_CONTROL.PROCEDURE_PARAMETERS.second.count = 5;
        MESH_COUNTS(MESH_ELEMENT_COUNT) = 0;
        RESULT_VIEW_STATE = {};
        VIEW_OPTIONS = {};
        ISOTHERM_KIND = 0;
    }
    void TearDown() override {
        JOB_BASE_NAME.clear();
        BATCH_LIST(0).clear();
        BATCH_COUNT = BATCH_INDEX = 0;
        MESH_COUNTS(MESH_ELEMENT_COUNT) = 0;
        VERSION_TABLE(VERSION_OPEN_FILE) = PROGRAM_VERSION;
    }
    bool enabled(int menu, int position) { return bar->item(menu, position)->enabled; }
    bool checked(int menu, int position) { return bar->item(menu, position)->checked; }
    TempFolder folder;
    std::unique_ptr<MenuBar> bar;
};

TEST_F(MenuEnabling, EachItemFollowsTheFilesOfTheJobAndTheWords) {
    const std::vector<const char*> all_results =
        with(kResults, {"tem", "frm", "par", "vol", "cud", "trt", "bcd", "stn", "str", "sts", "tpk", "aus",
                        "mar", "hdv"});
    const std::vector<Case> cases = {
        {"no data file",
         {"msh", "lsg"},
         [] {},
         {{1, 4, false},
          {2, 1, false},
          {3, 1, false},
          {3, 3, false},
          {4, 1, false},
          {8, 17, false},
          {12, 1, false},
          {6, 1, false},
          {6, 2, false},
          {6, 3, false},
          {6, 5, false},
          {6, 7, false},
          {1, 2, true},
          {2, 9, true},
          {1, 13, true}}},
        {"version 7.0",
         {"dat"},
         [] { VERSION_TABLE(VERSION_OPEN_FILE) = f32(7.0); },
         {{1, 4, false},
          {1, 5, false},
          {1, 6, false},
          {2, 3, true},
          {3, 1, true},
          {3, 3, false},
          {1, 15, true}}},
        {"version 11.6", {"dat", "msh"}, [] {}, {{1, 4, true}, {1, 5, true}, {1, 6, true}, {3, 3, true}}},
        {"a model that cannot be edited", {"dat"}, [] { MODEL_EDITABLE = 0; }, {{3, 1, false}, {2, 3, true}}},
        {"an element of negative object number",
         {"dat"},
         [] {
             // The mesh reader has marked the job as one of 4.79; the enabling reads the mark only.
             MESH_COUNTS(MESH_ELEMENT_COUNT) = 3;
             for (int e = 1; e <= 3; ++e)
                 MESH_ELEMENTS(ELEMENT_OBJECT_WORD, e) = e == 2 ? -1 : 1;
             VERSION_TABLE(VERSION_OPEN_FILE) = f32(4.79);
             DISPLAY_MODE = 10;
         },
         {{1, 4, false}, {12, 7, true}, {12, 8, false}, {12, 9, false}, {12, 10, false}}},
        {"results without the mechanical model",
         all_results,
         [] { SIM_CONTROL.SIM_MODELS.mechanical = 0; },
         {{9, 1, true},
          {9, 4, true},
          {9, 5, false},
          {9, 6, false},
          {9, 7, false},
          {9, 8, false},
          {8, 9, false},
          {8, 17, true},
          {4, 3, true},
          {11, 1, true}}},
        {"results of every model",
         all_results,
         [] {},
         {{9, 5, true},
          {9, 8, true},
          {8, 9, true},
          {8, 3, true},
          {8, 6, true},
          {8, 7, true},
          {8, 8, true},
          {9, 2, true},
          {9, 3, true},
          {10, 1, true},
          {10, 5, true},
          {10, 6, true},
          {10, 10, true},
          {10, 2, false},
          {10, 3, false},
          {10, 7, false},
          {11, 3, false},
          {7, 3, false}}},
        {"field files without the final results",
         {"dat", "tem", "frm", "tpk", "par"},
         [] {},
         {{8, 5, true},
          {8, 1, true},
          {9, 1, false},
          {10, 1, false},
          {4, 3, false},
          {8, 17, false},
          {11, 1, false}}},
        {"a task without interfaces",
         with(kResults, {"par"}),
         [] { SIM_CONTROL.CONTACT_LIST(0) = 0; },
         {{8, 1, true}, {8, 2, true}, {8, 3, false}}},
        {"a lobe batch of 35 files",
         {"dat"},
         [] {
             batch("lobe", 35, "lobe_");
             SIM_CONTROL.PROCEDURE_TYPE = 3;
             SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2;
         },
         {{7, 7, true},
          {8, 12, true},
          {7, 6, false},
          {8, 11, false},
          {6, 3, true},
          {6, 2, false},
          {6, 7, true},
          {6, 8, true},
          {5, 1, true},
          {5, 4, true},
          {5, 7, false},
          {5, 8, true},
          {2, 5, true},
          {2, 6, false},
          {2, 7, true}}},
        {"a growth batch of 7 files",
         {"dat"},
         [] {
             batch("grow", 7, "grow_");
             SIM_CONTROL.PROCEDURE_TYPE = 1;
         },
         {{7, 6, true}, {8, 11, true}, {7, 7, false}, {6, 2, true}, {6, 1, false}, {6, 7, true}}},
        {"a growth batch whose files do not carry its name",
         {"dat"},
         [] {
             batch("grow", 7, "grow_");
             BATCH_LIST(4) = "other";
             SIM_CONTROL.PROCEDURE_TYPE = 1;
         },
         {{7, 6, false}, {8, 11, false}, {6, 2, true}}},
        {"a batch of one file",
         {"dat"},
         [] { batch("one", 1, "one_"); },
         {{2, 5, true}, {2, 6, false}, {2, 7, false}, {5, 1, false}, {5, 8, false}}},
        {"a current optimisation",
         {"dat"},
         [] {
             SIM_CONTROL.PROCEDURE_TYPE = 1;
             SIM_CONTROL.PROCEDURE_PARAMETERS.words(1) = 2;
         },
         {{6, 1, true}, {6, 2, false}, {6, 7, true}, {6, 8, true}}},
        {"a contact-resistance verification with a batch",
         {"dat"},
         [] {
             SIM_CONTROL.PROCEDURE_TYPE = 2;
             batch("vb", 2, "vb_");
         },
         {{6, 5, false}, {6, 7, false}}},
        {"busy",
         {"dat"},
         [] { BUSY_LEVEL = 1; },
         {{1, 0, false}, {14, 0, false}, {1, 2, true}, {2, 3, true}}},
        {"display mode 20",
         {"dat"},
         [] { DISPLAY_MODE = 20; },
         {{12, 12, false}, {12, 16, false}, {12, 17, false}, {12, 4, true}, {12, 6, true}, {1, 11, true}}},
        {"display mode 101",
         {"dat"},
         [] { DISPLAY_MODE = 101; },
         {{12, 12, true}, {12, 4, false}, {12, 14, false}, {12, 1, true}}},
        {"display mode 0",
         {"dat"},
         [] { DISPLAY_MODE = 0; },
         {{12, 14, false}, {12, 4, true}, {12, 6, false}}},
        {"nothing shown", {"dat"}, [] {}, {{12, 1, false}, {12, 2, false}, {1, 11, false}, {1, 13, true}}},
        {"a finished planning chart",
         with(kResults, {"wss"}),
         [] {
             write_wss("job.wss", {3, 3, 3, 3});
         },
         {{7, 3, true}, {7, 5, true}, {8, 13, true}}},
        {"a planning chart at stage 2",
         with(kResults, {"wss"}),
         [] {
             write_wss("job.wss", {2, 2, 2});
         },
         {{7, 3, true}, {7, 5, false}, {8, 13, false}}},
        {"a capacitor discharge",
         with(kResults, {"wss"}),
         [] {
             write_wss("job.wss", {3, 3, 3, 3});
             MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) = SOURCE_CD;
         },
         {{7, 3, false}, {7, 5, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        for (const char* ext : c.files)
            if (std::string(ext) != "wss") folder.touch(std::string("job.") + ext);
        c.setup();
        enable_menus(*bar);
        for (const Expect& e : c.expect)
            EXPECT_EQ(enabled(e.menu, e.position), e.enabled) << e.menu << "." << e.position;
        if (std::string(c.name) == "an element of negative object number") {
            EXPECT_EQ(VERSION_TABLE(VERSION_OPEN_FILE), f32(4.79)); // counts as data older than 4.99
        }
        TearDown();
        for (const auto& f : fs::directory_iterator(folder.path()))
            fs::remove(f.path());
    }
}

TEST_F(MenuEnabling, AJobFileWrittenInAnotherCaseCounts) {
    folder.touch("job.DAT");
    folder.touch("job.MSH");
    enable_menus(*bar);
    EXPECT_TRUE(enabled(2, 3));
    EXPECT_TRUE(enabled(3, 3));
}

TEST_F(MenuEnabling, CheckMarksFollowTheViewSwitches) {
    struct Mark {
        std::function<void()> set;
        int position;
    };
    const Mark marks[] = {
        {[] { RESULT_VIEW_STATE.mesh_overlay = 1; }, 6}, {[] { ISOTHERM_KIND = 2; }, 7},
        {[] { VIEW_OPTIONS.nugget_fill = 2; }, 8},       {[] { VIEW_OPTIONS.electrodes = 0; }, 16},
        {[] { VIEW_OPTIONS.workpieces = 0; }, 17},       {[] { RESULT_VIEW_STATE.full_symmetry = 1; }, 14},
    };
    VIEW_OPTIONS.nugget_sizes = 0;
    VIEW_OPTIONS.splash = 0;
    enable_menus(*bar);
    for (int p : {6, 7, 8, 9, 10, 14, 16, 17})
        EXPECT_FALSE(checked(12, p)) << p;
    for (const Mark& m : marks) {
        m.set();
        enable_menus(*bar);
        EXPECT_TRUE(checked(12, m.position)) << m.position;
    }
    RESULT_VIEW_STATE.mesh_overlay = 2; // mesh lines with node numbers: still the mark
    enable_menus(*bar);
    EXPECT_TRUE(checked(12, 6));
    RESULT_VIEW_STATE.mesh_overlay = 0;
    enable_menus(*bar);
    EXPECT_FALSE(checked(12, 6));
}

TEST(PlanningProgress, ReadsOneRecordPerStageReached) {
    TempFolder folder;
    struct Case {
        std::vector<int> records;
        int progress;
    };
    const Case cases[] = {
        {{0, 3}, 0},          // stage 0: the second record is not read
        {{1, 2, 3, 1}, 1},    // each record read while the progress allows
        {{2, 3}, 3},          // the third record is missing: the last value read stays
        {{1, 1, 3}, 1},       // stage 1 reached only once
        {{3, 3, 3, 3, 0}, 3}, // at most four records
    };
    for (const Case& c : cases) {
        write_wss("p.wss", c.records);
        EXPECT_EQ(read_planning_progress("p.wss"), c.progress);
    }
    EXPECT_EQ(read_planning_progress("missing.wss"), 0);
    std::ofstream("short.wss", std::ios::binary) << std::string("\x08\0\0\0abcdefgh\x08\0\0\0", 16);
    EXPECT_EQ(read_planning_progress("short.wss"), 0);
}

} // namespace
} // namespace kv::test
