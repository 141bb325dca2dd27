#pragma once
// The engine's restart file <job>.ers: everything the next step of a run reads, written whole at the
// end of a run that finished or stopped (at the saved step of its results list), so that Continue
// goes on from there and ends where an unbroken run ends. Binary records (binary_io.h):
//   1  text "KVENGINE RESTART" (16), int32 format
//   2  int32 counts and words (RESTART_WORDS): nodes, nodes with their heat (0 or nodes), elements, objects,
//   links, pairs,
//      kept interval steps, start tools, steps done, saved steps, stopped-state save, phase, heated,
//      deforming, steps at the pass limit, splash flag
//   3  doubles (RESTART_REALS): time, Joule, plastic and lost heat, nugget, molten volume, nugget size,
//      splash time and value, capacitor voltage, circuit current, interval start, data version
//   4 .. 20  per node: temperature, peak, heating rate, x, y; per object: peak; per node: the
//      metallurgy's peak and 800 °C time and its seven fields; then the nodes' heat and capacity
//   21 .. 23  the melted zone: 12 side codes and 12 side values per element, element molten volumes
//      (slot 0 the total first)
//   24 .. 27  the contact: closed flag per link, links grown per pair, pressed area and reach per object
//   28  the kept interval steps, 5 doubles each (t0, t1, i^2, v^2, power)
//   29 ..  per start tool: int32 number, int32 points, then 2 doubles per point
//   30+t  the length of the step before the last (s), then its heating rate per node or nothing
//   last  the sequence of welds: int32 weld number, int32 closed (the weld's closing solver call made),
//      then doubles: the process time the weld starts at over the sequence (ms), the heat the mesh held
//      at the start of the weld (J), the five process times the run was made with (ms). A file written
//      before the record was added ends without it: the state is in weld 1.
#include "engine/interval_values.h"
#include "engine/metallurgy.h"
#include "engine/run_schedule.h"
#include "engine/run_task.h"
#include "results/deformed_geometry.h"
#include "results/result_areas.h"

#include <array>
#include <deque>
#include <string>
#include <vector>

namespace kv {

struct RunState;

struct RunRestart {
    int step = 0;            // steps of the schedule done
    int saved = 0;           // saved steps in the files that a continue keeps
    bool stop_saved = false; // the files end with the stopped state's own save, which a continue drops
    int phase = 0;
    double time = 0.0;      // ms
    bool heated = false;    // current flowed in the last step
    bool deforming = false; // the deformation solver was stepped
    int steps_at_pass_limit = 0;
    double joule_energy = 0.0, plastic_energy = 0.0, heat_loss = 0.0; // J
    double nugget = 0.0, molten_volume = 0.0;                         // of the run so far
    std::vector<double> temperature, peak, heating_rate, x, y;        // per node of the run
    // The heat and capacity of each node at those temperatures, as the heat step left them (empty
    // when it left none).
    std::vector<double> heat, capacity;
    std::vector<double> peak_by_object;
    NodeMetallurgy::Memory metallurgy;
    // The melted zone of the result areas.
    std::vector<int32_t> side_codes;    // SIDE_SLOTS per element
    std::vector<double> side_values;    // SIDE_SLOTS per element
    std::vector<double> element_values; // slot 0 (the total) and one per element
    double nugget_size = 0.0;
    SplashResult splash;
    std::array<double, 2> circuit{}; // WeldSupply::circuit_state
    double interval_start = 0.0;
    std::deque<IntervalMeans::Step> interval_steps;
    std::vector<char> closed;                    // per mesh link
    std::vector<int> grown;                      // per contact pair
    std::vector<double> layer_area, layer_reach; // per object
    std::vector<DeformedTool> start_tools;       // the press tools at time 0, from which they travel
    double data_version = 0.0;                   // of the data file the run was made with
    // The heating rate of the step before the last and that step's length (s), from which the first
    // passes of the next step start (empty when the last two steps were not of one kind).
    std::vector<double> rate_before;
    double dt_before = 0.0;
    // The sequence of welds: the weld the state is in, whether its closing call to the deformation
    // solver was made (a sequence that finished), where it starts over the sequence (ms), the heat the
    // mesh held at its start (J; its energy account's zero), and the process times of the run (ms).
    // `weld_record` false: a file without that record, of weld 1 and process times unknown.
    bool weld_record = true;
    int weld = 1;
    bool weld_closed = false;
    double weld_start = 0.0;
    double weld_heat = 0.0;
    std::array<double, 5> process_times{};
};

// Fills `r` with the state of the run (the result areas' melted zone included).
void capture_restart(const RunTask& task, const RunState& s, const ContactState& contact, RunRestart& r);
// Puts the state of `r` into s and contact, and its melted zone into the result areas.
void apply_restart(const RunRestart& r, RunState& s, ContactState& contact);
void restore_melted_zone(const RunRestart& r);

// IO_OK or IO_WRITE (the file as it was).
int write_restart_file(const std::string& path, const RunRestart& r);
// Reads the file for `task` with its contact state: every count must be the task's and every value
// finite. IO_OK; IO_OPEN none; IO_BAD damaged or of another mesh or task.
int read_restart_file(const std::string& path, const RunTask& task, RunRestart& r);

// The first step of `steps` a run continued at `time_ms` takes; a step that spans the time (a
// schedule prolonged since its last step ended on a phase end) starts there. steps.size() when the
// schedule ends at or before the time.
std::size_t resume_index(std::vector<TimeStep>& steps, double time_ms);

} // namespace kv
