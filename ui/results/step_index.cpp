// The positions, times and history checkpoints of the saved steps of an animated view, and the seek
// that stands on them.
#include "ui/results/step_index.h"

#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "results/nugget_parts.h"
#include "results/result_areas.h"
#include "results/result_files.h"
#include "ui/results/animation_seek.h"
#include "view/view_lock.h"

#include <algorithm>
#include <vector>

namespace kv {

namespace {

// Where a step begins in both files.
struct Place {
    ResultFile::Position field;
    ResultFile::Position geometry;
    bool operator==(const Place&) const = default;
};

// What the positions of the steps depend on.
struct ViewKey {
    uint64_t field_generation = 0;
    uint64_t geometry_generation = 0;
    int32_t mode = 0;
    int32_t component = 0;
    double layout = 0.0;
    bool operator==(const ViewKey&) const = default;
};

// What the nugget history of a step depends on beyond the steps before it.
struct MeltKey {
    double scale_upper = 0.0;
    double lowest_solidus = 0.0;
    double ceiling = 0.0;
    double first_step = 0.0; // the side records restart at the steps before the first time step
    int elements = 0;
    bool operator==(const MeltKey&) const = default;
};

// The nugget history before a step: the side records and the molten volumes of the elements in use
// (slot 0 of the volumes included). Everything beyond them is zero in a pass from a cleared history.
struct Checkpoint {
    std::vector<double> side_values;
    std::vector<int32_t> side_codes;
    std::vector<double> volumes;
};

struct Index {
    bool valid = false;
    ViewKey view;
    MeltKey melt;
    std::vector<Place> starts; // starts[i]: where step i + 1 begins
    std::vector<double> times; // of the steps read, first to last
    std::vector<int32_t> welds;
    bool end_known = false;
    int cursor = -1;    // steps read since the first: the step in memory; -1 unknown
    bool clean = false; // the history in memory is that of a pass from a cleared history
    int reads = 0;
    std::vector<Checkpoint> checkpoints; // [m - 1]: before step 32 m + 1
};

Index ix;

bool history_mode() {
    return DISPLAY_MODE == 11;
}

ViewKey view_key() {
    return {FIELD_FILE.generation(), GEOMETRY_FILE.generation(), DISPLAY_MODE, FIELD_COMPONENT,
            FIELD_FILE.layout_version(VERSION_TABLE(VERSION_OPEN_FILE))};
}

MeltKey melt_key() {
    return {COLOUR_SCALE(SCALE_UPPER), COLOUR_SCALE(SCALE_LOWEST_SOLIDUS), RESULT_NODE_VALUES(0),
            SIM_CONTROL.SIM_TIME_STEPS(2), result_element_count()};
}

Place place_now() {
    return {FIELD_FILE.position(), GEOMETRY_FILE.position()};
}

std::size_t side_count(int elements) {
    return static_cast<std::size_t>(SIDE_SLOTS) * static_cast<std::size_t>(elements);
}

Checkpoint take_checkpoint() {
    const int e = result_element_count();
    Checkpoint c;
    c.side_values.assign(ELEMENT_SIDE_VALUES.data(), ELEMENT_SIDE_VALUES.data() + side_count(e));
    c.side_codes.assign(ELEMENT_SIDE_CODES.data(), ELEMENT_SIDE_CODES.data() + side_count(e));
    c.volumes.assign(RESULT_ELEMENT_VALUES.data(), RESULT_ELEMENT_VALUES.data() + e + 1);
    return c;
}

void clear_history() {
    ELEMENT_SIDE_VALUES.fill(0.0);
    ELEMENT_SIDE_CODES.fill(0);
    RESULT_ELEMENT_VALUES.fill(0.0);
}

void restore_checkpoint(const Checkpoint& c) {
    clear_history();
    std::copy(c.side_values.begin(), c.side_values.end(), ELEMENT_SIDE_VALUES.data());
    std::copy(c.side_codes.begin(), c.side_codes.end(), ELEMENT_SIDE_CODES.data());
    std::copy(c.volumes.begin(), c.volumes.end(), RESULT_ELEMENT_VALUES.data());
}

// The step whose start is `p` (0-based), or -1.
int step_at(const Place& p) {
    const auto it =
        std::lower_bound(ix.starts.begin(), ix.starts.end(), p,
                         [](const Place& a, const Place& b) { return a.field.records < b.field.records; });
    return it != ix.starts.end() && *it == p ? static_cast<int>(it - ix.starts.begin()) : -1;
}

// Brings the index in line with the files and the inputs in force: a new opening, view or component
// empties it; other melting inputs drop the checkpoints; files moved by someone else leave the step in
// memory unknown unless they stand at a step's start (the history then counts as not clean).
void refresh() {
    const ViewKey key = view_key();
    if (!ix.valid || !(ix.view == key)) {
        ix = Index{};
        ix.valid = true;
        ix.view = key;
        ix.melt = melt_key();
        ix.cursor = place_now() == Place{} ? 0 : -1;
    }
    const MeltKey melt = melt_key();
    if (!(ix.melt == melt)) {
        ix.melt = melt;
        ix.checkpoints.clear();
        ix.clean = false;
    }
    const Place now = place_now();
    if (ix.cursor >= 0 && static_cast<std::size_t>(ix.cursor) < ix.starts.size() &&
        ix.starts[static_cast<std::size_t>(ix.cursor)] == now)
        return;
    if (ix.cursor >= 0 && static_cast<std::size_t>(ix.cursor) == ix.starts.size() && ix.starts.empty() &&
        now == Place{})
        return;
    const int j = step_at(now);
    ix.cursor = j >= 0 ? j : now == Place{} ? 0 : -1;
    ix.clean = false;
}

// Stands both files at the start of step `step` (1-based) with the history as a pass from the first
// step has it there. False when a file does not reach it (the index is then dropped).
bool stand_before(int step) {
    const std::size_t i = static_cast<std::size_t>(step - 1);
    if (i >= ix.starts.size() || !FIELD_FILE.seek(ix.starts[i].field) ||
        !GEOMETRY_FILE.seek(ix.starts[i].geometry)) {
        ix.valid = false;
        return false;
    }
    ix.cursor = step - 1;
    return true;
}

} // namespace

void begin_step_index() {
    ix = Index{};
    refresh();
    if (history_mode()) clear_history();
    ix.clean = ix.cursor == 0;
}

void step_files_rewound(bool history_cleared) {
    refresh();
    ix.cursor = place_now() == Place{} ? 0 : -1;
    ix.clean = ix.cursor == 0 && (history_cleared || !history_mode());
}

void step_read_starts() {
    refresh();
    ++ix.reads;
    if (ix.cursor < 0) return;
    const auto c = static_cast<std::size_t>(ix.cursor);
    if (c == ix.starts.size()) ix.starts.push_back(place_now());
    if (history_mode() && ix.clean && c > 0 && c % STEPS_PER_CHECKPOINT == 0 &&
        ix.checkpoints.size() == c / STEPS_PER_CHECKPOINT - 1)
        ix.checkpoints.push_back(take_checkpoint());
}

void step_read_ended(int outcome) {
    if (ix.cursor < 0) return;
    const auto c = static_cast<std::size_t>(ix.cursor);
    if (outcome != READ_DONE) {
        if (outcome == READ_END && c == ix.times.size()) ix.end_known = true;
        // A step that ended inside leaves the files within it.
        if (outcome != READ_END || c >= ix.starts.size() || !(ix.starts[c] == place_now())) ix.cursor = -1;
        return;
    }
    if (c == ix.times.size()) {
        ix.times.push_back(STEP_TIME);
        ix.welds.push_back(displayed_weld());
    }
    ++ix.cursor;
    if (static_cast<std::size_t>(ix.cursor) == ix.starts.size()) ix.starts.push_back(place_now());
}

void seek_saved_step(bool from_start, const StepWanted& wanted) {
    {
        ViewLock lock;
        refresh();
        const bool known = ix.cursor >= 0 || from_start;
        const int from = from_start ? 0 : ix.cursor;
        // The first wanted step the index knows of after `from`; else the last step it knows, from
        // which the reading goes on.
        int goal = 0;
        const int steps = static_cast<int>(ix.times.size());
        for (int s = from + 1; known && s <= steps && goal == 0; ++s)
            if (wanted(ix.times[static_cast<std::size_t>(s - 1)], ix.welds[static_cast<std::size_t>(s - 1)]))
                goal = s;
        if (known && goal == 0) goal = std::max(steps, from + 1);
        if (!known) {
            // Nothing is known of where the files stand: read on from there.
        } else if (history_mode()) {
            // The nearest checkpoint at or before the goal; reading on from the step in memory when that
            // lies between them (and, beyond the step in memory, only from a clean history).
            const int m =
                std::min((goal - 1) / STEPS_PER_CHECKPOINT, static_cast<int>(ix.checkpoints.size()));
            const int at = m * STEPS_PER_CHECKPOINT + 1;
            const bool read_on = !from_start && (ix.cursor + 1 >= at || !ix.clean);
            if (!read_on) {
                if (at == 1) {
                    FIELD_FILE.rewind();
                    GEOMETRY_FILE.rewind();
                    clear_history();
                    ix.cursor = 0;
                } else if (stand_before(at)) {
                    restore_checkpoint(ix.checkpoints[static_cast<std::size_t>(m - 1)]);
                } else {
                    FIELD_FILE.rewind();
                    GEOMETRY_FILE.rewind();
                    clear_history();
                    refresh();
                }
                ix.clean = true;
            }
        } else {
            // No history: straight to the goal.
            if (from_start) clear_history();
            if (from_start || goal != ix.cursor + 1) {
                if (!stand_before(goal)) {
                    FIELD_FILE.rewind();
                    GEOMETRY_FILE.rewind();
                    refresh();
                }
            }
        }
    }
    while (read_one_step())
        if (wanted(STEP_TIME, displayed_weld())) return;
}

StepIndexCounts step_index_counts() {
    ViewLock lock;
    return {static_cast<int>(ix.times.size()), ix.end_known, static_cast<int>(ix.checkpoints.size()),
            ix.cursor, ix.reads};
}

} // namespace kv
