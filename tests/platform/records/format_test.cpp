#include "platform/records/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace kv;

namespace {

struct RealCase {
    const char* fmt;
    double v;
    const char* want;
};

TEST(FormatReal, ExactFields) {
    const double inf = std::numeric_limits<double>::infinity();
    const RealCase cases[] = {
        // E14.6: sign, optional zero, point, six digits, E and a signed two-digit exponent.
        {"(E14.6)", 0.0, "  0.000000E+00"},
        {"(E14.6)", -0.0, "  0.000000E+00"},
        {"(E14.6)", 11.6, "  0.116000E+02"},
        {"(E14.6)", -3.0, " -0.300000E+01"},
        {"(E14.6)", 1.2345678, "  0.123457E+01"},
        {"(E14.6)", -1.2345678e-5, " -0.123457E-04"},
        {"(E14.6)", 9.9999999, "  0.100000E+02"}, // rounds up into the next decade
        {"(E14.6)", 0.99999996, "  0.100000E+01"},
        {"(E14.6)", 1e100, "  0.100000+101"},  // three-digit exponent replaces the letter
        {"(E14.6)", 1e-100, "  0.100000E-99"}, // 0.1e-99: still two digits
        {"(E14.6)", 1e-101, "  0.100000-100"},
        {"(E14.6)", -1.5e300, " -0.150000+301"},
        {"(E14.6)", std::nan(""), "           NaN"},
        {"(E14.6)", -inf, "     -Infinity"},
        {"(E12.6)", -1.0, "-.100000E+01"}, // one short: the leading zero goes
        {"(E11.6)", -1.0, "***********"},
        {"(E10.3E3)", 1.5, "0.150E+001"},
        {"(E9.2E1)", 1e10, "*********"},
        {"(1PE14.6)", 1.2345678, "  1.234568E+00"},
        {"(-1PE14.6)", 1.2345678, "  0.012346E+02"},
        {"(D16.10)", 1.0, "0.1000000000D+01"},
        {"(D16.10)", -3.0, "-.3000000000D+01"},
        {"(D17.10)", 1e-200, " 0.1000000000-199"},
        {"(ES14.6)", 1.2345678, "  1.234568E+00"},
        {"(ES14.6)", 0.0, "  0.000000E+00"},
        {"(ES14.6)", -9.9999999, " -1.000000E+01"},
        {"(ES14.6)", 1e100, "  1.000000+100"},
        // F: correctly rounded; the zero before the point only when there is room.
        {"(F12.3)", 3.14159, "       3.142"},
        {"(F12.3)", -2.0005, "      -2.001"},
        {"(F12.3)", 1234567890.0, "************"},
        {"(F12.3)", -12345678.9, "************"},
        {"(F12.3)", 99999999.9996, "************"}, // rounding adds a digit
        {"(F5.3)", 0.5, "0.500"},
        {"(F4.3)", 0.5, ".500"},
        {"(F3.3)", 0.5, "***"},
        {"(F6.3)", -0.5, "-0.500"},
        {"(F5.3)", -0.5, "-.500"},
        {"(F5.2)", -0.001, "-0.00"}, // a negative that rounds to zero keeps its sign
        {"(F5.2)", -0.0, " 0.00"},   // negative zero is not negative
        {"(F3.0)", 0.4, " 0."},
        {"(F3.0)", 2.6, " 3."},
        {"(F5.2)", 0.125, " 0.13"}, // exact ties round away from zero
        {"(F5.2)", -0.375, "-0.38"},
        {"(F3.0)", 2.5, " 3."},
        {"(E10.2)", 0.125, "  0.13E+00"},
        {"(F10.1)", 1e300, "**********"},
        {"(F0.2)", -12.345, "-12.35"},
        {"(2PF8.2)", 1.5, "  150.00"},
        {"(-1PF8.2)", 1.5, "    0.15"},
        // G: F form plus four blanks for 0.1 <= |v| < 10^d after rounding, else E form.
        {"(G14.6)", 1.0, "   1.00000    "},
        {"(G14.6)", 0.1, "  0.100000    "},
        {"(G14.6)", 0.0, "   0.00000    "},
        {"(G14.6)", -123456.7, "  -123457.    "},
        {"(G14.6)", 999999.5, "  0.100000E+07"},
        {"(G14.6)", 0.01, "  0.100000E-01"},
        {"(G14.6)", 0.099999999, "  0.100000    "},
        {"(G14.6)", 1e100, "  0.100000+101"},
        {"(G12.4E3)", 5.0, "  5.000     "},
    };
    for (const RealCase& c : cases) {
        const Format f(c.fmt);
        ASSERT_TRUE(f.ok()) << c.fmt << ": " << f.error();
        const FortranValue v(c.v);
        const auto recs = f.records(std::span<const FortranValue>(&v, 1));
        ASSERT_EQ(recs.size(), 1u) << c.fmt;
        EXPECT_EQ(recs[0], c.want) << c.fmt << " of " << c.v;
    }
}

// The digits of Ew.d are those of the C library's %.{d-1}E, moved one place: checks rounding over
// a wide spread of magnitudes.
TEST(FormatReal, EMatchesCLibraryDigits) {
    std::mt19937_64 rng(7);
    std::uniform_real_distribution<double> mant(-10.0, 10.0);
    std::uniform_int_distribution<int> ex(-300, 300);
    for (int n = 0; n < 20000; ++n) {
        const double v = mant(rng) * std::pow(10.0, ex(rng));
        char c[64];
        std::snprintf(c, sizeof c, "%.5E", v); // [-]d.dddddE+xx
        const bool neg = c[0] == '-';
        const char* p = c + (neg ? 1 : 0);
        std::string digits = std::string(1, p[0]) + std::string(p + 2, 5);
        const int x = std::atoi(p + 8) + 1;
        char want[32];
        if (std::abs(x) <= 99)
            std::snprintf(want, sizeof want, "%s0.%sE%c%02d", neg ? "-" : "", digits.c_str(),
                          x < 0 ? '-' : '+', std::abs(x));
        else
            std::snprintf(want, sizeof want, "%s0.%s%c%03d", neg ? "-" : "", digits.c_str(),
                          x < 0 ? '-' : '+', std::abs(x));
        std::string w(want);
        w.insert(0, 14 - w.size(), ' ');
        ASSERT_EQ(edit_e(v, 14, 6), w) << v;
    }
}

TEST(FormatInteger, FieldsAndOverflow) {
    const struct {
        long long v;
        int w, m;
        const char* want;
    } cases[] = {
        {42, 6, -1, "    42"},     {-42, 6, -1, "   -42"},
        {999999, 6, -1, "999999"}, {1000000, 6, -1, "******"},
        {-99999, 6, -1, "-99999"}, {-100000, 6, -1, "******"},
        {7, 5, 3, "  007"},        {-7, 5, 3, " -007"},
        {-7, 4, 4, "****"},        {0, 3, 0, "   "},
        {0, 3, -1, "  0"},         {std::numeric_limits<long long>::min(), 20, -1, "-9223372036854775808"},
        {12345, 0, -1, "12345"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(edit_i(c.v, c.w, c.m), c.want) << c.v << " I" << c.w << "." << c.m;
}

TEST(FormatText, AandLEditing) {
    EXPECT_EQ(edit_a("abcdef", 3), "abc");
    EXPECT_EQ(edit_a("ab", 5), "   ab");
    EXPECT_EQ(edit_a("ab"), "ab");
    EXPECT_EQ(
        format_records("(A,L3,L1)", {"x y ", FortranValue::logical(true), FortranValue::logical(false)})[0],
        "x y   TF");
}

struct RecordsCase {
    const char* fmt;
    std::vector<FortranValue> values;
    std::vector<std::string> want;
};

TEST(FormatWrite, RecordsOfOneWrite) {
    const RecordsCase cases[] = {
        // Repeat counts on descriptors and groups.
        {"(3(I5,F8.2))", {1, 2.0, 3, 4.0}, {"    1    2.00    3    4.00"}},
        {"(3I3)", {1, 2, 3}, {"  1  2  3"}},
        // Reversion to the whole format: one record per pass.
        {"(3E14.6)", {1.0, 2.0, 3.0, 4.0}, {"  0.100000E+01  0.200000E+01  0.300000E+01", "  0.400000E+01"}},
        // Reversion to the last top-level group, with its repeat count.
        {"(I3,2(I2,I2))", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {"  1 2 3 4 5", " 6 7 8 9", "1011"}},
        {"(I2,(I2,I1))", {1, 2, 3, 4, 5, 6, 7}, {" 1 23", " 45", " 67"}},
        // Writing stops at the first data descriptor without a value; literals before it are written.
        {"('x=',I3,' y=',I3)", {1}, {"x=  1 y="}},
        {"(I3,:,' tail')", {1}, {"  1"}},
        // An empty list writes one empty record; a format of literals writes them.
        {"(I5)", {}, {""}},
        {"(A)", {}, {""}},
        {"('hello')", {}, {"hello"}},
        {"('it''s',1X,\"q\"\"\")", {}, {"it's q\""}},
        {"(3Habc)", {}, {"abc"}},
        // '/' and repeated '/' start new records.
        {"(I2/I2)", {1, 2}, {" 1", " 2"}},
        {"(I2,2/)", {1}, {" 1", "", ""}},
        // Positioning: X and T move without writing; skipped columns become blanks.
        {"(I2,3X,I2)", {1, 2}, {" 1    2"}},
        {"(I2,5X)", {1}, {" 1"}},
        {"(T5,'b',T1,'a',TR1,'c')", {}, {"a c b"}},
        // Outer parentheses are optional; blanks and case do not matter.
        {"i3, 2x ,a", {7, "ok"}, {"  7  ok"}},
        // Scale factor and sign control last for the rest of the write.
        {"(SP,I3,F5.1,SS,I3)", {5, 1.0, 5}, {" +5 +1.0  5"}},
        // A value of a kind the descriptor cannot show fills its field with asterisks.
        {"(I4,A3,F6.1)", {1.5, 7, 3}, {"*******   3.0"}},
        // Values beyond a format without data descriptors do not loop forever.
        {"('x')", {1, 2}, {"x"}},
        {"(I2,('x'))", {1, 2}, {" 1x", "x"}},
    };
    for (const RecordsCase& c : cases) {
        const Format f(c.fmt);
        ASSERT_TRUE(f.ok()) << c.fmt << ": " << f.error();
        EXPECT_EQ(f.records(c.values), c.want) << c.fmt;
    }
}

TEST(FormatWrite, RecordsEndWithCrLfAndAppend) {
    std::string out = "old\r\n";
    const Format f("(I2)");
    const std::vector<FortranValue> v{1, 2};
    f.write(out, v);
    EXPECT_EQ(out, "old\r\n 1\r\n 2\r\n");
    EXPECT_EQ(format_text("(I5)", {}), "\r\n");
    EXPECT_EQ(format_text("(2F6.2)", {1.0, -2.5}), "  1.00 -2.50\r\n");
}

TEST(FormatParse, BadFormatsAreRefused) {
    const std::string deep = std::string(40, '(') + "I5" + std::string(40, ')');
    for (const std::string bad : {"(I5", "I5)", "(Q5)", "(F8)", "(E0.3)", "('abc)", "(0I5)", "(I99999)",
                                  "(5HAB)", "(T0)", "(-2I5)", "(EN12.3)", deep.c_str()}) {
        const Format f(bad);
        EXPECT_FALSE(f.ok()) << bad;
        EXPECT_FALSE(f.error().empty()) << bad;
        EXPECT_TRUE(f.records(std::vector<FortranValue>{1}).empty()) << bad;
    }
}

} // namespace
