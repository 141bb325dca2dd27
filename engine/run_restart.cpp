#include "engine/run_restart.h"

#include "engine/run_output.h"
#include "platform/records/binary_io.h"
#include "platform/records/io_status.h"

#include <algorithm>
#include <cmath>

namespace kv {

namespace {

constexpr const char* RESTART_MARK = "KVENGINE RESTART";
constexpr int RESTART_MARK_LENGTH = 16;
constexpr int32_t RESTART_FORMAT = 1;
constexpr int RESTART_WORDS = 16;
constexpr int RESTART_REALS = 13;
// No run keeps more interval steps than a half-wave and a saved interval hold, nor tools of more points
// than a contour; anything beyond is damage.
constexpr int32_t MOST_INTERVAL_STEPS = RUN_STEP_LIMIT;
constexpr int32_t MOST_TOOLS = 64;
constexpr int32_t MOST_TOOL_POINTS = 100000;
// The record of the sequence of welds: two words, then the weld's start, its heat and the process times.
constexpr int WELD_WORDS = 2;
constexpr int WELD_REALS = 7;
constexpr int MOST_WELDS = 200; // WELD_COUNT_CAPACITY of weld_run.h

std::span<const double> all(const std::vector<double>& v) {
    return v;
}

bool finite(const std::vector<double>& v) {
    return std::all_of(v.begin(), v.end(), [](double x) { return std::isfinite(x); });
}

// Reads the next record into n doubles.
bool get_reals(RecordReader& in, std::size_t n, std::vector<double>& v) {
    v.assign(n, 0.0);
    if (in.next() != IO_OK || in.remaining() != static_cast<int>(n * sizeof(double))) return false;
    return n == 0 || (in.get(std::span<double>(v)) == IO_OK && finite(v));
}

bool get_words(RecordReader& in, std::size_t n, std::vector<int32_t>& v) {
    v.assign(n, 0);
    if (in.next() != IO_OK || in.remaining() != static_cast<int>(n * sizeof(int32_t))) return false;
    return n == 0 || in.get(std::span<int32_t>(v)) == IO_OK;
}

// The record of the sequence of welds: a weld of the capacity, a flag, and finite times and heat, the
// weld's start being (weld - 1) whole schedules of those process times.
bool read_weld_record(RecordReader& in, RunRestart& r) {
    int32_t weld = 0, closed = 0;
    double reals[WELD_REALS] = {};
    if (in.remaining() != static_cast<int>(WELD_WORDS * sizeof(int32_t) + WELD_REALS * sizeof(double)) ||
        in.get(weld) != IO_OK || in.get(closed) != IO_OK || in.get(std::span<double>(reals)) != IO_OK)
        return false;
    if (weld < 1 || weld > MOST_WELDS || (closed != 0 && closed != 1) ||
        !std::all_of(std::begin(reals), std::end(reals), [](double x) { return std::isfinite(x); }))
        return false;
    double schedule = 0.0;
    for (int p = 0; p < 5; ++p) {
        if (reals[2 + p] < 0.0) return false;
        schedule += reals[2 + p];
        r.process_times[static_cast<std::size_t>(p)] = reals[2 + p];
    }
    const double start = (weld - 1) * schedule;
    if (std::fabs(reals[0] - start) > 1e-9 * std::max(1.0, start)) return false;
    r.weld = weld;
    r.weld_closed = closed == 1;
    r.weld_start = reals[0];
    r.weld_heat = reals[1];
    return true;
}

} // namespace

void capture_restart(const RunTask& task, const RunState& s, const ContactState& contact, RunRestart& r) {
    r.phase = s.phase;
    r.time = s.time;
    r.steps_at_pass_limit = s.steps_at_pass_limit;
    r.joule_energy = s.joule_energy;
    r.plastic_energy = s.plastic_energy;
    r.heat_loss = s.heat_loss;
    r.nugget = s.nugget;
    r.molten_volume = s.molten_volume;
    r.temperature = s.temperature;
    r.peak = s.peak;
    r.heating_rate = s.heating_rate;
    r.x = s.x;
    r.y = s.y;
    r.peak_by_object = s.peak_by_object;
    r.weld_record = true;
    r.weld = s.weld;
    r.weld_start = s.weld_start;
    const int elements = std::min(task.mesh.element_count(), RESULT_ELEMENT_CAPACITY);
    r.side_codes.assign(static_cast<std::size_t>(elements) * SIDE_SLOTS, 0);
    r.side_values.assign(r.side_codes.size(), 0.0);
    r.element_values.assign(static_cast<std::size_t>(elements) + 1, 0.0);
    for (int e = 0; e <= elements; ++e)
        r.element_values[static_cast<std::size_t>(e)] = RESULT_ELEMENT_VALUES(e);
    for (int e = 1; e <= elements; ++e)
        for (int k = 1; k <= SIDE_SLOTS; ++k) {
            const auto i = static_cast<std::size_t>((e - 1) * SIDE_SLOTS + k - 1);
            r.side_codes[i] = ELEMENT_SIDE_CODES(k, e);
            r.side_values[i] = ELEMENT_SIDE_VALUES(k, e);
        }
    r.nugget_size = NUGGET_SIZE;
    r.splash = SPLASH_RESULT;
    r.closed = contact.closed;
    r.grown.clear();
    for (const ContactPair& p : contact.pairs)
        r.grown.push_back(p.grown);
    r.layer_area = contact.layer_area;
    r.layer_reach = contact.layer_reach;
}

void apply_restart(const RunRestart& r, RunState& s, ContactState& contact) {
    s.step = r.step;
    s.saved = r.saved;
    s.phase = r.phase;
    s.time = r.time;
    s.steps_at_pass_limit = r.steps_at_pass_limit;
    s.joule_energy = r.joule_energy;
    s.plastic_energy = r.plastic_energy;
    s.heat_loss = r.heat_loss;
    s.nugget = r.nugget;
    s.molten_volume = r.molten_volume;
    s.temperature = r.temperature;
    s.peak = r.peak;
    s.heating_rate = r.heating_rate;
    s.x = r.x;
    s.y = r.y;
    s.peak_by_object = r.peak_by_object;
    s.weld = r.weld;
    s.weld_start = r.weld_start;
    s.metallurgy = r.metallurgy.fields;
    s.splash = r.splash;
    contact.closed = r.closed;
    for (std::size_t p = 0; p < contact.pairs.size() && p < r.grown.size(); ++p)
        contact.pairs[p].grown = r.grown[p];
    contact.layer_area = r.layer_area;
    contact.layer_reach = r.layer_reach;
}

void restore_melted_zone(const RunRestart& r) {
    const int elements = static_cast<int>(r.element_values.size()) - 1;
    for (int e = 0; e <= elements && e <= RESULT_ELEMENT_CAPACITY; ++e)
        RESULT_ELEMENT_VALUES(e) = r.element_values[static_cast<std::size_t>(e)];
    for (int e = 1; e <= elements && e <= RESULT_ELEMENT_CAPACITY; ++e)
        for (int k = 1; k <= SIDE_SLOTS; ++k) {
            const auto i = static_cast<std::size_t>((e - 1) * SIDE_SLOTS + k - 1);
            ELEMENT_SIDE_CODES(k, e) = r.side_codes[i];
            ELEMENT_SIDE_VALUES(k, e) = r.side_values[i];
        }
    NUGGET_SIZE = r.nugget_size;
    SPLASH_RESULT = r.splash;
}

int write_restart_file(const std::string& path, const RunRestart& r) {
    RecordWriter w(path);
    w.put_text(RESTART_MARK, RESTART_MARK_LENGTH).put(RESTART_FORMAT).end_record();
    const int32_t words[RESTART_WORDS] = {static_cast<int32_t>(r.temperature.size()),
                                          static_cast<int32_t>(r.heat.size()),
                                          static_cast<int32_t>(r.element_values.size()) - 1,
                                          static_cast<int32_t>(r.peak_by_object.size()),
                                          static_cast<int32_t>(r.closed.size()),
                                          static_cast<int32_t>(r.grown.size()),
                                          static_cast<int32_t>(r.interval_steps.size()),
                                          static_cast<int32_t>(r.start_tools.size()),
                                          r.step,
                                          r.saved,
                                          r.stop_saved ? 1 : 0,
                                          r.phase,
                                          r.heated ? 1 : 0,
                                          r.deforming ? 1 : 0,
                                          r.steps_at_pass_limit,
                                          r.splash.flag};
    w.put(std::span<const int32_t>(words)).end_record();
    const double reals[RESTART_REALS] = {r.time,         r.joule_energy,  r.plastic_energy, r.heat_loss,
                                         r.nugget,       r.molten_volume, r.nugget_size,    r.splash.time,
                                         r.splash.value, r.circuit[0],    r.circuit[1],     r.interval_start,
                                         r.data_version};
    w.put(std::span<const double>(reals)).end_record();
    const MetallurgyFields& f = r.metallurgy.fields;
    for (const std::vector<double>* v :
         {&r.temperature, &r.peak, &r.heating_rate, &r.x, &r.y, &r.peak_by_object, &r.metallurgy.peak,
          &r.metallurgy.t800, &f.cr7, &f.t85, &f.aus, &f.mar, &f.bai, &f.pel, &f.hdv, &r.heat, &r.capacity})
        w.put(all(*v)).end_record();
    w.put(std::span<const int32_t>(r.side_codes)).end_record();
    w.put(all(r.side_values)).end_record();
    w.put(all(r.element_values)).end_record();
    std::vector<int32_t> closed(r.closed.begin(), r.closed.end());
    w.put(std::span<const int32_t>(closed)).end_record();
    std::vector<int32_t> grown(r.grown.begin(), r.grown.end());
    w.put(std::span<const int32_t>(grown)).end_record();
    w.put(all(r.layer_area)).end_record();
    w.put(all(r.layer_reach)).end_record();
    std::vector<double> steps;
    for (const IntervalMeans::Step& s : r.interval_steps)
        steps.insert(steps.end(), {s.t0, s.t1, s.i2, s.v2, s.p});
    w.put(all(steps)).end_record();
    for (const DeformedTool& t : r.start_tools) {
        w.put(t.number).put(static_cast<int32_t>(t.xy.size() / 2)).put(all(t.xy));
        w.end_record();
    }
    w.put(r.dt_before).put(all(r.rate_before)).end_record();
    w.put(static_cast<int32_t>(r.weld)).put(static_cast<int32_t>(r.weld_closed ? 1 : 0));
    w.put(r.weld_start).put(r.weld_heat).put(std::span<const double>(r.process_times)).end_record();
    return w.commit() == IO_OK ? IO_OK : IO_WRITE;
}

int read_restart_file(const std::string& path, const RunTask& task, RunRestart& out) {
    RecordReader in;
    if (const int rc = in.open(path); rc != IO_OK) return rc == IO_OPEN ? IO_OPEN : IO_BAD;
    std::string mark;
    int32_t format = 0;
    if (in.next() != IO_OK || in.get_text(mark, RESTART_MARK_LENGTH) != IO_OK || mark != RESTART_MARK ||
        in.get(format) != IO_OK || format != RESTART_FORMAT)
        return IO_BAD;
    std::vector<int32_t> w;
    std::vector<double> v;
    if (!get_words(in, RESTART_WORDS, w) || !get_reals(in, RESTART_REALS, v)) return IO_BAD;
    const auto nodes = static_cast<std::size_t>(task.mesh.node_count());
    const auto elements =
        static_cast<std::size_t>(std::min(task.mesh.element_count(), RESULT_ELEMENT_CAPACITY));
    const std::size_t objects = task.object_kind.size();
    // Every count is the task's: a file of another mesh or task is refused, never read into it.
    if (w[0] < 0 || static_cast<std::size_t>(w[0]) != nodes || w[2] < 0 ||
        static_cast<std::size_t>(w[2]) != elements || w[3] < 0 || static_cast<std::size_t>(w[3]) != objects ||
        w[4] < 0 || static_cast<std::size_t>(w[4]) != task.mesh.links.size() || w[5] < 0 ||
        static_cast<std::size_t>(w[5]) != task.contact.pairs.size() || w[6] < 0 ||
        w[6] > MOST_INTERVAL_STEPS || w[7] < 0 || w[7] > MOST_TOOLS || w[8] < 0 || w[8] > RUN_STEP_LIMIT ||
        w[9] < 1 || w[9] > RUN_STEP_LIMIT + 1 || (w[1] != 0 && w[1] != w[0]) || (w[10] != 0 && w[10] != 1) ||
        w[11] < 0 || w[11] > PHASE_OF_IDLE || (w[12] != 0 && w[12] != 1) || (w[13] != 0 && w[13] != 1) ||
        w[14] < 0)
        return IO_BAD;
    RunRestart r;
    r.step = w[8];
    r.saved = w[9];
    r.stop_saved = w[10] == 1;
    r.phase = w[11];
    r.heated = w[12] == 1;
    r.deforming = w[13] == 1;
    r.steps_at_pass_limit = w[14];
    r.splash.flag = w[15];
    r.time = v[0];
    r.joule_energy = v[1];
    r.plastic_energy = v[2];
    r.heat_loss = v[3];
    r.nugget = v[4];
    r.molten_volume = v[5];
    r.nugget_size = v[6];
    r.splash.time = v[7];
    r.splash.value = v[8];
    r.circuit = {v[9], v[10]};
    r.interval_start = v[11];
    r.data_version = v[12];
    MetallurgyFields& f = r.metallurgy.fields;
    const std::pair<std::vector<double>*, std::size_t> per_node[] = {
        {&r.temperature, nodes},
        {&r.peak, nodes},
        {&r.heating_rate, nodes},
        {&r.x, nodes},
        {&r.y, nodes},
        {&r.peak_by_object, objects},
        {&r.metallurgy.peak, nodes},
        {&r.metallurgy.t800, nodes},
        {&f.cr7, nodes},
        {&f.t85, nodes},
        {&f.aus, nodes},
        {&f.mar, nodes},
        {&f.bai, nodes},
        {&f.pel, nodes},
        {&f.hdv, nodes},
        {&r.heat, static_cast<std::size_t>(w[1])},
        {&r.capacity, static_cast<std::size_t>(w[1])}};
    for (const auto& [target, n] : per_node)
        if (!get_reals(in, n, *target)) return IO_BAD;
    std::vector<int32_t> words;
    if (!get_words(in, elements * SIDE_SLOTS, r.side_codes) ||
        !get_reals(in, elements * SIDE_SLOTS, r.side_values) ||
        !get_reals(in, elements + 1, r.element_values) || !get_words(in, task.mesh.links.size(), words))
        return IO_BAD;
    for (int32_t c : words) {
        if (c != 0 && c != 1) return IO_BAD;
        r.closed.push_back(static_cast<char>(c));
    }
    if (!get_words(in, task.contact.pairs.size(), words)) return IO_BAD;
    for (std::size_t p = 0; p < words.size(); ++p) {
        if (words[p] < 0 || static_cast<std::size_t>(words[p]) > task.contact.pairs[p].links.size())
            return IO_BAD;
        r.grown.push_back(words[p]);
    }
    // The reach of a layer that presses nowhere is minus infinity.
    if (!get_reals(in, objects, r.layer_area)) return IO_BAD;
    r.layer_reach.assign(objects, 0.0);
    if (in.next() != IO_OK || in.remaining() != static_cast<int>(objects * sizeof(double)) ||
        (objects > 0 && in.get(std::span<double>(r.layer_reach)) != IO_OK) ||
        std::any_of(r.layer_reach.begin(), r.layer_reach.end(),
                    [](double x) { return std::isnan(x) || x == INFINITY; }))
        return IO_BAD;
    if (!get_reals(in, static_cast<std::size_t>(w[6]) * 5, v)) return IO_BAD;
    for (std::size_t i = 0; i + 4 < v.size(); i += 5)
        r.interval_steps.push_back({v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4]});
    for (int32_t t = 0; t < w[7]; ++t) {
        DeformedTool tool;
        int32_t points = 0;
        if (in.next() != IO_OK || in.get(tool.number) != IO_OK || in.get(points) != IO_OK || points < 0 ||
            points > MOST_TOOL_POINTS || in.remaining() != static_cast<int>(points * 2 * sizeof(double)))
            return IO_BAD;
        tool.xy.assign(static_cast<std::size_t>(points) * 2, 0.0);
        if (points > 0 && (in.get(std::span<double>(tool.xy)) != IO_OK || !finite(tool.xy))) return IO_BAD;
        r.start_tools.push_back(std::move(tool));
    }
    // The start of the next step's passes: the length of the step before the last and, with it, the
    // heating rate of every node or none.
    const int trend_bytes = in.next() == IO_OK ? in.remaining() : -1;
    if ((trend_bytes != static_cast<int>(sizeof(double)) &&
         trend_bytes != static_cast<int>((nodes + 1) * sizeof(double))) ||
        in.get(r.dt_before) != IO_OK || !std::isfinite(r.dt_before) || r.dt_before < 0.0)
        return IO_BAD;
    if (trend_bytes > static_cast<int>(sizeof(double))) {
        r.rate_before.assign(nodes, 0.0);
        if (in.get(std::span<double>(r.rate_before)) != IO_OK || !finite(r.rate_before)) return IO_BAD;
    }
    // The sequence of welds; a file of the layout before it ends here, in weld 1.
    if (const int rc = in.next(); rc == IO_END) {
        r.weld_record = false;
    } else if (rc != IO_OK || !read_weld_record(in, r) || in.next() != IO_END) {
        return IO_BAD;
    }
    out = std::move(r);
    return IO_OK;
}

std::size_t resume_index(std::vector<TimeStep>& steps, double time_ms) {
    // Step ends within a microsecond of each other are the same time (run_schedule.h).
    constexpr double SAME_TIME_MS = 1e-6;
    for (std::size_t k = 0; k < steps.size(); ++k) {
        if (steps[k].t1 <= time_ms + SAME_TIME_MS) continue;
        if (steps[k].t0 < time_ms) steps[k].t0 = time_ms;
        return k;
    }
    return steps.size();
}

} // namespace kv
