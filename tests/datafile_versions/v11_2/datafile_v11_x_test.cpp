// The data files of versions 11.2 to 11.4: their layouts record by record, the bytes their writers
// produce, round trips, the corrections while reading, damaged files and the overwrite question.
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "model/save_data_file.h"
#include "platform/records/safe_file.h"
#include "tests/model/model_fixture.h"
#include "tests/model/populated_model.h"

#include <cstring>
#include <ostream>
#include <utility>
#include <vector>

using kv::f32;
using namespace model_test;

namespace {

// (record number, items before the group, items of the group) in walking order, both sides of every
// branch.
using Shape = std::vector<std::pair<int, std::pair<int, int>>>;

void shape_of(const std::vector<kv::Node>& nodes, Shape& out) {
    for (const kv::Node& n : nodes) {
        if (n.kind == kv::Node::Kind::Record) {
            const int group = n.record.group ? static_cast<int>(n.record.group->items.size()) : 0;
            out.push_back({n.record.number, {static_cast<int>(n.record.items.size()), group}});
        }
        shape_of(n.body, out);
        shape_of(n.otherwise, out);
    }
}

// The 11.4 records in file order, numbered as 11.6 numbers them (R1..R4 = 1..4, R5c..R10c = 5..10,
// R5b..R8b = 11..14, R11..R21 = 15..25, R22..R31 = 26..35, R32 = 36, R33 = 38, R34..R45 = 39..52 with
// R39/R39' = 44/45 and R40/R40' = 46/47, R46..R58 = 53..65), with their value counts.
Shape expected_v11_4() {
    return {{1, {1, 0}},  {2, {1, 0}},  {3, {1, 0}},   {4, {4, 0}},   {5, {5, 0}},   {6, {14, 0}},
            {7, {13, 0}}, {8, {0, 3}},  {9, {1, 0}},   {10, {0, 4}},  {11, {1, 0}},  {12, {1, 0}},
            {13, {6, 0}}, {14, {0, 3}}, {15, {8, 0}},  {16, {1, 0}},  {17, {1, 0}},  {18, {0, 3}},
            {19, {6, 0}}, {20, {6, 0}}, {21, {4, 0}},  {22, {4, 0}},  {23, {2, 0}},  {24, {5, 0}},
            {25, {3, 0}}, {26, {6, 0}}, {27, {2, 0}},  {28, {2, 0}},  {29, {6, 0}},  {30, {2, 0}},
            {31, {2, 0}}, {32, {2, 0}}, {33, {5, 0}},  {34, {10, 0}}, {35, {9, 0}},  {36, {9, 0}},
            {38, {9, 0}}, {39, {2, 0}}, {40, {1, 0}},  {41, {1, 0}},  {42, {2, 0}},  {43, {4, 0}},
            {44, {1, 0}}, {45, {0, 3}}, {46, {1, 0}},  {47, {6, 0}},  {48, {10, 0}}, {49, {6, 0}},
            {50, {4, 0}}, {51, {3, 0}}, {52, {7, 0}},  {53, {2, 0}},  {54, {1, 0}},  {55, {9, 0}},
            {56, {7, 0}}, {57, {3, 0}}, {58, {12, 0}}, {59, {0, 3}},  {60, {6, 0}},  {61, {5, 0}},
            {62, {1, 0}}, {63, {0, 3}}, {64, {5, 0}},  {65, {7, 0}}};
}

Shape with(Shape s, int record, int items) {
    for (auto& r : s)
        if (r.first == record) r.second.first = items;
    return s;
}

TEST(OlderLayouts, AreTheirNeighboursWithTheListedRecordsChanged) {
    const Shape v11_4 = expected_v11_4();
    const Shape v11_3 = with(v11_4, 35, 5);
    const Shape v11_2 = with(v11_3, 61, 3);
    const std::pair<const kv::Layout*, const Shape*> cases[] = {
        {&kv::layout_v11_4(), &v11_4}, {&kv::layout_v11_3(), &v11_3}, {&kv::layout_v11_2(), &v11_2}};
    for (const auto& [layout, expected] : cases) {
        Shape got;
        shape_of(*layout, got);
        EXPECT_EQ(got, *expected);
    }
    // Nodes that are not records are edited through their keys; an unknown key changes nothing.
    kv::Layout t = kv::layout_v11_6();
    EXPECT_TRUE(kv::remove_node(t, kv::NODE_END_BEFORE_SQUEEZE));
    EXPECT_FALSE(kv::remove_node(t, kv::NODE_END_BEFORE_SQUEEZE));
    EXPECT_FALSE(kv::replace_node(t, 0, kv::end_may_follow()));
    EXPECT_EQ(t.size() + 1, kv::layout_v11_6().size());
}

// One writer with what it must put into the file.
struct WriterCase {
    const char* name;
    void (*write)(int&);
    void (*read)(int&, int&);
    const kv::Layout& (*layout)();
    const char* first_line;
    double label;
    int heat_loss_values;
    bool status_8_skips_question; // the 11.2 writer does not read the status it is given
};
inline std::ostream& operator<<(std::ostream& os, const WriterCase& c) {
    return os << c.name;
}

const WriterCase WRITERS[] = {
    {"v11_4", WRITE_DAT_V11_4, READ_DAT_V11_4, kv::layout_v11_4, "11.40", 11.399999618530273, 9, true},
    {"v11_3", WRITE_DAT_V11_3, READ_DAT_V11_3, kv::layout_v11_3, "11.30", 11.300000190734863, 5, true},
    {"v11_2", WRITE_DAT_V11_2, READ_DAT_V11_2, kv::layout_v11_2, "11.20", 11.199999809265137, 5, false},
};

class OlderWriter : public ModelTest, public ::testing::WithParamInterface<WriterCase> {
  protected:
    void SetUp() override {
        ModelTest::SetUp();
        populate_model(WELD_TASK_MODEL, false);
        auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
        p.second = {200.0, 300.0, 0.0, 3};
        p.verification_value = 1.25;
        SIM_CONTROL.HEAT_LOSS(1) = 12345.0;
    }
    void TearDown() override {
        kv::set_write_failure_after(-1);
        ModelTest::TearDown();
    }
    int write(int incoming = 0) {
        int status = incoming;
        GetParam().write(status);
        return status;
    }
};

TEST_P(OlderWriter, WritesItsLabelAndHeatLossRecord) {
    const WriterCase& c = GetParam();
    ASSERT_EQ(write(), 0);
    const std::string text = read_file(job("dat"));
    const auto lines = text_lines(text);
    EXPECT_EQ(lines[0], c.first_line);
    const std::string heat = kv::format_text("(E14.6)", {12345.0});
    std::size_t values = 0;
    for (const std::string& l : lines)
        if (l.rfind(heat.substr(0, 14), 0) == 0) values = l.size() / 14;
    EXPECT_EQ(static_cast<int>(values), c.heat_loss_values);
    // The file on disk now has the writer's version; forces and pulse values stay in model units.
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), c.label);
    const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
    ASSERT_EQ(write(), 0);
    EXPECT_EQ(read_file(job("dat")), text); // two saves in a row give the same file
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, force);

    MODEL_MATERIALS.MATERIAL_IDS(1) = 9000;
    ASSERT_EQ(write(), 0);
    const std::string bin = read_file(job("dat"));
    ASSERT_GE(bin.size(), 16u);
    EXPECT_EQ(bin.substr(0, 4), std::string("\x08\0\0\0", 4));
    double first = 0.0;
    std::memcpy(&first, bin.data() + 4, 8);
    EXPECT_EQ(first, c.label);
}

TEST_P(OlderWriter, ReadsBackWhatItWrote) {
    const WriterCase& c = GetParam();
    for (const int binary : {0, 1}) {
        if (binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9100;
        ASSERT_EQ(write(), 0);
        auto saved = copy_of_model();
        clear_model();
        MACHINE_MODEL.MACHINE_DATA_COPY(8) = -7.0; // carried by 11.4 only
        WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE = -7;
        int status = 0, form = binary;
        c.read(status, form);
        ASSERT_EQ(status, 1) << binary;
        EXPECT_EQ(kv::first_difference(c.layout(), *saved, WELD_TASK_MODEL, 1e-6, c.label), "") << binary;
        EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(8) == -7.0, c.heat_loss_values == 5);
        EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE == -7, c.layout == kv::layout_v11_2);
        WELD_TASK_MODEL = *saved;
    }
}

TEST_P(OlderWriter, RefusesEveryCutFile) {
    const WriterCase& c = GetParam();
    for (const int binary : {0, 1}) {
        if (binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9100;
        ASSERT_EQ(write(), 0);
        const std::string whole = read_file(job("dat"));
        // Text: cut after each line; binary: cut at each record boundary and one byte into it.
        std::vector<std::size_t> cuts;
        if (binary == 0) {
            for (std::size_t at = whole.find("\r\n"); at != std::string::npos;
                 at = whole.find("\r\n", at + 2))
                if (at + 2 < whole.size()) cuts.push_back(at + 2);
        } else {
            for (std::size_t at = 0; at < whole.size();) {
                uint32_t n = 0;
                std::memcpy(&n, whole.data() + at, 4);
                cuts.push_back(at + 1);
                at += n + 8;
                if (at < whole.size()) cuts.push_back(at);
            }
        }
        ASSERT_GT(cuts.size(), 50u);
        for (const std::size_t cut : cuts) {
            write_file(job("dat"), whole.substr(0, cut));
            int status = 0, form = binary;
            c.read(status, form);
            ASSERT_EQ(status, -1) << binary << " cut at " << cut;
        }
    }
}

TEST_P(OlderWriter, KeepsTheOldFileWhenAWriteFails) {
    write_file(job("dat"), "older file");
    kv::set_write_failure_after(3);
    EXPECT_EQ(write(), kv::SAVE_WRITE_FAILED);
    EXPECT_EQ(read_file(job("dat")), "older file");
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), VERSION_TABLE(kv::VERSION_PROGRAM));
}

TEST_P(OlderWriter, AsksBeforeReplacingAnOlderFileWithResults) {
    write_file(job("dat"), "older file");
    write_file(job("lst"), "results");
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
    MACHINE_MODEL.TOOL_FRICTION.law(2) = 3; // a declined save leaves it; a save sets law 2 everywhere
    ask_->push_answer(kv::BoxAnswer::No);
    EXPECT_EQ(write(), kv::SAVE_DECLINED);
    EXPECT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(read_file(job("dat")), "older file");
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(2), 3);
    // 11.4 and 11.3 write without the question when told 8; 11.2 asks whatever it is told.
    ask_->push_answer(kv::BoxAnswer::Yes);
    EXPECT_EQ(write(8), 0);
    EXPECT_EQ(ask_->shown().size(), GetParam().status_8_skips_question ? 1u : 2u);
    EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(2), 2);
}

INSTANTIATE_TEST_SUITE_P(Versions, OlderWriter, ::testing::ValuesIn(WRITERS),
                         [](const auto& info) { return std::string(info.param.name); });

// The corrections while reading that 11.4 makes differently from 11.6.
struct RangeCase {
    const char* name;
    double start, end;
    int count;
    double step;
};

TEST(OlderReader, DerivesTheCurrentAndSecondStepsAndLimitsTheCurrentRow) {
    const RangeCase cases[] = {{"seven_values", 4.0, 16.0, 7, 2.0},
                               {"one_value", 4.0, 16.0, 1, 12.0},
                               {"equal_ends", 8.0, 8.0, 5, 0.0001}};
    for (const RangeCase& c : cases) {
        kv::WeldTaskModel m;
        m.SIM_CONTROL.PROCEDURE_PARAMETERS.current = {c.start, c.end, 0.0, c.count};
        m.SIM_CONTROL.PROCEDURE_PARAMETERS.second = {c.start, c.end, 0.0, c.count};
        m.MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 2;
        m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_FROM, kv::RANGE_CURRENT) = 3;
        m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_CURRENT) = 5;
        m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT) = 4;
        m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_WELD_TIME) = 9; // not carried
        for (const kv::Node& n : kv::layout_v11_4())
            if (n.kind == kv::Node::Kind::Derive &&
                (n.key == kv::NODE_LIMIT_PULSE_RANGES || n.key == kv::NODE_PROCEDURE_STEPS))
                n.derivation(m, kv::LoopIndex{});
        const auto& p = m.SIM_CONTROL.PROCEDURE_PARAMETERS;
        EXPECT_DOUBLE_EQ(p.current.step, c.step) << c.name;
        EXPECT_DOUBLE_EQ(p.second.step, c.step) << c.name;
        for (int i = kv::RANGE_FROM; i <= kv::RANGE_REFERENCE; ++i)
            EXPECT_EQ(m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(i, kv::RANGE_CURRENT), 2) << c.name;
        EXPECT_EQ(m.SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_TO, kv::RANGE_WELD_TIME), 9);
    }
}

TEST(OlderReaders, AreEnteredIntoTheLoaderTable) {
    kv::register_v11_x_readers();
    EXPECT_FALSE(kv::register_data_file_reader("READ_DAT_V11_4", kv::PlainReader{}));
    for (const double v : {f32(11.2), f32(11.29), f32(11.3), f32(11.34), f32(11.35), f32(11.44)})
        ASSERT_EQ(kv::data_file_readers_for(v).size(), 1u) << v;
}

} // namespace
