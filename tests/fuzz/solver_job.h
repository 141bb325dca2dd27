#pragma once
// The input of the solver_model and residual_job targets: the job files a solver loads at the start of
// a call, one after the other, each behind its length.
//   byte 0            the call: bit 0 mode 8 (contact table) instead of 0 (state file); bit 1 entry
//                     status 40 (the companion file .daz replaces the tool profiles), else bit 2 entry
//                     status 41 (the hold duration of the call); bit 3 the second weld of a sequence
//                     (residual_job: bit 0 mode 1 instead of 0)
//   then per file     4 bytes little-endian length n, then n bytes (fewer when the input ends), in the
//                     order of SOLVER_JOB_FILES (RESIDUAL_JOB_FILES); a file whose length the input does
//                     not reach is absent.
#include "tests/fuzz/fuzz_support.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

namespace kv_fuzz {

inline constexpr std::initializer_list<const char*> SOLVER_JOB_FILES = {"dat", "msh", "daz", "lst", "tpk"};
inline constexpr std::initializer_list<const char*> RESIDUAL_JOB_FILES = {"dat", "msh", "lst", "rsg"};

// Writes the files of `rest` as <base>.<ext> in the order of `exts`, removing those it does not reach.
inline void write_job_files(std::string_view rest, const std::string& base,
                            std::initializer_list<const char*> exts) {
    for (const char* ext : exts) {
        const std::string path = base + "." + ext;
        if (rest.size() < 4) {
            std::remove(path.c_str());
            rest = {};
            continue;
        }
        uint32_t n = 0;
        for (int i = 0; i < 4; ++i)
            n |= static_cast<uint32_t>(static_cast<uint8_t>(rest[static_cast<std::size_t>(i)])) << (8 * i);
        rest.remove_prefix(4);
        const std::size_t take = std::min<std::size_t>(n, rest.size());
        write_bytes(path, rest.substr(0, take));
        rest.remove_prefix(take);
    }
}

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
