// The Sizing and Moving dialogs run as a user would, opened directly and from the geometry page: the
// object list and its labels, the selection store, the measure and the percentages, the spin bars,
// OK, Cancel, and the sizes and moves that reach the model.
#include "workspace_fixture.h"

#include "model/weld_task_model.h"
#include "ui/workspace/merging.h"
#include "ui/workspace/object_list.h"
#include "ui/workspace/sizing.h"
#include "workspace/geometry_edit_state.h"
#include "workspace/geometry_selection.h"
#include "workspace/object_merging.h"

#include <filesystem>

namespace kv::test {
namespace {

using dialogs::Dialog;

class SizingMoving : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
        WORKSPACE_PAGE = 1;
        GEOMETRY_EDIT_STATE = GeometryEditState{};
        // Three objects: 10 x 5 from the origin, 8 x 8 above it, a flat one; one tool.
        auto& om = OBJECT_MODEL;
        om.OBJECT_COUNT = 3;
        set_rect(1, 0, 0, 10, 5);
        set_rect(2, 0, 5, 8, 13);
        om.OUTLINE_POINT_COUNT(3) = 2;
        om.OBJECT_OUTLINES(1, 3) = {0, 13, 0};
        om.OBJECT_OUTLINES(2, 3) = {4, 13, 0};
        om.CURRENT_OBJECT = 1;
        MACHINE_MODEL.TOOL_COUNT = 1;
        MACHINE_MODEL.TOOL_POINT_COUNT(1) = 2;
        MACHINE_MODEL.TOOL_POINTS(1, 1) = {0, -2};
        MACHINE_MODEL.TOOL_POINTS(2, 1) = {3, -1};
        MACHINE_MODEL.TOOL_LOADING.kind(1) = 1;
        MACHINE_MODEL.TOOL_LOADING.points(1) = 0;
    }
    void TearDown() override {
        WORKSPACE_PAGE = 1;
        Workspace::TearDown();
    }
    static void set_rect(int k, double x0, double y0, double x1, double y1) {
        auto& om = OBJECT_MODEL;
        om.OBJECT_KIND(k) = 2;
        om.OUTLINE_POINT_COUNT(k) = 4;
        om.OBJECT_OUTLINES(1, k) = {x0, y0, 0};
        om.OBJECT_OUTLINES(2, k) = {x1, y0, 0};
        om.OBJECT_OUTLINES(3, k) = {x1, y1, 0};
        om.OBJECT_OUTLINES(4, k) = {x0, y1, 0};
    }
    bool size(const std::function<void(Dialog&)>& script) {
        dialog_user->answer(SIZING_SECOND, script);
        return SIZE_OBJECT();
    }
    bool move(const std::function<void(Dialog&)>& script) {
        dialog_user->answer(MOVING_SECOND, script);
        return MOVE_OBJECT();
    }
    const GeometryEditState& st() const { return GEOMETRY_EDIT_STATE; }
};

TEST_F(SizingMoving, TheMeasureAndThePercentagesFollowTheSelection) {
    const bool ok = size([&](Dialog& d) {
        EXPECT_EQ(d.item_count(1309), 4);
        EXPECT_EQ(d.item(1309, 1), "    1   -  Workpiece");
        EXPECT_EQ(d.item(1309, 4), "    1   -  Tool     (static)");
        EXPECT_EQ(d.text(1322), "5.0000"); // the current object, measured at once
        EXPECT_EQ(d.text(1323), "10.0000");
        EXPECT_EQ(d.text(1362), "100");
        d.type_text(1322, "10");
        EXPECT_EQ(d.text(1362), "200");
        ASSERT_TRUE(d.choose_items(1309, {2}));
        EXPECT_EQ(OBJECT_MODEL.CURRENT_OBJECT, 2);
        d.type_text(1361, "50");
        EXPECT_EQ(d.text(1323), "4.0000");
        ASSERT_TRUE(d.choose_items(1309, {}));
        EXPECT_EQ(d.text(1322), "**********");
        d.click(1);
        EXPECT_TRUE(d.is_open()); // the asterisks do not read
        d.type_text(1322, "2");
        d.type_text(1323, "3");
        d.click(1);
    });
    EXPECT_TRUE(ok);
    EXPECT_EQ(st().SIZE_TARGET.h, 2.0);
    EXPECT_EQ(st().SIZE_TARGET.w, 3.0);
}

TEST_F(SizingMoving, ASelectionStartingWithAToolIsEmptiedAndAToolAfterAnObjectKept) {
    size([&](Dialog& d) {
        ASSERT_TRUE(d.choose_items(1309, {4}));
        EXPECT_EQ(SELECTED_COUNT, 0);
        ASSERT_TRUE(d.choose_items(1309, {1, 4}));
        EXPECT_EQ(SELECTED_COUNT, 2);
        EXPECT_EQ(SELECTED_ITEMS(2), 4);
        EXPECT_EQ(d.text(1322), "5.0000"); // the tool is not measured
        d.click(1);
    });
}

TEST_F(SizingMoving, TheSpinBarsStepByDecades) {
    struct Case {
        int bar, edit;
        double from;
        int lines; // positive: the down arrow
        const char* shown;
    } cases[] = {
        {1511, 1323, 1.5, -1, "3.0000"}, {1511, 1323, 1.5, 1, "1.0000"},  {1545, 1322, 1.5, -1, "1.6000"},
        {1545, 1322, 1.5, 1, "1.4000"},  {1545, 1322, 1e-4, 1, "0.0001"}, {1511, 1323, 1e-4, 1, "0.0001"},
    };
    for (const Case& c : cases)
        size([&](Dialog& d) {
            d.type_text(c.edit, std::to_string(c.from));
            ASSERT_TRUE(d.scroll_lines(c.bar, c.lines));
            EXPECT_EQ(d.text(c.edit), c.shown) << c.bar << " " << c.from << " " << c.lines;
            d.click(2);
        });
    size([&](Dialog& d) {
        ASSERT_TRUE(d.scroll_lines(1546, -3)); // up: the percentage rises
        EXPECT_EQ(d.text(1362), "103");
        EXPECT_EQ(d.text(1322), "5.1500");
        d.click(2);
    });
}

TEST_F(SizingMoving, EveryLineOfAFullListHasItsEntry) {
    auto& om = OBJECT_MODEL;
    om.OBJECT_COUNT = OBJECT_CAPACITY;
    for (int k = 1; k <= OBJECT_CAPACITY; ++k)
        set_rect(k, 0, k, 1, k + 1);
    MACHINE_MODEL.TOOL_COUNT = TOOL_CAPACITY;
    std::vector<int> all;
    for (int i = 1; i <= SELECTION_CAPACITY; ++i)
        all.push_back(i);
    size([&](Dialog& d) {
        ASSERT_EQ(d.item_count(1309), SELECTION_CAPACITY);
        EXPECT_EQ(d.item(1309, 100), "  100   -  Workpiece");
        ASSERT_TRUE(d.choose_items(1309, all));
        EXPECT_EQ(SELECTED_COUNT, SELECTION_CAPACITY);
        EXPECT_EQ(SELECTED_ITEMS(SELECTION_CAPACITY), SELECTION_CAPACITY);
        EXPECT_EQ(d.text(1322), "100.0000");
        d.click(2);
    });
    EXPECT_EQ(SELECTED_COUNT, 0);
}

TEST_F(SizingMoving, CancelAndAMissingTemplateLeaveTheModel) {
    EXPECT_FALSE(size([](Dialog& d) {
        d.type_text(1322, "40");
        d.click(2);
    }));
    EXPECT_EQ(st().SIZE_TARGET.h, st().SIZE_MEASURED.h);
    EXPECT_EQ(SELECTED_COUNT, 0);

    dialogs::set_template_folder(folder.path() / "no templates");
    testing::internal::CaptureStdout();
    EXPECT_FALSE(SIZE_OBJECT());
    EXPECT_NE(testing::internal::GetCapturedStdout().find("ERROR: Dialog not found."), std::string::npos);
}

TEST_F(SizingMoving, ToolLabelsByTheirLoading) {
    struct Case {
        int kind, profile_points;
        double force;
        const char *english, *german;
    } cases[] = {
        {1, 0, 0.0, "Tool     (static)", "Werkzeug (statisch)"},
        {1, 1, 0.0, "Tool     (static)", "Werkzeug (statisch)"},
        {1, 1, 2.0, "Tool     (force)", "Werkzeug   (Kraft)"},
        {2, 1, 2.0, "Tool     (velocity)", "Werkzeug (Geschwindigkeit)"},
        {7, 0, 0.0, "Tool     (gap)", "Werkzeug    (Spalt)"},
        {8, 0, 0.0, "Tool     (free)", "Werkzeug     (frei)"},
        {9, 0, 0.0, "Water", "Wasser"},
        {10, 0, 0.0, "Air", "Luft"},
        {5, 0, 0.0, "Tool", "Tool"},
    };
    for (const Case& c : cases) {
        MACHINE_MODEL.TOOL_LOADING.kind(1) = c.kind;
        MACHINE_MODEL.TOOL_LOADING.points(1) = c.profile_points;
        MACHINE_MODEL.TOOL_PROFILES(1, 1) = {0.0, 0.0, c.force};
        EXPECT_EQ(tool_label(1, false), c.english) << c.kind;
        EXPECT_EQ(tool_label(1, true), c.german) << c.kind;
    }
    EXPECT_EQ(object_kind_label(-2, true), "Fügeebene");
    EXPECT_EQ(object_kind_label(3, false), "Coating");
}

TEST_F(SizingMoving, MovingOpensOnADisplacementAndKeepsTheAngle) {
    EXPECT_TRUE(move([](Dialog& d) {
        d.click(1328);
        EXPECT_TRUE(d.enabled(1321));
        EXPECT_FALSE(d.enabled(1307));
        d.type_text(1321, "30");
        d.click(1);
    }));
    EXPECT_EQ(st().MOVE_MODE, MOVE_ROTATE);
    move([](Dialog& d) {
        EXPECT_TRUE(d.checked(1402));
        EXPECT_EQ(d.text(1307), "0.0000");
        EXPECT_EQ(d.text(1308), "0.0000");
        EXPECT_FALSE(d.enabled(1321));
        d.type_text(1307, "2.5");
        d.type_text(1307, "");
        d.click(1403);
        EXPECT_EQ(d.text(1307), "");
        EXPECT_EQ(d.text(1305), "0.0000");
        d.click(1);
    });
    EXPECT_EQ(st().MOVE_MODE, MOVE_SHIFT);
    EXPECT_EQ(st().MOVE_PLACEMENT, PLACE_AT_POINT);
    EXPECT_EQ(st().MOVE_OFFSET.dx, 0.0);
    EXPECT_EQ(st().MOVE_ANGLE, 30.0);
    EXPECT_FALSE(move([](Dialog& d) { d.click(2); }));
    EXPECT_EQ(st().MOVE_ANGLE, 0.0);
    EXPECT_EQ(SELECTED_COUNT, 0);
}

TEST_F(SizingMoving, ScreenshotsOfBothDialogsInBothLanguages) {
    const int layouts[][3] = {
        {LANGUAGE_ENGLISH, 5, SIZING},       {LANGUAGE_ENGLISH, 6, SIZING_SECOND},
        {LANGUAGE_GERMAN, 5, SIZING_GERMAN}, {LANGUAGE_GERMAN, 6, SIZING_GERMAN_SECOND},
        {LANGUAGE_ENGLISH, 5, MOVING},       {LANGUAGE_ENGLISH, 6, MOVING_SECOND},
        {LANGUAGE_GERMAN, 5, MOVING_GERMAN}, {LANGUAGE_GERMAN, 6, MOVING_GERMAN_SECOND}};
    for (const auto& l : layouts) {
        LANGUAGE = l[0];
        WINDOWS_VERSION = l[1];
        bool shown = false;
        dialog_user->answer(l[2], [&](Dialog& d) {
            shown = true;
            d.choose_items(1309, {1, 2});
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/" + std::to_string(l[2]) + ".png"));
            d.click(2);
        });
        if (l[2] == SIZING || l[2] == SIZING_SECOND || l[2] == SIZING_GERMAN || l[2] == SIZING_GERMAN_SECOND)
            SIZE_OBJECT();
        else
            MOVE_OBJECT();
        EXPECT_TRUE(shown) << l[2];
    }
}

TEST_F(SizingMoving, MergingListsObjectsOnlyAndCancelLeavesNoSelection) {
    set_rect(2, 10, 0, 12, 5); // beside object 1, sharing its right edge
    dialog_user->answer(MERGING_SECOND, [](Dialog& d) {
        EXPECT_EQ(d.item_count(1309), 3); // no tool lines
        ASSERT_TRUE(d.choose_items(1309, {1, 2}));
        EXPECT_EQ(SELECTED_COUNT, 2);
        d.click(2);
    });
    MERGE_OBJECTS();
    EXPECT_EQ(SELECTED_COUNT, 0);
    EXPECT_TRUE(MERGE_SELECTED_OBJECTS().empty());
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 3);

    dialog_user->answer(MERGING_SECOND, [](Dialog& d) {
        ASSERT_TRUE(d.choose_items(1309, {2, 1}));
        d.click(1);
    });
    MERGE_OBJECTS();
    MERGE_SELECTED_OBJECTS();
    EXPECT_EQ(OBJECT_MODEL.OBJECT_COUNT, 2);
    EXPECT_EQ(OBJECT_MODEL.OUTLINE_POINT_COUNT(1), 6);

    const int layouts[][3] = {{LANGUAGE_ENGLISH, 5, MERGING},
                              {LANGUAGE_ENGLISH, 6, MERGING_SECOND},
                              {LANGUAGE_GERMAN, 5, MERGING_GERMAN},
                              {LANGUAGE_GERMAN, 6, MERGING_GERMAN_SECOND}};
    for (const auto& l : layouts) {
        LANGUAGE = l[0];
        WINDOWS_VERSION = l[1];
        bool shown = false;
        dialog_user->answer(l[2], [&](Dialog& d) {
            shown = true;
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/" + std::to_string(l[2]) + ".png"));
            d.click(2);
        });
        MERGE_OBJECTS();
        EXPECT_TRUE(shown) << l[2];
    }
}

// Size and Move on the geometry page of Task 1, through to the data file.
class PageSizeMove : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        open_task(1);
    }
    void on_page(int dialog, const std::function<void(Dialog&)>& page_script,
                 const std::function<void(Dialog&)>& answer) {
        dialog_user->answer(WORKSPACE, page_script);
        dialog_user->answer(dialog, answer);
        ASSERT_TRUE(press_menu(*frame, "Input > Edit Data File..."));
        process_events();
    }
    static std::vector<OutlinePoint> points(int k) {
        std::vector<OutlinePoint> out;
        for (int j = 1; j <= OBJECT_MODEL.OUTLINE_POINT_COUNT(k); ++j)
            out.push_back(OBJECT_MODEL.OBJECT_OUTLINES(j, k));
        return out;
    }
};

TEST_F(PageSizeMove, AMoveByDisplacementReachesTheDataFileAndCancelMovesNothing) {
    std::vector<OutlinePoint> before;
    int k = 0;
    on_page(
        MOVING_SECOND,
        [&](Dialog& d) {
            k = OBJECT_MODEL.OBJECT_COUNT;
            ASSERT_TRUE(tab(d, 1).scroll_to(1022, k));
            before = points(k);
            ASSERT_TRUE(tab(d, 1).click(1551));
            EXPECT_EQ(SELECTED_COUNT, 0);
            d.click(WS_OK);
        },
        [](Dialog& d) {
            d.type_text(1308, "1.5");
            d.click(1);
        });
    load_file_model();
    const std::vector<OutlinePoint> after = points(k);
    ASSERT_EQ(after.size(), before.size());
    for (size_t j = 0; j < after.size(); ++j) {
        EXPECT_NEAR(after[j].y, before[j].y + 1.5, 1e-9);
        EXPECT_NEAR(after[j].x, before[j].x, 1e-9);
    }

    on_page(
        MOVING_SECOND,
        [&](Dialog& d) {
            ASSERT_TRUE(tab(d, 1).scroll_to(1022, k));
            ASSERT_TRUE(tab(d, 1).click(1551));
            EXPECT_EQ(points(k).front().y, after.front().y);
            d.click(WS_CANCEL);
        },
        [](Dialog& d) {
            d.type_text(1308, "4");
            d.click(2);
        });
}

TEST_F(PageSizeMove, SizeCancelledOnAFlatObjectChangesNothing) {
    on_page(
        SIZING_SECOND,
        [&](Dialog& d) {
            auto& om = OBJECT_MODEL;
            const int k = om.CURRENT_OBJECT;
            om.OUTLINE_POINT_COUNT(k) = 1; // flat: the measure is 0 x 0
            const std::vector<OutlinePoint> before = points(k);
            ASSERT_TRUE(tab(d, 1).click(1318));
            EXPECT_EQ(points(k).size(), before.size());
            EXPECT_EQ(points(k).front().x, before.front().x);
            d.click(WS_CANCEL);
        },
        [](Dialog& d) { d.click(2); });
}

} // namespace
} // namespace kv::test
