#pragma once
// A fresh model, an empty mesh and a job in a folder of its own for each test.
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "words/shell_state.h"
#include "workspace/mesh_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace kv_test {

class JobTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string leaf = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : leaf)
            if (c == '/') c = '_';
        dir_ = std::filesystem::path(::testing::TempDir()) /
               ("kv_ws_" + std::to_string(::getpid()) + "_" + leaf);
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        JOB_BASE_NAME = (dir_ / "job").string();

        WELD_TASK_MODEL = *std::make_unique<kv::WeldTaskModel>();
        kv::clear_mesh();
        MESH_ELEMENT_WIDTH.fill(0.0);
        NODE_ELEMENT_MAP.fill(0);
        NODE_OBJECT_MAP.fill(0);
        GEO_OUTLINE_Y.fill(0.0);
        GEO_TOOL_Y.fill(0.0);
        VERSION_TABLE(kv::VERSION_PROGRAM) = kv::PROGRAM_VERSION;
        VERSION_TABLE(kv::VERSION_OPEN_FILE) = kv::PROGRAM_VERSION;
        MESSAGES_ENABLED = 1;
        DISPLAY_STATUS = 1;
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    std::string job_file(const std::string& ext) const { return JOB_BASE_NAME + "." + ext; }

    void put(const std::string& path, const std::string& text) const {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The records of a text file written by the program; every record must end with CR LF.
    static std::vector<std::string> records(const std::string& path) {
        const std::string text = slurp(path);
        std::vector<std::string> out;
        std::size_t start = 0;
        while (start < text.size()) {
            const std::size_t end = text.find("\r\n", start);
            EXPECT_NE(end, std::string::npos) << "record " << out.size() + 1 << " does not end with CR LF";
            if (end == std::string::npos) break;
            out.push_back(text.substr(start, end - start));
            start = end + 2;
        }
        return out;
    }

    // The lines of a fixture stored with LF line ends.
    static std::vector<std::string> fixture_lines(const std::string& path) {
        std::ifstream in(path);
        EXPECT_TRUE(in.good()) << path;
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }

    std::filesystem::path dir_;
};

} // namespace kv_test
