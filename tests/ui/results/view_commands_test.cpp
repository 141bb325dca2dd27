// The View menu commands on the result display's small job: the switches they step, what they redraw
// and the saved picture.
#include "display_job.h"
#include "platform/frame/test_driver.h"
#include "platform/records/paths.h"
#include "ui/results/view_commands.h"
#include "view/result_view_hooks.h"
#include "words/shell_state.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

class ViewCommandTest : public kv_test::DisplayJobTest {
  protected:
    void SetUp() override {
        DisplayJobTest::SetUp();
        calls.clear();
        whitened = 0;
        results_host_.field = [] {
            calls.push_back("field");
            whitened += RESULT_VIEW_STATE.full_redraw;
        };
        kv::display_slot().install(&display_);
        saved_view_ = kv::view_slot().installed();
        kv::view_slot().install(&view_);
        kv::view_command_slot().install(&commands_);
        RESULT_VIEW_STATE = kv::ResultViewState{};
        VIEW_OPTIONS = kv::ViewOptions{};
        DISPLAY_MODE = 11;
    }
    void TearDown() override {
        kv::view_slot().install(saved_view_);
        kv::view_command_slot().install(nullptr);
        DisplayJobTest::TearDown();
    }
    using Command = void (*)(bool&);
    // Runs a command and returns its argument.
    static bool run(Command c) {
        bool done = false;
        c(done);
        return done;
    }
    static inline std::vector<std::string> calls;
    static inline int whitened = 0;
    // The program's side of the views, noting the fits and the input pictures drawn.
    struct NotingViewHost : kv::HeadlessViewHost {
        void fit_view(double, int apply) override { calls.push_back(apply ? "fit" : "fit 0"); }
        void redraw_model() override { calls.push_back("model"); }
        void draw_electrode_shape() override { calls.push_back("electrode"); }
        void fit_electrode_view() override { calls.push_back("fit electrode"); }
        void draw_workpiece_shape() override { calls.push_back("workpiece"); }
        void fit_workpiece_view() override { calls.push_back("fit workpiece"); }
    };
    NotingViewHost view_;
    // The View commands' dialogs: the isotherm dialog answers `accept`, the scale dialogs are counted.
    struct ScriptedCommandHost : kv::HeadlessViewCommandHost {
        bool accept = false;
        int scales = 0, reports = 0;
        bool define_isotherm_line() override { return accept; }
        void set_colour_scale() override { ++scales; }
        void set_report_scale() override { ++reports; }
    };
    ScriptedCommandHost commands_;
    // The display's side, noting the enablings of the menus among the calls.
    struct NotingDisplayHost : CountingDisplayHost {
        void enable_menus() override { calls.push_back("menus"); }
    };
    NotingDisplayHost display_;
    kv::ViewHost* saved_view_ = nullptr;
};

using Calls = std::vector<std::string>;

TEST_F(ViewCommandTest, MeshNumbersStepThroughLinesNumbersAndOffWithAWhitenedRedraw) {
    std::vector<int> overlay;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(run(MENU_MESH_NUMBERS));
        overlay.push_back(RESULT_VIEW_STATE.mesh_overlay);
    }
    EXPECT_EQ(overlay, (std::vector<int>{1, 2, 0}));
    EXPECT_EQ(whitened, 3);
    EXPECT_EQ(RESULT_VIEW_STATE.full_redraw, 0);
    EXPECT_EQ(calls, (Calls{"field", "menus", "field", "menus", "field", "menus"}));

    // Where it changes nothing it still lets the menus follow and reports that it acted.
    DISPLAY_MODE = 2;
    calls.clear();
    EXPECT_TRUE(run(MENU_MESH_NUMBERS));
    EXPECT_EQ(RESULT_VIEW_STATE.mesh_overlay, 0);
    EXPECT_EQ(calls, (Calls{"menus"}));
}

TEST_F(ViewCommandTest, NuggetFillSizesAndSplashCycle) {
    std::vector<int> fill;
    for (int start : {0, 1, 2, 3}) {
        VIEW_OPTIONS.nugget_fill = start;
        EXPECT_TRUE(run(MENU_NUGGET_FILL));
        fill.push_back(VIEW_OPTIONS.nugget_fill);
    }
    EXPECT_EQ(fill, (std::vector<int>{1, 2, 0, 1}));

    struct Case {
        int preference, from, to;
    };
    for (const Case c : {Case{1, 0, 2}, Case{0, 0, 1}, Case{1, 2, 0}, Case{0, 1, 0}}) {
        PREFERENCES.PREF_NUGGET_AT_INTERFACE = c.preference;
        VIEW_OPTIONS.nugget_sizes = c.from;
        EXPECT_TRUE(run(MENU_NUGGET_SIZES));
        EXPECT_EQ(VIEW_OPTIONS.nugget_sizes, c.to);
    }
    VIEW_OPTIONS.splash = 1;
    EXPECT_TRUE(run(MENU_SHOW_SPLASH));
    EXPECT_EQ(VIEW_OPTIONS.splash, 0);
    EXPECT_TRUE(run(MENU_SHOW_SPLASH));
    EXPECT_EQ(VIEW_OPTIONS.splash, 1);

    // Outside the temperature views nothing changes and the argument stays.
    DISPLAY_MODE = 12;
    calls.clear();
    for (Command c : {MENU_NUGGET_FILL, MENU_NUGGET_SIZES, MENU_SHOW_SPLASH, MENU_ISOTHERM_LINE})
        EXPECT_FALSE(run(c));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(VIEW_OPTIONS.splash, 1);
}

TEST_F(ViewCommandTest, HidingOneKindShowsTheOther) {
    VIEW_OPTIONS.workpieces = 0;
    EXPECT_TRUE(run(MENU_HIDE_ELECTRODES));
    EXPECT_EQ(VIEW_OPTIONS.electrodes, 0);
    EXPECT_EQ(VIEW_OPTIONS.workpieces, 1);
    EXPECT_TRUE(run(MENU_HIDE_WORKPIECES));
    EXPECT_EQ(VIEW_OPTIONS.workpieces, 0);
    EXPECT_EQ(VIEW_OPTIONS.electrodes, 1);
    EXPECT_TRUE(run(MENU_HIDE_WORKPIECES));
    EXPECT_EQ(VIEW_OPTIONS.workpieces, 1);
    EXPECT_EQ(whitened, 3);

    // In the input model nothing; in the metallurgy views beyond 44 the switch only.
    DISPLAY_MODE = 0;
    EXPECT_FALSE(run(MENU_HIDE_ELECTRODES));
    DISPLAY_MODE = 45;
    calls.clear();
    EXPECT_TRUE(run(MENU_HIDE_ELECTRODES));
    EXPECT_EQ(VIEW_OPTIONS.electrodes, 0);
    EXPECT_EQ(calls, (Calls{"menus"}));
}

TEST_F(ViewCommandTest, FullSymmetryRefitsAndRedrawsByMode) {
    struct Case {
        int mode;
        Calls calls;
    };
    const Case cases[] = {
        {11, {"fit", "field", "menus"}},
        {5, {"fit electrode", "electrode", "menus"}},
        {6, {"fit workpiece", "workpiece", "menus"}},
        {101, {"fit", "menus"}}, // the report: a stale field is not drawn over it
        {0, {"menus"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        DISPLAY_MODE = c.mode;
        RESULT_VIEW_STATE.full_symmetry = 0;
        ZOOM_SLIDERS(1) = 3000, ZOOM_SLIDERS(2) = 10, ZOOM_SLIDERS(3) = 300;
        KEEP_ZOOM = 1;
        calls.clear();
        EXPECT_TRUE(run(MENU_FULL_SYMMETRY));
        EXPECT_EQ(calls, c.calls);
        const bool acts = c.mode != 0;
        EXPECT_EQ(RESULT_VIEW_STATE.full_symmetry, acts ? 1 : 0);
        EXPECT_EQ(ZOOM_SLIDERS(1), acts ? 2000 : 3000);
        EXPECT_EQ(ZOOM_SLIDERS(2), acts ? 200 : 10);
        EXPECT_EQ(ZOOM_SLIDERS(3), acts ? 200 : 300);
        EXPECT_EQ(KEEP_ZOOM, acts ? 0 : 1);
    }
    DISPLAY_MODE = 11;
    RESULT_VIEW_STATE.full_symmetry = 3; // any value but 1 turns it on
    EXPECT_TRUE(run(MENU_FULL_SYMMETRY));
    EXPECT_EQ(RESULT_VIEW_STATE.full_symmetry, 1);
    EXPECT_TRUE(run(MENU_FULL_SYMMETRY));
    EXPECT_EQ(RESULT_VIEW_STATE.full_symmetry, 0);
}

TEST_F(ViewCommandTest, IsothermAndScaleOpenTheirDialogs) {
    DISPLAY_MODE = 31;
    EXPECT_FALSE(run(MENU_ISOTHERM_LINE)); // Cancel: no redraw
    EXPECT_TRUE(calls.empty());
    commands_.accept = true;
    EXPECT_TRUE(run(MENU_ISOTHERM_LINE));
    EXPECT_EQ(calls, (Calls{"field", "menus"}));

    struct Case {
        int mode;
        bool done;
        int scales, reports;
    };
    for (const Case c : {Case{9, false, 0, 0}, Case{20, false, 0, 0}, Case{11, true, 1, 0},
                         Case{49, true, 2, 0}, Case{50, true, 2, 0}, Case{101, true, 2, 1}}) {
        DISPLAY_MODE = c.mode;
        EXPECT_EQ(run(MENU_SET_SCALE), c.done) << c.mode;
        EXPECT_EQ(commands_.scales, c.scales) << c.mode;
        EXPECT_EQ(commands_.reports, c.reports) << c.mode;
    }
}

TEST_F(ViewCommandTest, SavedPictureIsABitmapOfTheAreaWithItsStrip) {
    const std::filesystem::path folder = std::filesystem::path(JOB_BASE_NAME).parent_path() / "pictures";
    std::filesystem::create_directories(folder);
    VIEWPORT.pixels(kv::RECT_X1) = 20, VIEWPORT.pixels(kv::RECT_Y1) = 40;
    VIEWPORT.pixels(kv::RECT_X2) = 219, VIEWPORT.pixels(kv::RECT_Y2) = 139;
    kv::ScopedResponder user;
    user->choose_file((folder / "weld.png").string());
    EXPECT_TRUE(run(MENU_SAVE_IMAGE));
    // Another extension typed is part of the name: a bitmap is never written under another kind's name.
    const std::filesystem::path file = folder / "weld.png.bmp";
    ASSERT_TRUE(std::filesystem::exists(file));
    EXPECT_FALSE(std::filesystem::exists(folder / "weld.png"));
    EXPECT_FALSE(std::filesystem::exists(folder / "weld.bmp"));
    // A 24-bit bitmap of 201 x 129 pixels: x1 .. x2 + 1, and the 30 rows above y1 down to y2 - 1.
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> head(30);
    in.read(reinterpret_cast<char*>(head.data()), 30);
    const auto le32 = [&](int at) {
        return head[at] | head[at + 1] << 8 | head[at + 2] << 16 | head[at + 3] << 24;
    };
    EXPECT_EQ(head[0], 'B');
    EXPECT_EQ(head[1], 'M');
    EXPECT_EQ(le32(18), 201);
    EXPECT_EQ(le32(22), 129);
    EXPECT_EQ(head[28], 24);
    ASSERT_FALSE(user->prompts().empty());
    EXPECT_EQ(user->prompts().back().initial_name,
              std::filesystem::path(JOB_BASE_NAME).filename().string() + ".bmp");

    // A cancelled prompt saves nothing and leaves the argument.
    user->cancel_file();
    bool done = true;
    MENU_SAVE_IMAGE(done);
    EXPECT_TRUE(done);

    // A file that cannot be written (a folder stands in its place): the box with the path, and false.
    std::filesystem::create_directories(folder / "taken.bmp");
    user->choose_file((folder / "taken.bmp").string());
    user->answer_box(kv::BoxAnswer::Yes); // replace it
    user->answer_box(kv::BoxAnswer::Ok);
    EXPECT_FALSE(run(MENU_SAVE_IMAGE));
    ASSERT_FALSE(user->boxes().empty());
    EXPECT_EQ(user->boxes().back().text, "ERROR: Failed to save image file!");
    EXPECT_EQ(user->boxes().back().caption,
              "Create New File: " + kv::native_path((folder / "taken.bmp").string()));

    DISPLAY_MODE = -1;
    done = false;
    MENU_SAVE_IMAGE(done);
    EXPECT_FALSE(done);
    EXPECT_TRUE(user->problems().empty());
}

TEST_F(ViewCommandTest, APictureIsSavedUnderTheNameOffered) {
    // Jobs whose names hold dots: the picture takes the name offered, or the one typed, whole.
    const std::filesystem::path folder = std::filesystem::path(JOB_BASE_NAME).parent_path() / "dotted";
    std::filesystem::create_directories(folder);
    const std::string kept = JOB_BASE_NAME;
    const struct {
        const char* job;
        const char* typed; // empty: the name offered
        const char* written;
    } cases[] = {
        {"Task1_Steel_2x1.0mm", "", "Task1_Steel_2x1.0mm.bmp"},
        {"Task1_Steel_2x1.5mm", "", "Task1_Steel_2x1.5mm.bmp"},
        {"a.b.c", "", "a.b.c.bmp"},
        {"weld", "pic.5mm", "pic.5mm.bmp"},
        {"weld", "pic.7mm.BMP", "pic.7mm.bmp"},
    };
    kv::ScopedResponder user;
    for (const auto& c : cases) {
        JOB_BASE_NAME = (folder / c.job).string();
        const std::string offered = kv::offered_image_name();
        EXPECT_EQ(offered, std::string(c.job) + ".bmp");
        user->choose_file((folder / (*c.typed ? c.typed : offered.c_str())).string());
        EXPECT_TRUE(run(MENU_SAVE_IMAGE)) << c.job;
        EXPECT_TRUE(std::filesystem::exists(folder / c.written)) << c.written;
        EXPECT_EQ(kv::image_file_path(folder.string(), std::filesystem::path(c.written).stem().string()),
                  (folder / c.written).string());
    }
    // Nothing else was written: the 1.0 mm and the 1.5 mm jobs do not share a picture.
    int pictures = 0;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        pictures += e.is_regular_file();
    EXPECT_EQ(pictures, 5);
    EXPECT_FALSE(std::filesystem::exists(folder / "Task1_Steel_2x1.bmp"));
    JOB_BASE_NAME = kept;
}

} // namespace
