// The colour scale of the field views: its limits by mode and the texts of the legend.
#include "../../results/results_fixture.h"
#include "materials/material_db.h"
#include "results/colour_scale.h"
#include "results/node_fields.h"
#include "results/step_files.h"
#include "words/view_state.h"

#include <filesystem>
#include <fstream>
#include <vector>

namespace {

using kv::ColourRange;
using kv::RangeOutcome;

// Two sheets of solidus 1450 and 1083 °C over an interface layer, all at 20 °C in 20 °C air; a 2 × 1
// mesh whose second element is the interface.
class ColourScaleTest : public kv_test::ResultsTest {
  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        kv::clear_user_scales();
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
        OBJECT_MODEL.OBJECT_COUNT = 3;
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(1) = 1;
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(2) = 2;
        OBJECT_MODEL.OBJECT_MATERIAL_INDEX(3) = -1;
        for (int o = 1; o <= 3; ++o)
            OBJECT_MODEL.OBJECT_TEMPERATURE(o) = 20.0;
        SIM_CONTROL.HEAT_LOSS(2) = 20.0;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(1, kv::CONST_SOLIDUS) = 1450.0;
        MODEL_MATERIALS.MATERIAL_CONSTANTS(2, kv::CONST_SOLIDUS) = 1083.0;
        RESULT_NODE_VALUES(0) = 100000.0;
        grid_mesh(2, 1, 1.0, 0.0, 0.0, [](int i, int) { return i == 0 ? 1 : 3; });
    }
    void TearDown() override {
        kv::clear_user_scales();
        ResultsTest::TearDown();
    }
    ColourRange found(int mode) {
        ColourRange r;
        EXPECT_EQ(kv::find_colour_range(mode, r), RangeOutcome::Found);
        return r;
    }
};

TEST_F(ColourScaleTest, TemperatureViewsRunFromTheAirToTheHighestSolidus) {
    const ColourRange r = found(11);
    EXPECT_EQ(r.lower, 20.0);
    EXPECT_EQ(r.upper, 1450.0);
    EXPECT_TRUE(kv::shows_molten_marker(11, r));
    kv::store_colour_range(11, r);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_LOWEST_SOLIDUS), 1083.0);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_AUTO_UPPER), 1450.0);
    EXPECT_DOUBLE_EQ(COLOUR_SCALE(kv::SCALE_STEP), (1450.0 - 20.0) / 40.0);

    // A ceiling below the solidus caps the scale; an object hotter than the ceiling lifts it.
    RESULT_NODE_VALUES(0) = 900.0;
    EXPECT_EQ(found(10).upper, 900.0);
    OBJECT_MODEL.OBJECT_TEMPERATURE(2) = 950.0;
    EXPECT_EQ(found(10).upper, 950.0);
    EXPECT_FALSE(kv::shows_molten_marker(10, found(10)));
}

TEST_F(ColourScaleTest, UserScalesReplaceTheFoundRangeAndKeepTheAutomaticLimits) {
    kv::store_colour_range(11, found(11));
    USER_SCALES(11) = {0.0, 1000.0, 1};
    const ColourRange r = found(11);
    EXPECT_TRUE(r.user);
    EXPECT_EQ(r.lower, 0.0);
    EXPECT_EQ(r.upper, 1000.0);
    EXPECT_FALSE(kv::shows_molten_marker(11, r));
    kv::store_colour_range(11, r);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_UPPER), 1000.0);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_AUTO_UPPER), 1450.0);
    EXPECT_EQ(COLOUR_SCALE(kv::SCALE_AUTO_LOWER), 20.0);

    // The report takes the pair of the final results; the clearing ends both.
    USER_SCALES(10) = {100.0, 800.0, 1};
    EXPECT_EQ(found(101).upper, 800.0);
    kv::clear_user_scales();
    EXPECT_EQ(found(101).upper, 1450.0);
    EXPECT_EQ(found(11).upper, 1450.0);
}

TEST_F(ColourScaleTest, SingleStateFieldsTakeTheirNodesAndTheWidthRule) {
    ASSERT_EQ(kv::write_node_field(job_file("cr7"), std::vector<double>(6, 5.0)), kv::IO_OK);
    const ColourRange r = found(32);
    EXPECT_EQ(r.lower, 5.0);
    EXPECT_EQ(r.upper, 5.0 + 1e-6);

    // Residual files: the chosen component, the effective value for any other word.
    std::vector<double> four;
    for (int n = 1; n <= 6; ++n)
        for (int k = 1; k <= 4; ++k)
            four.push_back(10.0 * n + k);
    ASSERT_EQ(kv::write_residual_field(job_file("rss"), four), kv::IO_OK);
    FIELD_COMPONENT = 3;
    EXPECT_EQ(found(37).upper, 64.0);
    FIELD_COMPONENT = 4;
    EXPECT_EQ(found(37).lower, 11.0);
    EXPECT_EQ(found(37).upper, 61.0);
}

TEST_F(ColourScaleTest, StepFilesScanEveryStepWithoutTheInterfaceElements) {
    // Node 3 and 6 belong to the interface element alone; they reach 900 in the second step.
    kv::StepFileWriter w(kv::StepQuantity::StrainRate, kv::PROGRAM_VERSION);
    std::vector<double> step1(24, 0.0), step2(24, 0.0);
    for (int n = 0; n < 6; ++n) {
        step1[4 * n] = 1.0 + n;
        step2[4 * n] = (n == 2 || n == 5) ? 900.0 : -2.0;
    }
    kv::StepTime t;
    w.add_step(t, step1);
    t.time = 5.0;
    w.add_step(t, step2);
    ASSERT_EQ(w.write(job_file("str")), kv::IO_OK);
    STEP_TIME = 77.0;
    RESULT_NODE_VALUES(1) = 33.0;
    const ColourRange r = found(22);
    EXPECT_EQ(r.lower, -2.0);
    EXPECT_EQ(r.upper, 5.0); // node 5 of the first step
    EXPECT_EQ(STEP_TIME, 77.0);
    EXPECT_EQ(RESULT_NODE_VALUES(1), 33.0);
}

TEST_F(ColourScaleTest, FilesThatCannotBeReadWhollyAreDamaged) {
    ColourRange r;
    EXPECT_EQ(kv::find_colour_range(12, r), RangeOutcome::Damaged) << "missing step file";
    std::ofstream(job_file("cud"), std::ios::binary).close();
    EXPECT_EQ(kv::find_colour_range(12, r), RangeOutcome::Damaged) << "no complete step";
    ASSERT_EQ(kv::write_node_field(job_file("mar"), std::vector<double>(4, 0.5)), kv::IO_OK);
    EXPECT_EQ(kv::find_colour_range(35, r), RangeOutcome::Damaged) << "fewer values than nodes";
}

TEST(ColourScaleTexts, BandValuesByTheRangeOfTheScale) {
    EXPECT_EQ(kv::band_value_text(50.0, -2.5, 50.0), "    50.000");
    EXPECT_EQ(kv::band_value_text(-2.5, -2.5, 50.0), "    -2.500");
    EXPECT_EQ(kv::band_value_text(150.0, 0.0, 150.0), " 1.500E+02");
    EXPECT_EQ(kv::band_value_text(4e-7, 0.0, 150.0), " 0.000E+00");
}

TEST(ColourScaleTexts, TitlesByModeComponentAndLanguage) {
    constexpr int EN = kv::LANGUAGE_ENGLISH, DE = kv::LANGUAGE_GERMAN;
    struct Case {
        int mode, component, language, editable;
        double version;
        const char* text;
        const char* font;
        const char* second;
    } cases[] = {
        {11, 0, EN, 1, 11.6, "Temperature (°C)", "t'Helv'h16w8", ""},
        {10, 0, DE, 1, 11.6, "Temperatur (°C)", "t'Helv'h16w8", ""},
        {12, 0, DE, 1, 11.6, "Stromdichte (A/mm²)", "t'Helv'h16w8", ""},
        {14, 0, EN, 1, 11.6, "Temp.rate  (°C/s)", "t'Helv'h16w8", ""},
        {14, 0, DE, 0, 7.0, "Temp.rate  (°C/ms)", "t'Helv'h16w8", ""},
        {21, 2, EN, 1, 11.6, "Strain in Y", "t'Helv'h16w8", ""},
        {22, 0, DE, 1, 11.6, "Eff. Dehnrate", "t'Helv'h16w8", ""},
        {23, 3, DE, 1, 11.6, "Spannungen.XY (MPa)", "t'Helv'h16w8", ""},
        {32, 0, EN, 1, 11.6, "Cool.rate  log(Cr7)", "t'Helv'h16w8", "@ 700°C"},
        {33, 0, DE, 1, 11.6, "Abkühlzeit t8/5 (s)", "t'Helv'h16w8", "von 800°C auf 500°C"},
        {36, 0, DE, 1, 11.6, "Härte   (HV)", "t'Helv'h16w8", ""},
        {37, 3, EN, 1, 11.6, "Res. stress.Ring (MPa)", "t'Helv'h14w6", ""},
        {37, 4, DE, 1, 11.6, "Eff. Eigenspannungen (MPa)", "t'Helv'h14w7", ""},
        {38, 3, EN, 1, 11.6, "Residual strain.Ring", "t'Helv'h16w7", ""},
        {39, 0, DE, 1, 11.6, "Bruchgefahr-Faktor", "t'Helv'h14w7", ""},
        {39, 2, DE, 1, kv::f32(8.501), "Cracking risk factor 2", "t'Helv'h14w7", ""},
        {39, 0, EN, 1, kv::f32(8.501), "Cracking risk factor 4", "t'Helv'h14w7", ""},
        {41, 0, DE, 1, 11.6, "Bainit-Anteil", "t'Helv'h16w8", ""},
        {42, 0, DE, 1, 11.6, "Perlit-Anteil", "t'Helv'h16w8", ""},
        {42, 0, EN, 1, 11.6, "Pearlite.fraction", "t'Helv'h16w8", ""},
        {101, 0, EN, 1, 11.6, "     (°C)", "", ""},
    };
    for (const Case& c : cases) {
        const kv::LegendTitle t = kv::legend_title(c.mode, c.component, c.language, c.editable, c.version);
        EXPECT_EQ(t.text, c.text) << c.mode << "/" << c.component;
        EXPECT_EQ(t.font, c.font) << c.mode << "/" << c.component;
        EXPECT_EQ(t.second, c.second) << c.mode;
    }
    EXPECT_STREQ(kv::molten_label(DE), "(Schmelzen)");
}

} // namespace
