#pragma once
// What the catch-all at a routine's boundary does with an exception that is not the shortage of memory
// it was written for. Nothing in the readers throws on damage (they report it through their status), so
// anything else that arrives there (std::out_of_range from .at(), std::length_error, ...) is a fault of
// ours. In a build with assertions (the tests) it stops the program with the routine's name; in the
// optimised program it is written to the standard error with the routine's name and the caller reports it
// as an internal error, never as a damaged file.
//
//     } catch (const std::bad_alloc&) {
//         status = OUT_OF_MEMORY;
//     } catch (...) {
//         internal_fault("LOAD_SOMETHING");
//         status = INTERNAL_ERROR;
//     }
#include "platform/records/index_miss.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace kv {

// The text of an internal error of `routine` caused by `what` (empty: an exception of unknown type).
inline std::string internal_fault_text(const char* routine, const char* what) {
    std::string text = "Internal error in ";
    text += routine;
    if (what != nullptr && *what != '\0') {
        text += ": ";
        text += what;
    }
    return text;
}

// Call only inside a catch block. Returns the text of the internal error (empty when even that cannot be
// had), after writing it to the standard error; aborts when faults abort.
[[gnu::cold]] inline std::string internal_fault(const char* routine) noexcept {
    const char* what = "";
    try {
        throw;
    } catch (const std::exception& e) {
        what = e.what();
    } catch (...) {
    }
    std::fprintf(stderr, "Internal error in %s: %s\n", routine, *what != '\0' ? what : "unknown exception");
    std::fflush(stderr);
    if (faults_abort()) std::abort();
    try {
        return internal_fault_text(routine, what);
    } catch (...) {
        return {};
    }
}

} // namespace kv
