// The weld growth series: evaluation of every entry over a fresh model, the open job put back whole,
// failed entries, the strength units and the growth table.
#include "series_fixture.h"

#include "curves/curve_plot.h"
#include "curves/growth_marks.h"
#include "curves/growth_table.h"
#include "model/save_data_file.h"
#include "workspace/derived_relations.h"

#include <sys/stat.h>

#include <cstring>

namespace {

using kv_test::SeriesEntry;
using kv_test::SeriesTest;

// The open job's data file as it would be saved now (the whole model, byte for byte).
std::string saved_model(const std::filesystem::path& dir, const char* name) {
    const std::string keep = JOB_BASE_NAME;
    JOB_BASE_NAME = (dir / name).string();
    int status = 0;
    SAVE_DATA_FILE(status);
    EXPECT_GE(status, 0);
    std::ifstream in(JOB_BASE_NAME + ".dat", std::ios::binary);
    JOB_BASE_NAME = keep;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

template <class A> bool same_bytes(const A& a, const A& b) {
    return std::memcmp(&a, &b, sizeof(A)) == 0;
}

int growth_column() {
    return kv::current_curve_plan(11).B() + kv::GROWTH_CURVES;
}

class GrowthSeries : public SeriesTest {
  protected:
    // The open job with its results loaded, as the growth command finds it.
    void load_open_results() {
        int draw = 0, status = 0;
        kv::LOAD_FINAL_RESULTS(draw, status);
        ASSERT_EQ(status, 1);
        ASSERT_EQ(OBJECT_NUGGET_SIZES(1, 5), 1.5);
    }
};

TEST_F(GrowthSeries, ElevenEntriesFromFourToFourteenAndTheOpenJobPutBackWhole) {
    write_series(growing(11));
    load_open_results();
    const std::string model_before = saved_model(dir_, "before");
    const auto nodes = MESH_NODES;
    const auto elements = MESH_ELEMENTS;
    const auto sides = ELEMENT_SIDE_VALUES;
    const auto sizes = OBJECT_NUGGET_SIZES;
    const long long loads = kv::series_loads();
    CURVE_QUANTITY = 7;

    PLOT_RESULT_CURVES();

    EXPECT_EQ(kv::series_loads() - loads, 11);
    ASSERT_EQ(CURVE_POINT_COUNT, 11);
    ASSERT_EQ(CURVE_X_VALUES.size(), 11u);
    for (int k = 1; k <= 11; ++k) {
        const auto u = static_cast<std::size_t>(k - 1);
        EXPECT_DOUBLE_EQ(CURVE_X_VALUES[u], 3.0 + k) << k; // dI = 1 kA whatever the file holds
        // Diameters of the axisymmetric task: twice the radii of the list.
        EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[2 * u], 2 * (2.0 + 0.5 * (k - 1))) << k;     // smallest: top sheet
        EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[2 * u + 1], 2 * (2.2 + 0.5 * (k - 1))) << k; // largest: bottom
        EXPECT_EQ(ENTRY_SHEETS(k, 1), -5) << k;
        EXPECT_EQ(ENTRY_SHEETS(k, 2), 3) << k;
        EXPECT_EQ(ENTRY_LOADED(k), 1) << k;
        EXPECT_DOUBLE_EQ(ENTRY_HEIGHT_FRACTIONS(k), 0.4) << k;
    }
    EXPECT_EQ(CURVE_QUANTITY, growth_column());
    EXPECT_EQ(QUALITY_SHEET, 2); // the second choice stays
    // The open job: name, model, mesh and results as before.
    EXPECT_EQ(JOB_BASE_NAME, task_);
    EXPECT_TRUE(same_bytes(nodes, MESH_NODES));
    EXPECT_TRUE(same_bytes(elements, MESH_ELEMENTS));
    EXPECT_TRUE(same_bytes(sides, ELEMENT_SIDE_VALUES));
    EXPECT_TRUE(same_bytes(sizes, OBJECT_NUGGET_SIZES));
    EXPECT_EQ(saved_model(dir_, "after"), model_before);
    EXPECT_TRUE(ask_->shown().empty());
    // The table: eleven rows after the twelve lines of the head.
    const std::string table = slurp(table_path("_Weld-nugget-diameter.wgc"));
    EXPECT_NE(table.find("\r\n  9.0000E+00  9.0000E+00  9.4000E+00  0.0000E+00\r\n"), std::string::npos);
}

// An entry of another task (another mesh, other sheets): evaluated on its own mesh, and the open job's
// mesh and model come back whole.
TEST_F(GrowthSeries, EntryOfAnotherMeshLeavesTheOpenJobWhole) {
    namespace fs = std::filesystem;
    write_series(growing(3));
    // Entry 2 becomes standard task 3 with its own results.
    open_task("Task3_DP600_2x1.5mm");
    const int other_nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
    for (const char* ext : {".dat", ".msh"})
        fs::copy_file(JOB_BASE_NAME + ext, entry_base(2) + ext, fs::copy_options::overwrite_existing);
    write_entry(entry_base(2), {2.6, 2.6, 0.4, 0.0, false});
    open_task("Task1_Steel_2x1.0mm");
    ASSERT_NE(MESH_COUNTS(kv::MESH_NODE_COUNT), other_nodes);
    DISPLAY_MODE = 96;
    VIEW_OPTIONS.nugget_sizes = 1;
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    p.current = {4.0, 6.0, 1.0, 3};
    load_open_results();
    const std::string model_before = saved_model(dir_, "before");
    const auto counts = MESH_COUNTS;
    const auto nodes = MESH_NODES;
    const auto sizes = OBJECT_NUGGET_SIZES;
    PLOT_RESULT_CURVES();
    EXPECT_EQ(ENTRY_LOADED(2), 1);
    EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[2], 2 * 2.6);
    EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[4], 2 * 3.0);
    EXPECT_TRUE(same_bytes(counts, MESH_COUNTS));
    EXPECT_TRUE(same_bytes(nodes, MESH_NODES));
    EXPECT_TRUE(same_bytes(sizes, OBJECT_NUGGET_SIZES));
    EXPECT_EQ(saved_model(dir_, "after"), model_before);
    EXPECT_TRUE(ask_->shown().empty());
}

TEST_F(GrowthSeries, DamagedEntryIsAPointWithoutResultAndItsNeighboursUseTheirOwnModels) {
    std::vector<SeriesEntry> entries = growing(7);
    entries[4].damaged = true;
    write_series(entries, 4.0, 10.0);
    PLOT_RESULT_CURVES();
    ASSERT_EQ(CURVE_POINT_COUNT, 7);
    EXPECT_EQ(ENTRY_LOADED(5), 0);
    EXPECT_EQ(CURVE_Y_VALUES[8], 0.0);
    EXPECT_EQ(CURVE_Y_VALUES[9], 0.0);
    EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[6], 7.0);  // entry 4
    EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[10], 9.0); // entry 6
    EXPECT_EQ(ENTRY_QUALITY_CLASSES(5), kv::CLASS_FAILED);
    EXPECT_NE(ENTRY_QUALITY_CLASSES(4), kv::CLASS_FAILED);
    EXPECT_EQ(JOB_BASE_NAME, task_);
    // The loader's own box for the damaged file, nothing else.
    EXPECT_EQ(ask_->shown().size(), 1u);
    // Its row: the current and zeros.
    const std::string table = slurp(table_path("_Weld-nugget-diameter.wgc"));
    EXPECT_NE(table.find("\r\n  8.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00\r\n"), std::string::npos);
    // No curve line and no black "too small" marker at its zero: the grey outline of a point without
    // result.
    const kv::CurveFrame& f = kv::last_curve_frame();
    const double ry = 1.23 * f.dY / 150;
    EXPECT_EQ(pixel_at(8.0, f.Y0 + 0.5 * ry), static_cast<long>(kv::rgb_word(255, 255, 255)));
    EXPECT_TRUE(colour_near(8.0, f.Y0 + ry, kv::rgb_word(204, 204, 204)));
    // The first curve joins entries 4 and 6 directly.
    EXPECT_TRUE(colour_near(8.0, 8.0, kv::rgb_word(0, 0, 255)));
    EXPECT_FALSE(colour_near(7.5, 3.5, kv::rgb_word(0, 0, 255), 3));
    unit_->image().save(
        QString::fromStdString((std::filesystem::path(KV_BINARY_DIR) / "growth_damaged.png").string()));
}

// Sizes at the interfaces: the one interface of the task between its top sheet 5 (its faying width) and
// its bottom sheet 3, blended by the preference; an item beyond the interfaces gives no value.
TEST_F(GrowthSeries, InterfacePathBlendsTheTwoSidesByThePreference) {
    write_series(growing(3));
    VIEW_OPTIONS.nugget_sizes = 2;
    ASSERT_EQ(INTERFACE_ORDER(0), 1);
    ASSERT_GT(VERSION_TABLE(kv::VERSION_OPEN_FILE), 8.2);
    GROWTH_CHOICES(1) = 1;
    GROWTH_CHOICES(2) = 2;
    const double want[] = {2.0, 2.1, 2.2}; // smaller, mean, larger of 2.0 and 2.2 at entry 1
    for (int c = 0; c <= 2; ++c) {
        PREFERENCES.PREF_NUGGET_CRITERION = c;
        PLOT_RESULT_CURVES();
        EXPECT_NEAR(CURVE_Y_VALUES[0], want[c], 1e-12) << c;
        EXPECT_EQ(CURVE_Y_VALUES[1], 0.0) << c;
        EXPECT_EQ(ENTRY_SHEETS(1, 1), 1);
        EXPECT_EQ(ENTRY_SHEETS(1, 2), 2);
    }
    // The second curve's item has no label either.
    PREFERENCES.PREF_NUGGET_CRITERION = 0;
    EXPECT_EQ(kv::interface_label(2), "");
}

TEST_F(GrowthSeries, StrengthsInPoundsAreTheKilonewtonsOverTheProgramsFactor) {
    write_series(growing(3));
    QUALITY_CRITERION = kv::CRITERION_CTS;
    PLOT_RESULT_CURVES();
    const std::vector<double> kn = CURVE_Y_VALUES;
    ASSERT_GT(kn[0], 0.0);
    BATCH_FORCE_UNIT = kv::BATCH_UNIT_POUNDS;
    PLOT_RESULT_CURVES();
    for (std::size_t i = 0; i < kn.size(); ++i)
        EXPECT_DOUBLE_EQ(CURVE_Y_VALUES[i], kn[i] / 0.0044492) << i;
    // The table says pounds whatever the machine's unit, and its quality line is line 7.
    const std::string table = slurp(table_path("_Weld-cross-tension-strength.wgc"));
    EXPECT_NE(table.find("\r\n  [pounds]    [pounds]    [pounds]\r\n"), std::string::npos);
}

TEST_F(GrowthSeries, RedrawOfAMovedSelectionLoadsNothingAndWritesNoTable) {
    write_series(growing(5));
    PLOT_RESULT_CURVES();
    const std::string path = table_path("_Weld-nugget-diameter.wgc");
    std::filesystem::remove(path);
    const long long loads = kv::series_loads();
    const std::vector<double> y = CURVE_Y_VALUES;
    CURVE_SELECTION(kv::SELECTED_DATA_FILE) = 3;
    CURVE_SELECTION(kv::SELECTION_MOVED) = 1;
    PLOT_RESULT_CURVES();
    EXPECT_EQ(kv::series_loads(), loads);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(CURVE_Y_VALUES, y);
    EXPECT_EQ(BATCH_INDEX, 3);
}

TEST_F(GrowthSeries, UnwritableTableGivesOneErrorAndLeavesTheOldTableWhole) {
    write_series(growing(3));
    const auto errors = [this] {
        int n = 0;
        for (const auto& b : ask_->shown())
            if (b.text.find("ERR0004") != std::string::npos) ++n;
        return n;
    };
    // A table in a folder that does not exist.
    BATCH_LIST(0) = (dir_ / "gone" / "B").string();
    PLOT_RESULT_CURVES();
    EXPECT_EQ(errors(), 1);
    EXPECT_EQ(CURVE_POINT_COUNT, 3); // the curves are drawn all the same
    // A read-only folder keeps the old table.
    BATCH_LIST(0) = (dir_ / "B").string();
    const std::string path = table_path("_Weld-nugget-diameter.wgc");
    put(path, "old table\r\n");
    if (::geteuid() == 0) return; // root writes into a read-only folder
    ASSERT_EQ(::chmod(dir_.c_str(), 0555), 0);
    PLOT_RESULT_CURVES();
    ::chmod(dir_.c_str(), 0755);
    EXPECT_EQ(slurp(path), "old table\r\n");
    EXPECT_EQ(errors(), 2);
}

// The table, byte for byte, for a nugget and a strength criterion in both units.
TEST(GrowthTable, Layouts) {
    const std::vector<kv::GrowthTableRow> rows = {
        {4.0, 3.5, 3.75, 0.0}, {5.0, 0.0, 0.0, 0.0}, {6.0, 1000.0, 2.5, 212.5}};
    const std::string head_rule = "  -----------------------------------------------------\r\n";
    const std::string body = "  4.0000E+00  3.5000E+00  3.7500E+00  0.0000E+00\r\n"
                             "  5.0000E+00  0.0000E+00  0.0000E+00  0.0000E+00\r\n"
                             "  6.0000E+00  1.0000E+03  2.5000E+00  2.1250E+02\r\n";
    const std::string nugget = "  Kavron(R) Simulation Result Data - Weld Growth Curves\r\n\r\n" + head_rule +
                               "  NugSiz_min  NugSiz_thin NugSiz_max  Splash.factor\r\n"
                               "  [mm]        [%]         [mm]\r\n\r\n"
                               "  3.5000E+00  2.0000E+01  6.5000E+00 -2.0000E+00\r\n\r\n" +
                               head_rule +
                               "  Current     Nug.Size.1  Nug.Size.2  Splash time\r\n"
                               "  [kA]        [mm]        [mm]        [ms]\r\n\r\n" +
                               body;
    EXPECT_EQ(kv::growth_table_text(0, true, {3.5, 20.0, 6.5, -2.0}, rows), nugget);
    const std::string strength_kn = "  Kavron(R) Simulation Result Data - Weld Growth Curves\r\n\r\n" +
                                    head_rule +
                                    "  W.TSS_min   W.TSS_nom   W.TSS_max   Splash.factor\r\n"
                                    "  [kN]        [kN]        [kN]\r\n\r\n"
                                    "  3.0000E+00  5.0000E+00  8.0000E+00  0.0000E+00\r\n\r\n" +
                                    head_rule +
                                    "  Current     Weld.TSS.1  Weld.TSS.2  Splash time\r\n"
                                    "  [kA]        [kN]        [kN]        [ms]\r\n\r\n" +
                                    body;
    EXPECT_EQ(kv::growth_table_text(2, false, {3.0, 5.0, 8.0, 0.0}, rows), strength_kn);
    const std::string pounds = kv::growth_table_text(3, true, {3.0, 5.0, 8.0, 0.0}, rows);
    EXPECT_EQ(pounds.substr(0, pounds.find("\r\n  3.0000E+00")),
              "  Kavron(R) Simulation Result Data - Weld Growth Curves\r\n\r\n" + head_rule +
                  "  W.PS_min    W.PS_nom    W.PS_max    Splash.factor\r\n"
                  "  [pounds]    [pounds]    [pounds]\r\n");
    EXPECT_NE(pounds.find("  Current     Weld.PS.1   Weld.PS.2   Splash time\r\n"
                          "  [kA]        [pounds]    [pounds]    [ms]\r\n\r\n"),
              std::string::npos);
    EXPECT_EQ(kv::growth_table_path("  /w/B  ", 1), "/w/B_Weld-cross-tension-strength.wgc");
}

} // namespace
