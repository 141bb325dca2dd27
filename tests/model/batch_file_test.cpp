// The batch file: its records on disk, the limits of reading, the writes that never leave half a file,
// and the names that stand for a file of the batch's folder.
#include "model/batch_file.h"
#include "platform/records/io_status.h"
#include "platform/records/safe_file.h"
#include "words/shell_state.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class BatchFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv_batch_file_" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string path(const char* name) const { return (dir_ / name).string(); }
    static void put(const std::string& p, const std::string& bytes) {
        std::ofstream(p, std::ios::binary) << bytes;
    }
    static std::string bytes(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

TEST_F(BatchFileTest, RecordsArePaddedTo256CharactersInLatin1WithCrLf) {
    ASSERT_EQ(kv::write_batch_file(path("B.fil"), {"Weld1", "Schweißung 2", std::string(300, 'x')}),
              kv::IO_OK);
    const std::string expected = "Weld1" + std::string(251, ' ') + "\r\n" + "Schwei\xDFung 2" +
                                 std::string(244, ' ') + "\r\n" + std::string(256, 'x') + "\r\n";
    EXPECT_EQ(bytes(path("B.fil")), expected);

    std::vector<std::string> names;
    ASSERT_EQ(kv::read_batch_file(path("B.fil"), names), kv::IO_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"Weld1", "Schweißung 2", std::string(256, 'x')}));
}

TEST_F(BatchFileTest, ReadingTakesShortLongAndMissingLineEndsAndStopsAtTheCapacity) {
    put(path("short.fil"), "A\r\nB   \nC");
    std::vector<std::string> names;
    ASSERT_EQ(kv::read_batch_file(path("short.fil"), names), kv::IO_OK);
    EXPECT_EQ(names, (std::vector<std::string>{"A", "B", "C"}));

    std::string many;
    for (int k = 1; k <= 2600; ++k)
        many += "W" + std::to_string(k) + "\r\n";
    put(path("many.fil"), many);
    ASSERT_EQ(kv::read_batch_file(path("many.fil"), names), kv::IO_OK);
    ASSERT_EQ(names.size(), static_cast<std::size_t>(kv::BATCH_CAPACITY));
    EXPECT_EQ(names.back(), "W2500");

    put(path("empty.fil"), "");
    ASSERT_EQ(kv::read_batch_file(path("empty.fil"), names), kv::IO_OK);
    EXPECT_TRUE(names.empty());
    EXPECT_EQ(kv::read_batch_file(path("missing.fil"), names), kv::IO_OPEN);
}

TEST_F(BatchFileTest, AFailedWriteLeavesTheOldFileWhole) {
    put(path("B.fil"), "old\r\n");
    kv::set_write_failure_after(300); // the disk fills up in the second record
    EXPECT_EQ(kv::write_batch_file(path("B.fil"), {"A", "B", "C"}), kv::IO_WRITE);
    kv::set_write_failure_after(-1);
    EXPECT_EQ(bytes(path("B.fil")), "old\r\n");

    fs::create_directories(dir_ / "D.fil"); // a folder where the file should be
    EXPECT_EQ(kv::write_batch_file(path("D.fil"), {"A"}), kv::IO_WRITE);
    EXPECT_TRUE(fs::is_directory(dir_ / "D.fil"));
}

TEST_F(BatchFileTest, OnlyBareNamesStandForFilesOfTheBatchFolder) {
    const struct {
        const char* name;
        bool bare;
    } cases[] = {{"Weld1", true}, {" lead", true},  {"a.b", true},   {"..\\x", false}, {"/x", false},
                 {"C:x", false},  {"a/b", false},   {"..", false},   {".", false},     {"", false},
                 {"   ", false},  {"tab\t", false}, {"nl\nx", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(kv::is_bare_batch_name(c.name), c.bare);
    }
}

} // namespace
