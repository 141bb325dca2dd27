// The older layouts: their record tables, and loading hand-made files of every layout in each of its
// forms through LOAD_MATERIAL_DB.
#include "old_db_fixtures.h"

#include "materials/layouts/old_layouts.h"
#include "platform/ask/ask.h"

#include <algorithm>
#include <chrono>
#include <cstring>

namespace kv {
namespace {

using test::binary_fixture;
using test::expected_store;
using test::Fixture;
using test::FixtureShape;
using test::OldLayoutFile;
using test::text_fixture;
using test::write_file;

// ---------------------------------------------------------------- tables

// A record as a word: ID; values as group, first index, count and text format; curves by name; FS for
// one [R9] a point, FS* for all points in one read.
std::string word(const MaterialRecord& r) {
    static const char* curves[] = {"", "TC", "HC", "MD", "RE", "SC", "R", "RC", "TEC", "E", "PR"};
    auto span = [](const ValueSpan& s) {
        static const char* groups = "-CMAKXSZ"; // None Constants Metallurgy Auto Codes meChanics Strength Z
        return std::string(1, groups[static_cast<int>(s.group)]) + std::to_string(s.first) + "x" +
               std::to_string(s.count);
    };
    switch (r.kind) {
    case RecordKind::IdName:
        return "ID";
    case RecordKind::Curve:
        return curves[r.curve];
    case RecordKind::FlowStress:
        return "FS";
    case RecordKind::FlowStressList:
        return "FS*";
    case RecordKind::Values:
        return (r.reals.count > 0 ? span(r.reals) : "") + (r.ints.count > 0 ? "+" + span(r.ints) : "") +
               r.text_format;
    }
    return "?";
}

std::vector<std::string> words(const MaterialLayout& layout) {
    std::vector<std::string> w;
    for (const MaterialRecord& r : layout.material_records)
        w.push_back(word(r));
    return w;
}

struct TableCase {
    const char* what;
    const MaterialLayout* layout;
    int gap;
    std::vector<std::string> records;
};

void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.what;
}

class LayoutTable : public ::testing::TestWithParam<TableCase> {};

TEST_P(LayoutTable, HoldsTheRecordsOfItsLayout) {
    const TableCase& c = GetParam();
    EXPECT_EQ(words(*c.layout), c.records);
    EXPECT_EQ(c.layout->name_gap, c.gap);
}

const std::vector<std::string> kHead = {"ID", "C1x4(4E14.6)", "TC", "HC", "MD"};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Typed from the record lists of the layouts.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LayoutTable,
    ::testing::Values(
        TableCase{
            "v10_75", &MATERIAL_LAYOUT_10_75, 4,
            join(kHead, {"RE", "SC", "R", "RC", "TEC", "E", "PR", "FS", "M1x3(3E14.6)", "M4x4(4E14.6)",
                         "M8x3(3E14.6)", "+K1x6(6I6)", "X1x4(4E14.6)", "S1x3(3E14.6)", "Z1x7(7E14.6)"})},
        TableCase{"v10_7", &MATERIAL_LAYOUT_10_7, 4,
                  join(kHead, {"RE", "SC", "R", "RC", "TEC", "E", "PR", "FS", "M1x3(3E14.6)", "M4x4(4E14.6)",
                               "M8x3(3E14.6)", "+K1x6(6I6)", "X1x4(4E14.6)", "S1x3(3E14.6)"})},
        TableCase{"v9_87", &MATERIAL_LAYOUT_9_87, 4,
                  join(kHead, {"R", "RC", "TEC", "E", "PR", "FS", "M1x3(3E14.6)", "M4x4(4E14.6)",
                               "M8x3(3E14.6)", "+K1x6(6I6)", "X1x4(4E14.6)", "S1x3(3E14.6)"})},
        TableCase{
            "v8_0", &MATERIAL_LAYOUT_8_0, 4,
            join(kHead, {"R", "RC", "TEC", "E", "PR", "FS", "M1x3(3E14.6)", "M4x4(4E14.6)", "M8x3(3E14.6)"})},
        TableCase{"v7_8", &MATERIAL_LAYOUT_7_8, 4,
                  join(kHead, {"R", "RC", "TEC", "E", "PR", "FS", "M1x3(3E14.6)", "M4x4(4E14.6)"})},
        TableCase{"C_4_83_to_7_2", &MATERIAL_LAYOUT_C, 4, join(kHead, {"R", "RC", "TEC", "E", "PR", "FS"})},
        TableCase{"B_3_3_to_4_82", &MATERIAL_LAYOUT_B, 4, join(kHead, {"R", "TEC", "E", "PR", "FS"})},
        TableCase{
            "A_3_011_to_3_2", &MATERIAL_LAYOUT_A, 4, {"ID", "C1x3(3E14.6)", "TC", "HC", "MD", "R", "FS"}},
        TableCase{
            "v3_01_text", &MATERIAL_LAYOUT_3_01, 0, {"ID", "C1x3(3E14.6)", "TC", "HC", "MD", "R", "FS*"}}),
    test::CaseName());

// Each layout is its newer neighbour with records left out or replaced, in the same order.
TEST(LayoutChain, EachLayoutIsItsNewerNeighbourLessSomeRecords) {
    struct Link {
        const MaterialLayout* newer;
        const MaterialLayout* older;
        std::vector<std::string> dropped;
        std::vector<std::pair<std::string, std::string>> replaced;
    };
    const Link links[] = {
        {&MATERIAL_LAYOUT_10_8, &MATERIAL_LAYOUT_10_75, {}, {{"M1x3+A1x1(3E14.6,I6)", "M1x3(3E14.6)"}}},
        {&MATERIAL_LAYOUT_10_75, &MATERIAL_LAYOUT_10_7, {"Z1x7(7E14.6)"}, {}},
        {&MATERIAL_LAYOUT_10_7, &MATERIAL_LAYOUT_9_87, {"RE", "SC"}, {}},
        {&MATERIAL_LAYOUT_9_87, &MATERIAL_LAYOUT_8_0, {"+K1x6(6I6)", "X1x4(4E14.6)", "S1x3(3E14.6)"}, {}},
        {&MATERIAL_LAYOUT_8_0, &MATERIAL_LAYOUT_7_8, {"M8x3(3E14.6)"}, {}},
        {&MATERIAL_LAYOUT_7_8, &MATERIAL_LAYOUT_C, {"M1x3(3E14.6)", "M4x4(4E14.6)"}, {}},
        {&MATERIAL_LAYOUT_C, &MATERIAL_LAYOUT_B, {"RC"}, {}},
        {&MATERIAL_LAYOUT_B, &MATERIAL_LAYOUT_A, {"TEC", "E", "PR"}, {{"C1x4(4E14.6)", "C1x3(3E14.6)"}}},
        {&MATERIAL_LAYOUT_A, &MATERIAL_LAYOUT_3_01, {}, {{"FS", "FS*"}}},
    };
    for (const Link& l : links) {
        std::vector<std::string> w;
        for (std::string r : words(*l.newer)) {
            if (std::find(l.dropped.begin(), l.dropped.end(), r) != l.dropped.end()) continue;
            for (const auto& [from, to] : l.replaced)
                if (r == from) r = to;
            w.push_back(r);
        }
        EXPECT_EQ(w, words(*l.older)) << l.older->version;
    }
}

// ---------------------------------------------------------------- loading

// A layout in one of its forms (1 text, 2 binary).
struct LoadCase {
    OldLayoutFile file;
    int form;
};

void PrintTo(const LoadCase& c, std::ostream* os) {
    *os << c.file.what << (c.form == 1 ? " text" : " binary");
}

std::string case_name(const ::testing::TestParamInfo<LoadCase>& info) {
    return std::string(info.param.file.what) + (info.param.form == 1 ? "_text" : "_binary");
}

std::vector<LoadCase> every_form(std::initializer_list<OldLayoutFile> files) {
    std::vector<LoadCase> cases;
    for (const OldLayoutFile& f : files) {
        if (f.binary) cases.push_back({f, 2});
        if (f.text) cases.push_back({f, 1});
    }
    return cases;
}

class OldLayoutLoad : public test::MaterialFolderTest, public ::testing::WithParamInterface<LoadCase> {
  protected:
    Fixture fixture(FixtureShape shape = {}) const {
        const LoadCase& c = GetParam();
        return c.form == 1 ? text_fixture(c.file, shape) : binary_fixture(c.file, shape);
    }
    // The text form goes to Material_txt.dbs, the binary form to Material.dbs.
    void place(const std::string& bytes) const {
        write_file(GetParam().form == 1 ? material_db_text_path() : material_db_path(), bytes);
    }
    ScopedHeadlessAsk ask_;
};

TEST_P(OldLayoutLoad, LoadsEveryMaterialAndSavesItAgainAsTheCurrentLayout) {
    const LoadCase& c = GetParam();
    place(fixture().bytes);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_TRUE(ask_->shown().empty());
    EXPECT_EQ(MATERIAL_DB.DB_FORM, c.form);
    auto expected = expected_store(c.file, 5);
    test::expect_same_store(MATERIAL_DB, *expected);

    // Written as layout 10.8, with the reset values for what the old layout lacks, it loads the same
    // (the writer takes the highest ID as the last one handed out).
    int status = 0;
    WRITE_MATERIAL_DB(status);
    expected->DB_NEXT_ID = test::sample_id(5);
    ASSERT_EQ(status, MATERIAL_WRITE_OK);
    std::filesystem::remove(material_db_text_path());
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    test::expect_same_store(MATERIAL_DB, *expected);
}

TEST_P(OldLayoutLoad, FileEndingEarlyKeepsTheMaterialsReadCompletely) {
    const Fixture f = fixture();
    for (const auto& [cut, materials] : {std::pair{f.inside[2], 2}, {f.after_header, 0}}) {
        SCOPED_TRACE(materials);
        place(f.bytes.substr(0, cut));
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, materials);
        EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(MATERIAL_DB.DB_CATEGORY_COUNT), materials);
        if (materials == 2) {
            EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(1), 2);
            EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(2), "Mat-2");
            EXPECT_EQ(MATERIAL_DB.DB_CONSTANTS(2, CONST_LIQUIDUS), test::sample_constant(2, 3));
        }
    }
    EXPECT_TRUE(ask_->shown().empty());
}

TEST_P(OldLayoutLoad, HeaderCountAgainstTheMaterialsOfTheFile) {
    const LoadCase& c = GetParam();
    place(fixture({10, 12, 1234}).bytes);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    const int n = c.file.count_driven ? 10 : 12; // a count-driven layout leaves what follows unread
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, n);
    EXPECT_EQ(MATERIAL_DB.DB_CATEGORY_LAST(2), n);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(n), "Mat-" + std::to_string(n));
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(11), c.file.count_driven ? "" : "Mat-11");
}

INSTANTIATE_TEST_SUITE_P(Layouts, OldLayoutLoad,
                         ::testing::ValuesIn(every_form({test::kV3_01, test::kV3_2, test::kV4_82,
                                                         test::kV4_83, test::kV7_02, test::kV7_8, test::kV8_0,
                                                         test::kV9_87, test::kV10_7, test::kV10_75})),
                         case_name);

class OldLayoutCases : public test::MaterialFolderTest {
  protected:
    ScopedHeadlessAsk ask_;
};

// What the oldest layouts lack comes from the reset state, what they hold from the file.
TEST_F(OldLayoutCases, MissingItemsKeepTheirResetValues) {
    write_file(material_db_path(), binary_fixture(test::kV3_2).bytes);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    const MaterialDb& db = MATERIAL_DB;
    EXPECT_EQ(db.DB_CONSTANTS(1, CONST_LATENT_HEAT), 100.0);
    EXPECT_EQ(db.DB_CURVE_COUNTS(1, CURVE_TEC), 1);
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_E).value, 1.0);
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_PR).t, 0.30000001192092896);
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_PR).value, 0.30000001192092896);
    for (const int k : {CURVE_RC, CURVE_RE, CURVE_SC})
        EXPECT_EQ(db.DB_CURVE_COUNTS(1, k), 1) << k;
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_RC).value, 1.0);
    EXPECT_EQ(db.DB_STRENGTH_FACTORS(1, STRENGTH_PEEL), 1.0);
    EXPECT_EQ(db.DB_METALLURGY(1, MET_H0), 127.0);
    EXPECT_EQ(db.DB_METALLURGY(1, MET_H1), 949.0);
    EXPECT_EQ(db.DB_METALLURGY(1, MET_H2), 21.0);
    EXPECT_EQ(db.DB_AUTO_METALLURGY(1), 0);
    EXPECT_EQ(db.DB_CATEGORY_LAST(1), 3);
    EXPECT_EQ(db.DB_CATEGORY_LAST(2), 5);
    EXPECT_EQ(db.DB_CATEGORY_NAMES(1), "Steels");

    write_file(material_db_path(), binary_fixture(test::kV4_82).bytes);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    // Material 1 has (8 + 1) % 3 = 0 TEC points and (9 + 1) % 3 = 1 E point from the file.
    EXPECT_EQ(db.DB_CURVE_COUNTS(1, CURVE_TEC), 0);
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_E).value, test::sample_point(1, CURVE_E, 1).value);
    EXPECT_EQ(db.DB_CONSTANTS(1, CONST_LATENT_HEAT), test::sample_constant(1, 4));
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_RC).value, 1.0); // the default Rc

    write_file(material_db_path(), binary_fixture(test::kV4_83).bytes);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_EQ(db.DB_CURVE_COUNTS(1, CURVE_RC), test::sample_count(1, CURVE_RC));
    EXPECT_EQ(db.DB_CURVES(1).pairs(1, CURVE_RC).value, test::sample_point(1, CURVE_RC, 1).value);
}

// Versions that share a layout load alike: 9.87 and 9.9, 10.7 and 10.73, 8.0 and 9.71.
TEST_F(OldLayoutCases, VersionsOfOneLayoutLoadAlike) {
    for (const auto& [a, b] : {std::pair{test::kV9_87, test::with_version(test::kV9_87, f32(9.9), "9.9")},
                               {test::kV10_7, test::with_version(test::kV10_7, f32(10.73), "10.73")},
                               {test::kV8_0, test::with_version(test::kV8_0, f32(9.71), "9.71")}}) {
        SCOPED_TRACE(b.what);
        write_file(material_db_path(), binary_fixture(b).bytes);
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        test::expect_same_store(MATERIAL_DB, *expected_store(a, 5));
    }
}

// A version in a form its layout never had is a wrong version, not a read of some other file.
TEST_F(OldLayoutCases, FormTheLayoutNeverHadIsAWrongVersion) {
    struct Case {
        const char* what;
        std::string bytes;
        bool text;
    };
    const Case cases[] = {
        {"3.01 in the binary form", binary_fixture(test::kV3_2).bytes, false},
        {"3.2 as text", text_fixture(test::with_version(test::kV7_02, f32(3.2), "3.2")).bytes, true},
        {"4.83 as text", text_fixture(test::with_version(test::kV7_02, f32(4.83), "4.83")).bytes, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(material_db_text_path());
        std::string bytes = c.bytes;
        if (!c.text) {
            const double v = f32(3.01);
            std::memcpy(bytes.data() + 4, &v, 8);
        }
        write_file(c.text ? material_db_text_path() : material_db_path(), bytes);
        ask_->clear();
        EXPECT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_WRONG_VERSION);
        ASSERT_EQ(ask_->shown().size(), 1u);
        EXPECT_EQ(ask_->shown()[0].text, "Wrong version of the material database, MATERIAL.DBS. ");
    }
}

// The 3.01 reader reads the file the version was found in.
TEST_F(OldLayoutCases, OldestTextFormIsReadFromTheFileProbed) {
    write_file(material_db_path(), binary_fixture(test::kV10_8).bytes); // older than the text form
    std::filesystem::last_write_time(
        material_db_path(), std::filesystem::last_write_time(material_db_path()) - std::chrono::hours(1));
    write_file(material_db_text_path(), text_fixture(test::kV3_01).bytes);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 1);
    test::expect_same_store(MATERIAL_DB, *expected_store(test::kV3_01, 5));
}

// A reader of both forms whose binary header cannot be read turns to the text form.
TEST_F(OldLayoutCases, UnreadableBinaryHeaderFallsBackToTheText) {
    for (const OldLayoutFile& f : {test::kV7_02, test::kV7_8, test::kV9_87}) {
        SCOPED_TRACE(f.what);
        test::Records version_only;
        version_only.r8(f.version).end();
        write_file(material_db_path(), version_only.bytes());
        write_file(material_db_text_path(), text_fixture(f).bytes);
        reset_material_db(MATERIAL_DB);
        MATERIAL_DB.DB_FORM = 2;
        int status = 0;
        const MaterialReaderRow* row = find_material_reader(f.version);
        ASSERT_NE(row, nullptr);
        row->reader(status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 5);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(5), "Mat-5");
    }
}

// Damage anywhere, and counts beyond the store: the damaged message and the store as before the load.
TEST_F(OldLayoutCases, DamagedFilesAreRefusedAndTheStoreKept) {
    struct Case {
        const char* what;
        std::string bytes;
        bool text;
    };
    auto binary_with = [](const OldLayoutFile& f, FixtureShape shape, std::size_t at, const std::string& b) {
        std::string bytes = binary_fixture(f, shape).bytes;
        return bytes.replace(at, b.size(), b);
    };
    const std::string f483 = binary_fixture(test::kV4_83).bytes;
    // [R5] of material 1 follows [R1] (16 bytes), [R2] (20), two [R3] (2 × 140) and [R4] (140).
    const std::size_t r5 = 16 + 20 + 280 + 140;
    const std::string shortened =
        f483.substr(0, r5) + test::Records().r8(1).r8(2).end().bytes() + f483.substr(r5 + 40);
    std::string text78 = text_fixture(test::kV7_8).bytes;
    text78.replace(text78.find("7.010000E+02") - 2, 14, "  not-a-number");
    const Case cases[] = {
        {"short constants record", shortened, false},
        {"non-numeric text value", text78, true},
        {"51 categories", binary_with(test::kV4_83, {}, 16 + 4, test::le32(51)), false},
        {"401 materials in the header", binary_with(test::kV3_2, {401, 5, 1}, 0, ""), false},
        {"negative material count", binary_with(test::kV7_8, {-1, 5, 1}, 0, ""), false},
        {"curve of 51 points", binary_with(test::kV8_0, {}, r5 + 40 + 4, test::le32(51)), false},
    };
    const auto previous = test::sample_store(3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(material_db_text_path());
        write_file(c.text ? material_db_text_path() : material_db_path(), c.bytes);
        MATERIAL_DB = *previous;
        ask_->clear();
        EXPECT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_DAMAGED);
        ASSERT_EQ(ask_->shown().size(), 1u);
        EXPECT_EQ(ask_->shown()[0].text, "A required material database, MATERIAL.DBS, was damaged. ");
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, previous->DB_MATERIAL_COUNT);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(2), previous->DB_MATERIAL_NAMES(2));
    }
}

} // namespace
} // namespace kv
