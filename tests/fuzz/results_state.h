#pragma once
// The job that the result targets read for: the model after start-up with its mesh counts, object,
// interface and work-piece counts and the data version of the open file taken from the leading bytes of
// the input (small meshes, so that a file of a few hundred bytes covers a whole step or list).
#include "tests/fuzz/fuzz_support.h"

namespace kv_fuzz {

struct JobShape {
    double version = 0.0; // VERSION_TABLE entry 2
    int nodes = 0;
    int elements = 0;
};

// Takes 5 bytes: the version (one of the data versions at which the result files change and those
// between them), nodes 1 .. 16, elements 0 .. 8, objects 0 .. 4, interfaces and work pieces 0 .. 3.
JobShape fresh_results_state(Input& in);

} // namespace kv_fuzz
