// The curve dialogs and commands driven headless as a user would: the node-pair dialogs, the
// parameter-curve dialog with its buttons, list, scroll bar and scale dialog, the step count, and the
// file tests of the eight commands; with screenshots of every dialog and plot.
#include "app/menu_bar_table.h"
#include "app/menu_routines.h"
#include "curve_fixture.h"
#include "curves/curve_commands.h"
#include "curves/curve_dialogs.h"
#include "curves/curve_plot.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/frame/test_driver.h"
#include "platform/records/f32.h"

#include <filesystem>

namespace {

using namespace kv_test;
using kv::dialogs::Dialog;

class CurveDialogs : public CurveJobTest {
  protected:
    std::string shot(const std::string& name) const {
        return kv::screenshots_folder() + "/curves_" + name + ".png";
    }
    void save_plot(const std::string& name) const { unit_->image().save(QString::fromStdString(shot(name))); }
    // Blackens the image, so that a redraw shows.
    void blacken() const {
        unit_->set_bk_color_rgb(0);
        unit_->clear();
    }
    bool drawn() const { return count_colour(kv::rgb_word(255, 255, 255)) > 0; }
};

// --- node-pair dialogs

TEST_F(CurveDialogs, NodeBoxesOnA500NodeMesh) {
    model_job(24, 19);
    ASSERT_EQ(MESH_COUNTS(kv::MESH_NODE_COUNT), 500);
    dialogs_->answer(kv::DLG_TEMPERATURE_NODES, [](Dialog& d) {
        d.type_text(kv::ID_NODE1, "1234");
        EXPECT_EQ(d.text(kv::ID_NODE1), "500");
        EXPECT_EQ(ISOTHERM_SETTINGS(1), 500);
        d.type_text(kv::ID_NODE2, "-3");
        EXPECT_EQ(d.text(kv::ID_NODE2), "-3");
        EXPECT_EQ(ISOTHERM_SETTINGS(2), 0);
        d.click(kv::dialogs::kOkCommand);
    });
    ASK_TEMPERATURE_NODES();
    EXPECT_EQ(DIALOG_ACCEPTED, 1);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 500);
    EXPECT_EQ(ISOTHERM_SETTINGS(2), 0);
    EXPECT_TRUE(dialogs_->problems().empty());
}

TEST_F(CurveDialogs, OkWithBlankAndWithOneNode) {
    ISOTHERM_SETTINGS(1) = 4;
    ISOTHERM_SETTINGS(2) = 9;
    dialogs_->answer(kv::DLG_VOLTAGE_NODES, [](Dialog& d) {
        EXPECT_EQ(d.text(kv::ID_NODE1), "4");
        EXPECT_EQ(d.text(kv::ID_NODE2), "9");
        d.type_text(kv::ID_NODE1, "");
        d.type_text(kv::ID_NODE2, " ");
        d.click(kv::dialogs::kOkCommand);
    });
    ASK_VOLTAGE_NODES();
    EXPECT_EQ(DIALOG_ACCEPTED, 0);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 0);
    EXPECT_EQ(ISOTHERM_SETTINGS(2), 0);

    dialogs_->answer(kv::DLG_VOLTAGE_NODES, [](Dialog& d) {
        EXPECT_EQ(d.text(kv::ID_NODE1), "");
        d.type_text(kv::ID_NODE2, "7");
        d.click(kv::dialogs::kOkCommand);
    });
    ASK_VOLTAGE_NODES();
    EXPECT_EQ(DIALOG_ACCEPTED, 1);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 0);
    EXPECT_EQ(ISOTHERM_SETTINGS(2), 7);
}

TEST_F(CurveDialogs, CancelRestoresThePairAndTheSwitchStartsUnticked) {
    ISOTHERM_SETTINGS(1) = 3;
    ISOTHERM_SETTINGS(2) = 6;
    dialogs_->answer(kv::DLG_CURRENT_NODES, [](Dialog& d) {
        d.type_text(kv::ID_NODE1, "11");
        d.type_text(kv::ID_NODE2, "12");
        d.click(kv::ID_SAVE_NODAL);
        d.click(kv::dialogs::kCancelCommand);
    });
    ASK_CURRENT_NODES();
    EXPECT_EQ(DIALOG_ACCEPTED, 0);
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 3);
    EXPECT_EQ(ISOTHERM_SETTINGS(2), 6);

    dialogs_->answer(kv::DLG_CURRENT_NODES, [](Dialog& d) {
        d.click(kv::ID_SAVE_NODAL);
        d.click(kv::dialogs::kOkCommand);
    });
    ASK_CURRENT_NODES();
    EXPECT_EQ(SAVE_NODAL_DATA, 1);
    dialogs_->answer(kv::DLG_CURRENT_NODES, [](Dialog& d) {
        EXPECT_FALSE(d.checked(kv::ID_SAVE_NODAL));
        EXPECT_EQ(SAVE_NODAL_DATA, 0);
        d.click(kv::dialogs::kOkCommand);
    });
    ASK_CURRENT_NODES();
    EXPECT_EQ(SAVE_NODAL_DATA, 0);
}

TEST_F(CurveDialogs, TextThatIsNotANumberKeepsTheDialogOpen) {
    ISOTHERM_SETTINGS(1) = 2;
    dialogs_->answer(kv::DLG_RESISTANCE_NODES, [](Dialog& d) {
        d.type_text(kv::ID_NODE1, "12ab");
        EXPECT_EQ(ISOTHERM_SETTINGS(1), 2);
        d.click(kv::dialogs::kOkCommand);
        EXPECT_TRUE(d.is_open());
        d.type_text(kv::ID_NODE1, "  8");
        d.click(kv::dialogs::kOkCommand);
        EXPECT_FALSE(d.is_open());
    });
    ASK_RESISTANCE_NODES();
    EXPECT_EQ(ISOTHERM_SETTINGS(1), 8);
    EXPECT_EQ(DIALOG_ACCEPTED, 1);
}

TEST_F(CurveDialogs, MissingTemplateLeavesNoAcceptanceBehind) {
    const auto empty = std::filesystem::path(JOB_BASE_NAME).parent_path() / "no_templates";
    std::filesystem::create_directories(empty);
    kv::dialogs::set_template_folder(empty);
    DIALOG_ACCEPTED = 1;
    ::testing::internal::CaptureStdout();
    ASK_TEMPERATURE_NODES();
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("ERROR: Dialog not found."), std::string::npos);
    EXPECT_EQ(DIALOG_ACCEPTED, 0);
    // The command then draws nothing.
    write_job();
    bool done = false;
    DISPLAY_MODE = 4;
    ::testing::internal::CaptureStdout();
    MENU_NODAL_TEMP_CURVES(done);
    ::testing::internal::GetCapturedStdout();
    EXPECT_FALSE(done);
    EXPECT_EQ(DISPLAY_MODE, 4);
}

TEST_F(CurveDialogs, NodePairDialogsInBothLanguages) {
    const std::pair<void (*)(), int> routines[] = {{ASK_COORDINATE_NODES, kv::DLG_COORDINATE_NODES},
                                                   {ASK_TEMPERATURE_NODES, kv::DLG_TEMPERATURE_NODES},
                                                   {ASK_DISPLACEMENT_NODES, kv::DLG_DISPLACEMENT_NODES},
                                                   {ASK_VOLTAGE_NODES, kv::DLG_VOLTAGE_NODES},
                                                   {ASK_CURRENT_NODES, kv::DLG_CURRENT_NODES},
                                                   {ASK_RESISTANCE_NODES, kv::DLG_RESISTANCE_NODES}};
    const int german[] = {336, 331, 335, 333, 332, 334};
    ISOTHERM_SETTINGS(1) = 12;
    for (int language : {kv::LANGUAGE_ENGLISH, kv::LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        for (int i = 0; i < 6; ++i) {
            const int id = language == kv::LANGUAGE_GERMAN ? german[i] : routines[i].second;
            dialogs_->answer(id, [&, id, i](Dialog& d) {
                EXPECT_EQ(d.has_control(kv::ID_SAVE_NODAL), i != 0);
                EXPECT_TRUE(kv::dialogs::render_dialog_png(d, shot("nodes_" + std::to_string(id))));
                d.click(kv::dialogs::kCancelCommand);
            });
            routines[i].first();
        }
    }
    EXPECT_EQ(dialogs_->opened(),
              (std::vector<int>{117, 151, 152, 172, 173, 174, 336, 331, 335, 333, 332, 334}));
    EXPECT_TRUE(dialogs_->problems().empty());
}

// --- commands

TEST_F(CurveDialogs, CommandsTestTheirFilesInOrder) {
    write_steps(VERSION_TABLE(kv::VERSION_OPEN_FILE));
    std::filesystem::remove(job_file("frm"));
    std::filesystem::remove(job_file("vol"));
    bool done = false;
    MENU_NODAL_DISPL_CURVE(done);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].caption, "Open File: " + job_file("frm"));
    EXPECT_EQ(boxes()[0].icon, kv::BoxIcon::Error);
    MENU_NODAL_RESIST_CURVE(done);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].caption, "Open File: " + job_file("vol"));
    MENU_PROCESS_CURVES(done);
    ASSERT_EQ(boxes().size(), 3u);
    EXPECT_EQ(boxes()[2].caption, "Open File: " + job_file("par"));
    EXPECT_TRUE(dialogs_->opened().empty());
    EXPECT_FALSE(done);
}

TEST_F(CurveDialogs, ProcessCommandsOpenTheCurveDialogAtOnce) {
    write_job();
    const std::pair<void (*)(bool&), int> commands[] = {
        {MENU_PROCESS_CURVES, 61}, {MENU_PEAK_TEMP_CURVES, 62}, {MENU_CONTACT_RESISTANCE, 63}};
    for (const auto& [command, mode] : commands) {
        dialogs_->answer(kv::DLG_PARAMETER_CURVES, [mode](Dialog& d) {
            EXPECT_EQ(DISPLAY_MODE, mode);
            d.click(kv::ID_CURVES_OK);
        });
        bool done = false;
        command(done);
        EXPECT_TRUE(done);
    }
    EXPECT_EQ(dialogs_->opened(), (std::vector<int>{110, 110, 110}));
    EXPECT_TRUE(boxes().empty());
}

TEST_F(CurveDialogs, CommandsAreBoundToTheirMenuEntries) {
    // Each command names an entry of the Results menu, and the shell binds it there.
    std::vector<std::string> results_entries;
    for (const kv::MenuRow& r : kv::menu_table())
        if (r.menu == 8 && r.routine) results_entries.push_back(r.routine);
    kv::install_curve_commands();
    ASSERT_EQ(kv::curve_menu_commands().size(), 8u);
    for (const kv::CurveMenuCommand& c : kv::curve_menu_commands()) {
        EXPECT_NE(std::find(results_entries.begin(), results_entries.end(), c.name), results_entries.end())
            << c.name;
        EXPECT_EQ(kv::menu_routine(c.name), c.routine) << c.name;
    }
    kv::curve_shell_slot().install(nullptr);
}

TEST_F(CurveDialogs, NodalCurveWithoutTemperatureFile) {
    DISPLAY_MODE = 91;
    ISOTHERM_SETTINGS(1) = 3;
    OPEN_PARAMETER_CURVES();
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[0].text, "Result file does not exist!");
    EXPECT_EQ(boxes()[0].icon, kv::BoxIcon::Error);
    EXPECT_EQ(boxes()[1].caption, "Results Display Error");
    EXPECT_TRUE(dialogs_->opened().empty());
    EXPECT_EQ(DISPLAY_STATUS, 1);
}

// --- the parameter-curve dialog

TEST_F(CurveDialogs, QuantityItemsByVersion) {
    for (const auto& [version, items] : {std::pair{kv::f32(6.6), 7}, std::pair{kv::f32(6.7), 8}}) {
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = version;
        write_process(version, kv::process_values_of_version(version));
        DISPLAY_MODE = 61;
        dialogs_->answer(kv::DLG_PARAMETER_CURVES, [items = items](Dialog& d) {
            EXPECT_EQ(d.item_count(kv::ID_QUANTITY), items);
            EXPECT_EQ(d.caption(), "Process Parameter Curves");
            d.click(kv::ID_CURVES_OK);
        });
        OPEN_PARAMETER_CURVES();
    }
}

TEST_F(CurveDialogs, ButtonsAndListStepThroughTheQuantities) {
    write_job();
    DISPLAY_MODE = 61;
    CURVE_QUANTITY = 8; // force, P - 3
    dialogs_->answer(kv::DLG_PARAMETER_CURVES, [this](Dialog& d) {
        EXPECT_EQ(d.selection(kv::ID_QUANTITY), 7);
        d.click(kv::ID_NEXT);
        EXPECT_EQ(CURVE_QUANTITY, 10);
        EXPECT_EQ(d.selection(kv::ID_QUANTITY), 8);
        blacken();
        d.click(kv::ID_NEXT); // at the bound: no redraw
        EXPECT_EQ(CURVE_QUANTITY, 10);
        EXPECT_FALSE(drawn());
        d.click(kv::ID_PREVIOUS);
        EXPECT_EQ(CURVE_QUANTITY, 8);
        EXPECT_TRUE(drawn());
        d.choose_item(kv::ID_QUANTITY, 8);
        EXPECT_EQ(CURVE_QUANTITY, 10);
        d.choose_item(kv::ID_QUANTITY, 2);
        EXPECT_EQ(CURVE_QUANTITY, 3);
        save_plot("process_current");
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_PARAMETER_CURVES();
    EXPECT_TRUE(dialogs_->problems().empty());
}

TEST_F(CurveDialogs, QuantityOutOfRangeAtOpening) {
    write_job();
    const int cases[][3] = {{61, 15, 2}, {62, 3, 12}, {63, 2, 14}, {62, 13, 13}};
    for (const auto& c : cases) {
        DISPLAY_MODE = c[0];
        CURVE_QUANTITY = c[1];
        dialogs_->answer(kv::DLG_PARAMETER_CURVES, [](Dialog& d) { d.click(kv::ID_CURVES_OK); });
        OPEN_PARAMETER_CURVES();
        EXPECT_EQ(CURVE_QUANTITY, c[2]) << c[0];
    }
}

TEST_F(CurveDialogs, StepPositionsAndTheCursorRow) {
    for (const auto& [steps, positions] : {std::pair{3000, 750}, std::pair{500, 500}, std::pair{998, 499}}) {
        SCOPED_TRACE(steps);
        kv::ProcessTable t = kv::make_process_table(VERSION_TABLE(kv::VERSION_OPEN_FILE), shape());
        for (int k = 0; k < steps; ++k)
            kv::add_process_row(t, process_record(100 + k, 11));
        ASSERT_EQ(kv::write_process_file(job_file("par"), t), kv::IO_OK);
        kv::forget_process_table();
        DISPLAY_MODE = 61;
        CURVE_QUANTITY = 3;
        dialogs_->answer(kv::DLG_PARAMETER_CURVES, [&, positions = positions, steps = steps](Dialog& d) {
            EXPECT_EQ(d.max_position(kv::ID_STEP_BAR), positions);
            EXPECT_EQ(CURVE_STEP_COUNT, positions);
            d.scroll_to(kv::ID_STEP_BAR, 1);
            d.scroll_to(kv::ID_STEP_BAR, positions);
            EXPECT_EQ(CURVE_SELECTION(kv::SELECTED_STEP), positions);
            // The last position names the row of the last step that the stride reaches.
            const int row = positions * CURVE_STEP_STRIDE;
            EXPECT_LE(row, steps);
            const kv::CurveFrame& f = kv::last_curve_frame();
            EXPECT_TRUE(colour_near(100 + row - 1, 0 + 0.008 * f.dY, kOrange, 0));
            d.click(kv::ID_CURVES_OK);
        });
        OPEN_PARAMETER_CURVES();
    }
}

TEST_F(CurveDialogs, SplashMarkSwitch) {
    write_job();
    SPLASH_RESULT.time = 150;
    DISPLAY_MODE = 61;
    CURVE_QUANTITY = 3;
    dialogs_->answer(kv::DLG_PARAMETER_CURVES, [this](Dialog& d) {
        EXPECT_TRUE(d.checked(kv::ID_SPLASH_MARK));
        EXPECT_GT(count_colour(kRed), 0);
        d.click(kv::ID_SPLASH_MARK);
        EXPECT_EQ(SPLASH_MARK_OPTION, 0);
        EXPECT_EQ(count_colour(kRed), 0);
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_PARAMETER_CURVES();
}

TEST_F(CurveDialogs, ScaleDialogOrdersTheLimitsAndKeepsBlankEdits) {
    write_job();
    DISPLAY_MODE = 61;
    CURVE_QUANTITY = 2;
    dialogs_->answer(kv::DLG_PARAMETER_CURVES, [this](Dialog& d) {
        dialogs_->answer(kv::DLG_CURVE_SCALE, [this](Dialog& s) {
            EXPECT_EQ(s.text(kv::ID_Y_UPPER), "           3.000");
            EXPECT_EQ(s.text(kv::ID_X_UPPER), "         200.000");
            EXPECT_TRUE(kv::dialogs::render_dialog_png(s, shot("scale_176")));
            s.type_text(kv::ID_Y_LOWER, "5");
            s.type_text(kv::ID_Y_UPPER, "1");
            s.type_text(kv::ID_X_LOWER, "");
            s.type_text(kv::ID_X_UPPER, "abc");
            s.click(kv::dialogs::kOkCommand);
            EXPECT_TRUE(s.is_open());
            s.type_text(kv::ID_X_UPPER, "150");
            s.click(kv::dialogs::kOkCommand);
        });
        d.click(kv::ID_SCALE);
        EXPECT_EQ(CURVE_USER_SCALES(2).lower, 1.0);
        EXPECT_EQ(CURVE_USER_SCALES(2).upper, 5.0);
        EXPECT_EQ(CURVE_USER_SCALES(2).flag, 1);
        EXPECT_EQ(CURVE_USER_SCALES(0).lower, 0.0); // the blank edit keeps the value shown
        EXPECT_EQ(CURVE_USER_SCALES(0).upper, 150.0);
        EXPECT_EQ(kv::last_curve_frame().X1, 150.0);
        // Reset returns to the automatic limits.
        dialogs_->answer(kv::DLG_CURVE_SCALE, [](Dialog& s) { s.click(kv::ID_SCALE_RESET); });
        d.click(kv::ID_SCALE);
        EXPECT_EQ(CURVE_USER_SCALES(2).flag, 0);
        EXPECT_EQ(kv::last_curve_frame().X1, 200.0);
        d.click(kv::ID_CURVES_OK);
    });
    OPEN_PARAMETER_CURVES();
    EXPECT_TRUE(dialogs_->problems().empty());
}

TEST_F(CurveDialogs, ScreenshotsOfTheDialogsAndCurves) {
    write_job();
    SPLASH_RESULT.time = 150;
    for (int language : {kv::LANGUAGE_ENGLISH, kv::LANGUAGE_GERMAN}) {
        LANGUAGE = language;
        const std::string lang = language == kv::LANGUAGE_GERMAN ? "de" : "en";
        for (const auto& [mode, q] : {std::pair{61, 2}, std::pair{62, 12}, std::pair{63, 14}}) {
            DISPLAY_MODE = mode;
            CURVE_QUANTITY = q;
            dialogs_->answer([&, mode = mode](Dialog& d) {
                if (mode == 61) {
                    EXPECT_TRUE(
                        kv::dialogs::render_dialog_png(d, shot("dialog_" + std::to_string(d.resource_id()))));
                }
                for (int s = 1; s <= d.item_count(kv::ID_QUANTITY); ++s) {
                    d.choose_item(kv::ID_QUANTITY, s);
                    save_plot(lang + "_mode" + std::to_string(mode) + "_item" + std::to_string(s));
                }
                d.click(kv::ID_CURVES_OK);
            });
            OPEN_PARAMETER_CURVES();
        }
        ISOTHERM_SETTINGS(1) = 12;
        ISOTHERM_SETTINGS(2) = 3;
        DISPLAY_MODE = 91;
        dialogs_->answer([&](Dialog& d) {
            d.scroll_to(kv::ID_STEP_BAR, 6);
            save_plot(lang + "_nodal_temperature");
            d.click(kv::ID_CURVES_OK);
        });
        OPEN_PARAMETER_CURVES();
        if (language == kv::LANGUAGE_GERMAN) {
            dialogs_->answer(kv::DLG_CURVE_SCALE_DE, [&](Dialog& s) {
                EXPECT_TRUE(kv::dialogs::render_dialog_png(s, shot("scale_338")));
                s.click(kv::dialogs::kCancelCommand);
            });
            SET_CURVE_SCALE();
        }
    }
    EXPECT_TRUE(dialogs_->problems().empty());
}

} // namespace
