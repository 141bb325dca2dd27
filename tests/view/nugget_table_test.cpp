// The nugget table on the stack of the result-view fixture (sheet A object 3 above the interface,
// sheet B object 1 below it): the choice of table, labels and sizes, doubling in the full symmetric
// view, the strength line, the sheet list, the fonts by window height and the German headings.
#include "result_view_fixture.h"

#include "results/joint_strength.h"
#include "view/nugget_table.h"
#include "view/result_field_view.h"
#include "wizard/pulse_profiles.h"
#include "workspace/derived_relations.h"

#include <fstream>

namespace kv::test {
namespace {

class NuggetTable : public ResultViewTest {
  protected:
    void SetUp() override {
        ResultViewTest::SetUp();
        SHEET_ORDER(0) = 2, SHEET_ORDER(1) = 3, SHEET_ORDER(2) = 1;
        SHEET_LETTERS(1) = "A", SHEET_LETTERS(2) = "B";
        INTERFACE_ORDER(0) = 1, INTERFACE_ORDER(1) = 2;
        INTERFACE_LETTERS(1) = "AB";
        INTERFACE_SHEETS(1, 2) = 3, INTERFACE_SHEETS(2, 2) = 1;
        TOP_SHEET = 3, BOTTOM_SHEET = 1;
        OBJECT_HEIGHT(1) = 2.0, OBJECT_HEIGHT(3) = 2.0;
        OBJECT_NUGGET_SIZES(1, 3) = 4.0, OBJECT_NUGGET_SIZES(2, 3) = 1.0;
        OBJECT_NUGGET_SIZES(1, 1) = 6.0, OBJECT_NUGGET_SIZES(2, 1) = 1.5;
        NUGGET_MIN_X = 0.0;
        WELD_TASK_INPUT.PROCESS_TYPE = 1;
        VIEW_OPTIONS.nugget_sizes = 2;
        PREFERENCES.PREF_NUGGET_CRITERION = 1;
        FRAME_SIZE.child_height = 900;
        LANGUAGE = LANGUAGE_ENGLISH;
        MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) = FORCE_UNIT_KN;
    }
    void TearDown() override {
        LANGUAGE = LANGUAGE_ENGLISH;
        ResultViewTest::TearDown();
    }
    static std::vector<std::string> texts() {
        std::vector<std::string> t;
        for (const TableLine& l : nugget_table_lines())
            t.push_back(l.text);
        return t;
    }
};

TEST_F(NuggetTable, InterfaceTableWithTheCriterion) {
    const auto t = texts();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[0], "Weld Nugget Size at Interface:");
    EXPECT_EQ(t[1], "( A--B ):  W = 5.000  mm"); // criterion 1: the mean of 4 and 6
    EXPECT_EQ(t[3], "A: 2.000 mm - [Copper alloy]");
    EXPECT_EQ(t[4], "B: 2.000 mm - [Steel]");
    // The full symmetric view of an axisymmetric half model with the nugget at the axis: doubled, D.
    RESULT_VIEW_STATE.full_symmetry = 1;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    MODEL_HEADER.PROBLEM_TYPE = 1;
    EXPECT_EQ(texts()[1], "( A--B ):  D = 10.000  mm");
    MODEL_HEADER.PROBLEM_TYPE = 0; // a plane model keeps W
    EXPECT_EQ(texts()[1], "( A--B ):  W = 10.000  mm");
    NUGGET_MIN_X = 0.5; // not at the axis: as it is
    EXPECT_EQ(texts()[1], "( A--B ):  W = 5.000  mm");

    // Three sheets: A--BC and AB--C, and three lines in the sheet list.
    RESULT_VIEW_STATE.full_symmetry = 0;
    OBJECT_MODEL.OBJECT_COUNT = 6;
    OBJECT_MODEL.OBJECT_KIND(5) = -1, OBJECT_MODEL.OBJECT_KIND(6) = 2;
    INTERFACE_ORDER(0) = 2, INTERFACE_ORDER(2) = 5;
    INTERFACE_LETTERS(2) = "BC";
    INTERFACE_SHEETS(1, 5) = 1, INTERFACE_SHEETS(2, 5) = 6;
    const auto three = texts();
    ASSERT_EQ(three.size(), 8u);
    EXPECT_EQ(three[1].substr(0, 9), "( A--BC )");
    EXPECT_EQ(three[3].substr(0, 9), "( AB--C )");
    EXPECT_EQ(three[5].substr(0, 3), "A: ");
    EXPECT_EQ(three[7].substr(0, 3), "C: ");
}

TEST_F(NuggetTable, SheetTable) {
    const struct {
        const char* what;
        int size_word;
        double version;
        int interfaces;
    } cases[] = {
        {"size word 1", 1, PROGRAM_VERSION, 1},
        {"version 8.1", 2, 8.1, 1},
        {"no interfaces", 2, PROGRAM_VERSION, 0},
    };
    for (const auto& c : cases) {
        VIEW_OPTIONS.nugget_sizes = c.size_word;
        VERSION_TABLE(VERSION_OPEN_FILE) = c.version;
        INTERFACE_ORDER(0) = c.interfaces;
        const auto t = texts();
        ASSERT_EQ(t.size(), 7u) << c.what; // heading, two rows of two lines, two in the sheet list
        EXPECT_EQ(t[0], "Weld Nugget Size in Sheet:") << c.what;
    }
    // Newer file: the top sheet's width at its lower face and its height, the bottom sheet's upper face.
    const auto t = texts();
    EXPECT_EQ(t[1], "( A ):  W_ = 4.000   H = 1.000  mm   V = 0.000  mm3");
    EXPECT_EQ(t[3], "( B ):  W\u00AF  = 6.000   H = 1.500  mm   V = 0.000  mm3");
    // A sheet that no interface adjoins has no strength: ten asterisks for each value.
    EXPECT_EQ(t[2], "Int.F   CTS = **********  TSS = **********  PS = **********  kN");
    // Version 8.1 or older: one set of labels; doubled and D in the axisymmetric full view.
    VERSION_TABLE(VERSION_OPEN_FILE) = 8.1;
    RESULT_VIEW_STATE.full_symmetry = 1;
    MODEL_HEADER.SYMMETRY_LINES = 1;
    MODEL_HEADER.PROBLEM_TYPE = 1;
    EXPECT_EQ(texts()[1], "( A ):  D = 8.000   H = 1.000  mm   V = 0.000  mm3");

    // No sheets: the heading and the splash grade alone.
    SHEET_ORDER(0) = 0;
    SPLASH_EVALUATION.grade = 2;
    const auto none = texts();
    ASSERT_EQ(none.size(), 2u);
    EXPECT_EQ(none[1], "Splash - Medium");
    VIEW_OPTIONS.splash = 0;
    EXPECT_EQ(texts().size(), 1u);
}

// In the final-results view the table stands at the right of the field, its heading at the top.
TEST_F(NuggetTable, DrawnIntoTheFinalResultsView) {
    DISPLAY_MODE = 10;
    set_field([](double x, double) { return 250.0 * x; });
    DRAW_RESULT_FIELD();
    save("nugget_table.png");
    const auto dark = [&](double x0, double x1, double y0, double y1) {
        int n = 0;
        for (double x = x0; x < x1; x += 0.02)
            for (double y = y0; y < y1; y += 0.02) {
                const RgbWord c = field_at(x, y);
                n += (c & 0xFF) < 0x40 && ((c >> 8) & 0xFF) < 0x40 && ((c >> 16) & 0xFF) < 0x40;
            }
        return n;
    };
    const double h = 7.7, top = 7.2 - 0.035 * h, x = 7.92 - 0.26 * 8.92;
    EXPECT_GT(dark(x, x + 2.0, top - 0.25, top), 10);       // the heading
    EXPECT_EQ(dark(x - 0.5, x - 0.05, top - 0.25, top), 0); // nothing left of its column
}

TEST_F(NuggetTable, StrengthLineUnits) {
    const double strength[3] = {4.4492, 1.0, 2.0};
    const int plug[3] = {2, 2, 2}, mixed[3] = {2, 1, 2};
    EXPECT_EQ(strength_text(strength, plug), "Plg.F   CTS = 4.449  TSS = 1.000  PS = 2.000  kN");
    MACHINE_MODEL.MACHINE_SETTINGS(MS_FORCE_UNIT) = FORCE_UNIT_POUND;
    EXPECT_EQ(strength_text(strength, mixed), "Int.F   CTS = 1000.  TSS = 225.  PS = 450.  pounds");
}

TEST_F(NuggetTable, FontsLanguageAndHardness) {
    const struct {
        int height;
        const char *heading, *rows, *lines;
    } cases[] = {
        {799, "t'Arial'h12w6", "t'Arial'h10w5e", "t'Arial'h10w5"},
        {800, "t'Arial'h14w7", "t'Arial'h12w6e", "t'Arial'h12w6"},
        {1100, "t'Arial'h14w7", "t'Arial'h12w6e", "t'Arial'h12w6"},
        {1300, "t'Arial'h16w8", "t'Arial'h14w7e", "t'Arial'h14w7"},
    };
    for (const auto& c : cases) {
        FRAME_SIZE.child_height = c.height;
        const auto l = nugget_table_lines();
        EXPECT_EQ(l[0].font, c.heading) << c.height;
        EXPECT_EQ(l[1].font, c.rows) << c.height;
        EXPECT_EQ(l[2].font, c.lines) << c.height;
    }
    LANGUAGE = LANGUAGE_GERMAN;
    EXPECT_EQ(texts()[0], "Gr\u00F6\u00DFe der Schwei\u00DFlinse in F\u00FCgeebene:");
    INTERFACE_ORDER(0) = 0;
    EXPECT_EQ(texts()[0], "Gr\u00F6\u00DFe der Schwei\u00DFlinse im Blech:");

    // The table refreshes the hardness: a file with a letter in it counts as none.
    OBJECT_MAX_HARDNESS.fill(99.0);
    {
        std::ofstream out(JOB_BASE_NAME + ".hdv");
        for (int n = 1; n <= MESH_COUNTS(MESH_NODE_COUNT); ++n)
            out << (n == 3 ? "x" : "300") << "\n";
    }
    nugget_table_lines();
    EXPECT_EQ(OBJECT_MAX_HARDNESS(1), 0.0);
    std::remove((JOB_BASE_NAME + ".hdv").c_str());
}

} // namespace
} // namespace kv::test
