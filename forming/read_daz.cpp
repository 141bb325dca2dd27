#include "forming/read_daz.h"

#include "forming/profile_rounding.h"
#include "forming/solver_state.h"
#include "platform/records/dat_records.h"

namespace kv::forming {
namespace {

// The records after the tool count; false at the first one that fails or breaks a capacity.
bool read_profiles_and_durations(RecordReader& f, SolverState& s) {
    for (int t = 1; t <= s.TOOL_COUNT; ++t) {
        int32_t points = 0;
        if (f.read({points}) != IO_OK || points < 0 || points > PROFILE_POINT_CAPACITY) return false;
        s.TOOL_PROFILE_COUNT(t) = points;
        for (int k = 1; k <= points; ++k) {
            int32_t number = 0;
            double v[3] = {0.0, 0.0, 0.0};
            if (f.read({number, v[0], v[1], v[2]}) != IO_OK) return false;
            for (int c = 0; c < 3; ++c) {
                if (!round_six_digits(v[c])) return false;
                s.TOOL_PROFILES(c + 1, k, t) = v[c];
            }
        }
    }
    double d[PHASE_COUNT] = {0.0, 0.0, 0.0, 0.0, 0.0};
    if (f.read({d[0], d[1], d[2], d[3], d[4]}) != IO_OK) return false;
    for (double& v : d)
        if (!round_six_digits(v)) return false;
    for (int k = 1; k <= PHASE_COUNT; ++k)
        s.PHASE_DURATIONS(k) = d[k - 1] / 1000.0;
    const auto& p = s.PHASE_DURATIONS;
    s.NEW_TIME = p(1) + p(2) + p(3) + p(4) + p(5);
    return true;
}

} // namespace

void READ_DAZ_FILE(const char* base) {
    SolverState& s = SOLVER_STATE;
    RecordReader f;
    if (f.open(job_path(base, "daz")) != IO_OK) return;
    int32_t tools = 0;
    if (f.read({tools}) != IO_OK || tools < 0 || tools > TOOL_CAPACITY) return;
    s.TOOL_COUNT = tools;
    read_profiles_and_durations(f, s);
}

} // namespace kv::forming
