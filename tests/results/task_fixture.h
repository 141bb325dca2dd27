#pragma once
// A standard task of the build's Work folder loaded as the program opens it: the data file, its mesh
// and the relations of its objects, in a job folder of its own with the program's databases.
#include "results_fixture.h"

#include "loader/datafile_loader.h"
#include "materials/material_files.h"
#include "model/reset_model.h"
#include "words/shell_state.h"
#include "workspace/derived_relations.h"
#include "workspace/mesh_files.h"
#include "workspace/neighbours.h"

#include <filesystem>

namespace kv_test {

class StandardTaskTest : public ResultsTest {
  protected:
    void open_task(const std::string& name) {
        namespace fs = std::filesystem;
        const fs::path program(KV_PROGRAM_DIR);
        for (const char* db :
             {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"})
            if (fs::exists(program / db))
                fs::copy_file(program / db, dir_ / db, fs::copy_options::overwrite_existing);
        for (const char* ext : {".dat", ".msh"}) {
            const fs::path from = program / "Work" / (name + ext);
            ASSERT_TRUE(fs::exists(from))
                << "the build meshes the standard tasks into " << from.parent_path();
            fs::copy_file(from, dir_ / (name + ext), fs::copy_options::overwrite_existing);
        }
        PROGRAM_FOLDER = dir_.string();
        kv::MATERIAL_DB_FOLDER = dir_.string();
        RESET_MODEL();
        JOB_BASE_NAME = (dir_ / name).string();
        int status = 0;
        LOAD_DATA_FILE(status);
        ASSERT_GE(status, 0) << name;
        FIND_NEIGHBOURS();
        READ_MESH_FILE();
        ASSERT_GT(MESH_COUNTS(kv::MESH_ELEMENT_COUNT), 0) << name;
        kv::clear_result_areas();
    }
};

} // namespace kv_test
