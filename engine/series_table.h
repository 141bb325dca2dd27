#pragma once
// The series table B.runs/series.txt: the outcome of every entry of a series, indexed by the entry,
// never by the order in which runs finished, so that every decision of the series reads it in entry
// order and a series run gives the same table whatever the order its runs end in. Text, written whole:
//   "series <n>" CR LF, then one line per entry
//   "<k> <state> <status> <nugget mm> <splash kind> <splash time ms> <value>" CR LF
// (a table without the value column reads with values 0).
#include <string>
#include <vector>

namespace kv {

enum class EntryState : int {
    Pending = 0,  // not run, or not finished
    Complete = 1, // ran to a positive status; its files are in the series folder
    Failed = 2,   // ended with a negative status or crashed; it has no results
    Skipped = 3,  // not run by a rule of the procedure
};

struct EntryOutcome {
    EntryState state = EntryState::Pending;
    int status = 0;
    double nugget = 0.0;      // final nugget size, mm
    int splash_kind = 0;      // the splash evaluation's kind: 0 none, 1 electrode, 2 weld
    double splash_time = 0.0; // ms, 0 none
    // The value a search ran the entry at (its current in kA, or its surface factor), to every bit; 0
    // for a series whose entries stand at their positions.
    double value = 0.0;

    bool known() const { return state != EntryState::Pending; }
    bool splashed() const { return state == EntryState::Complete && splash_kind > 0; }
    bool operator==(const EntryOutcome&) const = default;
};

// Writes the table whole (replace by rename). IO_OK or IO_WRITE.
int write_series_table(const std::string& path, const std::vector<EntryOutcome>& entries);

// Reads a table of at most `capacity` entries. IO_OK; IO_OPEN; IO_CAPACITY for a count beyond the
// capacity; IO_BAD for a line that does not parse or an entry number out of order.
int read_series_table(const std::string& path, int capacity, std::vector<EntryOutcome>& entries);

} // namespace kv
