// The solver's reading of the data file: the form by the first value, the version gate, the values
// kept in the areas with their conversions, and every count checked against its area.
#include "dat_builder.h"
#include "forming/forming.h"
#include "forming/read_solver_dat.h"
#include "forming/solver_state.h"

#include <gtest/gtest.h>

namespace {

using namespace forming_test;
using namespace kv::forming;

class ReadSolverDat : public JobFolder, public ::testing::WithParamInterface<bool> {
  protected:
    int read(const DatSpec& spec, double required = 11.6) {
        write_dat(render(build_records(spec), GetParam()));
        return read_written(required);
    }
    int read_written(double required = 11.6) {
        clear_solver_state();
        int32_t status = 0;
        method_ = -5;
        READ_SOLVER_DAT(base_.data(), method_, status, required);
        return status;
    }
    int32_t method_ = 0;
};

TEST_P(ReadSolverDat, KeepsTheValuesTheSolverUsesConverted) {
    ASSERT_EQ(read(DatSpec{}), FORMING_DONE);
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(method_, 1); // the file's own geometry method replaces the caller's
    EXPECT_DOUBLE_EQ(s.DATA_VERSION, 11.6);

    ASSERT_EQ(s.OBJECT_COUNT, 2);
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(s.OBJECT_MATERIAL_INDEX(i), i);
        EXPECT_EQ(s.OBJECT_KIND(i), i == 1 ? 1 : 2);
        EXPECT_EQ(s.INTERFACE_SIDES(1, i), i);
        EXPECT_EQ(s.INTERFACE_SIDES(2, i), i + 1);
        EXPECT_EQ(s.COATING_SQUEEZE_TEMPS(1, i), 400.0 + i);
        EXPECT_EQ(s.COATING_SQUEEZE_TEMPS(2, i), 500.0 + i);
        EXPECT_EQ(s.COATING_SQUEEZE_TEMPS(3, i), 600.0 + i);
        EXPECT_EQ(s.COATING_SQUEEZE_MODE(i), 1);
        EXPECT_EQ(s.COATING_SQUEEZE_ON(i), 1);
        ASSERT_EQ(s.OUTLINE_POINT_COUNT(i), 3);
        for (int j = 1; j <= 3; ++j)
            for (int k = 1; k <= 3; ++k)
                EXPECT_EQ(s.OBJECT_OUTLINES(j, i, k), outline_value(i, j, k)) << i << " " << j << " " << k;
    }
    // Objects the file does not reach keep the interface sides set before reading.
    EXPECT_EQ(s.INTERFACE_SIDES(1, 3), 1);
    EXPECT_EQ(s.INTERFACE_SIDES(2, OBJECT_CAPACITY), 1);

    ASSERT_EQ(s.TOOL_COUNT, 2);
    for (int t = 1; t <= 2; ++t) {
        ASSERT_EQ(s.TOOL_POINT_COUNT(t), 3);
        // On the axis and within 1e-6 of it the contour moves to -1e-6; 2e-6 stays.
        EXPECT_EQ(s.TOOL_CONTOUR_X(1, t), -0.000001);
        EXPECT_EQ(s.TOOL_CONTOUR_X(2, t), -0.000001);
        EXPECT_EQ(s.TOOL_CONTOUR_X(3, t), 0.000002);
        EXPECT_EQ(s.TOOL_CONTOUR_Y(2, t), 10.0 + t);
        EXPECT_EQ(s.TOOL_FRICTION_LAW(t), 2);
        EXPECT_EQ(s.TOOL_FRICTION_VALUE(t), 0.3);
        EXPECT_EQ(s.TOOL_FRICTION_EXPONENT(t), 0.5);
        EXPECT_EQ(s.TOOL_LOADING(t), t == 1 ? 1 : 2);
        ASSERT_EQ(s.TOOL_PROFILE_COUNT(t), 2);
        EXPECT_EQ(s.TOOL_PROFILES(1, 1, t), 12.3457); // six significant digits, still in ms
        EXPECT_EQ(s.TOOL_PROFILES(1, 2, t), 24.6914);
        EXPECT_EQ(s.TOOL_PROFILES(2, 1, t), 3000.0); // a force stays as the file gives it
        EXPECT_EQ(s.TOOL_PROFILES(3, 1, t), t == 1 ? -1234.57 : -2469.14);
    }
    EXPECT_EQ(s.MACHINE_LIMITS(1), 100.0);
    EXPECT_EQ(s.MACHINE_LIMITS(2), 200.0);

    const double durations[] = {0.2, 0.1, 0.05, 0.02, 0.01};
    const double steps[] = {0.000001, 0.0005, 0.001, 0.002, 0.003};
    const int saves[] = {2, 5, 3, 0, 0};
    for (int k = 1; k <= PHASE_COUNT; ++k) {
        EXPECT_DOUBLE_EQ(s.PHASE_DURATIONS(k), durations[k - 1]) << k;
        EXPECT_DOUBLE_EQ(s.PHASE_TIME_STEPS(k), steps[k - 1]) << k;
        EXPECT_EQ(s.PHASE_SAVE_STEPS(k), saves[k - 1]) << k;
    }
    EXPECT_EQ(s.NEW_TIME, 0.2 + 0.1 + 0.05 + 0.02 + 0.01);

    EXPECT_EQ(s.MECH_ACCURACY, 0.005);
    EXPECT_EQ(s.SWITCH_ELASTIC_LOADING, 1);
    EXPECT_EQ(s.SWITCH_THERMAL_STRESSES, 1);
    EXPECT_EQ(s.SWITCH_RESIDUALS, 0);
    EXPECT_EQ(s.PROBLEM_TYPE, 1);
    EXPECT_EQ(s.SYMMETRY_LINES, 0);
    EXPECT_EQ(s.ELECTRODE_DAMAGE_STOP, 1);
    EXPECT_EQ(s.NEW_WELD_SHEETS, 2);
    EXPECT_EQ(s.AMBIENT_TEMPERATURE, 25.0);
    EXPECT_EQ(s.CONTACT_LIST(0), 2);
    EXPECT_EQ(s.CONTACT_LIST(1), -1);
    EXPECT_EQ(s.CONTACT_LIST(2), -2);
    EXPECT_EQ(s.CONTACT_MODE, 1);

    ASSERT_EQ(s.MATERIAL_COUNT, 2);
    for (int m = 1; m <= 2; ++m) {
        EXPECT_EQ(s.SOLIDUS_TEMPERATURE(m), 1450.0 + m);
        ASSERT_EQ(s.MODULUS_CURVE_COUNT(m), 2);
        EXPECT_EQ(s.MODULUS_CURVES(1, 2, m), 40.0);
        EXPECT_EQ(s.MODULUS_CURVES(2, 1, m), 210000.0); // 210 GPa in MPa
        ASSERT_EQ(s.POISSON_CURVE_COUNT(m), 2);
        EXPECT_EQ(s.POISSON_CURVES(2, 2, m), 0.3 - 0.002);
        ASSERT_EQ(s.FLOW_CURVE_COUNT(m), 2);
        const double flow[] = {200.0, 500.0 + m, 0.01, 0.2, 0.05};
        for (int k = 1; k <= 5; ++k)
            EXPECT_EQ(s.FLOW_CURVES(k, 2, m), flow[k - 1]) << m << " " << k;
    }
    EXPECT_EQ(s.CURRENT_MATERIAL, 2);
    EXPECT_EQ(s.WORKPIECE_OBJECT_COUNT, 2);
    EXPECT_EQ(s.CONTACT_SWITCH, 1);
}

TEST_P(ReadSolverDat, ABlockModelHasOneObjectAndNoOutlines) {
    DatSpec spec;
    spec.geometry_method = 0;
    ASSERT_EQ(read(spec), FORMING_DONE);
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(method_, 0);
    EXPECT_EQ(s.OBJECT_COUNT, 1);
    EXPECT_EQ(s.OUTLINE_POINT_COUNT(1), 0);
    EXPECT_EQ(s.OBJECT_OUTLINES(1, 1, 1), 0.0);
    EXPECT_EQ(s.TOOL_COUNT, 2); // the records after the blocks are read as for contours
    EXPECT_EQ(s.CONTACT_SWITCH, 1);
}

TEST_P(ReadSolverDat, TheVersionGate) {
    const bool binary = GetParam();
    struct Case {
        double version, required;
        int status;
    };
    // A text file of a newer version than required + 0.001 is taken for unformatted, which it is not.
    const Case cases[] = {
        {11.6, 11.6, FORMING_DONE},
        {11.6, 11.7, FORMING_DATA_FILE_TOO_OLD},
        {11.6, 11.5, binary ? FORMING_DONE : FORMING_DATA_FILE_UNREADABLE},
        {12.0, 11.6, binary ? FORMING_DONE : FORMING_DATA_FILE_UNREADABLE},
        {11.5999995, 11.6, FORMING_DONE},
        {11.5999985, 11.6, FORMING_DATA_FILE_TOO_OLD},
        {-11.6, 11.6, FORMING_DATA_FILE_TOO_OLD},
        {5.9, 5.0, binary ? FORMING_DONE : FORMING_DATA_FILE_UNREADABLE},
    };
    for (const Case& c : cases) {
        DatSpec spec;
        spec.version = c.version;
        EXPECT_EQ(read(spec, c.required), c.status) << c.version << " required " << c.required;
    }
}

TEST_P(ReadSolverDat, EndsAfterTheProcessTypeOrFailsInsideTheRecords) {
    const bool binary = GetParam();
    const std::vector<Rec> recs = build_records(DatSpec{});
    write_dat(render(recs, binary, after_last(recs, 63)));
    EXPECT_EQ(read_written(), FORMING_DONE);

    // Inside the last flow-stress point of the last material.
    const int last_flow = after_last(recs, 55);
    std::string cut = render(recs, binary, last_flow);
    const std::string last = binary ? record_binary(recs[last_flow - 1]) : record_text(recs[last_flow - 1]);
    cut.resize(cut.size() - last.size() / 2);
    write_dat(cut);
    EXPECT_EQ(read_written(), FORMING_DATA_FILE_UNREADABLE);

    for (const int id : {1, 4, 12, 15, 20, 30, 33, 60, 62}) {
        write_dat(render(recs, binary, after_last(recs, id) - 1));
        EXPECT_EQ(read_written(), FORMING_DATA_FILE_UNREADABLE) << "ends before record " << id;
    }
    fs::remove(dir_ / "job.dat");
    EXPECT_EQ(read_written(), FORMING_DATA_FILE_UNREADABLE) << "no data file";
}

TEST_P(ReadSolverDat, RefusesCountsBeyondTheAreas) {
    struct Case {
        const char* what;
        void (*change)(DatSpec&);
    };
    const Case cases[] = {
        {"101 objects", [](DatSpec& d) { d.objects = 101; }},
        {"-1 objects", [](DatSpec& d) { d.objects = -1; }},
        {"51 outline points", [](DatSpec& d) { d.outline_points = 51; }},
        {"101 objects of a block model",
         [](DatSpec& d) {
             d.geometry_method = 0;
             d.blocks = 1;
             d.block_marker = 101;
         }},
        {"21 tools", [](DatSpec& d) { d.tools = 21; }},
        {"tool number 0",
         [](DatSpec& d) {
             d.tool_numbers = {1, 0};
         }},
        {"tool number 21",
         [](DatSpec& d) {
             d.tool_numbers = {21, 2};
         }},
        {"51 contour points", [](DatSpec& d) { d.tool_points = 51; }},
        {"51 profile points", [](DatSpec& d) { d.profile_points = 51; }},
        {"-1 profile points", [](DatSpec& d) { d.profile_points = -1; }},
        {"42 interface entries", [](DatSpec& d) { d.contact_entries = 42; }},
        {"31 materials", [](DatSpec& d) { d.materials = 31; }},
        {"5502 curve points",
         [](DatSpec& d) {
             d.materials = 1;
             d.curve_points = 5502;
         }},
        {"5502 flow points",
         [](DatSpec& d) {
             d.materials = 1;
             d.flow_points = 5502;
         }},
        {"-1 pulses", [](DatSpec& d) { d.pulses = -1; }},
    };
    for (const Case& c : cases) {
        DatSpec spec;
        c.change(spec);
        EXPECT_EQ(read(spec), FORMING_DATA_FILE_UNREADABLE) << c.what;
        EXPECT_EQ(SOLVER_STATE.TOOL_CONTOUR_X.misses() + SOLVER_STATE.OBJECT_OUTLINES.misses() +
                      SOLVER_STATE.TOOL_PROFILES.misses() + SOLVER_STATE.FLOW_CURVES.misses(),
                  0)
            << c.what;
    }
    // At the capacities the file is read.
    DatSpec full;
    full.outline_points = OUTLINE_POINT_CAPACITY;
    full.tool_points = TOOL_POINT_CAPACITY;
    full.profile_points = PROFILE_POINT_CAPACITY;
    full.contact_entries = CONTACT_LIST_CAPACITY;
    full.materials = 1;
    full.flow_points = CURVE_POINT_CAPACITY;
    ASSERT_EQ(read(full), FORMING_DONE);
    EXPECT_EQ(SOLVER_STATE.FLOW_CURVES(1, CURVE_POINT_CAPACITY, 1), 100.0 * CURVE_POINT_CAPACITY);
    EXPECT_EQ(SOLVER_STATE.CONTACT_LIST(CONTACT_LIST_CAPACITY), -CONTACT_LIST_CAPACITY);
}

TEST_P(ReadSolverDat, ATimeStepIsAtLeastOneMicrosecond) {
    for (const double step : {0.0001, 0.0, -2.0, 0.001, 0.25}) {
        DatSpec spec;
        spec.time_step_squeeze = step;
        ASSERT_EQ(read(spec), FORMING_DONE);
        EXPECT_DOUBLE_EQ(SOLVER_STATE.PHASE_TIME_STEPS(1), std::max(0.001, step) / 1000.0) << step;
    }
}

TEST_P(ReadSolverDat, TheReaderOfTwoProcedureRecords) {
    DatSpec earlier;
    earlier.two_procedure_records = true;
    write_dat(render(build_records(earlier), GetParam()));
    clear_solver_state();
    int32_t status = 0, method = 0;
    read_solver_dat_two_procedure_records(base_.data(), method, status, 11.6);
    ASSERT_EQ(status, FORMING_DONE);
    const SolverState& s = SOLVER_STATE;
    EXPECT_EQ(s.CONTACT_LIST(0), 2);
    EXPECT_EQ(s.CONTACT_LIST(2), -2);
    EXPECT_EQ(s.MATERIAL_COUNT, 2);
    EXPECT_EQ(s.FLOW_CURVES(2, 2, 2), 502.0);
    EXPECT_EQ(s.CONTACT_SWITCH, 1);
    EXPECT_EQ(read_written(), FORMING_DATA_FILE_UNREADABLE); // not a file of the current layout

    if (!GetParam()) { // a text file of the current layout has reals where the earlier has integers
        write_dat(render(build_records(DatSpec{}), false));
        read_solver_dat_two_procedure_records(base_.data(), method, status, 11.6);
        EXPECT_EQ(status, FORMING_DATA_FILE_UNREADABLE);
    }
    // The same version gate.
    read_solver_dat_two_procedure_records(base_.data(), method, status, 11.7);
    EXPECT_EQ(status, FORMING_DATA_FILE_TOO_OLD);
}

INSTANTIATE_TEST_SUITE_P(Forms, ReadSolverDat, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "binary" : "text"; });

// A text file whose values do not read as their types, or are not finite, is refused.
using TextDataFile = JobFolder;

TEST_F(TextDataFile, ValuesOfTheWrongKindAreRefused) {
    const std::vector<Rec> recs = build_records(DatSpec{});
    const std::string good = render(recs, false);
    struct Case {
        const char* what;
        std::string from, to;
    };
    const Case cases[] = {
        {"a decimal tool count", "     2     2 1 2 3 4 5 6", "   2.5     2 1 2 3 4 5 6"},
        {"a word for a duration", " 200 100 50     1 20 10", " abc 100 50     1 20 10"},
        {"a duration not finite", " 200 100 50     1 20 10", " NaN 100 50     1 20 10"},
        {"an infinite profile value", " 3000 ", " Inf "},
    };
    for (const Case& c : cases) {
        const std::size_t at = good.find(c.from);
        ASSERT_NE(at, std::string::npos) << c.what;
        std::string bad = good;
        bad.replace(at, c.from.size(), c.to);
        write_dat(bad);
        clear_solver_state();
        int32_t status = 0, method = 1;
        READ_SOLVER_DAT(base_.data(), method, status, 11.6);
        EXPECT_EQ(status, FORMING_DATA_FILE_UNREADABLE) << c.what;
    }
}

} // namespace
