#include "platform/records/binary_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <string>

using namespace kv;

namespace {

std::string path_of(const char* name) {
    return std::string(KV_BINARY_DIR) + "/" + name;
}

std::string frame(const std::string& body) {
    std::string f(4, '\0');
    const auto n = static_cast<uint32_t>(body.size());
    for (int i = 0; i < 4; ++i)
        f[static_cast<std::size_t>(i)] = static_cast<char>(n >> (8 * i));
    return f + body + f;
}

TEST(Unformatted, RecordWrittenAndReadBackByteForByte) {
    const std::string path = path_of("unformatted_roundtrip.bin");
    const std::array<int32_t, 2> ints{-2, 258};
    const std::array<double, 1> reals{0.5};
    const auto fill = [&](RecordWriter& w) {
        w.put(int32_t{1}).put(1.0).put_text("ab", 4).put(1.5f);
        w.end_record();
        w.put(std::span<const int32_t>(ints)).put(std::span<const double>(reals)).put_text("toolong", 3);
        w.end_record();
        w.put(std::span<const double>()); // an empty span (a null pointer) adds nothing
        w.end_record();                   // an empty record
    };
    RecordWriter w(path);
    fill(w);
    ASSERT_EQ(w.commit(), IO_OK);

    // Little-endian lengths before and after each record.
    const std::string want = frame(std::string("\x01\0\0\0", 4) + std::string("\0\0\0\0\0\0\xf0\x3f", 8) +
                                   "ab  " + std::string("\0\0\xc0\x3f", 4)) +
                             frame(std::string("\xfe\xff\xff\xff\x02\x01\0\0", 8) +
                                   std::string("\0\0\0\0\0\0\xe0\x3f", 8) + "too") +
                             frame("");
    std::string bytes;
    ASSERT_EQ(read_whole_file(path, bytes), IO_OK);
    EXPECT_EQ(bytes, want);
    EXPECT_EQ(bytes.substr(0, 4), std::string("\x14\0\0\0", 4));
    // The same records into memory are the file's bytes; until the commit, and after a discard, the
    // memory holds what it held.
    std::string memory = "old";
    RecordWriter m(memory);
    fill(m);
    EXPECT_EQ(memory, "old");
    ASSERT_EQ(m.commit(), IO_OK);
    EXPECT_EQ(memory, want);
    RecordWriter dropped(memory);
    dropped.put(int32_t{7}).end_record();
    dropped.discard();
    EXPECT_EQ(memory, want);

    RecordReader r;
    ASSERT_EQ(r.open(path), IO_OK);
    int32_t i = 0;
    double d = 0;
    float f = 0;
    std::string text;
    ASSERT_EQ(r.read({i, d, BinItem::text(text, 4), f}), IO_OK);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(text, "ab  "); // trailing blanks kept
    EXPECT_EQ(f, 1.5f);
    EXPECT_EQ(r.record_number(), 1);
    std::array<int32_t, 2> gi{};
    std::array<double, 1> gd{};
    ASSERT_EQ(r.read({std::span<int32_t>(gi), std::span<double>(gd)}), IO_OK); // fewer items: allowed
    EXPECT_EQ(gi, ints);
    EXPECT_EQ(gd, reals);
    EXPECT_EQ(r.remaining(), 3);
    ASSERT_EQ(r.next(), IO_OK);
    EXPECT_EQ(r.record_length(), 0);
    EXPECT_EQ(r.get(std::span<double>()), IO_OK);
    EXPECT_EQ(r.get(i), IO_SHORT);
    EXPECT_EQ(r.next(), IO_END);
    EXPECT_TRUE(r.at_end());
}

// The little-endian bytes of a value, as the file holds them.
template <class T> std::string le_bytes(T v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    if constexpr (std::endian::native == std::endian::big) std::reverse(std::begin(b), std::end(b));
    return std::string(reinterpret_cast<const char*>(b), sizeof(T));
}

// A record built value by value far past the writer's first room and its output buffer, then short
// records in the room the long one left, the last one still open at commit: no byte of an earlier
// record may stay in a later one.
TEST(Unformatted, LongAndShortRecordsValueByValue) {
    const std::string path = path_of("unformatted_long_records.bin");
    RecordWriter w(path);
    std::string long_body;
    for (int k = 0; k < 20000; ++k) {
        const double x = 0.1 * k - 7.0;
        const float f = static_cast<float>(k) * 0.5f;
        w.put(int32_t{k - 100}).put(x).put(f);
        long_body += le_bytes(int32_t{k - 100}) + le_bytes(x) + le_bytes(f);
    }
    w.put_text("tail", 9);
    long_body += "tail     ";
    w.end_record();
    w.put(int32_t{7}).put_text("", 3);
    w.end_record();
    w.put(2.5); // left open
    ASSERT_EQ(w.commit(), IO_OK);

    std::string bytes;
    ASSERT_EQ(read_whole_file(path, bytes), IO_OK);
    EXPECT_GT(long_body.size(), 64u * 1024u);
    EXPECT_TRUE(bytes == frame(long_body) + frame(le_bytes(int32_t{7}) + "   ") + frame(le_bytes(2.5)));
}

TEST(Unformatted, ShortRecordLeavesTargetAndPosition) {
    RecordReader r;
    r.assign(frame(std::string("\x07\0\0\0\x01\0", 6)));
    int32_t a = 0, b = 99;
    EXPECT_EQ(r.read({a, b}), IO_SHORT);
    EXPECT_EQ(a, 7);
    EXPECT_EQ(b, 99);
    double d = 5;
    EXPECT_EQ(r.get(d), IO_SHORT);
    std::string t = "keep";
    EXPECT_EQ(r.get_text(t, 3), IO_SHORT);
    EXPECT_EQ(t, "keep");
    EXPECT_EQ(r.get_text(t, -1), IO_BAD);
    EXPECT_EQ(r.get_text(t, 2), IO_OK);
    EXPECT_EQ(t, std::string("\x01\0", 2));
}

TEST(Unformatted, DamagedFramesAreDetected) {
    const std::string good = frame("abcd");
    std::string differing = good;
    differing[8] = 5; // trailing length 5 against leading 4
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"trailing length differs", differing},
        {"truncated body", good.substr(0, 6)},
        {"truncated trailing length", good.substr(0, 10)},
        {"partial leading length", good + std::string("\x04\0", 2)},
        {"negative length", std::string("\xff\xff\xff\xff", 4) + good},
        {"length past the end",
         std::string("\xff\xff\xff\x7f", 4) + "abcd" + std::string("\xff\xff\xff\x7f", 4)},
    };
    for (const auto& c : cases) {
        RecordReader r;
        r.assign(c.bytes);
        int st = r.next();
        if (c.bytes.size() > good.size() && c.bytes.compare(0, good.size(), good) == 0) {
            ASSERT_EQ(st, IO_OK) << c.what;
            st = r.next();
        }
        EXPECT_EQ(st, IO_BAD) << c.what;
        EXPECT_EQ(r.next(), IO_BAD) << c.what << " (reported again)";
        int32_t v = 0;
        EXPECT_EQ(r.get(v), IO_SHORT) << c.what;
    }
}

TEST(Unformatted, FailedWriteKeepsTheOldFile) {
    const std::string path = path_of("unformatted_keep.bin");
    {
        RecordWriter w(path);
        w.put(int32_t{42});
        w.end_record();
        ASSERT_EQ(w.commit(), IO_OK);
    }
    std::string before;
    ASSERT_EQ(read_whole_file(path, before), IO_OK);
    {
        RecordWriter w(path);
        w.put(int32_t{1});
        w.end_record();
        // No commit: the writer goes out of scope and its new file with it.
    }
    {
        set_write_failure_after(50000); // the disk fills up inside the second record
        RecordWriter w(path);
        const std::string big(40000, 'x');
        for (int i = 0; i < 3; ++i) {
            w.put_text(big, static_cast<int>(big.size()));
            w.end_record();
        }
        EXPECT_FALSE(w.ok());
        EXPECT_EQ(w.commit(), IO_WRITE);
        set_write_failure_after(-1);
    }
    std::string after;
    ASSERT_EQ(read_whole_file(path, after), IO_OK);
    EXPECT_EQ(after, before);
}

} // namespace
