// Loading electrodes and workpieces from another database file in the started program: the close
// question, the file read as chosen, the list dialog with its selection, the "_k" names, and the files
// that cannot be read.
#include "shape_editor_fixture.h"

#include "tests/equipment/db_fixture.h"

#include "platform/records/f32.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"

#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

using dialogs::Dialog;

constexpr int kElectrodeList = 1749;
constexpr int kWorkpieceList = 1750;

// Entries "A" (one object of two points, cooling word 9 in the cooled layout), "A_1" and "B".
std::string other_file(double version, bool cooled, int entries = 3) {
    std::string b = rec(r8(version));
    const char* names[3] = {"A", "A_1", "B"};
    for (int i = 0; i < entries; ++i) {
        b += rec(c128(names[i])) + rec(i4(1)) + rec(cooled ? i4(2) + i4(9) : i4(2));
        b += pt(0, 0, 0) + pt(3, 1 + i, 0);
    }
    return b;
}

class ShapeImport : public ShapeEditors {
  protected:
    std::string put(const std::string& name, const std::string& bytes) {
        const std::string path = folder.file(name);
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    // Runs the electrode load on `file` with `script` answering the list dialog.
    int load_electrodes(const std::string& file, const std::function<void(Dialog&)>& script) {
        user->choose_file(file);
        dialog_user->answer(177, script);
        int flag = 0;
        IMPORT_ELECTRODES(flag);
        return flag;
    }
    static std::string name_of(int e) { return std::string(trim_right(ELECTRODE_DB.entry(e).name)); }
};

TEST_F(ShapeImport, EveryLoadedEntryGetsTheSmallestFreeSuffix) {
    const std::string file = put("other.dbs", other_file(f32(10.8), true));
    const int n = ELECTRODE_COUNT;
    const auto choose = [](std::vector<int> items) {
        return [items](Dialog& d) {
            EXPECT_EQ(d.text(1606), "other.dbs");
            EXPECT_EQ(d.item_count(kElectrodeList), 3);
            EXPECT_EQ(d.item(kElectrodeList, 2), "A_1");
            ASSERT_TRUE(d.choose_items(kElectrodeList, items));
            ASSERT_TRUE(d.click(1607));
        };
    };
    EXPECT_EQ(load_electrodes(file, choose({1})), -1);
    EXPECT_EQ(load_electrodes(file, choose({1})), -1);
    EXPECT_EQ(load_electrodes(file, choose({2})), -1);
    ASSERT_EQ(ELECTRODE_COUNT, n + 3);
    EXPECT_EQ(name_of(n + 1), "A_1");
    EXPECT_EQ(name_of(n + 2), "A_2");
    EXPECT_EQ(name_of(n + 3), "A_1_1");
    EXPECT_EQ(ELECTRODE_DB.entry(n + 1).cooling(1), COOLING_WATER);
    EXPECT_EQ(ELECTRODE_DB.entry(n + 1).points(2, 1).x, 3.0);
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(ShapeImport, SelectedEntriesComeInListOrderAndTheButtonTakesTheListAsShown) {
    const std::string file = put("other.dbs", other_file(f32(10.8), true));
    const int n = ELECTRODE_COUNT;
    load_electrodes(file, [](Dialog& d) {
        ASSERT_TRUE(d.choose_items(kElectrodeList, {3, 1, 2}));
        ASSERT_TRUE(d.click(1607));
    });
    ASSERT_EQ(ELECTRODE_COUNT, n + 3);
    EXPECT_EQ(name_of(n + 1), "A_1");
    EXPECT_EQ(name_of(n + 2), "A_1_1");
    EXPECT_EQ(name_of(n + 3), "B_1");
    EXPECT_EQ(CURRENT_ELECTRODE, n + 3);
    // pressed at once, the list shows entry 1 selected: it is loaded
    load_electrodes(file, [](Dialog& d) {
        EXPECT_EQ(d.selected_items(kElectrodeList), std::vector<int>{1});
        ASSERT_TRUE(d.click(1607));
    });
    ASSERT_EQ(ELECTRODE_COUNT, n + 4);
    EXPECT_EQ(name_of(n + 4), "A_2");
}

TEST_F(ShapeImport, WithNothingSelectedTheElectrodeDialogStaysAndTheWorkpieceDialogCloses) {
    const std::string file = put("other.dbs", other_file(f32(10.8), true));
    const std::string workpiece_file = put("sheets.dbs", other_file(f32(10.8), false));
    const int electrodes = ELECTRODE_COUNT, workpieces = WORKPIECE_COUNT;
    load_electrodes(file, [](Dialog& d) {
        ASSERT_TRUE(d.choose_items(kElectrodeList, {}));
        ASSERT_TRUE(d.click(1607));
        EXPECT_TRUE(d.is_open());
        ASSERT_TRUE(d.click(dialogs::kCancelCommand));
    });
    user->choose_file(workpiece_file);
    bool closed = false;
    dialog_user->answer(178, [&](Dialog& d) {
        EXPECT_EQ(d.text(1610), "sheets.dbs");
        ASSERT_TRUE(d.choose_items(kWorkpieceList, {}));
        ASSERT_TRUE(d.click(1612));
        closed = !d.is_open();
    });
    int flag = 0;
    IMPORT_WORKPIECES(flag);
    EXPECT_TRUE(closed);
    EXPECT_EQ(flag, -1);
    EXPECT_EQ(ELECTRODE_COUNT, electrodes);
    EXPECT_EQ(WORKPIECE_COUNT, workpieces);
}

TEST_F(ShapeImport, TheFilesThatCannotBeRead) {
    const int n = ELECTRODE_COUNT;
    struct Case {
        const char* what;
        std::string bytes;
        const char* name;
        int items; // in the list dialog; -1 when it does not open
    };
    const std::string full = other_file(f32(7.2), false);
    const Case cases[] = {
        {"version record only", rec(r8(f32(10.8))), "empty.dbs", 0},
        {"cut inside the third entry", full.substr(0, full.size() - 32), "cut.dbs", 2},
        {"version 5.51", other_file(f32(5.51), false), "old.dbs", -1},
        {"another extension, read as chosen", full, "list.txt", 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string file = put(c.name, c.bytes);
        const std::size_t boxes = user->boxes().size();
        int shown = -1;
        user->choose_file(file);
        if (c.items >= 0)
            dialog_user->answer(177, [&](Dialog& d) {
                shown = d.item_count(kElectrodeList);
                if (shown > 0) {
                    EXPECT_EQ(ELECTRODE_DB.entry(1).cooling(2), COOLING_WATER); // the store is untouched
                    ASSERT_TRUE(d.click(1607));
                } else {
                    ASSERT_TRUE(d.click(dialogs::kCancelCommand));
                }
            });
        int flag = 0;
        IMPORT_ELECTRODES(flag);
        EXPECT_EQ(shown, c.items);
        EXPECT_EQ(flag, c.items >= 0 ? -1 : 0);
        EXPECT_EQ(user->boxes().size(), boxes + (c.items < 0 ? 1 : 0));
    }
    ASSERT_EQ(ELECTRODE_COUNT, n + 2); // one entry of the cut file and one of list.txt
    EXPECT_EQ(ELECTRODE_DB.entry(n + 1).cooling(1), COOLING_NONE); // version 7.2 has no cooling words
    EXPECT_EQ(user->boxes().back().caption, "Error Loading Database");
    EXPECT_TRUE(dialog_user->problems().empty());
}

TEST_F(ShapeImport, AnOpenDataFileIsClosedFirstOnlyWhenTheUserAgrees) {
    const std::string file = put("other.dbs", other_file(f32(10.8), true));
    open(job("job", 1, {"dat"}));
    ASSERT_FALSE(JOB_BASE_NAME.empty());
    const int n = ELECTRODE_COUNT;
    const std::size_t prompts = user->prompts().size();
    user->answer_box(BoxAnswer::No);
    int flag = 0;
    IMPORT_ELECTRODES(flag);
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(JOB_BASE_NAME.empty());
    EXPECT_EQ(ELECTRODE_COUNT, n);
    ASSERT_EQ(user->boxes().size(), 1u);
    EXPECT_EQ(user->boxes()[0].caption, "Load Electrode from other Database File");
    EXPECT_NE(user->boxes()[0].text.find("not been saved will be discarded"), std::string::npos);
    EXPECT_EQ(user->prompts().size(), prompts); // no file asked for

    // Yes: Close All, then the load; in the editor the view comes back after the start picture
    user->answer_box(BoxAnswer::Yes);
    user->choose_file(file);
    dialog_user->answer(ELECTRODE_EDITOR_ENGLISH_NEW, [&](Dialog& d) {
        dialog_user->answer(177, [](Dialog& list) {
            ASSERT_TRUE(list.choose_items(kElectrodeList, {3}));
            ASSERT_TRUE(list.click(1607));
        });
        ASSERT_TRUE(d.click(SE_ELECTRODE_LOAD));
        EXPECT_TRUE(JOB_BASE_NAME.empty());
        EXPECT_EQ(DISPLAY_MODE, 5);
        EXPECT_EQ(d.item(SE_ELECTRODE_LIST, ELECTRODE_COUNT), "B_1");
        EXPECT_EQ(d.text(SE_ELECTRODE_NUMBER), std::to_string(ELECTRODE_COUNT));
        EXPECT_TRUE(d.click(SE_CANCEL));
    });
    OPEN_ELECTRODE_EDITOR();
    EXPECT_EQ(BUSY_LEVEL, 0);
    EXPECT_TRUE(dialog_user->problems().empty());
}

} // namespace
} // namespace kv::test
