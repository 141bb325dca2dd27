// The data files of the standard weld tasks, written by the program in text and in binary, read into
// the solver's areas with the values of the model converted; damaged copies are refused soundly.
#include "forming/forming.h"
#include "forming/read_solver_dat.h"
#include "forming/solver_state.h"
#include "model/datafile_layout.h"
#include "model/save_data_file.h"
#include "tests/support/damaged_files.h"
#include "tests/workspace/sheet_stack_fixture.h"
#include "workspace/standard_tasks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace {

using namespace kv::forming;
using kv_test::read_file;
using kv_test::write_file;

// Six significant digits, as the text form writes a real (E14.6) and the solver rounds a profile.
double six_digits(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.5e", v);
    return std::stod(buf);
}

struct TaskForm {
    int task;
    bool binary;
};

class StandardTaskFile : public stack_test::StackTest, public ::testing::WithParamInterface<TaskForm> {
  protected:
    // Builds the task and saves its data file; the binary form is chosen by a material id from 9000
    // on, which the solver does not read.
    void save_task() {
        ASSERT_TRUE(kv::build_standard_task(GetParam().task));
        if (GetParam().binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9001;
        int status = -1;
        SAVE_DATA_FILE(status);
        ASSERT_EQ(status, 0);
        dat_ = job("dat");
        ASSERT_EQ(read_file(dat_).rfind("11.60", 0) == 0, !GetParam().binary);
    }
    int32_t read_solver() {
        clear_solver_state();
        const std::string base = forming_base();
        int32_t method = -1, status = 0;
        READ_SOLVER_DAT(base.data(), method, status, 11.6);
        method_ = method;
        return status;
    }
    std::string forming_base() const {
        std::string b = JOB_BASE_NAME;
        b.resize(256, ' ');
        return b;
    }
    // A real as the file holds it: six digits in the text form.
    double in_file(double v) const { return GetParam().binary ? v : six_digits(v); }

    std::filesystem::path dat_;
    int32_t method_ = 0;
};

TEST_P(StandardTaskFile, LoadsIntoTheSolverAreasWithTheValuesOfTheModel) {
    save_task();
    ASSERT_EQ(read_solver(), FORMING_DONE);
    const SolverState& s = SOLVER_STATE;
    kv::WeldTaskModel& m = WELD_TASK_MODEL;
    const kv::ObjectModel& om = m.OBJECT_MODEL;
    EXPECT_EQ(method_, m.MODEL_HEADER.GEOMETRY_METHOD);
    // The text form writes the version as 11.60; the binary form holds the program's version word.
    EXPECT_EQ(s.DATA_VERSION, GetParam().binary ? VERSION_TABLE(kv::VERSION_PROGRAM) : 11.6);

    ASSERT_EQ(s.OBJECT_COUNT, om.OBJECT_COUNT);
    for (int i = 1; i <= om.OBJECT_COUNT; ++i) {
        EXPECT_EQ(s.OBJECT_KIND(i), om.OBJECT_KIND(i)) << i;
        EXPECT_EQ(s.OBJECT_MATERIAL_INDEX(i), om.OBJECT_MATERIAL_INDEX(i)) << i;
        EXPECT_EQ(s.INTERFACE_SIDES(1, i), om.INTERFACE_SIDES(1, i)) << i;
        EXPECT_EQ(s.INTERFACE_SIDES(2, i), om.INTERFACE_SIDES(2, i)) << i;
        EXPECT_EQ(s.COATING_HOST(i, 1), om.COATING_HOST(i, 1)) << i;
        for (int k = 1; k <= 3; ++k)
            EXPECT_EQ(s.COATING_SQUEEZE_TEMPS(k, i), in_file(om.COATING_SQUEEZE_TEMPS(k, i))) << i;
        EXPECT_EQ(s.COATING_SQUEEZE_MODE(i), om.COATING_SQUEEZE_MODE(i)) << i;
        EXPECT_EQ(s.COATING_SQUEEZE_ON(i), om.OBJECT_FLAGS.COATING_KIND(i)) << i;
        ASSERT_EQ(s.OUTLINE_POINT_COUNT(i), om.OUTLINE_POINT_COUNT(i)) << i;
        for (int j = 1; j <= om.OUTLINE_POINT_COUNT(i); ++j) {
            EXPECT_EQ(s.OBJECT_OUTLINES(j, i, 1), in_file(om.OBJECT_OUTLINES(j, i).x)) << i << " " << j;
            EXPECT_EQ(s.OBJECT_OUTLINES(j, i, 2), in_file(om.OBJECT_OUTLINES(j, i).y)) << i << " " << j;
            EXPECT_EQ(s.OBJECT_OUTLINES(j, i, 3), in_file(om.OBJECT_OUTLINES(j, i).r)) << i << " " << j;
        }
    }

    const kv::MachineModel& mm = m.MACHINE_MODEL;
    ASSERT_EQ(s.TOOL_COUNT, mm.TOOL_COUNT);
    for (int t = 1; t <= mm.TOOL_COUNT; ++t) {
        ASSERT_EQ(s.TOOL_POINT_COUNT(t), mm.TOOL_POINT_COUNT(t)) << t;
        for (int j = 1; j <= mm.TOOL_POINT_COUNT(t); ++j) {
            const double x = in_file(mm.TOOL_POINTS(j, t).x);
            EXPECT_EQ(s.TOOL_CONTOUR_X(j, t), std::fabs(x) < 1e-6 ? -1e-6 : x) << t << " " << j;
            EXPECT_EQ(s.TOOL_CONTOUR_Y(j, t), in_file(mm.TOOL_POINTS(j, t).y)) << t << " " << j;
        }
        EXPECT_EQ(s.TOOL_FRICTION_LAW(t), mm.TOOL_FRICTION.law(t));
        EXPECT_EQ(s.TOOL_FRICTION_VALUE(t), in_file(mm.TOOL_FRICTION.value(t)));
        EXPECT_EQ(s.TOOL_FRICTION_EXPONENT(t), in_file(mm.TOOL_FRICTION.second(t)));
        EXPECT_EQ(s.TOOL_LOADING(t), mm.TOOL_LOADING.kind(t)) << t;
        ASSERT_EQ(s.TOOL_PROFILE_COUNT(t), mm.TOOL_LOADING.points(t)) << t;
        kv::LoopIndex at;
        at.tool = t;
        for (int k = 1; k <= mm.TOOL_LOADING.points(t); ++k) {
            const kv::ProfilePoint& p = mm.TOOL_PROFILES(k, t);
            // Forces of a tool loaded by force in newtons, all values to six digits.
            EXPECT_EQ(s.TOOL_PROFILES(1, k, t), six_digits(p.t)) << t << " " << k;
            EXPECT_EQ(s.TOOL_PROFILES(2, k, t),
                      six_digits(kv::to_file_units(kv::FileUnit::ToolForce, p.a, m, at)))
                << t << " " << k;
            EXPECT_EQ(s.TOOL_PROFILES(3, k, t),
                      six_digits(kv::to_file_units(kv::FileUnit::ToolForce, p.b, m, at)))
                << t << " " << k;
        }
    }
    EXPECT_EQ(s.MACHINE_LIMITS(1), in_file(mm.MACHINE_LIMITS(1)));
    EXPECT_EQ(s.MACHINE_LIMITS(2), in_file(mm.MACHINE_LIMITS(2)));

    const kv::SimControl& sc = m.SIM_CONTROL;
    double total = 0.0;
    for (int k = 1; k <= PHASE_COUNT; ++k) {
        EXPECT_EQ(s.PHASE_DURATIONS(k), in_file(mm.PROCESS_TIMES(k)) / 1000.0) << k;
        EXPECT_EQ(s.PHASE_TIME_STEPS(k), std::fmax(0.001, in_file(sc.SIM_TIME_STEPS(k + 1))) / 1000.0) << k;
        EXPECT_EQ(s.PHASE_SAVE_STEPS(k), sc.SIM_SAVE_STEPS(k)) << k;
        total += s.PHASE_DURATIONS(k);
    }
    EXPECT_EQ(s.NEW_TIME, total);
    EXPECT_GT(s.NEW_TIME, 0.0);
    EXPECT_EQ(s.MECH_ACCURACY, in_file(sc.SIM_ACCURACY.mechanical));
    EXPECT_EQ(s.SWITCH_ELASTIC_LOADING, sc.SIM_MODELS.elastic_loading);
    EXPECT_EQ(s.SWITCH_THERMAL_STRESSES, sc.SIM_MODELS.thermal_stresses);
    EXPECT_EQ(s.SWITCH_RESIDUALS, sc.SIM_MODELS.residuals);
    EXPECT_EQ(s.PROBLEM_TYPE, m.MODEL_HEADER.PROBLEM_TYPE);
    EXPECT_EQ(s.SYMMETRY_LINES, m.MODEL_HEADER.SYMMETRY_LINES);
    EXPECT_EQ(s.ELECTRODE_DAMAGE_STOP, sc.NUGGET_TARGET.stop_at_melting);
    EXPECT_EQ(s.NEW_WELD_SHEETS, sc.MULTIPLE_WELDS.new_weld_sheets);
    EXPECT_EQ(s.AMBIENT_TEMPERATURE, in_file(sc.HEAT_LOSS(2)));
    ASSERT_EQ(s.CONTACT_LIST(0), sc.CONTACT_LIST(0));
    for (int k = 1; k <= sc.CONTACT_LIST(0); ++k)
        EXPECT_EQ(s.CONTACT_LIST(k), sc.CONTACT_LIST(k + 1)) << k;
    EXPECT_EQ(s.CONTACT_MODE, sc.CONTACT_MODE);

    const kv::ModelMaterials& mat = m.MODEL_MATERIALS;
    ASSERT_EQ(s.MATERIAL_COUNT, mat.MATERIAL_COUNT);
    ASSERT_GT(s.MATERIAL_COUNT, 0);
    for (int k = 1; k <= mat.MATERIAL_COUNT; ++k) {
        EXPECT_EQ(s.SOLIDUS_TEMPERATURE(k), in_file(mat.MATERIAL_CONSTANTS(k, 2))) << k;
        const auto& curves = mat.MATERIAL_CURVES(k);
        ASSERT_EQ(s.MODULUS_CURVE_COUNT(k), mat.MATERIAL_CURVE_COUNTS(k, kv::CURVE_E)) << k;
        for (int j = 1; j <= s.MODULUS_CURVE_COUNT(k); ++j) {
            EXPECT_EQ(s.MODULUS_CURVES(1, j, k), in_file(curves.pairs(j, kv::CURVE_E).t));
            EXPECT_EQ(s.MODULUS_CURVES(2, j, k), in_file(curves.pairs(j, kv::CURVE_E).value) * 1000.0);
        }
        ASSERT_EQ(s.POISSON_CURVE_COUNT(k), mat.MATERIAL_CURVE_COUNTS(k, kv::CURVE_PR)) << k;
        for (int j = 1; j <= s.POISSON_CURVE_COUNT(k); ++j)
            EXPECT_EQ(s.POISSON_CURVES(2, j, k), in_file(curves.pairs(j, kv::CURVE_PR).value));
        ASSERT_EQ(s.FLOW_CURVE_COUNT(k), mat.MATERIAL_CURVE_COUNTS(k, kv::CURVE_FS)) << k;
        for (int j = 1; j <= s.FLOW_CURVE_COUNT(k); ++j) {
            const kv::FlowStressPoint& f = curves.flow(j);
            const double want[] = {f.t, f.c, f.b, f.n, f.m};
            for (int c = 1; c <= 5; ++c)
                EXPECT_EQ(s.FLOW_CURVES(c, j, k), in_file(want[c - 1])) << k << " " << j << " " << c;
        }
    }
    EXPECT_EQ(s.WORKPIECE_OBJECT_COUNT, m.WELD_TASK_INPUT.WORKPIECE_LIST(0));
    EXPECT_EQ(s.CONTACT_SWITCH, m.WELD_TASK_INPUT.STACK_OPTIONS.fixing_x);
}

TEST_P(StandardTaskFile, DamagedCopiesAreRefusedOrReadWithinTheAreas) {
    save_task();
    const std::string valid = read_file(dat_);
    const std::vector<kv_test::DamagedFile> cases =
        GetParam().binary ? kv_test::damaged_binary(valid, kv_test::slowest_reader())
                          : kv_test::damaged_text(valid, kv_test::slowest_reader());
    ASSERT_FALSE(cases.empty());
    int refused = 0;
    for (const kv_test::DamagedFile& d : cases) {
        write_file(dat_, d.bytes);
        const int32_t status = read_solver();
        EXPECT_TRUE(status == FORMING_DONE || status == FORMING_DATA_FILE_UNREADABLE ||
                    status == FORMING_DATA_FILE_TOO_OLD)
            << d.what << ": " << status;
        refused += status != FORMING_DONE;
        const SolverState& s = SOLVER_STATE;
        EXPECT_EQ(s.TOOL_CONTOUR_X.misses() + s.TOOL_PROFILES.misses() + s.OBJECT_OUTLINES.misses() +
                      s.FLOW_CURVES.misses() + s.MODULUS_CURVES.misses() + s.CONTACT_LIST.misses() +
                      s.TOOL_POINT_COUNT.misses() + s.OUTLINE_POINT_COUNT.misses(),
                  0)
            << d.what;
        if (status == FORMING_DONE) {
            EXPECT_LE(s.OBJECT_COUNT, OBJECT_CAPACITY) << d.what;
            EXPECT_LE(s.TOOL_COUNT, TOOL_CAPACITY) << d.what;
        }
    }
    EXPECT_GT(refused, 0);
    // Every cut before the end of the records the solver reads is refused (a cut inside the version
    // can leave an older version); the records written after the process type are not needed.
    for (const kv_test::DamagedFile& d : kv_test::truncations(
             valid, GetParam().binary ? kv_test::record_starts(valid) : kv_test::line_starts(valid), 8)) {
        write_file(dat_, d.bytes);
        if (d.bytes.size() < valid.size() / 2) {
            EXPECT_NE(read_solver(), FORMING_DONE) << d.what;
        }
    }
    write_file(dat_, valid);
    EXPECT_EQ(read_solver(), FORMING_DONE);
}

INSTANTIATE_TEST_SUITE_P(Tasks, StandardTaskFile,
                         ::testing::Values(TaskForm{1, false}, TaskForm{1, true}, TaskForm{2, false},
                                           TaskForm{2, true}, TaskForm{3, false}, TaskForm{3, true}),
                         [](const auto& info) {
                             return "task" + std::to_string(info.param.task) +
                                    (info.param.binary ? "_binary" : "_text");
                         });

} // namespace
