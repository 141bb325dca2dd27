// The steel metallurgy dialog and the stress-strain calculator driven as a user would, headless.
#include "../../materials/material_test_util.h"

#include "materials/tools/stress_strain.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/dialogs/responder.h"
#include "platform/frame/test_driver.h"
#include "platform/qt/gui_thread.h"
#include "ui/materials/steel_properties_dialog.h"
#include "ui/materials/stress_strain_dialog.h"

#include <array>
#include <filesystem>
#include <functional>

namespace kv {
namespace {

namespace fs = std::filesystem;
using dialogs::Dialog;

class MaterialTools : public test::MaterialFolderTest {
  protected:
    void SetUp() override {
        test::MaterialFolderTest::SetUp();
        ensure_gui_application();
        dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        fs::copy_file(fs::path(KV_PROGRAM_DIR) / "Material.dbs", file("Material.dbs"));
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        // A starter steel: the first material with a carbon equivalent.
        for (int p = 1; p <= MATERIAL_DB.DB_MATERIAL_COUNT && steel_ == 0; ++p)
            if (MATERIAL_DB.DB_METALLURGY(p, MET_CE) > 0.0) steel_ = p;
        ASSERT_NE(steel_, 0);
        MATERIAL_DB.DB_CURRENT_MATERIAL = steel_;
        STRESS_STRAIN_VALUES = {};
    }
    void TearDown() override {
        dialogs::set_template_folder(fs::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        EXPECT_TRUE(responder_->problems().empty());
        test::MaterialFolderTest::TearDown();
    }

    std::array<double, 10> metallurgy() const {
        std::array<double, 10> v{};
        for (int k = 1; k <= 10; ++k)
            v[static_cast<size_t>(k - 1)] = MATERIAL_DB.DB_METALLURGY(steel_, k);
        return v;
    }
    // Opens the metallurgy dialog with `script` as the user.
    void steel_dialog(const std::function<void(Dialog&)>& script) {
        responder_->answer(STEEL_PROPERTIES_DIALOG, script);
        OPEN_STEEL_PROPERTIES();
    }
    void calculator(const std::function<void(Dialog&)>& script) {
        responder_->answer(STRESS_STRAIN_DIALOG, script);
        OPEN_STRESS_STRAIN();
    }

    dialogs::ScopedDialogResponder responder_;
    int steel_ = 0;
};

// Types `text` one keystroke at a time, returning the value stored after each.
std::vector<double> keystrokes(Dialog& d, int id, const std::string& text, int m, int k) {
    std::vector<double> stored;
    for (size_t i = 1; i <= text.size(); ++i) {
        d.type_text(id, text.substr(0, i));
        stored.push_back(MATERIAL_DB.DB_METALLURGY(m, k));
    }
    return stored;
}

TEST_F(MaterialTools, SteelFieldsStoreEveryKeystroke) {
    MATERIAL_DB.DB_AUTO_METALLURGY(steel_) = 0;
    MATERIAL_DB.DB_METALLURGY(steel_, MET_CE) = 0.4;
    steel_dialog([&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Metallurgical Properties of Steel");
        EXPECT_EQ(d.text(1642), "0.400");
        d.type_text(1642, "");
        EXPECT_DOUBLE_EQ(MATERIAL_DB.DB_METALLURGY(steel_, MET_CE), 0.4); // blank: nothing stored
        EXPECT_EQ(keystrokes(d, 1642, "0.25", steel_, MET_CE), (std::vector<double>{0, 0, 0.2, 0.25}));
        d.type_text(1642, "");
        EXPECT_DOUBLE_EQ(MATERIAL_DB.DB_METALLURGY(steel_, MET_CE), 0.25);
        for (const char* text : {"abc", "nan", "inf"}) {
            d.type_text(1635, "");
            const double ac1 = MATERIAL_DB.DB_METALLURGY(steel_, MET_AC1);
            keystrokes(d, 1635, text, steel_, MET_AC1);
            EXPECT_DOUBLE_EQ(MATERIAL_DB.DB_METALLURGY(steel_, MET_AC1), ac1) << text;
        }
        d.type_text(1639, "150");
        EXPECT_DOUBLE_EQ(MATERIAL_DB.DB_METALLURGY(steel_, MET_MARTENSITE), 100.0);
        d.click(dialogs::kOkCommand);
    });
    EXPECT_DOUBLE_EQ(MATERIAL_DB.DB_METALLURGY(steel_, MET_CE), 0.25);
}

TEST_F(MaterialTools, SteelCancelAndEscapeRestoreOkKeeps) {
    MATERIAL_DB.DB_AUTO_METALLURGY(steel_) = 0;
    const std::array<double, 10> opened = metallurgy();
    auto change_three = [](Dialog& d) {
        d.type_text(1642, "0.5");
        d.type_text(1641, "321");
        d.type_text(1471, "7");
    };
    steel_dialog([&](Dialog& d) {
        change_three(d);
        EXPECT_NE(metallurgy(), opened);
        d.click(dialogs::kCancelCommand);
    });
    EXPECT_EQ(metallurgy(), opened);
    steel_dialog([&](Dialog& d) {
        change_three(d);
        d.press_escape();
    });
    EXPECT_EQ(metallurgy(), opened);
    steel_dialog([&](Dialog& d) {
        change_three(d);
        d.press_enter();
    });
    std::array<double, 10> changed = opened;
    changed[MET_CE - 1] = 0.5;
    changed[MET_HARDNESS - 1] = 321;
    changed[MET_H2 - 1] = 7;
    EXPECT_EQ(metallurgy(), changed);
}

TEST_F(MaterialTools, SteelValuesShownAsFixedPoint) {
    const double values[] = {1500.5, 1e9, 0.25, 723};
    for (int k = 1; k <= 4; ++k)
        MATERIAL_DB.DB_METALLURGY(steel_, k) = values[k - 1];
    steel_dialog([&](Dialog& d) {
        EXPECT_EQ(d.text(1642), "1500.500");
        EXPECT_EQ(d.text(1635), "************");
        EXPECT_EQ(d.text(1636), "0.250");
        EXPECT_EQ(d.text(1639), "723.000");
        d.click(dialogs::kOkCommand);
    });
}

TEST_F(MaterialTools, SteelAutoKeepsDerivedValuesReadOnly) {
    for (int automatic : {1, 0}) {
        MATERIAL_DB.DB_AUTO_METALLURGY(steel_) = automatic;
        steel_dialog([&](Dialog& d) {
            for (const SteelField& f : STEEL_FIELDS) {
                const bool open = automatic == 0 || f.value == MET_MARTENSITE || f.value == MET_HARDNESS;
                EXPECT_EQ(d.enabled(f.control), open) << f.control << " auto " << automatic;
            }
            EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/steel_properties_185_auto" +
                                                 std::to_string(automatic) + ".png"));
            d.click(dialogs::kOkCommand);
        });
    }
}

TEST_F(MaterialTools, SteelDialogNeedsAMaterialAndItsTemplate) {
    const std::array<double, 10> before = metallurgy();
    for (int position : {0, MATERIAL_DB.DB_MATERIAL_COUNT + 1, -3}) {
        MATERIAL_DB.DB_CURRENT_MATERIAL = position;
        OPEN_STEEL_PROPERTIES(); // no script: a dialog that opened would be noted as a problem
    }
    EXPECT_TRUE(responder_->opened().empty());
    MATERIAL_DB.DB_CURRENT_MATERIAL = steel_;
    dialogs::set_template_folder(folder_);
    testing::internal::CaptureStdout();
    OPEN_STEEL_PROPERTIES();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Dialog not found.\n");
    EXPECT_EQ(metallurgy(), before);
}

// The results shown: C, the second value and its label.
struct Shown {
    std::string c, second, label;
    bool operator==(const Shown&) const = default;
};
Shown shown(Dialog& d) {
    return {d.text(SS_CONSTANT), d.text(SS_SECOND), d.text(SS_SECOND_LABEL)};
}
void PrintTo(const Shown& s, std::ostream* os) {
    *os << s.c << " / " << s.second << " / " << s.label;
}

const Shown kFitted{"432.853", "0.059", "Hardening rate (n):"};
const Shown kPreStrain{"522.732", "0.060", "Pre-strain (B):"};

void type(Dialog& d, int id, const std::string& text) {
    for (size_t i = 1; i <= text.size(); ++i)
        d.type_text(id, text.substr(0, i));
}

void tensile_test(Dialog& d) {
    type(d, SS_YIELD, "300");
    type(d, SS_TENSILE, "400");
    type(d, SS_ELONGATION, "30");
}

TEST_F(MaterialTools, CalculatorShowsTheFittedConstants) {
    calculator([&](Dialog& d) {
        EXPECT_EQ(d.caption(), "Stress Strain Curve Calculation");
        EXPECT_FALSE(d.enabled(SS_GIVEN_EXPONENT));
        tensile_test(d);
        EXPECT_NEAR(STRESS_STRAIN_VALUES.elongation, 26.236426446749106, 1e-12);
        EXPECT_EQ(shown(d), kFitted);
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/stress_strain_179_clear.png"));

        d.click(SS_FIT);
        EXPECT_TRUE(d.checked(SS_FIT));
        EXPECT_TRUE(d.enabled(SS_GIVEN_EXPONENT));
        EXPECT_EQ(shown(d), kFitted); // no exponent given yet
        type(d, SS_GIVEN_EXPONENT, "0.2");
        EXPECT_EQ(shown(d), kPreStrain);
        EXPECT_TRUE(render_dialog_png(d, screenshots_folder() + "/stress_strain_179_ticked.png"));
        type(d, SS_GIVEN_EXPONENT, "0");
        EXPECT_EQ(shown(d), kFitted);
        d.type_text(SS_GIVEN_EXPONENT, "");
        EXPECT_EQ(shown(d), kFitted);
        type(d, SS_GIVEN_EXPONENT, "0.2");
        d.click(SS_FIT);
        EXPECT_FALSE(d.enabled(SS_GIVEN_EXPONENT));
        EXPECT_EQ(shown(d), kFitted);

        // Letters and an elongation of -100 % or less (pasted whole) change nothing shown.
        d.type_text(SS_YIELD, "x300");
        d.type_text(SS_TENSILE, "q");
        d.type_text(SS_ELONGATION, "-100");
        EXPECT_EQ(shown(d), kFitted);
        d.type_text(SS_ELONGATION, "-250");
        EXPECT_EQ(shown(d), kFitted);
        EXPECT_NEAR(STRESS_STRAIN_VALUES.elongation, 26.236426446749106, 1e-12);
        d.type_text(SS_ELONGATION, "30");

        // Yield cleared: the exponent kept, C recomputed from it.
        d.type_text(SS_YIELD, "");
        EXPECT_EQ(shown(d), kFitted);
        type(d, SS_YIELD, "300");
        d.click(dialogs::kOkCommand);
    });
}

TEST_F(MaterialTools, CalculatorNeverShowsAValueThatIsNotFinite) {
    calculator([&](Dialog& d) {
        tensile_test(d);
        d.type_text(SS_TENSILE, "0");
        EXPECT_EQ(shown(d), (Shown{"0.000", "0.059", "Hardening rate (n):"}));
        d.click(SS_FIT);
        type(d, SS_GIVEN_EXPONENT, "0.2");
        EXPECT_EQ(shown(d), (Shown{"0.000", "", "Pre-strain (B):"}));
        d.click(SS_FIT);
        type(d, SS_TENSILE, "400");
        EXPECT_EQ(shown(d), kFitted);
        d.click(dialogs::kCancelCommand);
    });
}

TEST_F(MaterialTools, CalculatorOpensWithWhatWasTyped) {
    calculator([&](Dialog& d) {
        EXPECT_EQ(d.text(SS_YIELD), "");
        EXPECT_EQ(d.text(SS_CONSTANT), "");
        d.click(SS_FIT);
        EXPECT_EQ(shown(d), (Shown{"0.000", "0.000", "Hardening rate (n):"}));
        d.click(SS_FIT);
        tensile_test(d);
        d.click(dialogs::kOkCommand);
    });
    calculator([&](Dialog& d) {
        EXPECT_FALSE(d.checked(SS_FIT));
        EXPECT_FALSE(d.enabled(SS_GIVEN_EXPONENT));
        EXPECT_EQ(d.text(SS_YIELD), "300.000");
        EXPECT_EQ(d.text(SS_TENSILE), "400.000");
        EXPECT_EQ(d.text(SS_ELONGATION), "30.000");
        EXPECT_EQ(shown(d), kFitted);
        d.press_escape();
    });
    dialogs::set_template_folder(folder_);
    testing::internal::CaptureStdout();
    OPEN_STRESS_STRAIN();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ERROR: Dialog not found.\n");
}

} // namespace
} // namespace kv
