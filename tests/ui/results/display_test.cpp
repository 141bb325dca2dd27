// The display driver, the legend and the result commands on a small job.
#include "display_job.h"
#include "results/node_fields.h"
#include "results/step_files.h"
#include "ui/results/display_results.h"
#include "ui/results/result_commands.h"
#include "view/palettes.h"
#include "view/result_legend.h"
#include "words/status_codes.h"

#include <filesystem>
#include <fstream>

namespace {

using kv_test::DisplayJobTest;

class DisplayTest : public DisplayJobTest {
  protected:
    kv::MessageBoxRequest last_box() {
        const auto shown = ask_->shown();
        return shown.empty() ? kv::MessageBoxRequest{} : shown.back();
    }
};

TEST_F(DisplayTest, MissingMeshAndResultsEndTheDisplayWithTheirBoxes) {
    std::filesystem::remove(job_file("msh"));
    DISPLAY_MODE = 32;
    DISPLAY_RESULTS();
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(last_box().text, "Mesh file does not exist!");
    EXPECT_EQ(last_box().caption, "Open File: " + job_file("msh"));
    EXPECT_EQ(last_box().icon, kv::BoxIcon::Error);
    EXPECT_EQ(DISPLAY_STATUS, 0);

    int status = 0;
    WRITE_MESH_FILE(status);
    ask_->clear();
    DISPLAY_RESULTS();
    EXPECT_EQ(last_box().text, "Result files do not exist. Cannot display results!");
    EXPECT_EQ(drawn, 0);
}

TEST_F(DisplayTest, ResultsOfAnotherMeshAreRefusedFrom2_89) {
    struct Case {
        double version;
        int list_nodes;
        bool refused;
    } cases[] = {{kv::f32(2.89), 7, true}, {kv::f32(2.8), 7, false}, {kv::PROGRAM_VERSION, 0, false}};
    for (const Case& c : cases) {
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = c.version;
        write_results(20.0, c.list_nodes);
        ASSERT_EQ(kv::write_node_field(job_file("cr7"), std::vector<double>(6, 1.0)), kv::IO_OK);
        ask_->clear();
        drawn = 0;
        DISPLAY_MODE = 32;
        DISPLAY_RESULTS();
        EXPECT_EQ(ask_->shown().size(), c.refused ? 1u : 0u) << c.version;
        EXPECT_EQ(drawn, c.refused ? 0 : 1) << c.version;
    }
}

TEST_F(DisplayTest, NodeFieldViewDrawsLegendAndFieldWithTheCeiling) {
    write_results();
    ASSERT_EQ(kv::write_node_field(job_file("cr7"), std::vector<double>{1, 2, 3, 4, 5, 6}), kv::IO_OK);
    SIM_CONTROL.SIM_SAVE_STEPS(6) = 2;
    SIM_CONTROL.SIM_TIME_STEPS(1) = 1450.0;
    DISPLAY_MODE = 32;
    DISPLAY_RESULTS();
    EXPECT_TRUE(ask_->shown().empty()) << last_box().text;
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(panels, 1);
    EXPECT_EQ(RESULT_NODE_VALUES(0), 1450.0);
    EXPECT_EQ(RESULT_NODE_VALUES(6), 6.0);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_UPPER), 6.0);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_LOWER), 1.0);
    EXPECT_EQ(legend_top(), COLOUR_PALETTE.colour(41));
    EXPECT_FALSE(FIELD_FILE.is_open());

    SIM_CONTROL.SIM_SAVE_STEPS(6) = 0;
    DISPLAY_RESULTS();
    EXPECT_EQ(RESULT_NODE_VALUES(0), 100000.0);
}

TEST_F(DisplayTest, DamagedOrShortFieldsShowTheMessageAndNothing) {
    write_results();
    struct Case {
        int mode;
        const char* ext;
        std::vector<double> values;
    } cases[] = {{31, "tpk", {1500, 1400}}, {33, "t85", {}}};
    for (const Case& c : cases) {
        if (!c.values.empty())
            ASSERT_EQ(kv::write_node_field(job_file(c.ext), c.values), kv::IO_OK);
        else
            std::ofstream(job_file(c.ext)) << "1 2 x 4 5 6\r\n";
        ask_->clear();
        drawn = 0;
        RESULT_NODE_VALUES(1) = -7.0;
        DISPLAY_MODE = c.mode;
        DISPLAY_RESULTS();
        ASSERT_EQ(ask_->shown().size(), 1u) << c.ext;
        EXPECT_EQ(last_box().caption, "Results Display Error");
        EXPECT_EQ(DISPLAY_STATUS, -1) << c.ext;
        EXPECT_EQ(drawn, 0) << c.ext;
        EXPECT_EQ(RESULT_NODE_VALUES(1), -7.0) << c.ext; // nothing of the file reached the view
    }
}

TEST_F(DisplayTest, TemperatureProbeOfTheCurrentLayoutTakesAShortRecordAsDamage) {
    write_results();
    // A temperature file whose first record holds one value: a layout before 6.7.
    kv::StepFileWriter w(kv::StepQuantity::Temperature, kv::f32(6.6));
    kv::StepTime t;
    w.add_step(t, std::vector<double>(6, 300.0));
    ASSERT_EQ(w.write(job_file("tem")), kv::IO_OK);
    kv::StepFileWriter frm(kv::StepQuantity::Positions, kv::PROGRAM_VERSION);
    frm.add_step(t, std::vector<double>{0, 0, 1, 0, 2, 0, 0, 1, 1, 1, 2, 1});
    ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
    DISPLAY_MODE = 11;
    DISPLAY_RESULTS();
    EXPECT_EQ(last_box().caption, "Results Display Error");
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), kv::PROGRAM_VERSION);

    // A job of 6.7 written in the older layout is shown in it; its version stays.
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(6.7);
    write_results();
    ask_->clear();
    drawn = 0;
    DISPLAY_RESULTS();
    EXPECT_TRUE(ask_->shown().empty()) << last_box().text;
    EXPECT_EQ(DISPLAY_STATUS, 1);
    EXPECT_EQ(drawn, 1);
    EXPECT_EQ(RESULT_NODE_VALUES(3), 300.0);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), kv::f32(6.7));
}

TEST_F(DisplayTest, CrackingRiskReaderByVersion) {
    std::vector<double> four;
    for (int n = 1; n <= 6; ++n)
        for (int k = 1; k <= 4; ++k)
            four.push_back(10.0 * n + k);
    for (double version : {kv::f32(8.501), kv::f32(8.51)}) {
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = version;
        write_results();
        if (version > kv::f32(8.501))
            ASSERT_EQ(kv::write_node_field(job_file("crk"), std::vector<double>{1, 2, 3, 4, 5, 6}),
                      kv::IO_OK);
        else
            ASSERT_EQ(kv::write_residual_field(job_file("crk"), four), kv::IO_OK);
        FIELD_COMPONENT = 2;
        DISPLAY_MODE = 39;
        DISPLAY_RESULTS();
        EXPECT_EQ(DISPLAY_STATUS, 1);
        EXPECT_EQ(RESULT_NODE_VALUES(2), version > kv::f32(8.501) ? 2.0 : 23.0);
    }
}

TEST_F(DisplayTest, LoadResultStepLeavesTheStateOnScreen) {
    kv::StepFileWriter w(kv::StepQuantity::CurrentDensity, kv::PROGRAM_VERSION);
    kv::StepTime t;
    w.add_step(t, std::vector<double>{0, 1, 2, 3, 4, 5});
    t.time = 9.0;
    w.add_step(t, std::vector<double>{0, 10, 20, 30, 40, 50});
    ASSERT_EQ(w.write(job_file("cud")), kv::IO_OK);
    STEP_TIME = 3.0;
    RESULT_NODE_VALUES(2) = -1.0;
    DISPLAY_MODE = 12;
    DISPLAY_STATUS = 0;
    LOAD_RESULT_STEP();
    EXPECT_EQ(DISPLAY_STATUS, 0);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_UPPER), 50.0);
    EXPECT_EQ(STEP_TIME, 3.0);
    EXPECT_EQ(RESULT_NODE_VALUES(2), -1.0);
    EXPECT_EQ(legend_top(), COLOUR_PALETTE.colour(41));

    // A damaged file: the message, -1 and no legend.
    std::ofstream(job_file("cud"), std::ios::binary) << "broken";
    kv::close_graphics_unit(kUnit);
    unit_ = kv::open_graphics_unit(kUnit, 400, 300);
    ASSERT_TRUE(kv::set_active_graphics_unit(kUnit));
    const kv::RgbWord blank = legend_top();
    LOAD_RESULT_STEP();
    EXPECT_EQ(DISPLAY_STATUS, -1);
    EXPECT_EQ(last_box().caption, "Results Display Error");
    EXPECT_EQ(legend_top(), blank);
}

// The commands: files, cooling check and component.
class CommandTest : public DisplayTest {
  protected:
    void SetUp() override {
        DisplayTest::SetUp();
        write_results();
        MACHINE_MODEL.PROCESS_TIMES(kv::PHASE_SQUEEZE) = 100.0;
        MACHINE_MODEL.PROCESS_TIMES(kv::PHASE_WELD) = 200.0;
        for (const char* ext : {"cr7", "t85", "aus", "mar", "bai", "pel", "hdv", "tpk"})
            ASSERT_EQ(kv::write_node_field(job_file(ext), std::vector<double>{1, 2, 3, 4, 5, 6}), kv::IO_OK);
    }
    static const kv::ResultCommand& command(const char* name) {
        for (const kv::ResultCommand& c : kv::result_commands())
            if (std::string(c.name) == name) return c;
        throw std::runtime_error(name);
    }
};

TEST_F(CommandTest, MissingFileIsNamedWithTheErrorIcon) {
    bool done = false;
    DISPLAY_MODE = -1;
    kv::run_result_command(command("MENU_RESIDUAL_STRESSES"), done);
    EXPECT_FALSE(done);
    EXPECT_EQ(last_box().text, "Result file does not exist!");
    EXPECT_EQ(last_box().caption, "Open File: " + job_file("rss"));
    EXPECT_EQ(last_box().icon, kv::BoxIcon::Error);
    EXPECT_EQ(DISPLAY_MODE, -1);
}

TEST_F(CommandTest, CoolingCheckByModeAndTemperature) {
    struct Case {
        int mode;
        double temperature; // of every node of the list
        double final_time;
        int status;
    } cases[] = {
        {32, 700.0, 400.0, 0},
        {32, 700.001, 400.0, kv::STATUS_NOT_COOLED_700},
        {33, 500.5, 400.0, kv::STATUS_NOT_COOLED_500},
        {36, 501.0, 400.0, kv::STATUS_PHASES_INCOMPLETE},
        {36, 499.0, 400.0, 0},
        {32, 20.0, 250.0, kv::STATUS_PHASES_INCOMPLETE},
    };
    for (const Case& c : cases) {
        kv::ResultsList list;
        kv::size_results_list(list, kv::current_list_shape());
        list.edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
        list.head[0] = c.final_time;
        list.node_values.assign(6, c.temperature);
        ASSERT_EQ(kv::write_results_list(job_file("lst"), kv::PROGRAM_VERSION, list), kv::IO_OK);
        DISPLAY_MODE = c.mode;
        int status = 1;
        CHECK_FINAL_COOLING(status);
        EXPECT_EQ(status, c.status) << c.mode << " " << c.temperature;
    }
    // Interface elements alone above 500: no warning in the hardness view.
    OBJECT_MODEL.OBJECT_COUNT = 2;
    OBJECT_MODEL.OBJECT_MATERIAL_INDEX(2) = -1;
    MESH_ELEMENTS(kv::ELEMENT_OBJECT_WORD, 2) = 2;
    kv::ResultsList list;
    kv::size_results_list(list, kv::current_list_shape());
    list.edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
    list.head[0] = 400.0;
    list.node_values = {20, 20, 900, 20, 20, 900};
    ASSERT_EQ(kv::write_results_list(job_file("lst"), kv::PROGRAM_VERSION, list), kv::IO_OK);
    DISPLAY_MODE = 36;
    int status = 1;
    CHECK_FINAL_COOLING(status);
    EXPECT_EQ(status, 0);
}

TEST_F(CommandTest, MetallurgyCommandsWarnAndStillShow) {
    kv::ResultsList list;
    kv::size_results_list(list, kv::current_list_shape());
    list.edges = MESH_COUNTS(kv::MESH_BOUNDARY_COUNT);
    list.head[0] = 250.0; // before the end of the weld
    list.node_values.assign(6, 20.0);
    ASSERT_EQ(kv::write_results_list(job_file("lst"), kv::PROGRAM_VERSION, list), kv::IO_OK);
    struct Case {
        const char* name;
        int mode;
        bool warns;
    } cases[] = {{"MENU_COOLING_RATE", 32, true}, {"MENU_PEAK_TEMPERATURE", 31, false},
                 {"MENU_AUSTENITE", 34, false},   {"MENU_HARDNESS", 36, true},
                 {"MENU_BAINITE", 41, true},      {"MENU_FINAL_RESULTS", 10, false}};
    for (const Case& c : cases) {
        ask_->clear();
        drawn = 0;
        ZOOM_SLIDERS(1) = 5;
        bool done = false;
        kv::run_result_command(command(c.name), done);
        EXPECT_TRUE(done) << c.name;
        EXPECT_EQ(DISPLAY_MODE, c.mode);
        EXPECT_EQ(DISPLAY_STATUS, 1) << c.name;
        EXPECT_EQ(drawn, 1) << c.name;
        EXPECT_EQ(ZOOM_SLIDERS(1), kv::ZOOM_RESET_1);
        const auto shown = ask_->shown();
        EXPECT_EQ(shown.size(), c.warns ? 1u : 0u) << c.name;
        if (c.warns && !shown.empty()) {
            EXPECT_EQ(shown[0].text.rfind("WARNING: The phase transformations have not completed!", 0), 0u);
        }
    }
}

TEST_F(CommandTest, AnotherMeshEndsTheCommandAfterOneBox) {
    MESH_COUNTS(kv::MESH_BOUNDARY_COUNT) = 9;
    bool done = false;
    kv::run_result_command(command("MENU_MARTENSITE"), done);
    EXPECT_FALSE(done);
    EXPECT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(last_box().text, "Mesh data was modified. Cannot display distribution of results!");
    EXPECT_EQ(drawn, 0);
}

TEST_F(CommandTest, ComponentDialogByVersionAndCancel) {
    for (const char* ext : {"stn", "frm"})
        std::ofstream(job_file(ext)) << "";
    // The component dialog, chosen component 2 and cancelled.
    struct CancellingHost : CountingDisplayHost {
        int asked = 0;
        int select_component() override {
            ++asked;
            FIELD_COMPONENT = 2;
            return 0;
        }
    } host;
    kv::ScopedHost<kv::DisplayHost> installed(kv::display_slot(), host);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(2.95);
    DISPLAY_MODE = 10;
    FIELD_COMPONENT = 0;
    bool done = false;
    kv::run_result_command(command("MENU_ANIM_STRAIN"), done);
    EXPECT_EQ(host.asked, 0);
    EXPECT_EQ(FIELD_COMPONENT, -1);

    VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::f32(2.96);
    DISPLAY_MODE = 10;
    FIELD_COMPONENT = 0;
    done = false;
    kv::run_result_command(command("MENU_ANIM_STRAIN"), done);
    EXPECT_EQ(host.asked, 1);
    EXPECT_FALSE(done);
    EXPECT_EQ(DISPLAY_MODE, 10); // Cancel: the view and its component as they were
    EXPECT_EQ(FIELD_COMPONENT, 0);
}

} // namespace
