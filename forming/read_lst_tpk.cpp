// The solver's reading of the process list and the peak temperatures that the simulation engine writes.
// The engine may hold either file while it rewrites it, so each is read under an exclusive lock and read
// again after 100 ms while it is locked or does not parse, up to a bound.
#include "forming/hand_over.h"
#include "forming/solver_input.h"
#include "forming/solver_state.h"
#include "platform/records/dat_records.h"
#include "platform/records/engine_file.h"
#include "platform/records/text_io.h"

#include <algorithm>
#include <span>
#include <vector>

namespace kv::forming {

namespace {

SolverState& st = SOLVER_STATE;

using Parse = EngineParse;

// A list-directed read that may meet the end of the file: true to go on with the next group.
bool group_read(int rc, const TextReader& in, Parse& result) {
    if (rc == IO_OK) return true;
    result = (rc == IO_END || in.ended_inside_read()) ? Parse::Done : Parse::Retry;
    return false;
}

Parse parse_process_list(TextReader& in) {
    Parse result = Parse::Done;
    const int n = std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY);
    const int m = std::clamp(st.ELEMENT_COUNT, 0, ELEMENT_CAPACITY);
    const int objects = std::clamp(st.OBJECT_COUNT, 0, OBJECT_CAPACITY);
    double head[6] = {0, 0, 0, 0, 0, 0};
    const int rc = in.read({std::span<double>(head)});
    // The values read before an early end are taken, as the list-directed read assigns them.
    st.CURRENT_TIME = head[0] / 1000.0;
    if (!group_read(rc, in, result)) return result;
    if (!group_read(in.read({std::span<double>(st.NODE_TEMPERATURE.data(), static_cast<std::size_t>(n))}), in,
                    result))
        return result;
    std::vector<int> ints(static_cast<std::size_t>(12 * m));
    std::vector<double> reals(static_cast<std::size_t>(std::max(12 * m, 2 * objects)));
    const auto reals_of = [&reals](int count) {
        return std::span<double>(reals.data(), static_cast<std::size_t>(count));
    };
    const auto ints_of = [&ints](int count) {
        return std::span<int>(ints.data(), static_cast<std::size_t>(count));
    };
    if (!group_read(in.read({ints_of(12 * m)}), in, result)) return result;
    if (!group_read(in.read({reals_of(12 * m)}), in, result)) return result;
    if (!group_read(in.read({reals_of(2 * objects)}), in, result)) return result;
    if (!group_read(in.read({reals_of(m)}), in, result)) return result;
    if (!group_read(in.read({reals_of(m)}), in, result)) return result;
    if (!group_read(in.read({ints_of(m)}), in, result)) return result;
    if (!group_read(in.read({reals_of(m)}), in, result)) return result;
    double reference = st.LST_REFERENCE_TIME;
    const int last = in.read({reference});
    st.LST_REFERENCE_TIME = reference / 1000.0; // the splash time, ms like the process time
    group_read(last, in, result);
    return result;
}

Parse parse_peak_temperatures(TextReader& in) {
    Parse result = Parse::Done;
    const int n = std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY);
    group_read(in.read({std::span<double>(st.NODE_PEAK_TEMPERATURE.data(), static_cast<std::size_t>(n))}), in,
               result);
    return result;
}

// Reads one file of the engine with `parse`. A file that does not exist is skipped. 1, or
// STATUS_PROCESS_LIST_UNREADABLE past the wait bound.
int read_state_file(const std::string& path, Parse (*parse)(TextReader&)) {
    const int rc = kv::read_engine_file(path, parse);
    return rc == IO_OK || rc == IO_OPEN ? 1 : STATUS_PROCESS_LIST_UNREADABLE;
}

// The values the caller handed over in place of the two files: those the files would give.
int take_handed_inputs(const HandedInputs& in) {
    const std::size_t n = static_cast<std::size_t>(std::clamp(st.NODE_COUNT, 0, NODE_CAPACITY));
    if (in.temperature.size() != n || in.peak.size() != n) return STATUS_PROCESS_LIST_UNREADABLE;
    st.CURRENT_TIME = in.time_ms / 1000.0;
    std::copy(in.temperature.begin(), in.temperature.end(), st.NODE_TEMPERATURE.data());
    st.LST_REFERENCE_TIME = in.splash_ms / 1000.0;
    std::copy(in.peak.begin(), in.peak.end(), st.NODE_PEAK_TEMPERATURE.data());
    return 1;
}

} // namespace

void READ_LST_AND_TPK(const char* base, int& status) {
    if (const HandedInputs* in = handed_inputs(base)) {
        status = take_handed_inputs(*in);
        return;
    }
    status = read_state_file(job_path(base, "lst"), parse_process_list);
    if (status != 1) return;
    status = read_state_file(job_path(base, "tpk"), parse_peak_temperatures);
}

} // namespace kv::forming
