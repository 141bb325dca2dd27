#pragma once
// Byte-exact database fixtures for the tests: unformatted records framed by their 4-byte little-endian
// length, composed field by field, and a temporary program folder.
#include "platform/ask/ask.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

namespace kv::test {

inline std::string i4(int32_t v) {
    std::string b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    return b;
}

inline std::string r8(double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    std::string b(8, '\0');
    for (int k = 0; k < 8; ++k)
        b[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return b;
}

inline std::string c128(const std::string& latin1) {
    std::string b = latin1.substr(0, 128);
    b.resize(128, ' ');
    return b;
}

// One framed record.
inline std::string rec(const std::string& body) {
    return i4(static_cast<int32_t>(body.size())) + body + i4(static_cast<int32_t>(body.size()));
}

inline std::string pt(double x, double y, double r) {
    return rec(r8(x) + r8(y) + r8(r));
}

// A fresh folder standing in for the program folder, removed with the fixture; message boxes are
// answered headless and recorded.
class DbFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "_" + info->name();
        for (char& c : name)
            if (c == '/') c = '_';
        // Per process: other build folders may run the same tests at the same time.
        dir_ = std::filesystem::temp_directory_path() /
               ("kv_equipment_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string folder() const { return dir_.string(); }
    std::string path(const std::string& file) const { return (dir_ / file).string(); }
    void put(const std::string& file, const std::string& bytes) const {
        std::ofstream(dir_ / file, std::ios::binary) << bytes;
    }
    std::string get(const std::string& file) const {
        std::ifstream in(dir_ / file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // Texts of the message boxes shown so far.
    std::vector<std::string> messages() {
        std::vector<std::string> texts;
        for (const auto& m : ask_->shown())
            texts.push_back(m.caption + "|" + m.text);
        return texts;
    }

    ScopedHeadlessAsk ask_;
    std::filesystem::path dir_;
};

} // namespace kv::test
