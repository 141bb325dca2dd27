// The parts of the layout engine that older layouts are built with: loops over a list of indices,
// values computed for the file only, editing nodes by key, and the refusal of a text line that
// holds a value too wide for its field.
#include "model/datafile_layout.h"
#include "model/datafile_v11_6.h"
#include "model/reset_model.h"
#include "model/save_data_file.h"
#include "model_fixture.h"
#include "platform/records/binary_io.h"
#include "platform/records/text_io.h"

using namespace model_test;

namespace {

class LayoutEngineTest : public ModelTest {
  protected:
    std::string write_text(const kv::Layout& layout, kv::WeldTaskModel& m, int expected = kv::IO_OK) {
        kv::TextWriter out(job("txt").string());
        EXPECT_EQ(kv::write_text_layout(layout, m, out), expected);
        if (expected != kv::IO_OK) {
            out.discard();
            return {};
        }
        EXPECT_EQ(out.commit(), kv::IO_OK);
        return read_file(job("txt"));
    }
};

// Only the listed curves are written and read, in the order of the list.
TEST_F(LayoutEngineTest, ALoopOverAListVisitsOnlyTheListedIndices) {
    const kv::Layout layout = {
        kv::loop_over(&kv::LoopIndex::curve, {kv::CURVE_PR, kv::CURVE_TC, kv::CURVE_RC},
                      {kv::record(1, "(2I6)",
                                  {kv::Item::running_number(&kv::LoopIndex::curve),
                                   KV_INT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, X.curve))})})};
    auto m = copy_of_model();
    for (int c = 1; c <= 10; ++c)
        m->MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, c) = 10 * c;
    EXPECT_EQ(write_text(layout, *m), "    10   100\r\n     1    10\r\n     7    70\r\n");

    auto back = copy_of_model();
    kv::TextReader in;
    in.assign(read_file(job("txt")));
    ASSERT_EQ(kv::read_text_layout(layout, *back, in).status, kv::IO_OK);
    for (int c = 1; c <= 10; ++c) {
        const bool listed = c == kv::CURVE_PR || c == kv::CURVE_TC || c == kv::CURVE_RC;
        EXPECT_EQ(back->MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(1, c), listed ? 10 * c : 0) << c;
    }
    EXPECT_EQ(kv::first_difference(layout, *m, *back, 0.0), "");
}

// A computed value reaches the file and leaves the model alone; reading takes nothing from it.
TEST_F(LayoutEngineTest, FileOnlyValuesAreWrittenButNeverStored) {
    const kv::Layout layout = {kv::loop(
        &kv::LoopIndex::entry, kv::fixed_count(2),
        {kv::record(1, "(2I6,E14.6)",
                    {KV_INT(M.SIM_CONTROL.CONTACT_MODE),
                     KV_FILE_INT(M.SIM_CONTROL.CONTACT_MODE * 10 + X.entry), KV_FILE_REAL(0.5 * X.entry)})})};
    auto m = copy_of_model();
    m->SIM_CONTROL.CONTACT_MODE = 3;
    EXPECT_EQ(write_text(layout, *m), "     3    31  0.500000E+00\r\n     3    32  0.100000E+01\r\n");
    EXPECT_EQ(m->SIM_CONTROL.CONTACT_MODE, 3);

    // The binary form carries them too; a reader drops them.
    {
        kv::RecordWriter out(job("bin").string());
        ASSERT_EQ(kv::write_binary_layout(layout, *m, out), kv::IO_OK);
        ASSERT_EQ(out.commit(), kv::IO_OK);
    }
    kv::RecordReader bin;
    ASSERT_EQ(bin.open(job("bin").string()), kv::IO_OK);
    int32_t mode = 0, computed = 0;
    double half = 0.0;
    ASSERT_EQ(bin.read({mode, computed, half}), kv::IO_OK);
    EXPECT_EQ(computed, 31);
    EXPECT_EQ(half, 0.5);

    auto back = copy_of_model();
    back->SIM_CONTROL.CONTACT_MODE = 0;
    kv::TextReader in;
    in.assign("     4  9999  7.0\r\n     5  8888  8.0\r\n");
    ASSERT_EQ(kv::read_text_layout(layout, *back, in).status, kv::IO_OK);
    EXPECT_EQ(back->SIM_CONTROL.CONTACT_MODE, 5);
    // An integer where the file-only value belongs is still checked as an integer.
    in.assign("     4  9.5  7.0\r\n");
    EXPECT_NE(kv::read_text_layout(layout, *back, in).status, kv::IO_OK);
}

// Loops and derivations are found by their keys; a loop of one record per point can become one
// record of all points.
TEST_F(LayoutEngineTest, KeyedNodesAreReplacedWholeAndRemoved) {
    kv::Layout t = kv::layout_v11_6();
    const kv::Node* flow = kv::find_record(t, 47);
    ASSERT_NE(flow, nullptr);
    kv::Node group =
        kv::group_record(47, "(I12,5E14.6)", {},
                         {KV_COUNT(M.MODEL_MATERIALS.MATERIAL_CURVE_COUNTS(X.material, kv::CURVE_FS),
                                   kv::CURVE_POINT_CAPACITY),
                          &kv::LoopIndex::point, flow->record.items});
    ASSERT_TRUE(kv::replace_node(t, kv::NODE_FLOW_POINTS, group));
    ASSERT_TRUE(kv::find_record(t, 47)->record.group.has_value());
    EXPECT_TRUE(kv::remove_node(t, kv::NODE_MATERIAL_CURVES));
    EXPECT_EQ(kv::find_record(t, 44), nullptr);
    EXPECT_EQ(kv::find_record(t, 45), nullptr);
    EXPECT_FALSE(kv::remove_node(t, kv::NODE_MATERIAL_CURVES));
    EXPECT_FALSE(kv::replace_node(t, 0, kv::end_may_follow()));
    // The original table is untouched.
    EXPECT_FALSE(kv::find_record(const_cast<kv::Layout&>(kv::layout_v11_6()), 47)->record.group.has_value());
}

// A number too wide for its field would reach the file as asterisks: the write fails instead. Texts
// that hold asterisks themselves are written as they are.
TEST_F(LayoutEngineTest, AValueTooWideForItsFieldFailsTheWrite) {
    const kv::Layout layout = {kv::record(
        1, "(I4,4X,A8)",
        {KV_INT(M.MODEL_MATERIALS.MATERIAL_IDS(1)), KV_TEXT(8, M.MODEL_MATERIALS.MATERIAL_NAMES(1))},
        kv::TextForm::NumberAndName)};
    auto m = copy_of_model();
    m->MODEL_MATERIALS.MATERIAL_IDS(1) = 9999;
    m->MODEL_MATERIALS.MATERIAL_NAMES(1) = "**x*";
    EXPECT_EQ(write_text(layout, *m), "9999    **x*    \r\n");
    m->MODEL_MATERIALS.MATERIAL_IDS(1) = 12345;
    write_text(layout, *m, kv::IO_WRITE);
    m->MODEL_MATERIALS.MATERIAL_NAMES(1) = "plain";
    write_text(layout, *m, kv::IO_WRITE);
}

TEST_F(LayoutEngineTest, ASaveWithAFieldTooWideKeepsTheOldFile) {
    RESET_MODEL();
    write_file(job("dat"), "older file");
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 1234567;
    int status = 0;
    SAVE_DATA_FILE(status);
    EXPECT_EQ(status, kv::SAVE_WRITE_FAILED);
    EXPECT_EQ(read_file(job("dat")), "older file");
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), VERSION_TABLE(kv::VERSION_PROGRAM));
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 123456;
    SAVE_DATA_FILE(status);
    EXPECT_EQ(status, 0);
}

} // namespace
