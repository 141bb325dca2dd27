#include "engine/weld_run.h"

#include "engine/deformation_coupling.h"
#include "engine/electric_field.h"
#include "engine/heat_conduction.h"
#include "engine/interval_values.h"
#include "engine/run_restart.h"
#include "engine/run_schedule.h"
#include "engine/solver_hand_over.h"
#include "engine/step_profile.h"
#include "engine/surface_losses.h"
#include "engine/weld_nugget_tracking.h"
#include "engine/weld_supply.h"
#include "words/shell_state.h"
#include "words/status_codes.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>

namespace kv {

namespace {

constexpr double NEWTONS_PER_KN = 1000.0;
constexpr double NEWTONS_PER_POUND = 4.4492;

// The nominal contact pressure of each element, Pa: for an interface layer the force over the area it
// presses on now, 0 elsewhere.
std::vector<double> nominal_pressures(const RunTask& task, const ContactState& contact, double force) {
    const FeMesh& mesh = task.mesh;
    std::vector<double> p(static_cast<std::size_t>(mesh.element_count()), 0.0);
    for (int e = 0; e < mesh.element_count(); ++e) {
        const int o = mesh.object[e];
        if (task.object_kind[o] < 0 && contact.layer_area[o] > 0.0) p[e] = force / contact.layer_area[o];
    }
    return p;
}

// Gauss-point conductivities at temperatures t: 1 / rho(T), interface layers by their contact
// resistivity at the contact pressure of the element (Pa), over the share of the element that the
// contact presses (layer_press_shares).
void conductivities(const RunTask& task, const ContactState& contact, const std::vector<double>& t,
                    const std::vector<double>& pressure, std::vector<double>& sigma) {
    StepTimer lookups(StepPart::Lookups);
    const std::vector<double> share = layer_press_shares(task.mesh, task.object_kind, contact);
    const FeMesh& mesh = task.mesh;
    sigma.resize(4 * mesh.corners.size());
    for (int e = 0; e < mesh.element_count(); ++e) {
        const int o = mesh.object[e];
        const auto tg = at_gauss_points(mesh, task.geometry[e], e, t);
        const bool layer = task.object_kind[o] < 0;
        for (int p = 0; p < 4; ++p) {
            const double rho = layer ? task.props.contact_resistivity(o, tg[p], pressure[e])
                                     : task.props.resistivity(o, tg[p]);
            sigma[4 * e + p] = share[e] / rho;
        }
    }
}

double seconds_since(std::chrono::steady_clock::time_point& t) {
    const auto now = std::chrono::steady_clock::now();
    const double s = std::chrono::duration<double>(now - t).count();
    t = now;
    return s;
}

void start_state(const RunTask& task, RunState& s) {
    const std::size_t nodes = static_cast<std::size_t>(task.mesh.node_count());
    s = RunState{};
    s.temperature = task.initial_temperature;
    s.peak = s.temperature;
    s.potential.assign(nodes, 0.0);
    s.current_density.assign(nodes, 0.0);
    s.heating_rate.assign(nodes, 0.0);
    for (std::size_t n = 0; n < nodes; ++n) {
        s.x.push_back(task.mesh.x[n] * 1e3);
        s.y.push_back(task.mesh.y[n] * 1e3);
    }
    s.peak_by_object.assign(task.object_kind.size(), -INFINITY);
    s.contact_resistance.assign(task.object_kind.size(), 0.0);
    s.force = electrode_force(0.0);
    s.electrode_forces[0] = s.electrode_forces[1] = s.force;
}

void update_peaks(const RunTask& task, RunState& s) {
    for (std::size_t n = 0; n < s.peak.size(); ++n)
        s.peak[n] = std::max(s.peak[n], s.temperature[n]);
    for (int e = 0; e < task.mesh.element_count(); ++e)
        for (int n : task.mesh.corners[e]) {
            double& p = s.peak_by_object[task.mesh.object[e]];
            p = std::max(p, s.temperature[n]);
        }
}

// True when a node of an electrode has passed the solidus of the electrode's material.
bool electrode_melting(const RunTask& task, const std::vector<double>& t) {
    for (int e = 0; e < task.mesh.element_count(); ++e) {
        const int o = task.mesh.object[e];
        if (task.object_kind[o] != 1) continue;
        const double solidus = task.props.materials[task.props.objects[o].side_a].solidus;
        for (int n : task.mesh.corners[e])
            if (t[n] > solidus) return true;
    }
    return false;
}

// -18 when the electrode force at some step exceeds the machine's F.max (MACHINE_DATA_COPY(10), in the
// force unit of the task; 0 is no limit), also for a force that is not finite.
int check_force(const std::vector<TimeStep>& steps) {
    const MachineModel& mm = MACHINE_MODEL;
    const double unit =
        mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND ? NEWTONS_PER_POUND : NEWTONS_PER_KN;
    const double limit = mm.MACHINE_DATA_COPY(10) * unit;
    auto too_large = [&](double f) { return !std::isfinite(f) || (limit > 0.0 && f > limit * (1.0 + 1e-9)); };
    if (too_large(electrode_force(0.0))) return STATUS_FORCE_TOO_LARGE;
    for (const TimeStep& step : steps)
        if (too_large(electrode_force(step.t1))) return STATUS_FORCE_TOO_LARGE;
    return 0;
}

// -305 when a deformable object's material has no flow-curve points: the deformation solver would
// take a flow stress of 0 and a singular system.
int check_flow_curves(const RunTask& task) {
    for (std::size_t o = 0; o < task.object_kind.size(); ++o)
        if (task.object_kind[o] >= 0 && task.props.materials[task.props.objects[o].side_a].flow.empty())
            return STATUS_NULL_FLOW_STRESS;
    return 0;
}

// The nodes that a further weld on new sheets starts over: every node that no electrode element holds.
std::vector<char> fresh_weld_nodes(const RunTask& task) {
    std::vector<char> fresh(static_cast<std::size_t>(task.mesh.node_count()), 1);
    for (int e = 0; e < task.mesh.element_count(); ++e)
        if (task.object_kind[task.mesh.object[e]] == 1)
            for (int n : task.mesh.corners[e])
                fresh[static_cast<std::size_t>(n)] = 0;
    return fresh;
}

// New sheets: the fresh nodes back at their initial temperatures with their peaks, the peaks of every
// object but the electrodes taken anew.
void restart_fresh_nodes(const RunTask& task, const std::vector<char>& fresh, RunState& s) {
    for (std::size_t n = 0; n < fresh.size(); ++n) {
        if (!fresh[n]) continue;
        s.temperature[n] = s.peak[n] = task.initial_temperature[n];
        s.heating_rate[n] = 0.0;
    }
    for (std::size_t o = 0; o < s.peak_by_object.size(); ++o)
        if (task.object_kind[o] != 1) s.peak_by_object[o] = -INFINITY;
    update_peaks(task, s);
}

// Moves the nodes of `moving` to positions x, y (mm; the temperatures stay with their nodes) and takes
// the element areas, radii and volumes from them (m).
int move_nodes_to(RunTask& moving, const std::vector<double>& x, const std::vector<double>& y) {
    FeMesh& mesh = moving.mesh;
    for (std::size_t n = 0; n < x.size() && n < y.size() && n < mesh.x.size(); ++n) {
        mesh.x[n] = x[n] * 1e-3;
        mesh.y[n] = y[n] * 1e-3;
    }
    return mesh_geometry(mesh, moving.geometry);
}

} // namespace

MultipleWelds multiple_welds() {
    const auto& m = SIM_CONTROL.MULTIPLE_WELDS;
    MultipleWelds w;
    w.count = std::max(1, static_cast<int>(m.weld_count));
    w.new_sheets = m.new_weld_sheets != NEW_WELD_SHEETS_SAME_POSITION;
    for (int p = 1; p <= 5; ++p)
        w.schedule += MACHINE_MODEL.PROCESS_TIMES(p);
    return w;
}

double electrode_force(double t_ms) {
    const MachineModel& mm = MACHINE_MODEL;
    const double unit =
        mm.MACHINE_SETTINGS(MS_FORCE_UNIT) == FORCE_UNIT_POUND ? NEWTONS_PER_POUND : NEWTONS_PER_KN;
    const int points = std::clamp(static_cast<int>(mm.TOOL_LOADING.points(1)), 0, TOOL_PROFILE_CAPACITY);
    if (mm.TOOL_COUNT >= 1 && mm.TOOL_LOADING.kind(1) == LOADING_BY_FORCE && points > 0) {
        const ProfilePoint* prev = &mm.TOOL_PROFILES(1, 1);
        if (t_ms <= prev->t) return std::fabs(prev->b) * unit;
        for (int j = 2; j <= points; ++j) {
            const ProfilePoint& p = mm.TOOL_PROFILES(j, 1);
            if (t_ms <= p.t) {
                const double span = p.t - prev->t;
                const double f = span > 0 ? prev->b + (p.b - prev->b) * (t_ms - prev->t) / span : p.b;
                return std::fabs(f) * unit;
            }
            prev = &p;
        }
        return std::fabs(prev->b) * unit;
    }
    return std::fabs(WELD_TASK_INPUT.ELECTRODE_FORCE) * unit;
}

bool steps_deformation(const RunOutput& output) {
    return SIM_CONTROL.SIM_MODELS.mechanical == 1 && output.keeps_job_files();
}

int run_weld(const RunTask& given, RunOutput& output, const RunControl& control, RunState& s) {
    // With the mechanical model the deformation solver steps with every increment on the job's files:
    // its contact state replaces the spreading under the force, its press force the schedule's, and the
    // electro-thermal steps work on a copy of the task whose nodes and element geometry follow it.
    const bool deforming = steps_deformation(output);
    RunTask moving;
    if (deforming) moving = given;
    const RunTask& task = deforming ? moving : given;
    const RunRestart* resume = control.resume;
    // A continued run moves its copy of the task to the node positions it stopped at.
    if (deforming && resume)
        if (const int st = move_nodes_to(moving, resume->x, resume->y); st != 0) return st;
    start_state(task, s);
    update_peaks(task, s);
    STEP_WELD_NUMBER = s.weld;
    WeldSupply supply;
    if (const int st = supply.setup(MACHINE_MODEL, PREFERENCES.PREF_MAINS_FREQUENCY); st != 0) return st;
    std::vector<TimeStep> steps;
    if (const int st = plan_time_steps(SIM_CONTROL, MACHINE_MODEL, steps); st != 0) return st;
    if (steps.empty()) return STATUS_INVALID_INPUT;
    if (const int st = check_force(steps); st != 0) return st;
    ContactState contact = task.contact;
    if (resume) apply_restart(*resume, s, contact);
    STEP_WELD_NUMBER = s.weld;
    ElectricSolver electric;
    auto close_ties = [&] {
        return electric.setup(task.mesh, task.geometry, task.upper, task.lower,
                              tie_conductances(task.mesh, contact, TIE_ELECTRIC_CONDUCTANCE));
    };
    HeatSolver heat;
    heat.setup(task.mesh, task.geometry, task.props);
    // The moving mesh keeps the heat capacity of the elements of the task's mesh.
    if (deforming) {
        std::vector<double> volumes(given.geometry.size());
        for (std::size_t e = 0; e < volumes.size(); ++e)
            volumes[e] = given.geometry[e].volume;
        heat.set_heat_volumes(std::move(volumes));
    }
    if (resume) heat.restore_end(resume->temperature, resume->heat, resume->capacity);
    heat.set_films(surface_films(task, contact));
    heat.set_link_conductance(tie_conductances(task.mesh, contact, TIE_THERMAL_CONDUCTANCE));
    // A coupled run that stopped with its electrodes apart goes on until the current is to flow.
    int conduction = close_ties(); // status of the electrical system on the contacts as they stand
    if (conduction != 0 && !(deforming && resume)) return conduction;
    // The heat at the start of the weld, the zero of its energy account: a continued run's is the one
    // its weld started with (a file without it is of weld 1 and takes it from the initial temperatures).
    double initial_heat =
        resume && resume->weld_record ? resume->weld_heat : heat.stored_heat(task.initial_temperature);
    NodeMetallurgy metallurgy;
    {
        std::vector<const MetallurgyData*> node_data;
        for (int m : task.node_material)
            node_data.push_back(m >= 0 ? &task.metallurgy[m] : nullptr);
        metallurgy.setup(node_data, task.initial_temperature);
        if (resume) metallurgy.restore(resume->metallurgy);
        s.metallurgy = metallurgy.fields();
    }

    // The process values describe each saved interval; under AC their RMS values span at least a
    // half-wave of the mains sine.
    const double frequency = MACHINE_MODEL.SUPPLY_VALUES(SV_FREQUENCY);
    const bool ac = MACHINE_MODEL.POWER_SUPPLY(PS_CURRENT_KIND) == SOURCE_AC && frequency > 1e-6;
    const double half_wave = ac ? 500.0 / frequency : 0.0;
    IntervalMeans interval(half_wave);
    if (resume) {
        supply.restore_circuit(resume->circuit);
        interval.restore(resume->interval_start, resume->interval_steps);
    }
    auto take_interval = [&] {
        const IntervalValues v = interval.take();
        s.saved_current = v.current;
        s.saved_voltage = v.voltage;
        s.saved_power = v.power;
        s.saved_resistance = v.resistance;
    };
    WeldNuggetTracker nugget;
    nugget.begin(task);
    if (resume) restore_melted_zone(*resume);
    nugget.update(task, contact, s);
    auto clock = std::chrono::steady_clock::now();
    int status = deforming ? check_flow_curves(task) : 0;
    if (status == 0) status = output.begin(task);
    if (status == 0 && !resume) {
        s.saved = 1;
        status = output.save_step(task, s);
    }
    s.seconds_output += seconds_since(clock);
    const bool stop_at_melting = SIM_CONTROL.NUGGET_TARGET.stop_at_melting == 1;
    const int nodes = task.mesh.node_count();
    std::vector<double> sigma, q(static_cast<std::size_t>(nodes)), old, density, density_weight;
    std::vector<double> heat_of_work(static_cast<std::size_t>(nodes), 0.0); // W per node
    DeformationStep deformation;
    DeformedGeometry start; // the state at time 0, from which the press tools travel
    if (resume)
        start.tools = resume->start_tools;
    else if (deforming && status == 0)
        status = read_state_file(task, start);
    // The state the run ends at, for a continue: `stop_saved` when the files end with the stopped
    // state's own save, `at` the saved interval as it stood before that save.
    bool captured = false;
    bool was_heated = resume && resume->heated;
    std::vector<double> rate_before; // the heating rate of the step before the last, where of its kind
    double dt_before = 0.0;
    if (resume) {
        rate_before = resume->rate_before;
        dt_before = resume->dt_before;
    }
    // The weld's closing call to the deformation solver was made (the end of a sequence), which a
    // continue that goes on with a further weld does not make again.
    bool weld_closed = resume && resume->weld_closed;
    auto capture = [&](bool stop_saved, const IntervalMeans& at) {
        if (!control.restart) return;
        RunRestart& r = *control.restart;
        capture_restart(task, s, contact, r);
        r.weld_closed = weld_closed;
        r.weld_heat = initial_heat;
        for (int p = 1; p <= 5; ++p)
            r.process_times[static_cast<std::size_t>(p - 1)] = MACHINE_MODEL.PROCESS_TIMES(p);
        r.step = s.step;
        r.saved = s.saved - (stop_saved ? 1 : 0);
        r.stop_saved = stop_saved;
        r.heated = was_heated;
        r.deforming = deforming;
        r.metallurgy = metallurgy.memory();
        r.circuit = supply.circuit_state();
        r.interval_start = at.interval_start();
        r.interval_steps = at.kept_steps();
        r.start_tools = start.tools;
        r.rate_before = rate_before;
        r.dt_before = dt_before;
        r.heat.clear();
        r.capacity.clear();
        if (heat.end_temperature() == s.temperature) {
            r.heat = heat.end_heat();
            r.capacity = heat.end_capacity();
        }
        captured = true;
    };
    // The residual-stress solver that the calls run (the thermal strains of every increment, the
    // residual state of the end processing) reads the metallurgy node fields of the state as well.
    const auto& models = SIM_CONTROL.SIM_MODELS;
    const bool thermal_stresses = models.thermal_stresses == 1;
    const bool residual_end = thermal_stresses || models.residuals == 1;
    // The node positions of the solver's state, with the geometry of the moving mesh taken anew.
    auto take_positions = [&] {
        deformed_positions(task, deformation.state, s.x, s.y);
        // Areas, radii and volumes from the new positions (m); the temperatures stay with their nodes.
        if (const int st = move_nodes_to(moving, s.x, s.y); st != 0) return st;
        heat.update_geometry();
        return 0;
    };
    // Between the saved steps the solver's files stay in memory, except for the runs whose increments
    // run the residual-stress solver, which reads them: with the thermal stresses every increment, with
    // the unloading the increments of the off and idle phases (a schedule ending with the hold leaves it
    // to the closing call, which runs on the files).
    SolverHandOver hand_over;
    const bool hand_over_road =
        deforming && !thermal_stresses && (models.residuals != 1 || steps.back().phase <= PHASE_OF_HOLD);
    auto deform = [&](int32_t request) {
        if (const int st = hand_over.give_inputs(output, task, s, thermal_stresses); st != 0) return st;
        if (const int st = step_deformation(task, request, deformation, s.weld); st != 0) return st;
        return take_positions();
    };
    // The solver's end processing runs at every step of the off and idle phases. A schedule that ends
    // with the hold (off and idle times 0) gets one closing call after the weld's last increment, on
    // the results list and peak temperatures of its final state, which add no frame.
    auto close_deformation = [&] {
        if (!deforming || steps.back().phase > PHASE_OF_HOLD) return 0;
        seconds_since(clock);
        int st = hand_over.end();
        if (st == 0) st = output.write_solver_inputs(task, s, residual_end);
        if (st == 0) st = forming_status(call_forming(1, FORMING_CLOSING_REQUEST, nullptr, s.weld));
        s.seconds_deformation += seconds_since(clock);
        return st;
    };
    const MultipleWelds sequence = multiple_welds();
    std::vector<char> fresh = fresh_weld_nodes(task);
    // The start of a further weld of the sequence, its initial state saved.
    auto next_weld = [&] {
        if (!weld_closed)
            if (const int st = close_deformation(); st != 0) return st;
        weld_closed = false;
        ++s.weld;
        s.weld_start += sequence.schedule;
        STEP_WELD_NUMBER = s.weld;
        s.step = 0;
        s.phase = 0;
        s.time = 0.0;
        s.current = s.voltage = s.power = s.resistance = 0.0;
        s.saved_current = s.saved_voltage = s.saved_power = s.saved_resistance = 0.0;
        std::fill(s.potential.begin(), s.potential.end(), 0.0);
        std::fill(s.current_density.begin(), s.current_density.end(), 0.0);
        std::fill(s.contact_resistance.begin(), s.contact_resistance.end(), 0.0);
        if (sequence.new_sheets) {
            restart_fresh_nodes(task, fresh, s);
            metallurgy.restart(fresh, s.temperature);
            contact = task.contact;
            nugget.begin(task);
            s.nugget = s.molten_volume = 0.0;
            s.splash = {};
        }
        s.metallurgy = metallurgy.fields();
        s.force = electrode_force(0.0);
        s.electrode_forces[0] = s.electrode_forces[1] = s.force;
        s.tool_travels[0] = s.tool_travels[1] = 0.0;
        if (deforming) {
            // The solver starts the weld (mode 9): new sheets from the mesh as loaded, the same ones
            // from the state the last weld left.
            seconds_since(clock);
            if (hand_over_road) hand_over.start();
            int st = hand_over.give_inputs(output, task, s, thermal_stresses);
            if (st == 0) st = forming_status(call_forming(FORMING_FURTHER_WELD, 1, nullptr, s.weld));
            if (st == 0) st = read_state_file(task, deformation.state);
            if (st == 0) st = take_positions();
            s.seconds_deformation += seconds_since(clock);
            if (st != 0) return st;
            start = deformation.state;
            const PressState press = press_state(start, deformation.state, s.force);
            std::copy(std::begin(press.force), std::end(press.force), s.electrode_forces);
            take_contacts(task, deformation.state, contact);
        }
        heat.set_link_conductance(tie_conductances(task.mesh, contact, TIE_THERMAL_CONDUCTANCE));
        heat.set_films(surface_films(task, contact));
        if (deforming)
            conduction = close_ties();
        else if (const int st = close_ties(); st != 0)
            return st;
        // Each weld has its own energy account, its own supply (a discharge charged again) and its own
        // saved intervals.
        s.joule_energy = s.plastic_energy = s.heat_gain = s.heat_loss = 0.0;
        initial_heat = heat.stored_heat(s.temperature);
        supply = WeldSupply{};
        if (const int st = supply.setup(MACHINE_MODEL, PREFERENCES.PREF_MAINS_FREQUENCY); st != 0) return st;
        interval = IntervalMeans(half_wave);
        was_heated = false;
        rate_before.clear();
        nugget.update(task, contact, s);
        ++s.saved;
        seconds_since(clock);
        const int st = output.save_step(task, s);
        s.seconds_output += seconds_since(clock);
        return st;
    };
    ElectricField field;
    // Every weld of the sequence steps through the whole schedule: step k of the run is step
    // k % steps.size() of its weld.
    const std::size_t per_weld = steps.size();
    const std::size_t run_steps = per_weld * static_cast<std::size_t>(sequence.count);
    // A continued run goes on in its weld at the first step after the time it stopped at; that step
    // alone starts at the time when it spans it (a schedule prolonged since), the later welds take the
    // schedule as planned.
    std::size_t first = 0;
    std::vector<TimeStep> planned = steps;
    bool in_weld = false; // the continue goes on inside its weld, not with the next one
    if (resume) {
        const std::size_t i = resume_index(planned, resume->time);
        first = static_cast<std::size_t>(std::max(s.weld, 1) - 1) * per_weld + i;
        in_weld = i < per_weld;
    }
    if (hand_over_road) hand_over.start();
    for (std::size_t k = first; k < run_steps && status == 0; ++k) {
        const std::size_t i = k % per_weld;
        if (control.stop_requested && control.stop_requested()) {
            // The state the run stopped at is kept with the steps saved before it.
            const IntervalMeans before = interval;
            const bool own_save = k > 0 && !steps[(k - 1) % per_weld].save;
            if (own_save) {
                ++s.saved;
                take_interval();
                seconds_since(clock);
                status = output.save_step(task, s);
                s.seconds_output += seconds_since(clock);
            }
            if (status == 0) {
                capture(own_save, before);
                status = STATUS_STOPPED_BY_USER;
            }
            break;
        }
        if (k > 0 && i == 0 && (status = next_weld()) != 0) break;
        const TimeStep& step = in_weld && k == first ? planned[i] : steps[i];
        weld_closed = false; // a step of the weld runs: its closing call is still to come
        seconds_since(clock);
        const double dt = (step.t1 - step.t0) * 1e-3;
        s.force = electrode_force(step.t1);
        s.electrode_forces[0] = s.electrode_forces[1] = s.force;
        if (deforming) {
            status = deform(1);
            s.seconds_deformation += seconds_since(clock);
            // The solver stopped within the increment: the state is still that of the last step.
            if (status == STATUS_STOPPED_BY_USER) capture(false, interval);
            if (status != 0) break;
            const PressState press = press_state(start, deformation.state, s.force);
            s.force = press.force[0];
            std::copy(std::begin(press.force), std::end(press.force), s.electrode_forces);
            std::copy(std::begin(press.travel), std::end(press.travel), s.tool_travels);
            // The electrodes may first have to close a gap: no conduction is a fault only once the
            // current is to flow.
            // The links follow the state's contacts; the electrical system is built again only when
            // they changed (its ties keep the surfaces they were closed with), the heat links and the
            // free surfaces take the new positions at every increment.
            const bool changed = take_contacts(task, deformation.state, contact);
            if (!changed) update_layer_areas(task.mesh, contact);
            heat.set_link_conductance(tie_conductances(task.mesh, contact, TIE_THERMAL_CONDUCTANCE));
            heat.set_films(surface_films(task, contact));
            if (changed) conduction = close_ties();
        }
        // The layers' contact pressure: from the stresses of the state, else the nominal pressure.
        const std::vector<double> pressure =
            deforming ? layer_pressures(task, deformation.state) : nominal_pressures(task, contact, s.force);
        // The layer law takes the state's pressures without their checkerboard mode.
        const std::vector<double> law_pressure =
            deforming ? smooth_layer_pressures(task.mesh, task.object_kind, pressure) : pressure;
        if (deforming) {
            extend_layers_to_axis(task.mesh, task.object_kind, pressure, contact);
            rims_between_nodes(task.mesh, task.object_kind, contact);
            // Beyond the pressed rims the elastic give of the electrode faces conducts.
            if (elastic_give(task.mesh, task.props, task.object_kind, s.temperature, s.force, contact)) {
                heat.set_link_conductance(tie_conductances(task.mesh, contact, TIE_THERMAL_CONDUCTANCE));
                conduction = close_ties();
            }
        }
        s.pressed_reach = contact.layer_reach;
        s.conducting_reach = contact.layer_reach;
        for (std::size_t o = 0; o < contact.layer_give.size() && o < s.conducting_reach.size(); ++o)
            for (const auto& [x, q] : contact.layer_give[o])
                if (q < 1.0) s.conducting_reach[o] = std::max(s.conducting_reach[o], x);
        std::fill(q.begin(), q.end(), 0.0);
        std::fill(s.potential.begin(), s.potential.end(), 0.0);
        std::fill(s.current_density.begin(), s.current_density.end(), 0.0);
        std::fill(s.contact_resistance.begin(), s.contact_resistance.end(), 0.0);
        s.current = s.voltage = s.power = s.resistance = 0.0;
        // The electrode faces settle into the force at the start-of-step temperatures.
        if (!deforming && grow_contacts(task.mesh, task.props, s.temperature, s.force, contact)) {
            heat.set_link_conductance(tie_conductances(task.mesh, contact, TIE_THERMAL_CONDUCTANCE));
            heat.set_films(surface_films(task, contact));
            if ((status = close_ties()) != 0) break;
        }
        // The plastic work of the increment heats where it was done: each element's rate over its
        // corners by their lumped volumes.
        std::fill(heat_of_work.begin(), heat_of_work.end(), 0.0);
        if (deforming) {
            double plastic = 0.0;
            for (int e = 0; e < task.mesh.element_count(); ++e) {
                const double w = static_cast<std::size_t>(e) < deformation.plastic_heat.size()
                                     ? deformation.plastic_heat[e]
                                     : 0.0;
                if (!(w > 0.0) || !std::isfinite(w)) continue;
                for (int c = 0; c < 4; ++c)
                    heat_of_work[task.mesh.corners[e][c]] += w * task.geometry[e].node_volume[c];
                plastic += w * task.geometry[e].volume;
            }
            s.plastic_energy += plastic * dt;
        }
        const bool flowing = supply.active(step.t0, step.t1);
        if (flowing && (status = conduction) != 0) break;
        // The current over [a, b] (ms) with the conductivities at the temperatures the mesh holds: the
        // node heat sources q of that part of the step (the plastic heat included) and its Joule heat;
        // returns the means of the square current, the square voltage and the power. `field` and
        // `sigma` keep the solution, from which the state's fields are taken once the step is done.
        struct Conducted {
            double i2 = 0.0, v2 = 0.0, power = 0.0;
        };
        double field_voltage = 0.0;
        const auto conduct = [&](double a, double b) -> Conducted {
            q = heat_of_work;
            if (!flowing) return {};
            conductivities(task, contact, s.temperature, law_pressure, sigma);
            if ((status = electric.solve(sigma, field)) != 0) return {};
            const double g = field.conductance;
            const double i2 = supply.mean_square_current(a, b, 1.0 / g);
            for (int n = 0; n < nodes; ++n) {
                const double joule = field.joule[n] * i2 / (g * g);
                q[n] += joule;
                s.joule_energy += joule * (b - a) * 1e-3;
            }
            field_voltage = std::sqrt(i2) / g;
            return {i2, i2 / (g * g), i2 / g};
        };
        const double joule_before = s.joule_energy;
        const std::array<double, 2> circuit_before = supply.circuit_state();
        Conducted means = conduct(step.t0, step.t1);
        if (status != 0) break;
        s.seconds_electric += seconds_since(clock);
        old = s.temperature;
        // The passes start from the temperatures the heating rate leads to when the current is on or
        // off as it was in the last step: the last step's rate, and where the step before it was of
        // the same kind too, that rate carried on as it changed over the last step (task 1: 3 302
        // passes in 1 600 steps for 3 589 on the last rate alone, and about 4 600 from the start
        // temperatures). The passes converge to the same balance from any start.
        const bool heated = means.i2 > 0.0;
        if (heated == was_heated) {
            const bool trend = rate_before.size() == s.heating_rate.size() && dt_before > 0.0;
            for (int n = 0; n < nodes; ++n) {
                double rate = s.heating_rate[n];
                if (trend) rate += (rate - rate_before[n]) * (dt / dt_before);
                s.temperature[n] = old[n] + rate * dt;
            }
        }
        // The rate of the last step, for the next step's trend where this one is of its kind.
        if (heated == was_heated && k > 0) {
            rate_before = s.heating_rate;
            dt_before = dt;
        } else {
            rate_before.clear();
        }
        was_heated = heated;
        heat.set_layer_pressure(law_pressure);
        HeatStepReport report;
        const auto ended_at_limit = [&report] {
            return report.passes >= HEAT_PASS_LIMIT && report.last_change > HEAT_PASS_TOLERANCE;
        };
        if ((status = heat.step(old, q, dt, s.temperature, report)) != 0) break;
        bool at_pass_limit = ended_at_limit();
        double surface_loss = report.surface_loss;
        // A step that heats a node by more than HEAT_STEP_RISE_LIMIT is taken again in equal parts,
        // each heated with the conductivities at its own start: a cold contact film that the first
        // conduction passes loses most of its resistance within a step.
        double rise = 0.0;
        for (int n = 0; n < nodes; ++n)
            rise = std::max(rise, std::fabs(s.temperature[n] - old[n]));
        if (heated && rise > HEAT_STEP_RISE_LIMIT) {
            const int parts =
                std::min(HEAT_STEP_PARTS_LIMIT, static_cast<int>(std::ceil(rise / HEAT_STEP_RISE_LIMIT)));
            const std::vector<double> whole = s.temperature;
            s.temperature = old;
            s.joule_energy = joule_before;
            supply.restore_circuit(circuit_before);
            means = {};
            surface_loss = 0.0;
            at_pass_limit = false;
            const double part_ms = (step.t1 - step.t0) / parts;
            std::vector<double> from;
            for (int part = 0; part < parts && status == 0; ++part) {
                const double a = step.t0 + part * part_ms, b = part + 1 == parts ? step.t1 : a + part_ms;
                const Conducted c = conduct(a, b);
                if (status != 0) break;
                means.i2 += c.i2 / parts;
                means.v2 += c.v2 / parts;
                means.power += c.power / parts;
                from = s.temperature;
                // The whole step's change, shared out, is the first guess of the part.
                for (int n = 0; n < nodes; ++n)
                    s.temperature[n] = old[n] + (whole[n] - old[n]) * (part + 1) / parts;
                status = heat.step(from, q, dt / parts, s.temperature, report);
                at_pass_limit = at_pass_limit || ended_at_limit();
                surface_loss += report.surface_loss;
            }
            if (status != 0) break;
        }
        // The state's fields: the solution of the step's last part.
        if (flowing) {
            const double g = field.conductance;
            for (int n = 0; n < nodes; ++n)
                s.potential[n] = field.phi[n] * field_voltage;
            current_density(task.mesh, task.geometry, sigma, field.phi, density, density_weight);
            for (int n = 0; n < nodes; ++n)
                s.current_density[n] = density[n] * field_voltage * 1e-6;
            for (int e = 0; e < task.mesh.element_count(); ++e)
                if (task.object_kind[task.mesh.object[e]] < 0)
                    s.contact_resistance[task.mesh.object[e]] += field.element_heat[e] / (g * g);
            s.resistance = 1.0 / g;
        }
        s.current = std::sqrt(means.i2);
        s.voltage = std::sqrt(means.v2);
        s.power = means.power;
        interval.add(step.t0, step.t1, means.i2, means.v2, means.power);
        if (at_pass_limit) ++s.steps_at_pass_limit;
        s.heat_loss += surface_loss;
        for (int n = 0; n < nodes; ++n) {
            if (std::fabs(s.temperature[n]) > 1e6) status = STATUS_TEMPERATURE_UNREALISTIC;
            s.heating_rate[n] = (s.temperature[n] - old[n]) / dt;
        }
        if (status != 0) break;
        s.heat_gain = heat.stored_heat(s.temperature) - initial_heat;
        metallurgy.step(step.t0, step.t1, old, s.temperature);
        s.metallurgy = metallurgy.fields();
        s.step = static_cast<int>(i) + 1;
        s.phase = step.phase;
        s.time = step.t1;
        update_peaks(task, s);
        s.seconds_thermal += seconds_since(clock);
        nugget.update(task, contact, s, pressure);
        s.seconds_nugget += seconds_since(clock);
        // A melting electrode ends the run when the task asks, with this step saved.
        const bool melting = stop_at_melting && electrode_melting(task, s.temperature);
        if (step.save || melting) {
            ++s.saved;
            take_interval();
            status = output.save_step(task, s);
        }
        s.seconds_output += seconds_since(clock);
        if (control.on_step) control.on_step(s);
        if (melting && status == 0) status = STATUS_ELECTRODE_MELTING;
    }
    if (status == 0 && !weld_closed) {
        status = close_deformation();
        weld_closed = status == 0;
    }
    if (const int handed = hand_over.end(); status == 0 || status == STATUS_ELECTRODE_MELTING)
        status = handed != 0 ? handed : status;
    if (!captured && (status == 0 || status == STATUS_ELECTRODE_MELTING)) capture(false, interval);
    seconds_since(clock);
    const int finished = output.finish(task, s, status == 0 ? RUN_FINISHED : status);
    s.seconds_output += seconds_since(clock);
    if (status == 0) status = finished;
    return status == 0 ? RUN_FINISHED : status;
}

} // namespace kv
