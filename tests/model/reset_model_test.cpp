#include "model/reset_model.h"
#include "model_fixture.h"
#include "wizard/pulse_profiles.h"

#include <functional>
#include <ostream>

using kv::f32;
using namespace model_test;

namespace {

class ResetModelTest : public ModelTest {};

struct NewValue {
    const char* name;
    std::function<double()> actual;
    double expected;
};

TEST_F(ResetModelTest, GivesTheNewTaskValuesWithTheBuiltInPreferences) {
    RESET_MODEL();
    const auto& o = OBJECT_MODEL;
    const auto& mm = MACHINE_MODEL;
    const auto& sc = SIM_CONTROL;
    const auto& w = WELD_TASK_INPUT;
    const auto& mat = MODEL_MATERIALS;
    const std::vector<NewValue> table = {
        {"object count", [&] { return o.OBJECT_COUNT; }, 1},
        {"kind of object 1", [&] { return o.OBJECT_KIND(1); }, 2},
        {"kind of object 100", [&] { return o.OBJECT_KIND(100); }, 2},
        {"outline points of object 1", [&] { return o.OUTLINE_POINT_COUNT(1); }, 1},
        {"outline point x", [&] { return o.OBJECT_OUTLINES(1, 1).x; }, 0.0},
        {"outline point y", [&] { return o.OBJECT_OUTLINES(1, 1).y; }, 0.0},
        {"material of object 1", [&] { return o.OBJECT_MATERIAL(1); }, 25},
        {"surface factor", [&] { return o.OBJECT_SURFACE(1); }, 1.0},
        {"initial temperature", [&] { return o.OBJECT_TEMPERATURE(1); }, 20.0},
        {"squeeze-out start", [&] { return o.COATING_SQUEEZE_TEMPS(1, 1); }, -1.0},
        {"mesh element target", [&] { return o.MESH_ELEMENT_TARGET; }, 1000},
        {"refinement elements", [&] { return o.MESH_REFINEMENT.elements; }, 50},
        {"refinement thickness", [&] { return o.MESH_REFINEMENT.thickness; }, f32(0.1)},
        {"density points", [&] { return o.DENSITY_POINT_COUNT; }, 1},
        {"density", [&] { return o.DENSITY_POINTS(1, 3); }, 1.0},
        {"fourth density value", [&] { return o.DENSITY_POINTS(50, 4); }, 0.5},
        {"problem type", [&] { return MODEL_HEADER.PROBLEM_TYPE; }, 1},
        {"symmetry lines", [&] { return MODEL_HEADER.SYMMETRY_LINES; }, 1},
        {"block count", [&] { return BLOCK_MODEL.BLOCK_COUNT; }, 1},
        {"block divisions", [&] { return BLOCK_MODEL.BLOCK_ATTRIBUTES.divisions_x(1); }, 3},
        {"block thickness", [&] { return BLOCK_MODEL.BLOCK_ATTRIBUTES.thickness(10); }, 1.0},
        {"tool count", [&] { return mm.TOOL_COUNT; }, 2},
        {"tool 1 loading", [&] { return mm.TOOL_LOADING.kind(1); }, kv::LOADING_BY_FORCE},
        {"tool 1 profile points", [&] { return mm.TOOL_LOADING.points(1); }, 2},
        {"tool 1 profile time", [&] { return mm.TOOL_PROFILES(2, 1).t; }, 20.0},
        {"tool 1 profile force", [&] { return mm.TOOL_PROFILES(2, 1).b; }, -3.0},
        {"tool 2 loading", [&] { return mm.TOOL_LOADING.kind(2); }, kv::LOADING_BY_VELOCITY},
        {"friction law", [&] { return mm.TOOL_FRICTION.law(20); }, 2},
        {"friction value", [&] { return mm.TOOL_FRICTION.value(1); }, f32(0.9)},
        {"water temperature", [&] { return mm.TOOL_COOLING(1, 3); }, 21.0},
        {"machine limit", [&] { return mm.MACHINE_LIMITS(2); }, 2000.0},
        {"machine", [&] { return mm.MACHINE_SETTINGS(kv::MS_MACHINE); }, 2},
        {"time unit", [&] { return mm.MACHINE_SETTINGS(kv::MS_TIME_UNIT); }, 2},
        {"control mode", [&] { return mm.MACHINE_SETTINGS(kv::MS_CONTROL_MODE); }, 1},
        {"pulses", [&] { return mm.POWER_SUPPLY(kv::PS_PULSE_COUNT); }, 1},
        {"current kind", [&] { return mm.POWER_SUPPLY(kv::PS_CURRENT_KIND); }, kv::SOURCE_AC},
        {"scaled flag", [&] { return mm.POWER_SUPPLY(kv::PS_SCALED_FLAG); }, 1},
        {"mains frequency", [&] { return mm.SUPPLY_VALUES(kv::SV_FREQUENCY); }, 50.0},
        {"system resistance", [&] { return mm.SUPPLY_VALUES(kv::SV_THIRD); }, 75.0},
        {"weld time", [&] { return mm.PROCESS_TIMES(2); }, 200.0},
        {"set value of pulse 100", [&] { return mm.WELD_PULSES.set_value(100); }, 8.0},
        {"pulse weld time", [&] { return mm.WELD_PULSES.duration(1); }, 200.0},
        {"cool time", [&] { return mm.WELD_PULSES.cool(7); }, 40.0},
        {"peak voltage", [&] { return mm.WELD_PULSES.cd_peak_voltage; }, 100.0},
        {"squeeze time step", [&] { return sc.SIM_TIME_STEPS(2); }, 0.5},
        {"weld time step", [&] { return sc.SIM_TIME_STEPS(3); }, f32(0.2)},
        {"sixth time step", [&] { return sc.SIM_TIME_STEPS(1); }, 0.0},
        {"weld save interval", [&] { return sc.SIM_SAVE_STEPS(2); }, 5},
        {"sixth save interval", [&] { return sc.SIM_SAVE_STEPS(6); }, 1},
        {"accuracy", [&] { return sc.SIM_ACCURACY.mechanical; }, f32(1.0e-5)},
        {"elastic loading", [&] { return sc.SIM_MODELS.elastic_loading; }, 0},
        {"heat transfer", [&] { return sc.HEAT_LOSS(1); }, 25.0},
        {"nugget target mode", [&] { return sc.NUGGET_TARGET.mode; }, 3},
        {"stop at melting", [&] { return sc.NUGGET_TARGET.stop_at_melting; }, 1},
        {"interface thickness", [&] { return sc.MAX_INTERFACE_THICKNESS; }, f32(0.05)},
        {"nugget diameter minimum", [&] { return sc.PROCEDURE_PARAMETERS.nugget_min_diameter; }, 3.5},
        {"current range points", [&] { return sc.PROCEDURE_PARAMETERS.current.count; }, 7},
        {"force range end", [&] { return sc.PROCEDURE_PARAMETERS.force.end; }, 6.0},
        {"pulse range", [&] { return sc.PROCEDURE_PULSE_RANGES(3, 3); }, 1},
        {"interface ids", [&] { return sc.CONTACT_LIST(0); }, 1},
        {"interface id 40", [&] { return kv::interface_id(SIM_CONTROL, 40); }, -1},
        {"material count", [&] { return mat.MATERIAL_COUNT; }, 1},
        {"material id 30", [&] { return mat.MATERIAL_IDS(30); }, 1},
        {"latent heat", [&] { return mat.MATERIAL_CONSTANTS(1, kv::CONST_LATENT_HEAT); }, 100.0},
        {"conductivity", [&] { return mat.MATERIAL_CURVES(1).pairs(1, kv::CURVE_TC).value; }, 1.0},
        {"emissivity", [&] { return mat.MATERIAL_CURVES(1).pairs(1, kv::CURVE_RE).value; }, 0.0},
        {"curve points", [&] { return mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_RC); }, 1},
        {"strength factor", [&] { return mat.MATERIAL_STRENGTH_FACTORS(30, 3); }, 1.0},
        {"sheets", [&] { return w.SHEET_COUNT; }, 2},
        {"sheet material", [&] { return w.SHEET_MATERIALS(1, 1); }, 25},
        {"coating material", [&] { return w.SHEET_MATERIALS(2, 2); }, 24},
        {"adhesive material", [&] { return w.SHEET_MATERIALS(1, 3); }, 24},
        {"sheet width", [&] { return w.SHEET_DIMENSIONS(2, 1); }, 12.0},
        {"upper electrode material", [&] { return w.ELECTRODE_PAIR(1); }, 2},
        {"lower electrode form", [&] { return w.ELECTRODE_PAIR(4); }, 6},
        {"upper cooling switch", [&] { return w.ELECTRODE_PAIR(5); }, 0},
        {"lower cooling switch", [&] { return w.ELECTRODE_PAIR(6); }, 1},
        {"cooling of the stack", [&] { return w.STACK_OPTIONS.cooling_lower; }, 1},
        {"electrode force", [&] { return w.ELECTRODE_FORCE; }, 3.0},
        {"step force", [&] { return w.FORCE_PROFILE.force(100); }, 3.0},
        {"step time", [&] { return w.FORCE_PROFILE.hold_time(1); }, 20.0},
        {"force steps", [&] { return w.FORCE_STEP_COUNT(1); }, 1},
        {"splash limit percent", [&] { return w.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT; }, 95.0},
        {"squeeze-out value", [&] { return w.COATING_SQUEEZE.values(3, 100); }, -1.0},
    };
    for (const NewValue& v : table)
        EXPECT_EQ(v.actual(), v.expected) << v.name;
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Example 1");
    EXPECT_TRUE(MODEL_HEADER.PROBLEM_NOTE.empty());
    EXPECT_EQ(MESSAGES_ENABLED, 1);
    // The profile of every pulse is scaled to its set value.
    EXPECT_NEAR(kv::effective_pulse_value(MACHINE_MODEL, 1), 8.0, 1e-6);
    EXPECT_NEAR(kv::effective_pulse_value(MACHINE_MODEL, 100), 8.0, 1e-6);
}

// Preferences that a stored Prefers.dbs carries reach the new task.
struct PreferenceCase {
    const char* name;
    int force_unit;
    double frequency;
    double force;
    double cool_time;
    double step_time;
};
inline std::ostream& operator<<(std::ostream& os, const PreferenceCase& c) {
    return os << c.name;
}

class ResetModelPreferences : public ResetModelTest, public ::testing::WithParamInterface<PreferenceCase> {};

TEST_P(ResetModelPreferences, FollowForceUnitAndFrequency) {
    const PreferenceCase& c = GetParam();
    kv::set_builtin_preferences(PREFERENCES);
    PREFERENCES.PREF_FORCE_UNIT = c.force_unit;
    PREFERENCES.PREF_MAINS_FREQUENCY = c.frequency;
    int status = 0;
    WRITE_PREFERENCES(status);
    ASSERT_EQ(status, 1);
    PREFERENCES = kv::Preferences{};

    RESET_MODEL();
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT), c.force_unit);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, c.force);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), c.force);
    EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.further(4), c.force);
    EXPECT_NEAR(MACHINE_MODEL.WELD_PULSES.cool(1), c.cool_time, 0.005);
    EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.ramp_time(1), c.step_time, 0.005);
    EXPECT_NEAR(WELD_TASK_INPUT.FORCE_PROFILE.hold_time(100), c.step_time, 0.005);
}

INSTANTIATE_TEST_SUITE_P(Cases, ResetModelPreferences,
                         ::testing::Values(PreferenceCase{"kN_50Hz", 1, 50.0, 3.0, 40.0, 20.0},
                                           PreferenceCase{"pounds_60Hz", 2, 60.0, f32(674.2786), 33.33,
                                                          16.67},
                                           // Without a mains frequency the 50 Hz times stand in.
                                           PreferenceCase{"no_frequency", 1, 0.0, 3.0, 40.0, 20.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResetModelTest, KeepsTheItemsANewTaskTakesOver) {
    MODEL_MATERIALS.MATERIAL_COUNT = 10;
    for (int m = 1; m <= 10; ++m) {
        MODEL_MATERIALS.MATERIAL_IDS(m) = 100 + m;
        MODEL_MATERIALS.MATERIAL_NAMES(m) = "material " + std::to_string(m);
        MODEL_MATERIALS.MATERIAL_COMPOSITION(m, kv::COMP_MN) = 0.1 * m;
    }
    OBJECT_MODEL.OBJECT_MATERIAL_INDEX(3) = -2;
    MODEL_HEADER.SYMMETRY_DIVISIONS = 4;
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
    SIM_CONTROL.NUGGET_TARGET.object = 7;
    MACHINE_MODEL.MACHINE_DATA_COPY(9) = 12.5;

    RESET_MODEL();
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_COUNT, 1);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_IDS(10), 1);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(10), "material 10");
    EXPECT_DOUBLE_EQ(MODEL_MATERIALS.MATERIAL_COMPOSITION(10, kv::COMP_MN), 1.0);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL_INDEX(3), -2);
    EXPECT_EQ(MODEL_HEADER.SYMMETRY_DIVISIONS, 4);
    EXPECT_EQ(MODEL_HEADER.GEOMETRY_METHOD, kv::GEOMETRY_BLOCKS);
    EXPECT_EQ(SIM_CONTROL.NUGGET_TARGET.object, 7);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(9), 12.5);
}

std::vector<std::string> hook_calls;

TEST_F(ResetModelTest, ClearsOtherSubsystemsThroughTheirHooksInStageOrder) {
    hook_calls.clear();
    kv::clear_reset_hooks();
    ASSERT_TRUE(
        kv::register_reset_hook(kv::ResetStage::MeshAndResults, [] { hook_calls.push_back("mesh"); }));
    ASSERT_TRUE(kv::register_reset_hook(kv::ResetStage::AfterPreferences, [] {
        // The preferences are loaded, the model does not have them yet.
        hook_calls.push_back(PREFERENCES.PREF_ELEMENTS_PER_SHEET == 500 &&
                                     OBJECT_MODEL.MESH_ELEMENT_TARGET == 0
                                 ? "view"
                                 : "view too late");
    }));
    ASSERT_TRUE(kv::register_reset_hook(kv::ResetStage::EditingState, [] {
        hook_calls.push_back(MODEL_HEADER.PROBLEM_ID.empty() ? "editing" : "editing too late");
    }));
    RESET_MODEL();
    kv::clear_reset_hooks();
    EXPECT_EQ(hook_calls, (std::vector<std::string>{"editing", "view", "mesh"}));
}

TEST_F(ResetModelTest, ReportsWhetherTheDatabasesLoaded) {
    RESET_MODEL();
    if (fs::exists(dir_ / "Machine.dbs") && fs::exists(dir_ / "Material.dbs")) {
        EXPECT_EQ(DATABASE_RELOAD_STATUS, 1);
    }

    fs::remove(dir_ / "Electrode.dbs");
    RESET_MODEL();
    EXPECT_LT(DATABASE_RELOAD_STATUS, 0);
    EXPECT_FALSE(ask_->shown().empty()); // the loader said why
}

} // namespace
