// The Inserting dialog run as a user would, and Insert on the geometry page: the request it leaves,
// the decade stepping of its spinners, what each opener is offered, the outline of a text file, and
// the objects that reach the data file.
#include "workspace_fixture.h"

#include "equipment/equipment_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "ui/equipment/shape_view.h"
#include "ui/workspace/inserting.h"
#include "workspace/geometry_edit_state.h"

#include <cmath>
#include <filesystem>
#include <fstream>

namespace kv::test {
namespace {

using dialogs::Dialog;
namespace fs = std::filesystem;

class InsertingDialog : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
    }
    void TearDown() override {
        WORKSPACE_PAGE = 1;
        DISPLAY_MODE = 0;
        MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
        Workspace::TearDown();
    }
    // Opens the dialog directly with `script` answering it.
    void insert(const std::function<void(Dialog&)>& script) {
        dialog_user->answer(INSERTING_SECOND, script);
        INSERT_OBJECT();
    }
    const GeometryEditState& request() const { return GEOMETRY_EDIT_STATE; }
};

TEST_F(InsertingDialog, OkAtOnceAsksForADuplicateOnTopAndCancelForNothing) {
    insert([](Dialog& d) {
        EXPECT_TRUE(d.checked(1341));
        for (int id : {1336, 1337, 1338})
            EXPECT_FALSE(d.checked(id));
        for (int id : {1322, 1323, 1553, 1554, 1334, 1311, 1339, 1340})
            EXPECT_FALSE(d.enabled(id)) << id;
        d.click(1);
    });
    EXPECT_EQ(request().INSERT_KIND, INSERT_DUPLICATE);
    EXPECT_EQ(request().INSERT_POSITION, INSERT_ON_TOP);

    insert([](Dialog& d) {
        ASSERT_TRUE(d.click(1331));
        EXPECT_EQ(d.text(1322), "1.0000");
        EXPECT_EQ(d.text(1323), "12.0000");
        d.type_text(1322, "2");
        d.type_text(1323, "20");
        d.click(1338);
        EXPECT_EQ(d.text(1339), "0.0000");
        d.type_text(1339, "3.5");
        d.click(2);
    });
    EXPECT_EQ(request().INSERT_KIND, 0);
    EXPECT_EQ(request().INSERT_POSITION, 0);
    EXPECT_EQ(request().INSERT_SHEET_SIZE.h, 0.0);
    EXPECT_EQ(request().INSERT_SHEET_SIZE.w, 0.0);
    EXPECT_EQ(request().INSERT_AT.x, 0.0);
}

TEST_F(InsertingDialog, SpinnersStepByTheDecadeOfTheirValue) {
    struct Case {
        InsertSize size;
        double value;
        int clicks; // positive: the down arrow
        double expected;
    } cases[] = {
        {InsertSize::SheetH, 0.1, 1, 0.09},     {InsertSize::SheetH, 0.1, -1, 0.2},
        {InsertSize::SheetH, 0.001, 1, 0.001},  {InsertSize::LayerH, 0.05, -1, 0.06},
        {InsertSize::LayerH, 0.001, 1, 0.0009}, {InsertSize::LayerH, 0.0001, 1, 0.0001},
        {InsertSize::SheetW, 12, -1, 13},       {InsertSize::SheetW, 1, 1, 0.9},
        {InsertSize::LayerW, 0.5, -3, 0.8},     {InsertSize::SheetW, 0.02, 1, 0.01},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(step_insert_size(c.size, c.value, c.clicks), c.expected, 1e-9)
            << static_cast<int>(c.size) << " " << c.value << " " << c.clicks;

    // Through the dialog: the thin layer's height starts at 0.05.
    insert([&](Dialog& d) {
        ASSERT_TRUE(d.click(1555));
        EXPECT_EQ(d.text(1553), "0.0500");
        ASSERT_TRUE(d.scroll_lines(1546, -1));
        EXPECT_EQ(d.text(1553), "0.0600");
        ASSERT_TRUE(d.click(1331));
        ASSERT_TRUE(d.scroll_lines(1511, 1));
        EXPECT_EQ(d.text(1323), "11.0000");
        EXPECT_EQ(d.text(1553), ""); // the other row blanked
        d.type_text(1322, "0.0005");
        EXPECT_EQ(d.text(1322), "0.0010");
        d.type_text(1322, "abc");
        EXPECT_NEAR(request().INSERT_SHEET_SIZE.h, 0.001, 1e-9);
        d.click(1);
    });
    EXPECT_NEAR(request().INSERT_LAYER_SIZE.h, 0.06, 1e-9);
    EXPECT_EQ(request().INSERT_SHEET_SIZE.w, 11.0);
    EXPECT_EQ(request().INSERT_KIND, INSERT_SHEET);
}

TEST_F(InsertingDialog, EachOpenerIsOfferedItsChoices) {
    struct Case {
        int page, method, display;
        bool layer, databases;
    } cases[] = {
        {1, GEOMETRY_CONTOURS, 0, true, true},
        {2, GEOMETRY_CONTOURS, 0, false, false},
        {1, GEOMETRY_BLOCKS, 0, true, false},
        {1, GEOMETRY_CONTOURS, 5, true, false},
    };
    for (const Case& c : cases) {
        WORKSPACE_PAGE = c.page;
        MODEL_HEADER.GEOMETRY_METHOD = c.method;
        DISPLAY_MODE = c.display;
        insert([&](Dialog& d) {
            EXPECT_EQ(d.enabled(1555), c.layer) << c.page << c.method << c.display;
            EXPECT_EQ(d.enabled(1332), c.databases) << c.page << c.method << c.display;
            EXPECT_EQ(d.enabled(1333), c.databases) << c.page << c.method << c.display;
            for (int id : {1341, 1331, 1335, 1748})
                EXPECT_TRUE(d.enabled(id));
            if (c.databases) {
                EXPECT_EQ(d.item_count(1311), ELECTRODE_COUNT);
                ASSERT_TRUE(d.click(1333));
                ASSERT_TRUE(d.scroll_to(1504, 2));
                EXPECT_EQ(CURRENT_ELECTRODE, 2);
                EXPECT_EQ(d.selection(1311), 2);
            }
            d.click(1);
        });
    }
}

TEST_F(InsertingDialog, TheOutlineOfATextFileIsReadWithoutMovingTheCurrentFolder) {
    const fs::path other = fs::temp_directory_path() / "kv_insert_other";
    fs::create_directories(other);
    std::ofstream(other / "Shape.txt") << "0 0 0\n4 0 0\n4 1 0\n0 1 0\n";
    std::ofstream(other / "Bad.txt") << "0 0 0\n4 nan 0\n";
    const fs::path before = fs::current_path();
    struct Case {
        const char* file; // nullptr: the prompt cancelled
        int kind, count, boxes;
    } cases[] = {
        {nullptr, 0, 0, 0},
        {"Shape.txt", INSERT_TEXT_FILE, 4, 0},
        {"Bad.txt", 0, 0, 1},
    };
    for (const Case& c : cases) {
        const size_t boxes = user->boxes().size();
        if (c.file)
            user->choose_file((other / c.file).string());
        else
            user->cancel_file();
        insert([&](Dialog& d) {
            ASSERT_TRUE(d.click(1748));
            EXPECT_TRUE(d.checked(1748));
            d.click(1);
        });
        EXPECT_EQ(request().INSERT_KIND, c.kind) << (c.file ? c.file : "cancel");
        EXPECT_EQ(IMPORTED_POINT_COUNT, c.count);
        EXPECT_EQ(user->boxes().size() - boxes, static_cast<size_t>(c.boxes));
        EXPECT_EQ(fs::current_path(), before);
    }
    EXPECT_EQ(user->boxes().back().caption, "Error Reading Object Data");
}

TEST_F(InsertingDialog, ScreenshotsOfTheFourLayoutsWithASheetChosen) {
    const struct {
        int language, version, resource;
    } layouts[] = {{LANGUAGE_ENGLISH, 5, INSERTING},
                   {LANGUAGE_ENGLISH, 6, INSERTING_SECOND},
                   {LANGUAGE_GERMAN, 5, INSERTING_GERMAN},
                   {LANGUAGE_GERMAN, 6, INSERTING_GERMAN_SECOND}};
    for (const auto& l : layouts) {
        LANGUAGE = l.language;
        WINDOWS_VERSION = l.version;
        bool shown = false;
        dialog_user->answer(l.resource, [&](Dialog& d) {
            shown = true;
            d.click(1331);
            d.click(1336);
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/inserting_" +
                                                 std::to_string(l.resource) + ".png"));
            d.click(1);
        });
        INSERT_OBJECT();
        EXPECT_TRUE(shown) << l.resource;
    }
}

// Insert on the geometry page of Task 1: `page_script` runs in the workspace, `dialog` answers the
// Inserting dialog it opens.
class PageInsert : public InsertingDialog {
  protected:
    void on_page(const std::function<void(Dialog&)>& page_script,
                 const std::function<void(Dialog&)>& dialog) {
        dialog_user->answer(WORKSPACE, page_script);
        dialog_user->answer(INSERTING_SECOND, dialog);
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
        process_events();
    }
};

TEST_F(PageInsert, ASheetOnTopReachesTheDataFile) {
    int before = 0, inserted = 0;
    double top = -1e10;
    on_page(
        [&](Dialog& d) {
            before = OBJECT_MODEL.OBJECT_COUNT;
            for (int k = 1; k <= before; ++k)
                for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j)
                    top = std::max(top, OBJECT_MODEL.OBJECT_OUTLINES(j, k).y);
            ASSERT_TRUE(tab(d, 1).click(1052));
            EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, before + 1);
            inserted = OBJECT_MODEL.CURRENT_OBJECT;
            EXPECT_EQ(tab(d, 1).text(1019), std::to_string(OBJECT_MODEL.CURRENT_OBJECT));
            d.click(WS_OK);
        },
        [](Dialog& d) {
            d.click(1331);
            d.type_text(1322, "0.5");
            d.click(1336);
            d.click(1);
        });
    load_file_model();
    ASSERT_EQ(OBJECT_MODEL.OBJECT_COUNT, before + 1);
    ASSERT_GE(inserted, 1);
    double lowest = 1e10, highest = -1e10;
    for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(inserted); ++j) {
        lowest = std::min(lowest, OBJECT_MODEL.OBJECT_OUTLINES(j, inserted).y);
        highest = std::max(highest, OBJECT_MODEL.OBJECT_OUTLINES(j, inserted).y);
    }
    EXPECT_NEAR(lowest, top, 1e-6);
    EXPECT_NEAR(highest, top + 0.5, 1e-6);
}

// Choosing a database entry on the geometry page draws it beside the dialog: the view is the one the
// database's own shape drawing gives for the entry chosen in the list.
TEST_F(PageInsert, TheDatabaseChoicesPreviewTheChosenEntry) {
    ASSERT_GE(WORKPIECE_COUNT, 2);
    ASSERT_GE(ELECTRODE_COUNT, 2);
    const struct {
        const char* name;
        int button, scroll;
        int32_t& current;
        void (*draw)();
    } choices[] = {{"workpiece", 1332, 1503, CURRENT_WORKPIECE, DRAW_WORKPIECE_SHAPE},
                   {"electrode", 1333, 1504, CURRENT_ELECTRODE, DRAW_ELECTRODE_SHAPE}};
    for (const auto& c : choices) {
        SCOPED_TRACE(c.name);
        on_page(
            [&](Dialog& d) {
                ASSERT_TRUE(tab(d, 1).click(1052));
                d.click(WS_CANCEL);
            },
            [&](Dialog& d) {
                const QImage page = frame->graphics().image().copy();
                ASSERT_TRUE(d.click(c.button));
                const QImage first = frame->graphics().image().copy();
                EXPECT_NE(first, page);
                ASSERT_TRUE(d.scroll_to(c.scroll, 2));
                EXPECT_EQ(c.current, 2);
                const QImage second = frame->graphics().image().copy();
                EXPECT_NE(second, first);
                render_frame_png(*frame, std::string("inserting_") + c.name + "_preview");
                c.draw();
                EXPECT_EQ(frame->graphics().image(), second);
                d.click(2);
            });
    }
    EXPECT_TRUE(dialog_user->problems().empty()) << ::testing::PrintToString(dialog_user->problems());
}

TEST_F(PageInsert, ACancelledInsertChangesNothing) {
    int before = 0;
    on_page(
        [&](Dialog& d) {
            before = OBJECT_MODEL.OBJECT_COUNT;
            ASSERT_TRUE(tab(d, 1).click(1052));
            EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, before);
            EXPECT_EQ(DISPLAY_MODE, 0);
            d.click(WS_CANCEL);
        },
        [](Dialog& d) {
            d.click(1331);
            d.click(2);
        });
    EXPECT_EQ(opened(), (std::vector<int>{WORKSPACE, INSERTING_SECOND}));
}

} // namespace
} // namespace kv::test
