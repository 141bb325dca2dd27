// Writes the data files and the mesh files of the standard weld tasks: make_examples <program folder> <output
// folder>. The tasks are built from copies of the program folder's starter databases in a scratch folder with
// the built-in preferences, so the files do not depend on the preferences of the build's program
// folder and nothing is written into it but the output.
#include "materials/material_db.h"
#include "words/shell_state.h"
#include "workspace/mesh_driver.h"
#include "workspace/standard_tasks.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* DATABASE_FILES[] = {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs",
                                          "Machine.dbs"};

bool copy_databases(const fs::path& from, const fs::path& to) {
    for (const char* name : DATABASE_FILES) {
        std::error_code ec;
        fs::copy_file(from / name, to / name, fs::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "make_examples: cannot copy %s: %s\n", (from / name).c_str(),
                         ec.message().c_str());
            return false;
        }
    }
    return true;
}

// Puts a file of the scratch folder in place of its namesake in the output folder: copied beside it and
// renamed over it, so an interrupted build never leaves half a file.
bool put_in_place(const fs::path& from, const fs::path& to) {
    const fs::path beside = to.string() + ".new";
    std::error_code ec;
    fs::copy_file(from, beside, fs::copy_options::overwrite_existing, ec);
    if (!ec) fs::rename(beside, to, ec);
    if (ec) {
        std::fprintf(stderr, "make_examples: cannot write %s: %s\n", to.c_str(), ec.message().c_str());
        fs::remove(beside, ec);
        return false;
    }
    return true;
}

// Each task is saved and meshed in the scratch folder and then put into the output folder, so results
// a user has made of an example there (and the job's lock file) do not stop the build.
int write_tasks(const fs::path& scratch, const fs::path& out) {
    for (int task = 1; task <= kv::STANDARD_TASK_COUNT; ++task) {
        if (!kv::build_standard_task(task)) {
            std::fprintf(stderr, "make_examples: standard task %d was not built\n", task);
            return 1;
        }
        const std::string name = kv::standard_task_name(task);
        JOB_BASE_NAME = (scratch / name).string();
        // Saves the data file and meshes the task, leaving a ready job of data file and mesh file.
        int status = 0;
        GENERATE_MESH(0, status);
        if (status != 0) {
            std::fprintf(stderr, "make_examples: %s was not saved and meshed (status %d)\n", name.c_str(),
                         status);
            return 1;
        }
        for (const char* ext : {".dat", ".msh"})
            if (!put_in_place(scratch / (name + ext), out / (name + ext))) return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: make_examples <program folder> <output folder>\n");
        return 2;
    }
    const fs::path program = argv[1];
    const fs::path out = argv[2];
    const fs::path scratch = fs::temp_directory_path() / ("kv_examples_" + std::to_string(::getpid()));
    std::error_code ec;
    fs::create_directories(out, ec);
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch, ec);
    int rc = 1;
    if (copy_databases(program, scratch)) {
        PROGRAM_FOLDER = scratch.string();
        kv::MATERIAL_DB_FOLDER = scratch.string();
        rc = write_tasks(scratch, out);
    }
    fs::remove_all(scratch, ec);
    return rc;
}
