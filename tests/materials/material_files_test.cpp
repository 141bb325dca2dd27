#include "material_test_util.h"

#include "platform/records/f32.h"
#include "platform/records/safe_file.h"

namespace kv {
namespace {

using test::expect_same_store;
using test::read_file;
using test::Records;
using test::write_file;

// One category, one material with two TC points, no RE and SC points and one point on every other curve.
std::unique_ptr<MaterialDb> tiny_store() {
    auto db = std::make_unique<MaterialDb>();
    reset_material_db(*db);
    db->DB_CATEGORY_NAMES(1) = "Steels";
    db->DB_MATERIAL_IDS(1) = 25;
    db->DB_MATERIAL_NAMES(1) = "DC04";
    db->DB_NEXT_ID = 25;
    const double constants[] = {721, 1515, 1532, 247};
    for (int i = 1; i <= 4; ++i)
        db->DB_CONSTANTS(1, i) = constants[i - 1];
    const double values[] = {0, 0, 434, 7832, 0, 0, 0.14, 20, 12.2, 210, 0.3}; // one point at 20 °C
    for (int k = 1; k <= DB_PAIR_CURVES; ++k)
        db->DB_CURVES(1).pairs(1, k) = CurvePoint{20, values[k]};
    db->DB_CURVE_COUNTS(1, CURVE_TC) = 2;
    db->DB_CURVES(1).pairs(1, CURVE_TC) = CurvePoint{20, 64};
    db->DB_CURVES(1).pairs(2, CURVE_TC) = CurvePoint{727, 31.3};
    db->DB_CURVE_COUNTS(1, CURVE_RE) = 0;
    db->DB_CURVE_COUNTS(1, CURVE_SC) = 0;
    db->DB_CURVES(1).pairs(1, CURVE_RE) = CurvePoint{0, 0};
    db->DB_CURVES(1).pairs(1, CURVE_SC) = CurvePoint{0, 0};
    db->DB_CURVES(1).flow(1) = FlowStressPoint{20, 521, 0.004, 0.22, 0.012};
    const double metallurgy[] = {0.0431, 720.8, 869.5, 0, 95, 3822, 3822, 201.7, 949, 21};
    for (int i = 1; i <= 10; ++i)
        db->DB_METALLURGY(1, i) = metallurgy[i - 1];
    for (int i = 1; i <= 6; ++i)
        db->DB_CODES(1, i) = i;
    const double mechanics[] = {170, 300, 40, 0.22};
    for (int i = 1; i <= 4; ++i)
        db->DB_MECHANICS(1, i) = mechanics[i - 1];
    const double composition[] = {0.04, 0.2, 0.02, 0.02, 0, 0.01, 0};
    for (int i = 1; i <= 7; ++i)
        db->DB_COMPOSITION(1, i) = composition[i - 1];
    return db;
}

// The tiny store as the binary layout, built by hand; `j1` and `j2` are the point numbers of TC.
std::string tiny_binary(int j1 = 1, int j2 = 2) {
    Records r;
    r.r8(f32(10.8)).end();
    r.i4(1).i4(1).i4(25).end();
    r.i4(1).text("Steels", 128).end();
    r.i4(25).text("DC04", 128).end();
    r.r8(721).r8(1515).r8(1532).r8(247).end();
    r.i4(2).end().i4(j1).r8(20).r8(64).i4(j2).r8(727).r8(31.3).end();
    const double values[] = {434, 7832, 0, 0, 0.14, 20, 12.2, 210, 0.3};
    for (int k = CURVE_HC; k <= CURVE_PR; ++k) {
        if (k == CURVE_RE || k == CURVE_SC) {
            r.i4(0).end().end(); // the count and an empty points record
        } else {
            r.i4(1).end().i4(1).r8(20).r8(values[k - 2]).end();
        }
    }
    r.i4(1).end().i4(1).r8(20).r8(521).r8(0.004).r8(0.22).r8(0.012).end();
    r.r8(0.0431).r8(720.8).r8(869.5).i4(0).end();
    r.r8(0).r8(95).r8(3822).r8(3822).end();
    r.r8(201.7).r8(949).r8(21).end();
    r.i4(1).i4(2).i4(3).i4(4).i4(5).i4(6).end();
    r.r8(170).r8(300).r8(40).r8(0.22).end();
    r.r8(1).r8(1).r8(1).end();
    r.r8(0.04).r8(0.2).r8(0.02).r8(0.02).r8(0).r8(0.01).r8(0).end();
    return r.bytes();
}

std::string padded(const std::string& s, std::size_t n) {
    return s + std::string(n - s.size(), ' ');
}

std::string tiny_text(const char* j1 = "     1", const char* j2 = "     2") {
    std::string t;
    auto line = [&](const std::string& l) { t += l + "\r\n"; };
    line("10.80");
    line("     1     1    25");
    line("     1    " + padded("Steels", 128));
    line("    25    " + padded("DC04", 128));
    line("  0.721000E+03  0.151500E+04  0.153200E+04  0.247000E+03");
    line("     2");
    line(std::string(j1) + "  0.200000E+02  0.640000E+02");
    line(std::string(j2) + "  0.727000E+03  0.313000E+02");
    const char* values[] = {
        "0.434000E+03", "0.783200E+04", "", "", "0.140000E+00", "0.200000E+02", "0.122000E+02",
        "0.210000E+03", "0.300000E+00"};
    for (const char* v : values) {
        if (*v == 0) {
            line("     0");
            line("");
        } else {
            line("     1");
            line(std::string("     1  0.200000E+02  ") + v);
        }
    }
    line("     1");
    line("     1  0.200000E+02  0.521000E+03  0.400000E-02  0.220000E+00  0.120000E-01");
    line("  0.431000E-01  0.720800E+03  0.869500E+03     0");
    line("  0.000000E+00  0.950000E+02  0.382200E+04  0.382200E+04");
    line("  0.201700E+03  0.949000E+03  0.210000E+02");
    line("     1     2     3     4     5     6");
    line("  0.170000E+03  0.300000E+03  0.400000E+02  0.220000E+00");
    line("  0.100000E+01  0.100000E+01  0.100000E+01");
    line(
        "  0.400000E-01  0.200000E+00  0.200000E-01  0.200000E-01  0.000000E+00  0.100000E-01  0.000000E+00");
    return t;
}

class MaterialFiles : public test::MaterialFolderTest {
  protected:
    // Reads the database of the folder into MATERIAL_DB in `form` as the loader would: reset, then read.
    int read(int form) {
        reset_material_db(MATERIAL_DB);
        MATERIAL_DB.DB_FORM = form;
        int status = 0;
        READ_MATERIAL_DB_V10_8(status);
        return status;
    }
    std::string form_file(int form) const { return form == 1 ? material_db_text_path() : material_db_path(); }
    int write(int form) {
        int status = 0;
        if (form == 1)
            WRITE_MATERIAL_DB_TEXT(status);
        else
            WRITE_MATERIAL_DB(status);
        return status;
    }
};

TEST_F(MaterialFiles, WritesTheLayoutOfBothFormsExactly) {
    MATERIAL_DB = *tiny_store();
    EXPECT_EQ(write(2), MATERIAL_WRITE_OK);
    EXPECT_EQ(read_file(material_db_path()), tiny_binary());
    EXPECT_EQ(write(1), MATERIAL_WRITE_OK);
    EXPECT_EQ(read_file(material_db_text_path()), tiny_text());
}

TEST_F(MaterialFiles, ReadsBothFormsAndDropsThePointNumbers) {
    const auto expected = tiny_store();
    write_file(material_db_path(), tiny_binary(9, 4));
    ASSERT_EQ(read(2), 0);
    expect_same_store(MATERIAL_DB, *expected);

    std::filesystem::remove(material_db_path());
    write_file(material_db_text_path(), tiny_text("     9", "     4"));
    ASSERT_EQ(read(1), 0);
    expect_same_store(MATERIAL_DB, *expected);
}

TEST_F(MaterialFiles, TextReadTakesValuesAcrossLinesAndCommas) {
    // The two TC points on one line with commas; the first point of HC split over two lines.
    std::string text = tiny_text();
    const std::string tc = "     1  0.200000E+02  0.640000E+02\r\n     2  0.727000E+03  0.313000E+02\r\n";
    text.replace(text.find(tc), tc.size(), "1, 20.0, 64.0, 2, 727, 31.3\r\n");
    const std::string hc = "     1  0.200000E+02  0.434000E+03\r\n";
    text.replace(text.find(hc), hc.size(), "1 20\r\n434\r\n");
    write_file(material_db_text_path(), text);
    ASSERT_EQ(read(1), 0);
    expect_same_store(MATERIAL_DB, *tiny_store());
}

class MaterialForms : public MaterialFiles, public ::testing::WithParamInterface<int> {};

TEST_P(MaterialForms, RoundTripByteForByte) {
    const int form = GetParam();
    auto db = test::sample_store(3);
    db->DB_MATERIAL_NAMES(2) = std::string(127, 'x') + "\xc3\xbc"; // 128 characters, the last one Latin-1
    MATERIAL_DB = *db;
    ASSERT_EQ(write(form), MATERIAL_WRITE_OK);
    const std::string first = read_file(form_file(form));

    ASSERT_EQ(read(form), 0);
    expect_same_store(MATERIAL_DB, *db);
    ASSERT_EQ(write(form), MATERIAL_WRITE_OK);
    EXPECT_EQ(read_file(form_file(form)), first);
}

TEST_P(MaterialForms, NamesComeBackWithoutLeadingBlanks) {
    const int form = GetParam();
    auto db = test::sample_store(2);
    db->DB_CATEGORY_NAMES(1) = "  Steels";
    db->DB_MATERIAL_NAMES(1) = "   Low-carbon steel";
    MATERIAL_DB = *db;
    ASSERT_EQ(write(form), MATERIAL_WRITE_OK);
    // Category names are written as stored, material names left-aligned.
    const std::string bytes = read_file(form_file(form));
    const std::string number_1 = form == 1 ? "     1    " : std::string("\x01\0\0\0", 4);
    const std::string number_25 = form == 1 ? "    25    " : std::string("\x19\0\0\0", 4);
    EXPECT_NE(bytes.find(number_1 + "  Steels"), std::string::npos);
    EXPECT_NE(bytes.find(number_25 + "Low-carbon steel"), std::string::npos);

    ASSERT_EQ(read(form), 0);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_NAMES(1), "Steels");
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(1), "Low-carbon steel");
}

TEST_P(MaterialForms, FileCutOffInAMaterialKeepsTheCompleteOnes) {
    const int form = GetParam();
    // The bytes of 11 materials with the header of 12 are where material 12 begins.
    MATERIAL_DB = *test::sample_store(11);
    ASSERT_EQ(write(form), MATERIAL_WRITE_OK);
    const std::size_t start_of_12 = read_file(form_file(form)).size();
    MATERIAL_DB = *test::sample_store(12);
    ASSERT_EQ(write(form), MATERIAL_WRITE_OK);
    const std::string whole = read_file(form_file(form));
    // The offset `lines` text lines after `from`.
    auto after_lines = [&](std::size_t from, int lines) {
        for (int i = 0; i < lines; ++i)
            from = whole.find("\r\n", from) + 2;
        return from;
    };
    // Cut after [R4] and [R5] of material 12: 140 + 40 bytes, or two lines.
    write_file(form_file(form), whole.substr(0, form == 2 ? start_of_12 + 180 : after_lines(start_of_12, 2)));

    ASSERT_EQ(read(form), 0);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 11);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(1), 1);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(2), 11);

    // Cut after the first category record: nothing counts as read, and that is no failure.
    write_file(form_file(form), whole.substr(0, form == 2 ? 16 + 20 + 140 : after_lines(0, 3)));
    ASSERT_EQ(read(form), 0);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 0);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(2), 0);
}

TEST_F(MaterialFiles, TextReadThatMeetsTheEndOfTheFileEndsTheData) {
    MATERIAL_DB = *test::sample_store(11);
    ASSERT_EQ(write(1), MATERIAL_WRITE_OK);
    std::size_t cut = read_file(material_db_text_path()).size(); // where material 12 begins
    MATERIAL_DB = *test::sample_store(12);
    ASSERT_EQ(write(1), MATERIAL_WRITE_OK);
    const std::string whole = read_file(material_db_text_path());
    // Material 12: [R4], [R5], the TC count and its point, the HC count, then its two HC point lines.
    // The file keeps the first of these, so the one read of the HC points runs into its end.
    for (int line = 0; line < 6; ++line)
        cut = whole.find("\r\n", cut) + 2;
    write_file(material_db_text_path(), whole.substr(0, cut));
    ASSERT_EQ(read(1), 0);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 11);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(2), 11);
}

TEST_P(MaterialForms, FailedWriteLeavesTheOldFile) {
    const int form = GetParam();
    MATERIAL_DB = *test::sample_store(3);
    ASSERT_EQ(write(form), MATERIAL_WRITE_OK);
    const std::string old = read_file(form_file(form));

    MATERIAL_DB.DB_MATERIAL_NAMES(1) = "changed";
    set_write_failure_after(300); // the disk fills up part way
    const int status = write(form);
    set_write_failure_after(-1);
    EXPECT_EQ(status, MATERIAL_WRITE_FAILED);
    EXPECT_EQ(read_file(form_file(form)), old);

    // A store that no file may hold is not written either.
    MATERIAL_DB.DB_CURVE_COUNTS(2, CURVE_E) = DB_MAX_POINTS + 1;
    EXPECT_EQ(write(form), MATERIAL_WRITE_FAILED);
    EXPECT_EQ(read_file(form_file(form)), old);
}

INSTANTIATE_TEST_SUITE_P(Forms, MaterialForms, ::testing::Values(1, 2),
                         [](const auto& info) { return info.param == 1 ? "Text" : "Binary"; });

TEST_F(MaterialFiles, TextWriterRefusesAnIdTooWideForItsField) {
    MATERIAL_DB = *test::sample_store(2);
    MATERIAL_DB.DB_MATERIAL_IDS(2) = 1234567; // would come out as ******
    EXPECT_EQ(write(1), MATERIAL_WRITE_FAILED);
    EXPECT_FALSE(std::filesystem::exists(material_db_text_path()));
    EXPECT_EQ(write(2), MATERIAL_WRITE_OK);
}

// A binary file with the given header counts, category sizes and materials whose TC curve has
// `tc_points` points (every other curve none).
std::string counted_file(int categories, int header_materials, const std::vector<int>& sizes, int materials,
                         int tc_points) {
    Records r;
    r.r8(f32(10.8)).end();
    r.i4(categories).i4(header_materials).i4(999).end();
    for (int i = 0; i < categories; ++i)
        r.i4(i < static_cast<int>(sizes.size()) ? sizes[static_cast<std::size_t>(i)] : 0)
            .text("C", 128)
            .end();
    for (int m = 1; m <= materials; ++m) {
        r.i4(m).text("M", 128).end();
        r.r8(0).r8(0).r8(0).r8(0).end();
        r.i4(tc_points).end();
        for (int j = 1; j <= tc_points; ++j)
            r.i4(j).r8(j).r8(j);
        r.end();
        for (int k = 2; k <= DB_PAIR_CURVES; ++k)
            r.i4(0).end().end();
        r.i4(0).end();
        r.r8(0).r8(0).r8(0).i4(0).end();
        r.r8(0).r8(0).r8(0).r8(0).end();
        r.r8(0).r8(0).r8(0).end();
        r.i4(0).i4(0).i4(0).i4(0).i4(0).i4(0).end();
        r.r8(0).r8(0).r8(0).r8(0).end();
        r.r8(0).r8(0).r8(0).end();
        r.r8(0).r8(0).r8(0).r8(0).r8(0).r8(0).r8(0).end();
    }
    return r.bytes();
}

TEST_F(MaterialFiles, FillsTheStoreToItsCapacity) {
    write_file(material_db_path(), counted_file(50, 400, std::vector<int>(50, 8), 400, 50));
    ASSERT_EQ(read(2), 0);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_COUNT, 50);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 400);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(50), 400);
    EXPECT_EQ(MATERIAL_DB.DB_CURVES(400).pairs(50, CURVE_TC).value, 50.0);
}

struct CapacityCase {
    const char* what;
    int categories, header_materials;
    std::vector<int> sizes;
    int materials, tc_points;
};

void PrintTo(const CapacityCase& c, std::ostream* os) {
    *os << c.what;
}

class MaterialCapacity : public MaterialFiles, public ::testing::WithParamInterface<CapacityCase> {};

TEST_P(MaterialCapacity, FileBeyondTheStoreIsRefused) {
    const CapacityCase& c = GetParam();
    write_file(material_db_path(),
               counted_file(c.categories, c.header_materials, c.sizes, c.materials, c.tc_points));
    EXPECT_EQ(read(2), -1);
}

INSTANTIATE_TEST_SUITE_P(Cases, MaterialCapacity,
                         ::testing::Values(CapacityCase{"51 categories", 51, 1, {1}, 1, 1},
                                           CapacityCase{"negative category count", -1, 1, {}, 1, 1},
                                           CapacityCase{"401 materials in the header", 1, 401, {1}, 1, 1},
                                           CapacityCase{"401 materials in the file", 1, 400, {400}, 401, 0},
                                           CapacityCase{
                                               "categories beyond 400 materials", 2, 2, {300, 101}, 2, 1},
                                           CapacityCase{"negative category size", 2, 2, {2, -1}, 2, 1},
                                           CapacityCase{"51 points", 1, 1, {1}, 1, 51},
                                           CapacityCase{"negative point count", 1, 1, {1}, 1, -1}),
                         test::CaseName());

TEST_F(MaterialFiles, DamagedRecordsAreReadErrors) {
    std::string good = tiny_binary();

    std::string broken_frame = good;
    broken_frame[broken_frame.size() - 1] = '\x7f'; // the closing length of the last record
    write_file(material_db_path(), broken_frame);
    EXPECT_EQ(read(2), -1);

    // [R5] with three values where the layout has four.
    Records r5;
    r5.r8(721).r8(1515).r8(1532).r8(247).end();
    Records short_r5;
    short_r5.r8(721).r8(1515).r8(1532).end();
    std::string short_record = good;
    short_record.replace(short_record.find(r5.bytes()), r5.bytes().size(), short_r5.bytes());
    write_file(material_db_path(), short_record);
    EXPECT_EQ(read(2), -1);

    std::filesystem::remove(material_db_path());
    // A value that is no number, and point numbers of a curve and of the flow-stress curve that are
    // no integers (they are dropped, but must still read as integers).
    const struct {
        const char* field;
        const char* damaged;
    } text_cases[] = {
        {"0.247000E+03", "  latent    "},
        {"     1  0.200000E+02  0.640000E+02", "   1.0  0.200000E+02  0.640000E+02"},
        {"     1  0.200000E+02  0.521000E+03", "   1E0  0.200000E+02  0.521000E+03"},
    };
    for (const auto& c : text_cases) {
        std::string text = tiny_text();
        ASSERT_NE(text.find(c.field), std::string::npos) << c.field;
        text.replace(text.find(c.field), std::string(c.field).size(), c.damaged);
        write_file(material_db_text_path(), text);
        EXPECT_EQ(read(1), -1) << c.damaged;
    }
}

TEST_F(MaterialFiles, BinaryHeaderThatCannotBeReadFallsBackToTheText) {
    write_file(material_db_path(), "");
    write_file(material_db_text_path(), tiny_text());
    ASSERT_EQ(read(2), 0);
    expect_same_store(MATERIAL_DB, *tiny_store());

    std::filesystem::remove(material_db_text_path());
    EXPECT_EQ(read(2), 0); // the empty file read as text: no material, no failure
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 0);
}

TEST_F(MaterialFiles, NameListHoldsOneLeftAlignedNameALine) {
    MATERIAL_DB = *test::sample_store(2);
    MATERIAL_DB.DB_MATERIAL_NAMES(1) = "  Low-carbon steel";
    WRITE_MATERIAL_NAMES();
    EXPECT_EQ(read_file(material_names_path()),
              padded("Low-carbon steel", 128) + "\r\n" + padded("Material 2", 128) + "\r\n");
}

} // namespace
} // namespace kv
