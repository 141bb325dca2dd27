#include "platform/records/text_io.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

using namespace kv;

namespace {

constexpr double U = -777.0; // a target the read must leave unchanged

struct RealsCase {
    const char* text;
    int status;
    std::array<double, 4> want;
    bool ended_inside = false; // the failure is the end of the file inside the read
};

// One read of four reals from the text, then the record the next read would start at.
TEST(ListRead, RealsTable) {
    const RealsCase cases[] = {
        {"1 2 3 4\n", IO_OK, {1, 2, 3, 4}},
        {"1,2,3,4\r\n", IO_OK, {1, 2, 3, 4}},
        {"  1 ,  2 ,3\t4   extra\n", IO_OK, {1, 2, 3, 4}},
        {"1\n2\n\n3 4 5\nnext\n", IO_OK, {1, 2, 3, 4}}, // runs over records
        {"3*1.5 2\n", IO_OK, {1.5, 1.5, 1.5, 2}},
        {"2*,7 8\n", IO_OK, {U, U, 7, 8}}, // r* nulls
        {"2* 7 8\n", IO_OK, {U, U, 7, 8}},
        {"1,,3,4\n", IO_OK, {1, U, 3, 4}}, // null between commas
        {",2,3,4\n", IO_OK, {U, 2, 3, 4}}, // leading comma: first value null
        {"1,\n,3 4\n", IO_OK, {1, U, 3, 4}},
        {"1\n,2 3 4\n", IO_OK, {1, 2, 3, 4}}, // line end then comma: one separator
        {"1 2 / 3 4\n", IO_OK, {1, 2, U, U}}, // slash ends the read
        {"1 2/\n", IO_OK, {1, 2, U, U}},
        {"/\n", IO_OK, {U, U, U, U}},
        {"1.5D3 -2.5d-2 1E2 4e+1\n", IO_OK, {1500, -0.025, 100, 40}},
        {"1.5-3 2+5 -.5+1 7.Q0\n", IO_OK, {1.5e-3, 2e5, -5, 7}}, // bare-sign exponents
        {".5 5. +3 -0\n", IO_OK, {0.5, 5, 3, -0.0}},
        {"1 2 3\n", IO_BAD, {1, 2, 3, U}, true}, // end of file inside the read
        {"1 x 3 4\n", IO_BAD, {1, U, U, U}},
        {"1 1.5e 3 4\n", IO_BAD, {1, U, U, U}},
        {"1 1e999 3 4\n", IO_BAD, {1, U, U, U}}, // too large for a double
        {"1e-999 2 3 4\n", IO_OK, {0, 2, 3, 4}}, // too small: zero
        {"0*1 2 3 4\n", IO_BAD, {U, U, U, U}},
        {"1 '2' 3 4\n", IO_BAD, {1, U, U, U}}, // a text is not a number
        {"", IO_END, {U, U, U, U}},
        {"\x1a", IO_END, {U, U, U, U}}, // a DOS end-of-file mark is no record
    };
    for (const RealsCase& c : cases) {
        TextReader r;
        r.assign(c.text);
        std::array<double, 4> got{U, U, U, U};
        EXPECT_EQ(r.read({std::span<double>(got)}), c.status) << c.text;
        EXPECT_EQ(r.ended_inside_read(), c.ended_inside) << c.text;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got[i], c.want[i]) << c.text << " value " << i;
            EXPECT_EQ(std::signbit(got[i]), std::signbit(c.want[i])) << c.text << " value " << i;
        }
    }
}

TEST(ListRead, IntegersRefuseDecimalsAndExponents) {
    const struct {
        const char* text;
        bool ok;
        long long v;
    } cases[] = {
        {"42", true, 42},
        {"-7", true, -7},
        {"+7", true, 7},
        {"1.0", false, 0},
        {"1e3", false, 0},
        {"1.", false, 0},
        {"+-1", false, 0},
        {"2147483648", false, 0},
        {"-", false, 0},
        {"0x10", false, 0},
        {"-2147483648", true, -2147483648LL},
    };
    for (const auto& c : cases) {
        TextReader r;
        r.assign(std::string(c.text) + "\n");
        int v = 5;
        EXPECT_EQ(r.read({v}), c.ok ? IO_OK : IO_BAD) << c.text;
        EXPECT_EQ(v, c.ok ? c.v : 5) << c.text;
    }
    long long big = 0;
    EXPECT_TRUE(parse_int("9223372036854775807", big));
    EXPECT_EQ(big, std::numeric_limits<long long>::max());
}

// A list of items built at run time reads as the same items written out in the call.
TEST(ListRead, ItemsFromASpan) {
    const struct {
        const char* text;
        int status;
        int i;
        double x;
    } cases[] = {
        {"5 2.5\n", IO_OK, 5, 2.5},
        {"5.0 2.5\n", IO_BAD, -1, U},
        {"5E0 2.5\n", IO_BAD, -1, U},
        {", 2.5\n", IO_OK, -1, 2.5},
    };
    for (const auto& c : cases) {
        TextReader r;
        r.assign(c.text);
        int i = -1;
        double x = U;
        const std::vector<ListItem> items = {ListItem(i), ListItem(x)};
        EXPECT_EQ(r.read(std::span<const ListItem>(items)), c.status) << c.text;
        EXPECT_EQ(i, c.i) << c.text;
        EXPECT_EQ(x, c.x) << c.text;
    }
}

TEST(ListRead, MixedTargetsTextAndLogicals) {
    TextReader r;
    r.assign("7 'it''s, /here' word .TRUE. f 2*'ab' 2.5\n");
    int i = 0;
    std::string quoted, word, rep1, rep2;
    bool t = false, f = true;
    float x = 0;
    ASSERT_EQ(r.read({i, quoted, word, t, f, rep1, rep2, x}), IO_OK);
    EXPECT_EQ(i, 7);
    EXPECT_EQ(quoted, "it's, /here");
    EXPECT_EQ(word, "word");
    EXPECT_TRUE(t);
    EXPECT_FALSE(f);
    EXPECT_EQ(rep1, "ab");
    EXPECT_EQ(rep2, "ab");
    EXPECT_EQ(x, 2.5f);

    // A quoted text may go on in the next record; a bad logical is damage.
    r.assign("'one\ntwo' x\n");
    std::string s;
    bool b = false;
    EXPECT_EQ(r.read({s}), IO_OK);
    EXPECT_EQ(s, "onetwo");
    r.assign("maybe\n");
    EXPECT_EQ(r.read({b}), IO_BAD);
}

TEST(ListRead, EachReadStartsOnANewRecordAndSkipsTheRest) {
    TextReader r;
    r.assign("1 2 3\r\n4 5\n6\n\nlast");
    int a = 0, b = 0, c = 0;
    EXPECT_EQ(r.record_number(), 1);
    EXPECT_EQ(r.read({a}), IO_OK); // skips "2 3"
    EXPECT_EQ(r.read({b, c}), IO_OK);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(c, 5);
    EXPECT_EQ(r.read({}), IO_OK); // a read without items skips one record
    EXPECT_EQ(r.record_number(), 4);
    std::string line = "x";
    EXPECT_EQ(r.read_line(line), IO_OK);
    EXPECT_EQ(line, "");
    EXPECT_EQ(r.read_line(line), IO_OK); // a last record without line end
    EXPECT_EQ(line, "last");
    EXPECT_TRUE(r.at_end());
    EXPECT_EQ(r.read({a}), IO_END);
    EXPECT_EQ(r.read_line(line), IO_END);
    EXPECT_EQ(r.skip(1), IO_END);
}

TEST(ListRead, ParsingIsExact) {
    // Values whose nearest double and float need every digit.
    double d = 0;
    ASSERT_TRUE(parse_real("2.2250738585072011D-308", d));
    EXPECT_EQ(d, 2.2250738585072011e-308);
    ASSERT_TRUE(parse_real("0.1000000000000000055511151231257827", d));
    EXPECT_EQ(d, 0.1);
    ASSERT_TRUE(parse_real("1.7976931348623157+308", d));
    EXPECT_EQ(d, std::numeric_limits<double>::max());
    float f = 0;
    ASSERT_TRUE(parse_real("16777217", f)); // halfway between two floats: ties to even
    EXPECT_EQ(f, 16777216.0f);
    ASSERT_TRUE(parse_real("-Infinity", d));
    EXPECT_EQ(d, -std::numeric_limits<double>::infinity());
    EXPECT_FALSE(parse_real("1e40", f));
}

TEST(ListRead, OpenReadsAFile) {
    const std::string path = std::string(KV_BINARY_DIR) + "/list_read_open.txt";
    {
        TextWriter w(path);
        w.line("1 2");
        w.write("(2F6.2)", {3.5, -4.25});
        ASSERT_EQ(w.commit(), IO_OK);
    }
    TextReader r;
    ASSERT_EQ(r.open(path), IO_OK);
    double a = 0, b = 0, c = 0, d = 0;
    EXPECT_EQ(r.read({a, b}), IO_OK);
    EXPECT_EQ(r.read({c, d}), IO_OK);
    EXPECT_EQ(c, 3.5);
    EXPECT_EQ(d, -4.25);
    EXPECT_EQ(r.open(path + ".missing"), IO_OPEN);
}

} // namespace
