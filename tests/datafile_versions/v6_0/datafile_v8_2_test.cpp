// The data files of versions 8.4, 8.2, 8.0 and 7.8: the tables against the differences of their
// layouts, hand-typed files of each, and the two layouts of the label 8.0 as the loader tells them
// apart.
#include "platform/records/f32.h"
#include "tests/datafile_versions/layout_shape.h"
#include "tests/datafile_versions/v6_0/old_layout_test.h"

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

TEST(EightFourToSevenEightTables, AreTheirNeighboursWithTheListedLinesChanged) {
    const ReadShape v8_4 = with_entry(read_shape(kv::layout_v8_6()), 35, "ssddd");
    EXPECT_EQ(read_shape(kv::layout_v8_4()), v8_4);
    const ReadShape v8_2 = with_entry(v8_4, 56, "sss");
    EXPECT_EQ(read_shape(kv::layout_v8_2()), v8_2);
    const ReadShape v8_0 = with_entry(with_entry(v8_2, 53, nullptr), 54, nullptr);
    EXPECT_EQ(read_shape(kv::layout_v8_0()), v8_0);
    EXPECT_EQ(read_shape(kv::layout_v7_8()), with_entry(with_entry(v8_0, 34, "sss"), 35, "ss"));

    // The dropped heat-loss value is a real; the 8.0 problem-type line carries ten items for the writer.
    auto& t = const_cast<kv::Layout&>(kv::layout_v8_0());
    EXPECT_EQ(kv::find_record(t, 35)->record.items.at(2).type, kv::Item::Type::Real);
    const auto& problem = kv::find_record(t, 34)->record.items;
    ASSERT_EQ(problem.size(), 10u);
    EXPECT_EQ(problem.at(9).type, kv::Item::Type::Real);
    EXPECT_EQ(problem.at(9).target, kv::Item::Target::NotRead);
    EXPECT_EQ(count_kind(kv::layout_v8_0(), kv::Node::Kind::Loop),
              count_kind(kv::layout_v8_2(), kv::Node::Kind::Loop) - 1);
}

TEST_F(OldLayoutTest, The8_4FileDropsTheSplashLimitModification) {
    reset_model();
    const double reset_splash = SIM_CONTROL.NUGGET_TARGET.splash_modifier;
    File f = v8_4_file();
    f[find(f, "R31")].values = {25.0, 20.0, 3.0, 0.0, 0.0};
    ASSERT_EQ(read_text(READ_DAT_V8_4, f), 1);
    EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(1), 25.0);
    EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 20.0);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.splash_modifier, reset_splash);
    EXPECT_NE(reset_splash, 3.0);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_GAPS(2), 0.1);
    reset_model();
    EXPECT_EQ(load_file(f, 0), 1);
}

// Two sheets of three integers and three reals each; the 8.4 sheet line under an 8.2 label reads its
// first three values, and the gaps are lost.
TEST_F(OldLayoutTest, The8_2FileHasSheetLinesOfThreeIntegers) {
    File f = v8_2_file();
    f[find(f, "R48")].values[2] = 2;
    const std::size_t third = find(f, "R49", find(f, "R49", find(f, "R49") + 1) + 1);
    f.erase(f.begin() + static_cast<std::ptrdiff_t>(third),
            f.begin() + static_cast<std::ptrdiff_t>(third) + 4);
    f[find(f, "R49", find(f, "R49") + 1)].values = {19, 0, 3};
    reset_model();
    WELD_TASK_INPUT.SHEET_GAPS(2) = 0.5; // the task open before: the reset's own gaps are 0
    ASSERT_EQ(read_text(READ_DAT_V8_2, f), 1);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 2);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(2, 1), 19);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_FLAGS.SHEET_OPTION_WORDS(2), 3);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 2), 1.2);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_GAPS(2), 0.5);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_PAIR(1), 1);

    File wide = v8_4_file();
    wide[0].values = {8.2};
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V8_2, wide), 1);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_MATERIALS(3, 1), 18);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_GAPS(2), 0.0);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_DIMENSIONS(1, 4), 1.5);
    for (const double v : {8.2, 8.3, 8.33})
        EXPECT_EQ(kv::data_file_readers_for(f32(v)), std::vector<std::string>{"READ_DAT_V8_2"}) << v;
    EXPECT_EQ(kv::data_file_readers_for(f32(8.4)), std::vector<std::string>{"READ_DAT_V8_4"});
}

// The 8.0 layout read alone leaves the work-piece list as it was; the 7.8 layout leaves the nugget
// target, and a problem-type line of eight values (the 8.0 line) reads with values 4 to 8 skipped.
TEST_F(OldLayoutTest, The8_0And7_8FilesLeaveWhatTheyLack) {
    reset_model();
    const auto reset_target = SIM_CONTROL.NUGGET_TARGET;
    WELD_TASK_INPUT.WORKPIECE_LIST(0) = 7;
    ASSERT_EQ(read_text(READ_DAT_V8_0, v8_0_file()), 1);
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 7);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 0);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, 1);
    EXPECT_EQ(WELD_TASK_INPUT.PROCESS_TYPE, 1);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 4);

    for (const bool eight : {false, true}) {
        SCOPED_TRACE(eight ? "eight problem values" : "three problem values");
        File f = v7_8_file();
        if (eight) f[find(f, "R30")].values = v8_0_file()[find(v8_0_file(), "R30")].values;
        reset_model();
        MODEL_EDITABLE = 0;
        ASSERT_EQ(read_text(READ_DAT_V7_8, f), 1);
        EXPECT_EQ(MODEL_EDITABLE, 1);
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, reset_target.mode);
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.measure, reset_target.measure);
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.stop_at_melting, reset_target.stop_at_melting);
        EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 2);
        EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 20.0);
        EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.splash_modifier, reset_target.splash_modifier);
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_TYPE, 0);
        EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 1);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");
        // The loader clears the editable word for the layouts before 8.0.
        reset_model();
        ASSERT_EQ(load_file(f, 0), 1);
        EXPECT_EQ(MODEL_EDITABLE, 0);
    }
    for (const double v : {7.5, 7.9, 8.1, 8.5})
        EXPECT_TRUE(kv::data_file_readers_for(f32(v)).empty()) << v;
}

// The label 8.0 read in each of its layouts: the reader whose layout fits the file wins; the second
// try starts from the model as it was before the load, not from what the first try left.
TEST_F(OldLayoutTest, TheLabel8_0GoesToTheReaderWhoseLayoutFitsTheFile) {
    const auto set_target = [] {
        SIM_CONTROL.NUGGET_TARGET.mode = 2;
        SIM_CONTROL.NUGGET_TARGET.measure = 2;
        SIM_CONTROL.NUGGET_TARGET.object = 4;
        SIM_CONTROL.NUGGET_TARGET.stop_at_melting = 0;
    };
    const auto& target = SIM_CONTROL.NUGGET_TARGET;
    const struct {
        const char* name;
        File file;
        bool first; // read in the 8.0 layout
    } cases[] = {
        {"the 8.0 layout", v8_0_file(), true},
        {"the 7.8 layout, heat losses 25.0 and 20.0",
         [] {
             File f = v7_8_file();
             f[0].values = {8.0};
             f[find(f, "R31")].values = {25.0, 20.0};
             return f;
         }(),
         false},
        {"the 7.8 layout, heat losses 25 and 20 (the first try stores a nugget target, then fails)",
         [] {
             File f = v7_8_file();
             f[0].values = {8.0};
             f[find(f, "R31")].values = {25, 20};
             return f;
         }(),
         false},
        {"the 8.0 layout with the mode written 3.0",
         [] {
             File f = v8_0_file();
             f[find(f, "R30")].values[3] = 3.0;
             return f;
         }(),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        set_target();
        MODEL_EDITABLE = 0;
        ASSERT_EQ(load_file(c.file, 0), 1);
        EXPECT_TRUE(ask_->shown().empty());
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 8.0);
        EXPECT_EQ(MODEL_EDITABLE, 1);
        if (c.first) {
            EXPECT_EQ(target.mode, 0);
            EXPECT_EQ(target.stop_at_melting, 1);
        } else {
            EXPECT_EQ(target.mode, 2);
            EXPECT_EQ(target.measure, 2);
            EXPECT_EQ(target.object, 4);
            EXPECT_EQ(target.stop_at_melting, 0);
            EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(1), c.file[find(c.file, "R31")].values.size() == 2 ? 25.0 : 10.0);
        }
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0); // newtons in the file, kN in the model
    }

    // The 8.2 form under the label 8.0 reads cleanly in neither layout.
    File form_8_2 = v8_2_file();
    form_8_2[0].values = {8.0};
    for (void (*reader)(int&) : {READ_DAT_V8_0, READ_DAT_V7_8}) {
        reset_model();
        EXPECT_NE(read_text(reader, form_8_2), 1);
    }
    // A file neither layout reads: damaged, and the model as it was.
    File bad = v8_0_file();
    bad[find(bad, "R29")].values[0] = 1.5;
    expect_damaged(bad);
}

// A statement of the 8.0 layout that takes its values from a later line than its own makes the read
// a borrowed one (status 0), so that the 7.8 layout is tried and wins when it reads line for line.
TEST_F(OldLayoutTest, ABorrowingReadOfThe8_0LayoutGivesWayToA7_8Read) {
    File f = v8_0_file();
    const std::size_t geometry = find(f, "R4");
    f[geometry].values = {1};
    f.insert(f.begin() + static_cast<std::ptrdiff_t>(geometry) + 1, Rec{"R4+", {0, 2}});
    reset_model();
    EXPECT_EQ(read_text(READ_DAT_V8_0, f), 0);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 0);
    reset_model();
    SIM_CONTROL.NUGGET_TARGET.mode = 2;
    ASSERT_EQ(load_file(f, 0), 1);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.mode, 2);
    EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 2);
}

} // namespace
