#pragma once
// The input of the solver_model target: the job files the deformation solver loads at the start of a
// call, one after the other, each behind its length.
//   byte 0            the call: bit 0 mode 8 (contact table) instead of 0 (state file); bit 1 entry
//                     status 40 (the companion file .daz replaces the tool profiles), else bit 2 entry
//                     status 41 (the hold duration of the call); bit 3 the second weld of a sequence
//   then per file     4 bytes little-endian length n, then n bytes (fewer when the input ends), in the
//                     order of SOLVER_JOB_FILES; a file whose length the input does not reach is absent.
#include <cstdint>
#include <string>
#include <string_view>

namespace kv_fuzz {

inline constexpr const char* SOLVER_JOB_FILES[] = {"dat", "msh", "daz", "lst", "tpk"};

// One file of the input: its length and bytes.
inline std::string solver_job_part(std::string_view bytes) {
    std::string out;
    const auto n = static_cast<uint32_t>(bytes.size());
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>((n >> (8 * i)) & 0xff);
    out += bytes;
    return out;
}

} // namespace kv_fuzz
