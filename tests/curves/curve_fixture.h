#pragma once
// A simulated job for the curve tests, every result file written from formulas by the result writers,
// so that each point of a curve, each annotation and each export has an exact expected value; a
// graphics unit the plots draw into and the dialog templates of the source tree.
//
// Schedule: squeeze 20, weld 160, hold 20 ms (one pulse). Process records every 10 ms from 0 to 200:
//   voltage 1 + t/100 V, current 10 kA while 20 <= t < 180 (else 0), power 20 kW at the same times,
//   resistance 50 µΩ, melted volume 0.1 (t - 100) mm³ from 100 ms on, nugget size t/40 mm (P = 11),
//   force 3500 N on the first tool, 0 on the second, displacement -t/1000 mm of the first tool, peak
//   temperatures 20 + 5t and 20 + 3t °C, contact resistance 100 - t/4 µΩ.
// Saved steps every 20 ms from 0 to 200 (step s at 20 s ms): temperature 20 + i + 10 s at node i,
//   potential 0.001 i s V, current density i + s A/mm², nodes 1 .. 10 moved down by 0.01 s mm and
//   the others by 0.03 s mm.
#include "../results/results_fixture.h"
#include "curves/curve_state.h"
#include "curves/nodal_curves.h"
#include "curves/process_curves.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/dialog_template.h"
#include "platform/dialogs/responder.h"
#include "platform/graphics/graphics_units.h"
#include "platform/qt/gui_thread.h"
#include "plot_pixels.h"
#include "results/deformed_geometry.h"
#include "results/process_parameters.h"
#include "results/step_files.h"
#include "series_files.h"
#include "words/shell_state.h"
#include "words/view_state.h"

#include <cmath>
#include <filesystem>
#include <memory>
#include <vector>

namespace kv_test {

inline constexpr int kPlotWidth = 1000;
inline constexpr int kPlotHeight = 700;

class CurveJobTest : public ResultsTest, public PlotPixels {
  public:
    // The process values of time t, P of them, then the materials and the interface.
    static std::vector<double> process_record(double t, int P, double force = 3500.0) {
        const bool on = t >= 20 && t < 180;
        std::vector<double> r = {
            t, 1 + t / 100, on ? 10000.0 : 0.0, on ? 20000.0 : 0.0, 50.0, t >= 100 ? 0.1 * (t - 100) : 0.0};
        if (P == 11) r.push_back(t / 40);
        r.insert(r.end(), {force, 0.0, -t / 1000, 0.0, 20 + 5 * t, 20 + 3 * t, 100 - t / 4});
        return r;
    }

  protected:
    void SetUp() override {
        ResultsTest::SetUp();
        open_plot(kPlotWidth, kPlotHeight);
        kv::dialogs::set_template_folder(std::filesystem::path(KV_SOURCE_DIR) / "resources" / "dialogs");
        CURVE_STEP_STRIDE = 1;
        ISOTHERM_SETTINGS.fill(0);
        DIALOG_ACCEPTED = 0;
        kv::forget_process_table();
        kv::forget_nodal_rows();
        model_job();
    }
    void TearDown() override {
        close_plot();
        kv::forget_process_table();
        kv::forget_nodal_rows();
        ResultsTest::TearDown();
    }

    // Two materials (ids 101, 202), one interface (-1), a 5 x 4 grid of 1 mm elements (30 nodes).
    void model_job(int nx = 5, int ny = 4) {
        grid_mesh(nx, ny, 1.0, 0.0, 0.0, [](int, int j) { return j < 2 ? 1 : 2; });
        MODEL_MATERIALS.MATERIAL_COUNT = 2;
        MODEL_MATERIALS.MATERIAL_IDS(1) = 101;
        MODEL_MATERIALS.MATERIAL_IDS(2) = 202;
        MODEL_MATERIALS.MATERIAL_NAMES(1) = "Steel DC04";
        MODEL_MATERIALS.MATERIAL_NAMES(2) = "Copper CuCr1Zr";
        SIM_CONTROL.CONTACT_LIST(0) = 1;
        kv::interface_id(SIM_CONTROL, 1) = -1;
        MACHINE_MODEL.PROCESS_TIMES(1) = 20;
        MACHINE_MODEL.PROCESS_TIMES(2) = 160;
        MACHINE_MODEL.PROCESS_TIMES(3) = 20;
        MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 1;
        MACHINE_MODEL.WELD_PULSES.weld(1) = 160;
        MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_KN;
    }

    static kv::ProcessShape shape() { return {2, 1, 0}; }

    // Writes the process file of `version` with `P` values per record (the records the version gives
    // unless a test wants the other layout), records every 10 ms from 0 to `end`, welds after each other.
    void write_process(double version, int P, double end = 200, int welds = 1, double force = 3500.0) {
        kv::ProcessTable t = kv::make_process_table(version, shape());
        t.process_values = P;
        t.width = P + 3;
        for (int w = 0; w < welds; ++w)
            for (double time = 0; time <= end + 1e-9; time += 10) {
                std::vector<double> r = process_record(time, P, force);
                r[0] += 200.0 * w;
                kv::add_process_row(t, r);
            }
        const std::string path = job_file(version < kv::RESULTS_V4_93 ? "tot" : "par");
        ASSERT_EQ(version < kv::RESULTS_V4_93 ? kv::write_totals_file(path, t)
                                              : kv::write_process_file(path, t),
                  kv::IO_OK);
    }

    static double temperature(int node, int s) { return 20 + node + 10 * s; }
    static double potential(int node, int s) { return 0.001 * node * s; }

    // The saved steps; first_step 1 leaves out the step at time 0; welds repeat the steps with their
    // weld number.
    void write_steps(double version, int first_step = 0, int welds = 1) {
        const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
        kv::StepFileWriter tem(kv::StepQuantity::Temperature, version),
            vol(kv::StepQuantity::Potential, version), cud(kv::StepQuantity::CurrentDensity, version),
            frm(kv::StepQuantity::Positions, version);
        for (int w = 1; w <= welds; ++w)
            for (int s = first_step; s <= 10; ++s) {
                kv::StepTime st;
                st.time = 20.0 * s;
                st.weld_number = welds > 1 ? w : 0;
                std::vector<double> t, v, j, xy;
                for (int i = 1; i <= nodes; ++i) {
                    t.push_back(temperature(i, s));
                    v.push_back(potential(i, s));
                    j.push_back(i + s);
                    xy.push_back(MESH_NODES(1, i));
                    xy.push_back(MESH_NODES(2, i) - (i <= 10 ? 0.01 : 0.03) * s);
                }
                tem.add_step(st, t);
                vol.add_step(st, v);
                cud.add_step(st, j);
                frm.add_step(st, xy);
            }
        ASSERT_EQ(tem.write(job_file("tem")), kv::IO_OK);
        ASSERT_EQ(vol.write(job_file("vol")), kv::IO_OK);
        ASSERT_EQ(cud.write(job_file("cud")), kv::IO_OK);
        ASSERT_EQ(frm.write(job_file("frm")), kv::IO_OK);
    }

    // The deformed geometry naming tools `first` and `second`.
    void write_geometry(double version, int first, int second) {
        kv::DeformedGeometry g = undeformed_geometry();
        const int nodes = MESH_COUNTS(kv::MESH_NODE_COUNT);
        g.tool_word_count = 3;
        g.first_tool = first;
        g.second_tool = second;
        g.has_contacts = true;
        g.node_words.assign(static_cast<std::size_t>(nodes) * 6, 0);
        g.node_reals.assign(static_cast<std::size_t>(nodes), 0.0);
        ASSERT_EQ(
            kv::write_deformed_geometry(job_file("lsg"), version, g, MESH_COUNTS(kv::MESH_ELEMENT_COUNT)),
            kv::IO_OK);
    }

    // The whole job of the current layout.
    void write_job() {
        const double v = VERSION_TABLE(kv::VERSION_OPEN_FILE);
        write_process(v, kv::process_values_of_version(v));
        write_steps(v);
    }

    std::vector<kv::MessageBoxRequest> boxes() { return ask_->shown(); }

    kv::dialogs::ScopedDialogResponder dialogs_;
};

inline constexpr kv::RgbWord kBlue = kv::rgb_word(0, 0, 255);
inline constexpr kv::RgbWord kLightBlue = kv::rgb_word(0, 136, 255);
inline constexpr kv::RgbWord kRed = kv::rgb_word(255, 0, 0);
inline constexpr kv::RgbWord kOrange = kv::rgb_word(255, 136, 0);

} // namespace kv_test
