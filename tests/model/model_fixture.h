#pragma once
// A job in a fresh temporary folder that is also the program folder (with the starter databases when
// the build laid them out), the model in its start-up state, and headless answers.
#include "materials/material_db.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "tests/support/file_bytes.h"
#include "words/preferences.h"
#include "words/shell_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace model_test {

namespace fs = std::filesystem;

using kv_test::read_file;
using kv_test::write_file;

// The records of a text file, without their CR LF.
inline std::vector<std::string> text_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find("\r\n", at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at));
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

// The model and the program words as the program starts.
inline void clear_model() {
    auto fresh = std::make_unique<kv::WeldTaskModel>();
    WELD_TASK_MODEL = *fresh;
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = VERSION_TABLE(kv::VERSION_PROGRAM);
    WIZARD_STEP = 99;
    NEW_INPUT_FLAG = 0;
    DISPLAY_MODE = -1;
    PREFERENCES = kv::Preferences{};
}

inline std::unique_ptr<kv::WeldTaskModel> copy_of_model() {
    return std::make_unique<kv::WeldTaskModel>(WELD_TASK_MODEL);
}

class ModelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        static int serial = 0;
        dir_ = fs::temp_directory_path() /
               ("kv_model_" + std::to_string(::getpid()) + "_" + std::to_string(++serial));
        fs::remove_all(dir_); // left by a killed run under a process number now used again
        fs::create_directories(dir_);
        for (const char* db :
             {"Material.dbs", "Material.nam", "Electrode.dbs", "Workpiece.dbs", "Machine.dbs"}) {
            const fs::path from = fs::path(KV_PROGRAM_DIR) / db;
            if (fs::exists(from)) fs::copy_file(from, dir_ / db);
        }
        saved_folder_ = PROGRAM_FOLDER;
        saved_job_ = JOB_BASE_NAME;
        PROGRAM_FOLDER = dir_.string();
        kv::MATERIAL_DB_FOLDER = dir_.string();
        JOB_BASE_NAME = (dir_ / "job").string();
        clear_model();
    }

    void TearDown() override {
        PROGRAM_FOLDER = saved_folder_;
        JOB_BASE_NAME = saved_job_;
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path job(const std::string& ext) const { return dir_ / ("job." + ext); }

    kv::ScopedHeadlessAsk ask_;
    fs::path dir_;

  private:
    std::string saved_folder_;
    std::string saved_job_;
};

} // namespace model_test
