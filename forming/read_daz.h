#pragma once
// The companion file <base>.daz: tool profiles and phase durations that replace the data file's for
// one call.

namespace kv::forming {

// Reads <base>.daz (unformatted: the tool count; per tool its profile point count and its points of
// number, time in ms, x and y value; the five phase durations in ms) into TOOL_COUNT,
// TOOL_PROFILE_COUNT, TOOL_PROFILES, PHASE_DURATIONS (s) and NEW_TIME, each value rounded to six
// significant digits. No status: a missing file replaces nothing; at a read that fails, or a tool
// count beyond 20 or a profile point count beyond 50, reading stops and what was stored before stays.
void READ_DAZ_FILE(const char* base);

} // namespace kv::forming
