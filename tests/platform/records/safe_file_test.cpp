#include "platform/records/safe_file.h"
#include "platform/records/text_io.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

using namespace kv;
namespace fs = std::filesystem;

namespace {

class SafeFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::path(KV_BINARY_DIR) /
               ("safe_file_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        path_ = (dir_ / "job.dat").string();
    }
    void TearDown() override {
        set_write_failure_after(-1);
        fs::remove_all(dir_);
    }
    int entries() const {
        return static_cast<int>(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()));
    }
    std::string content() const {
        std::string s;
        EXPECT_EQ(read_whole_file(path_, s), IO_OK);
        return s;
    }
    void write_old() {
        TextWriter w(path_);
        w.line("old line 1");
        w.line("old line 2");
        ASSERT_EQ(w.commit(), IO_OK);
    }
    fs::path dir_;
    std::string path_;
};

using ms = std::chrono::milliseconds;
ms since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration_cast<ms>(std::chrono::steady_clock::now() - t0);
}

TEST_F(SafeFile, CommitReplacesAndKeepsPermissions) {
    write_old();
    ::chmod(path_.c_str(), 0640);
    TextWriter w(path_);
    w.line("new");
    EXPECT_EQ(content(), "old line 1\r\nold line 2\r\n"); // nothing replaced before commit
    EXPECT_EQ(entries(), 2);                              // the new file sits beside the old one
    ASSERT_EQ(w.commit(), IO_OK);
    EXPECT_EQ(content(), "new\r\n");
    EXPECT_EQ(entries(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(SafeFile, FailureHalfWayLeavesOldFileByteIdentical) {
    write_old();
    const std::string before = content();
    // Fails inside the buffered data, at a flush, and at the last byte of the final write.
    for (const long long after : {0LL, 1000LL, 200000LL, 299999LL}) {
        set_write_failure_after(after);
        TextWriter w(path_);
        for (int i = 0; i < 10000; ++i)
            w.line("a line of some thirty bytes..");
        EXPECT_EQ(w.commit(), IO_WRITE) << after;
        set_write_failure_after(-1);
        EXPECT_TRUE(content() == before) << "old file changed after failing at " << after;
        EXPECT_EQ(entries(), 1) << "temporary file left after failing at " << after;
    }
    // A bad format fails the writer the same way.
    TextWriter w(path_);
    w.write("(I5", {1});
    EXPECT_FALSE(w.ok());
    EXPECT_EQ(w.commit(), IO_WRITE);
    EXPECT_EQ(content(), before);
}

// The form for files rewritten at every increment skips only the forcing to disk: a failed write still
// leaves the old file, a commit replaces it whole with its permissions and leaves no temporary file.
TEST_F(SafeFile, UnsyncedReplaceIsStillWholeAndRenamed) {
    write_old();
    ::chmod(path_.c_str(), 0640);
    const std::string before = content();
    set_write_failure_after(5);
    {
        SafeOutputFile out(path_, 0, SafeOutputFile::Mode::ReplaceUnsynced);
        out.append("0123456789");
        EXPECT_EQ(out.commit(), IO_WRITE);
    }
    set_write_failure_after(-1);
    EXPECT_EQ(content(), before);
    EXPECT_EQ(entries(), 1);
    SafeOutputFile out(path_, 0, SafeOutputFile::Mode::ReplaceUnsynced);
    out.append("new state");
    EXPECT_EQ(content(), before);
    ASSERT_EQ(out.commit(), IO_OK);
    EXPECT_EQ(content(), "new state");
    EXPECT_EQ(entries(), 1);
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Writers on several threads share one disk: what they commit at the same moment together never
// passes more bytes than the disk holds, and once those are spent every further writer fails.
TEST_F(SafeFile, WritersOnManyThreadsShareOneFullDisk) {
    constexpr int kWriters = 16;
    constexpr std::size_t kBytes = 5000; // held in the buffer until the commit
    const std::string text(kBytes, 'x');
    set_write_failure_after(static_cast<long long>(kWriters / 2 * kBytes));
    std::vector<int> results(kWriters, IO_OK);
    std::latch start(kWriters);
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t)
        threads.emplace_back([&, t] {
            SafeOutputFile out((dir_ / ("part" + std::to_string(t))).string());
            out.append(text);
            start.arrive_and_wait();
            results[static_cast<std::size_t>(t)] = out.commit();
        });
    for (auto& thread : threads)
        thread.join();
    set_write_failure_after(-1);
    const auto committed = std::count(results.begin(), results.end(), IO_OK);
    EXPECT_LE(committed, kWriters / 2);
    EXPECT_EQ(std::count(results.begin(), results.end(), IO_WRITE), kWriters - committed);
    EXPECT_EQ(entries(), static_cast<int>(committed)); // no temporary file of a failed writer is left
}

TEST_F(SafeFile, DiscardAndUnwritableTargets) {
    {
        SafeOutputFile out(path_);
        out.append("x");
        out.discard();
        EXPECT_FALSE(out.ok());
        EXPECT_EQ(out.commit(), IO_WRITE);
    }
    EXPECT_EQ(entries(), 0);
    SafeOutputFile missing_dir((dir_ / "no" / "such.dat").string());
    EXPECT_FALSE(missing_dir.ok());
    EXPECT_EQ(missing_dir.commit(), IO_WRITE);
    fs::create_directory(dir_ / "sub.dat");
    SafeOutputFile over_dir((dir_ / "sub.dat").string());
    over_dir.append("x");
    EXPECT_EQ(over_dir.commit(), IO_WRITE); // cannot rename a file over a folder
    EXPECT_EQ(entries(), 1);
}

TEST_F(SafeFile, LockedFileGivesUpWithinItsBound) {
    write_old();
    FileLock holder; // a second open file description: its lock excludes ours
    ASSERT_EQ(holder.acquire(path_, 0), IO_OK);
    std::string out;
    auto t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(read_whole_file(path_, out, 0), IO_LOCKED);
    EXPECT_LT(since(t0), ms(200)); // one try, no sleep
    t0 = std::chrono::steady_clock::now();
    EXPECT_EQ(read_whole_file(path_, out, 250), IO_LOCKED);
    EXPECT_GE(since(t0), ms(240));
    EXPECT_LT(since(t0), ms(1500)); // bounded: never waits on and on
    FileLock second;
    EXPECT_EQ(second.acquire(path_, 120), IO_LOCKED);
    EXPECT_FALSE(second.held());

    // A writer waiting for the lock gives up and leaves the old file.
    TextWriter w(path_);
    w.line("new");
    EXPECT_EQ(w.commit(), IO_LOCKED);
    EXPECT_EQ(entries(), 1);

    holder.release();
    EXPECT_EQ(read_whole_file(path_, out, 0), IO_OK);
    EXPECT_EQ(out, "old line 1\r\nold line 2\r\n");
    EXPECT_EQ(second.acquire(path_ + ".none", 0), IO_OPEN);
    EXPECT_EQ(read_whole_file(path_ + ".none", out), IO_OPEN);
    EXPECT_EQ(read_whole_file(dir_.string(), out), IO_OPEN);
}

TEST_F(SafeFile, ReadersShareTheFileButAWriterWaitsForThem) {
    write_old();
    // Another reader in the middle of its read holds a shared lock.
    const int reader = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_EQ(::flock(reader, LOCK_SH | LOCK_NB), 0);
    std::string out;
    EXPECT_EQ(read_whole_file(path_, out, 0), IO_OK);
    EXPECT_EQ(out, "old line 1\r\nold line 2\r\n");
    TextWriter w(path_);
    w.line("new");
    EXPECT_EQ(w.commit(), IO_LOCKED); // never replaced under a reader
    EXPECT_EQ(entries(), 1);
    ::close(reader);
}

TEST_F(SafeFile, RetrySucceedsOnceTheHolderLetsGo) {
    write_old();
    FileLock holder;
    ASSERT_EQ(holder.acquire(path_, 0), IO_OK);
    std::thread t([&] {
        std::this_thread::sleep_for(ms(150));
        holder.release();
    });
    const auto t0 = std::chrono::steady_clock::now();
    std::string out;
    const int st = read_whole_file(path_, out, 2000);
    const ms took = since(t0);
    t.join();
    EXPECT_EQ(st, IO_OK);
    EXPECT_GE(took, ms(100));
    EXPECT_LT(took, ms(1000));
    EXPECT_EQ(out, "old line 1\r\nold line 2\r\n");
}

} // namespace

namespace {

void append_frame(const std::string& path, const std::string& frame, int expected) {
    SafeOutputFile out(path, 0, SafeOutputFile::Mode::Append);
    out.append(frame);
    EXPECT_EQ(out.commit(), expected);
}

TEST_F(SafeFile, AppendingAddsWholeFramesOnly) {
    append_frame(path_, "frame 1;", IO_OK); // creates the file
    append_frame(path_, "frame 2;", IO_OK);
    EXPECT_EQ(content(), "frame 1;frame 2;");
    // A write that fails inside the frame, and a frame given up, leave the file as it was.
    set_write_failure_after(3);
    append_frame(path_, "frame 3;", IO_WRITE);
    set_write_failure_after(-1);
    {
        SafeOutputFile out(path_, 0, SafeOutputFile::Mode::Append);
        out.append("partial");
        out.discard();
    }
    EXPECT_EQ(content(), "frame 1;frame 2;");
    EXPECT_EQ(entries(), 1); // no temporary file beside it
    // A file held by another writer beyond the wait is not written.
    const int fd = ::open(path_.c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);
    append_frame(path_, "frame 4;", IO_WRITE);
    ::close(fd);
    EXPECT_EQ(content(), "frame 1;frame 2;");
}

} // namespace
