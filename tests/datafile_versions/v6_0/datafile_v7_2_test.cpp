// The data files of version 7.2: the table against the 7.8 table, a hand-typed file, the values the
// layout lacks and the capacitor discharge its electrical control marks, read alone and loaded.
#include "platform/records/f32.h"
#include "tests/datafile_versions/v6_0/old_layout_test.h"

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

TEST(SevenTwoTable, IsThe7_8TableWithoutTheLinesItsLayoutLacks) {
    ReadShape expected = read_shape(kv::layout_v7_8());
    for (const auto& [number, items] : {std::pair{15, "s"}, {19, "sss"}, {24, "sss"}, {33, "ss"}})
        expected = with_entry(expected, number, items);
    EXPECT_EQ(read_shape(kv::layout_v7_2()), with_entry(expected, 48, nullptr));
    EXPECT_EQ(kv::data_file_v7_2().table, &kv::layout_v7_2);
    EXPECT_TRUE(kv::data_file_v7_2().leaves_editable);
}

// Pulse 1's profile values, as in the 8.6 tests.
void pulse_1_values(File& f, double a, double b, double c) {
    const std::size_t p = find(f, "R21");
    f[p].values = {1, 0.0, a, 2, 1.0};
    f[p + 1].values = {b, 3, 2.0, c};
}

// Read alone into a reset model: what the layout lacks keeps its new-task value; the electrical
// control 2 is a capacitor discharge whatever the supply word, the other controls change nothing.
TEST_F(OldLayoutTest, The7_2FileLeavesWhatItLacksAndTurnsControl2IntoADischarge) {
    reset_model();
    const kv::WeldTaskModel reset = WELD_TASK_MODEL;
    const auto& mm = MACHINE_MODEL;
    for (const int editable : {0, 1}) {
        reset_model();
        MODEL_EDITABLE = editable;
        File f = v7_2_file();
        each(f, "R15", [](Rec& r) { r.values.push_back(9.0); }); // a fourth friction value is skipped
        ASSERT_EQ(read_text(READ_DAT_V7_2, f), 1);
        EXPECT_EQ(MODEL_EDITABLE, editable);
        for (int n = 1; n <= 6; ++n)
            EXPECT_EQ(mm.MACHINE_DATA_COPY(n), 0.0) << n;
        EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_MACHINE), reset.MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE));
        for (int t = 1; t <= 2; ++t) {
            EXPECT_EQ(mm.TOOL_COOLING(t, 1), 4.0);
            EXPECT_EQ(mm.TOOL_COOLING(t, 2), 20.0);
            EXPECT_EQ(mm.TOOL_COOLING(t, 3), 21.0);
        }
        EXPECT_EQ(mm.TOOL_FRICTION.value(2), 0.3);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 3);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD), 0);
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND),
                  reset.MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND));
        EXPECT_EQ(mm.WELD_PULSES.cool(1), 5.0);
        EXPECT_EQ(mm.WELD_PULSES.set_value(1), reset.MACHINE_MODEL.WELD_PULSES.set_value(1));
        EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, reset.MACHINE_MODEL.WELD_PULSES.cd_peak_voltage);
        EXPECT_EQ(SIM_CONTROL.SIM_MODELS.elastic_loading, reset.SIM_CONTROL.SIM_MODELS.elastic_loading);
        for (int m = 1; m <= 2; ++m) {
            EXPECT_EQ(MODEL_MATERIALS.MATERIAL_METALLURGY.values(m, 1), 0.0);
            EXPECT_EQ(MODEL_MATERIALS.MATERIAL_METALLURGY.tables(m, 3), 0.0);
        }
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(2), "Second material");
    }

    const struct {
        int control;
        int word;
    } cases[] = {{2, 0}, {2, 1}, {2, 2}, {1, 0}, {3, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE("control " + std::to_string(c.control) + ", supply word " + std::to_string(c.word));
        File f = v7_2_file();
        f[find(f, "R18")].values[0] = c.control;
        f[find(f, "R19")].values = {3, c.word};
        pulse_1_values(f, 3.0, 9.0, 5.0);
        reset_model();
        // A discharge before the load: the peak is taken by the control of the file, not the kind.
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = kv::SOURCE_CD;
        ASSERT_EQ(read_text(READ_DAT_V7_2, f), 1);
        if (c.control == 2) {
            EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 0);
            EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
            EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD), kv::SOURCE_CD);
            EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 9.0);
        } else {
            EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), c.control);
            EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
            EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_SUPPLY_WORD), c.word);
            EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, reset.MACHINE_MODEL.WELD_PULSES.cd_peak_voltage);
        }
    }

    // The 7.8 layout keeps the control 2 as it is.
    File f = v7_8_file();
    f[find(f, "R18")].values[0] = 2;
    reset_model();
    ASSERT_EQ(read_text(READ_DAT_V7_8, f), 1);
    EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 2);
    EXPECT_EQ(kv::data_file_readers_for(f32(7.2)), std::vector<std::string>{"READ_DAT_V7_2"});
    EXPECT_TRUE(kv::data_file_readers_for(f32(7.3)).empty());
}

// Opened through the loader, whose repairs for files before 8.0 take the current kind from the supply
// word: the discharge stays a discharge, its capacitance (F in the file) is scaled once, and the pulse
// values under what is now voltage control stay as they are.
TEST_F(OldLayoutTest, ALoaded7_2DischargeKeepsItsKindAndItsCapacitanceScaledOnce) {
    for (const int word : {0, 1}) {
        SCOPED_TRACE("supply word " + std::to_string(word));
        File f = v7_2_file();
        f[find(f, "R18")].values = {2, 0.25, 0.05, 0.0};
        f[find(f, "R19")].values = {3, word};
        pulse_1_values(f, 300.0, 900.0, 500.0);
        reset_model();
        ASSERT_EQ(load_file(f, 0), 1);
        EXPECT_TRUE(ask_->shown().empty());
        const auto& mm = MACHINE_MODEL;
        EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_CURRENT_KIND), kv::SOURCE_CD);
        EXPECT_EQ(mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE), 0);
        EXPECT_DOUBLE_EQ(mm.SUPPLY_VALUES(kv::SV_FREQUENCY), 50.0);
        EXPECT_EQ(mm.PULSE_CURVES(1)(2).y, 900.0);
        EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 900.0);
        EXPECT_EQ(mm.WELD_PULSES.conduction_angle(1), 0.25);
        EXPECT_EQ(MODEL_EDITABLE, 0);
    }
}

} // namespace
