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
    std::string program_folder; // holds the databases and preferences, read only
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
// single run from the start returns -104 and does nothing else, and a job name of blanks only is
// -100. A single run locks the job (-115 while another engine holds it), clears the stop file of the
// job's folder (-116 when it asks to stop and cannot be cleared), loads the data file (-113 none,
// -999 a version without a reader, -100 a file that cannot be read or is damaged) and the mesh file
// (-109 none, or one of the 4.79 layout; -114 one that gives no mesh), removes the results of the
// job's earlier run (-110 when one cannot be removed), builds the task (run_task.h) and runs it
// (weld_run.h), polling the stop file before every step. The databases and preferences of the
// program folder are read and never written. Returns the run's status. The run replaces the model,
// the mesh and PROGRAM_FOLDER / JOB_BASE_NAME in memory: the program starts the engine as a process
// of its own, and tests call this in theirs.
int run_engine(const EngineRequest& request, RunOutput& output, const RunControl& extra = {});

} // namespace kv
