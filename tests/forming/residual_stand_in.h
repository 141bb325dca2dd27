#pragma once
// A stand-in for the residual-stress solver's entry RESIDUAL in the tests of the coupling: it records
// its arguments and returns the arrays and the status it is given. Like the real solver it refuses a
// job without its data file (-501) or without the restart file it reads (-504), and then changes no
// array.
#include <cstdint>
#include <string>
#include <vector>

namespace residual_stand_in {

struct Answer {
    int32_t status = 1;
    std::vector<double> element_results, element_state, node_xy; // copied into the caller's arrays
    std::string
        write_failure; // the stand-in's own record of a failed write, as RESIDUAL_WRITE_FAILURE gives it
};

struct Seen {
    int calls = 0;
    int32_t mode = -1, base_length = 0, folder_length = 0, folder2_length = 0, word = -1;
    int32_t status_in = 0, element_count = 0, node_count = 0;
    std::string base, program_folder;
    double version = 0.0;
};

extern Answer answer;
extern Seen seen;

} // namespace residual_stand_in
