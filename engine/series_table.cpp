#include "engine/series_table.h"

#include "platform/records/io_status.h"
#include "platform/records/text_io.h"

#include <cstdio>
#include <span>
#include <vector>

namespace kv {

namespace {

// The blank-separated words of a record.
std::size_t words(const std::string& line) {
    std::size_t n = 0;
    bool in_word = false;
    for (const char c : line) {
        const bool blank = c == ' ' || c == '\t';
        if (!blank && !in_word) ++n;
        in_word = !blank;
    }
    return n;
}

} // namespace

int write_series_table(const std::string& path, const std::vector<EntryOutcome>& entries) {
    TextWriter out(path);
    out.line("series " + std::to_string(entries.size()));
    char line[160];
    for (std::size_t k = 0; k < entries.size(); ++k) {
        const EntryOutcome& e = entries[k];
        std::snprintf(line, sizeof line, "%zu %d %d %.17g %d %.17g %.17g", k + 1, static_cast<int>(e.state),
                      e.status, e.nugget, e.splash_kind, e.splash_time, e.value);
        out.line(line);
    }
    return out.commit() == IO_OK ? IO_OK : IO_WRITE;
}

int read_series_table(const std::string& path, int capacity, std::vector<EntryOutcome>& entries) {
    entries.clear();
    TextReader in;
    if (in.open(path) != IO_OK) return IO_OPEN;
    std::string word;
    int n = 0;
    if (in.read({ListItem(word), ListItem(n)}) != IO_OK || word != "series" || n < 0) return IO_BAD;
    if (n > capacity) return IO_CAPACITY;
    for (int k = 1; k <= n; ++k) {
        int number = 0, state = 0;
        EntryOutcome e;
        // One record per entry, with or without its value.
        std::string line;
        if (in.read_line(line) != IO_OK) return IO_BAD;
        TextReader record;
        record.assign(line);
        const std::vector<ListItem> items = {
            ListItem(number),        ListItem(state),         ListItem(e.status), ListItem(e.nugget),
            ListItem(e.splash_kind), ListItem(e.splash_time), ListItem(e.value)};
        const std::size_t given = words(line);
        if ((given != items.size() && given != items.size() - 1) ||
            record.read(std::span(items.data(), given)) != IO_OK || number != k || state < 0 ||
            state > static_cast<int>(EntryState::Skipped))
            return IO_BAD;
        e.state = static_cast<EntryState>(state);
        entries.push_back(e);
    }
    return IO_OK;
}

} // namespace kv
