#pragma once
// The engine's entry: what the program starts it with, and one run of the current job from its data
// and mesh files to the status the program shows.
#include "engine/run_output.h"
#include "engine/weld_run.h"

#include <string>
#include <vector>

namespace kv {

// The command line: job base name, program folder, the mode pair (kind, continue), BATCH_SCOPE and,
// for batch and procedure runs, the batch file.
struct EngineRequest {
    std::string job;            // base name of the job's files, relative to the current folder or absolute
    std::string program_folder; // holds the databases and the stop file
    int kind = 0;               // 0 single run, 1 batch, 2 batch continue, 8 procedure
    int resume = 0;             // the continue flag: 0 from the start, 1 continue
    int batch_scope = 0;        // 0 all, 1 from the current data file, 2 from the latest simulated one
    std::string batch_file;
};

// Reads the arguments after the program name. status: 0, or -100 when one is missing or not an
// integer where one is expected.
int parse_engine_arguments(const std::vector<std::string>& args, EngineRequest& request);

// Makes the output of a run of the current job (its files); the program's choice.
using OutputFactory = RunOutput& (*)();

// Runs the request in this process with the headless question backend: every mode pair other than a
// single run from the start returns -104 and does nothing else. A single run clears the stop file,
// loads the data file (-999 a version without a reader, -100 a file that cannot be read or is
// damaged) and the mesh file (-109 none, or one of the 4.79 layout), builds the task (run_task.h) and
// runs it (weld_run.h), polling the stop file before every step. Returns the run's status.
int run_engine(const EngineRequest& request, RunOutput& output, const RunControl& extra = {});

} // namespace kv
