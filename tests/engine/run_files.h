#pragma once
// The files a run of the current job left, read back through the result readers, and the comparison
// of two runs (a continued weld against the unbroken one) to a tolerance.
#include "engine/spd_system.h"
#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "results/node_fields.h"
#include "results/process_parameters.h"
#include "results/result_files.h"
#include "results/results_list.h"
#include "results/step_files.h"
#include "words/shell_state.h"
#include "workspace/job_files.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

// Restores the solvers' reuse of earlier factorisations however a test ends.
struct ReuseSetting {
    explicit ReuseSetting(bool reuse) { SpdSystem::set_factorisation_reuse(reuse); }
    ~ReuseSetting() { SpdSystem::set_factorisation_reuse(true); }
};

// The saved steps of every step file there is (times, weld numbers and values; .frm by frame, time 0
// weld 0), the process values, the results list, the peak temperatures and the metallurgy node fields.
struct RunFiles {
    std::map<std::string, std::vector<double>> times, values;
    std::map<std::string, std::vector<int>> welds;
    std::vector<double> process;
    ResultsList list;
    std::map<std::string, std::vector<double>> fields;
};

inline RunFiles read_run_files() {
    constexpr StepQuantity STEPS[] = {StepQuantity::Temperature, StepQuantity::CurrentDensity,
                                      StepQuantity::Potential,   StepQuantity::TemperatureRate,
                                      StepQuantity::Positions,   StepQuantity::Strain,
                                      StepQuantity::StrainRate,  StepQuantity::Stress};
    RunFiles f;
    const double version = VERSION_TABLE(VERSION_OPEN_FILE);
    const int nodes = MESH_COUNTS(MESH_NODE_COUNT);
    std::string path;
    for (StepQuantity q : STEPS) {
        ResultFile file;
        if (!existing_job_file(step_extension(q), path) || !file_exists(path)) continue;
        EXPECT_EQ(open_step_file(file, q, version), IO_OK) << step_extension(q);
        std::vector<double> v(static_cast<std::size_t>(nodes) *
                              static_cast<std::size_t>(step_values_per_node(q)));
        StepTime time;
        auto next = [&] {
            return q == StepQuantity::Positions ? read_step_positions(file, nodes, v)
                                                : read_step(file, q, version, nodes, 0, time, v);
        };
        std::vector<double>& values = f.values[step_extension(q)];
        while (next() == READ_DONE) {
            f.times[step_extension(q)].push_back(time.time);
            f.welds[step_extension(q)].push_back(time.weld_number);
            values.insert(values.end(), v.begin(), v.end());
        }
    }
    ProcessTable process;
    EXPECT_EQ(read_job_process_values(process), READ_DONE);
    f.process = process.values;
    ResultFile list;
    EXPECT_TRUE(existing_job_file("lst", path));
    EXPECT_EQ(list.open(path, false), IO_OK);
    EXPECT_EQ(read_results_list(list.text(), version, current_list_shape(), f.list), READ_DONE);
    for (const char* ext : {"tpk", "cr7", "t85", "aus", "mar", "hdv"}) {
        TextReader in;
        std::vector<double>& v = f.fields[ext];
        v.assign(static_cast<std::size_t>(nodes), 0.0);
        EXPECT_TRUE(existing_job_file(ext, path));
        EXPECT_EQ(in.open(path), IO_OK) << ext;
        EXPECT_EQ(read_node_numbers(in, v), READ_DONE) << ext;
    }
    return f;
}

// Every value of a within `absolute` + `relative` |b| of b; the worst one named.
inline void expect_near(const std::vector<double>& a, const std::vector<double>& b, double relative,
                        double absolute, const std::string& what) {
    ASSERT_EQ(a.size(), b.size()) << what;
    std::size_t off = 0;
    double worst = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const double d = std::fabs(a[i] - b[i]), allowed = absolute + relative * std::fabs(b[i]);
        if (d > allowed && d - allowed > worst) {
            worst = d - allowed;
            off = i;
        }
    }
    EXPECT_EQ(worst, 0.0) << what << " value " << off << ": " << a[off] << " against " << b[off];
}

struct RunTolerance {
    double relative = 1e-12;   // of every value compared
    double kelvin = 1e-9;      // and beyond it, of the final temperatures and peaks
    double step_kelvin = 1e-9; // of the temperatures of the saved steps
    double nugget = 1e-12;     // mm
    bool every_value = true;   // the values of every file, else the temperatures, the nugget and the steps
    bool same_zone = true;     // the melted zone's side codes and the splash flag equal
};

// The continued run's files against the unbroken run's: the same saved steps at the same times, the
// values within the tolerance (the computation-time items of the list aside).
inline void expect_same_run(const RunFiles& got, const RunFiles& want, const RunTolerance& tol) {
    EXPECT_EQ(got.times, want.times);
    EXPECT_EQ(got.welds, want.welds);
    for (const auto& [ext, values] : want.values) {
        const bool temperature = ext == "tem";
        if (!temperature && !tol.every_value) {
            EXPECT_EQ(got.values.at(ext).size(), values.size()) << ext;
            continue;
        }
        expect_near(got.values.at(ext), values, tol.relative, temperature ? tol.step_kelvin : 1e-300, ext);
    }
    if (tol.every_value) expect_near(got.process, want.process, tol.relative, 1e-300, "par");
    EXPECT_EQ(got.process.size(), want.process.size());
    expect_near(got.list.node_values, want.list.node_values, tol.relative, tol.kelvin, "lst nodes");
    for (const auto& [ext, values] : want.fields)
        if (tol.every_value || ext == "tpk")
            expect_near(got.fields.at(ext), values, tol.relative, ext == "tpk" ? tol.step_kelvin : 1e-300,
                        ext);
    EXPECT_EQ(got.list.final_time(), want.list.final_time());
    EXPECT_EQ(got.list.weld_number, want.list.weld_number);
    EXPECT_NEAR(got.list.nugget_size(), want.list.nugget_size(), tol.nugget);
    if (tol.same_zone) {
        EXPECT_EQ(got.list.side_codes, want.list.side_codes);
        EXPECT_EQ(got.list.splash.flag, want.list.splash.flag);
    }
}

} // namespace kv::test
