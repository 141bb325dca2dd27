#pragma once
// A batch series of standard task 1 (two 1 mm steel sheets: top sheet 5, bottom sheet 3) beside a batch
// file B.fil: entries B_01 .. B_n, each the task's data file and mesh with a results list and deformed
// geometry from the result writers, the nugget of each entry given by its sheet sizes and its splash
// time by the list's splash record. The open job is the task itself, with a results list of its own.
// A graphics unit receives the plots.
#include "../results/task_fixture.h"
#include "plot_pixels.h"
#include "series_files.h"

#include "curves/curve_state.h"
#include "curves/growth_series.h"
#include "curves/growth_state.h"
#include "model/program_state.h"
#include "model/save_data_file.h"
#include "platform/graphics/drawing.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "results/deformed_geometry.h"
#include "results/joint_strength.h"
#include "results/results_list.h"
#include "results/weld_nugget.h"
#include "words/view_state.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <vector>

namespace kv_test {

inline constexpr int kSeriesWidth = 1000;
inline constexpr int kSeriesHeight = 700;

class SeriesTest : public StandardTaskTest, public PlotPixels {
  protected:
    void SetUp() override {
        StandardTaskTest::SetUp();
        open_plot(kSeriesWidth, kSeriesHeight);
        QUALITY_CRITERION = kv::CRITERION_NUGGET;
        GROWTH_CHOICES(1) = 1; // overall smallest
        GROWTH_CHOICES(2) = 2; // overall largest
        BATCH_FORCE_UNIT = 1;
        QUALITY_RANGE = kv::QualityRange{};
        kv::install_growth_curves();
        open_task("Task1_Steel_2x1.0mm");
        task_ = JOB_BASE_NAME;
        DISPLAY_MODE = 96;
        VIEW_OPTIONS.nugget_sizes = 1; // sizes in the workpiece: the sheet path
        // The open job's own result: a nugget of 1.5 mm in both sheets.
        write_entry(task_, {1.5, 1.5, 0.3, 0.0, false});
    }
    void TearDown() override {
        close_plot();
        StandardTaskTest::TearDown();
    }

    std::string entry_base(int k) const {
        char name[16];
        std::snprintf(name, sizeof name, "B_%02d", k);
        return (dir_ / name).string();
    }

    // Writes the result files of one job of the task's mesh.
    void write_entry(const std::string& base, const SeriesEntry& e) {
        ASSERT_TRUE(write_series_results(base, e));
    }

    // The series B_01 .. B_n as the open job's batch, currents from `imin` to `imax`. Every entry's
    // data file is the task with the series' procedure words, as the procedure run writes them.
    void write_series(const std::vector<SeriesEntry>& entries, double imin = 4.0, double imax = 14.0) {
        namespace fs = std::filesystem;
        const int n = static_cast<int>(entries.size());
        auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
        p.current.start = imin;
        p.current.end = imax;
        p.current.count = n;
        p.words(1) = 1;
        SIM_CONTROL.PROCEDURE_TYPE = 1;
        for (int k = 1; k <= n; ++k) {
            const std::string base = entry_base(k);
            const SeriesEntry& e = entries[static_cast<std::size_t>(k - 1)];
            if (e.damaged) {
                put(base + ".dat", "not a data file\n");
            } else {
                JOB_BASE_NAME = base;
                int status = 0;
                SAVE_DATA_FILE(status);
                ASSERT_GE(status, 0);
                JOB_BASE_NAME = task_;
            }
            fs::copy_file(task_ + ".msh", base + ".msh", fs::copy_options::overwrite_existing);
            write_entry(base, e);
            BATCH_LIST(k) = base;
        }
        BATCH_LIST(0) = (dir_ / "B").string();
        BATCH_COUNT = n;
        BATCH_INDEX = 1;
    }

    // A weld-time lobe of `ni` currents from 4 kA by 1 kA and `n2` weld times from 100 ms by 50 ms,
    // entries row by row; every entry's data file carries the lobe's procedure words.
    void write_lobe_series(const std::vector<SeriesEntry>& entries, int ni, int n2) {
        auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
        write_series(entries, 4.0, 3.0 + ni);
        p.current = {4.0, 3.0 + ni, 1.0, ni};
        p.weld_time = {100.0, 50.0 + 50.0 * n2, 50.0, n2};
        p.second_word = 1;
        p.second = p.weld_time; // as the loader mirrors it
        SIM_CONTROL.PROCEDURE_TYPE = 3;
        for (int k = 1; k <= static_cast<int>(entries.size()); ++k) {
            if (entries[static_cast<std::size_t>(k - 1)].damaged) continue;
            JOB_BASE_NAME = entry_base(k);
            int status = 0;
            SAVE_DATA_FILE(status);
            ASSERT_GE(status, 0);
        }
        JOB_BASE_NAME = task_;
        DISPLAY_MODE = 97;
    }

    // n entries whose nugget grows by 0.5 mm per entry from 2 mm (top) and 2.2 mm (bottom).
    static std::vector<SeriesEntry> growing(int n) {
        std::vector<SeriesEntry> v;
        for (int k = 1; k <= n; ++k)
            v.push_back({2.0 + 0.5 * (k - 1), 2.2 + 0.5 * (k - 1), 0.4, 0.0, false});
        return v;
    }

    std::string table_path(const char* suffix) const { return (dir_ / "B").string() + suffix; }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string task_;
};

} // namespace kv_test
