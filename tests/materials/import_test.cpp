// Reading another database file into the import store: the dispatch by version ranges, every import
// reader on hand-made files of its layouts, and the refusals.
#include "old_db_fixtures.h"

#include "materials/import/other_material_db.h"
#include "platform/ask/ask.h"

#include <cstring>

namespace kv {
namespace {

using test::binary_fixture;
using test::expected_store;
using test::FixtureShape;
using test::OldLayoutFile;
using test::text_fixture;
using test::write_file;

struct ImportDispatchCase {
    double version;
    const char* reader; // null: refused
};

void PrintTo(const ImportDispatchCase& c, std::ostream* os) {
    *os << c.version;
}

class ImportDispatch : public ::testing::TestWithParam<ImportDispatchCase> {};

TEST_P(ImportDispatch, ChoosesTheImportReaderOfTheRange) {
    const ImportDispatchCase& c = GetParam();
    const ImportReaderRow* row = find_import_reader(c.version);
    if (c.reader == nullptr) {
        EXPECT_EQ(row, nullptr);
    } else {
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, c.reader);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, ImportDispatch,
                         ::testing::Values(ImportDispatchCase{f32(3.2), nullptr},
                                           ImportDispatchCase{f32(3.3), "READ_OTHER_MAT_DB_V3_3"},
                                           ImportDispatchCase{f32(4.82), "READ_OTHER_MAT_DB_V3_3"},
                                           ImportDispatchCase{f32(4.83), "READ_OTHER_MAT_DB_V4_83"},
                                           ImportDispatchCase{f32(7.2), "READ_OTHER_MAT_DB_V4_83"},
                                           ImportDispatchCase{f32(7.8), "READ_OTHER_MAT_DB_V7_8"},
                                           ImportDispatchCase{f32(7.85), nullptr},
                                           ImportDispatchCase{f32(7.9), "READ_OTHER_MAT_DB_V8_0"},
                                           ImportDispatchCase{f32(9.8), "READ_OTHER_MAT_DB_V8_0"},
                                           ImportDispatchCase{f32(9.87), "READ_OTHER_MAT_DB_V9_8"},
                                           ImportDispatchCase{f32(10.69), "READ_OTHER_MAT_DB_V9_8"},
                                           ImportDispatchCase{f32(10.695), nullptr},
                                           ImportDispatchCase{f32(10.7), "READ_OTHER_MAT_DB_V10_7"},
                                           ImportDispatchCase{f32(10.73), "READ_OTHER_MAT_DB_V10_7"},
                                           ImportDispatchCase{f32(10.749), "READ_OTHER_MAT_DB_V10_7"},
                                           ImportDispatchCase{10.7495, nullptr},
                                           ImportDispatchCase{10.749999, "READ_OTHER_MAT_DB_V10_75"},
                                           ImportDispatchCase{f32(10.75), "READ_OTHER_MAT_DB_V10_75"},
                                           ImportDispatchCase{10.8, "READ_OTHER_MAT_DB_V10_75"},
                                           ImportDispatchCase{f32(11.0), "READ_OTHER_MAT_DB_V10_75"}));

// A layout in a form (1 text, 2 binary) and the reader its version goes to.
struct ImportCase {
    OldLayoutFile file;
    int form;
};

std::string import_case_name(const ::testing::TestParamInfo<ImportCase>& info) {
    return std::string(info.param.file.what) + (info.param.form == 1 ? "_text" : "_binary");
}

class ImportRead : public test::MaterialFolderTest {
  protected:
    void SetUp() override {
        test::MaterialFolderTest::SetUp();
        system_ = test::sample_store(3);
        system_->DB_FORM = 2;
        MATERIAL_DB = *system_;
    }
    // Reads `bytes` as the chosen file; checks that MATERIAL_DB is untouched.
    int import(const std::string& bytes, const std::string& name = "other.dbs") {
        write_file(file(name), bytes);
        int status = 0;
        READ_OTHER_MATERIAL_DB(file(name), status);
        EXPECT_EQ(MATERIAL_DB.DB_FORM, 2);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 3);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(3), system_->DB_MATERIAL_NAMES(3));
        return status;
    }
    void expect_refused(int status) {
        EXPECT_EQ(status, -1);
        const auto shown = ask_->shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Error Loading Database");
        EXPECT_EQ(shown[0].text, "The database was damaged or wrong version of database file.        ");
        EXPECT_EQ(shown[0].icon, BoxIcon::Error);
    }
    std::unique_ptr<MaterialDb> system_;
    ScopedHeadlessAsk ask_;
};

class ImportLayout : public ImportRead, public ::testing::WithParamInterface<ImportCase> {
  protected:
    std::string fixture(FixtureShape shape = {}) const {
        const ImportCase& c = GetParam();
        return c.form == 1 ? text_fixture(c.file, shape).bytes : binary_fixture(c.file, shape).bytes;
    }
};

TEST_P(ImportLayout, ReadsTheFileIntoTheImportStore) {
    const ImportCase& c = GetParam();
    OTHER_SELECTED_CATEGORY = 2;
    EXPECT_EQ(import(fixture()), 1);
    EXPECT_TRUE(ask_->shown().empty());
    // The next free ID and the automatic-metallurgy switch are not imported.
    test::expect_same_store(OTHER_MATERIAL_DB, *expected_store(c.file, 5, 1, false));
    EXPECT_EQ(OTHER_SELECTED_CATEGORY, 1);
    EXPECT_EQ(OTHER_SELECTED_MATERIAL, 1);
}

// The import reads the material count of [R2] and no further, and counts only materials read
// completely when the file ends first.
TEST_P(ImportLayout, ReadsTheHeaderCountOfMaterialsReadCompletely) {
    EXPECT_EQ(import(fixture({10, 12, 1234})), 1);
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_MATERIAL_COUNT, 10);
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_MATERIAL_NAMES(10), "Mat-10");
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_MATERIAL_NAMES(11), "");

    EXPECT_EQ(import(fixture({30, 25, 1234})), 1);
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_MATERIAL_COUNT, 25);
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_CATEGORY_LAST(2), 25);
    EXPECT_TRUE(ask_->shown().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ImportLayout,
    ::testing::Values(ImportCase{test::kV4_82, 2}, ImportCase{test::kV4_83, 2}, ImportCase{test::kV7_02, 2},
                      ImportCase{test::kV7_8, 2}, ImportCase{test::kV7_8, 1}, ImportCase{test::kV8_0, 2},
                      ImportCase{test::with_version(test::kV8_0, f32(9.8), "v9_8"), 1},
                      ImportCase{test::kV9_87, 1},
                      ImportCase{test::with_version(test::kV9_87, f32(10.0), "v10_0"), 2},
                      ImportCase{test::kV10_7, 2}, ImportCase{test::kV10_7, 1}, ImportCase{test::kV10_75, 2},
                      ImportCase{test::kV10_8, 2}, ImportCase{test::kV10_8, 1}),
    import_case_name);

TEST_F(ImportRead, RefusesWhatNoLayoutReads) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string v785 = binary_fixture(test::kV7_8).bytes;
    const double v = f32(7.85);
    std::memcpy(v785.data() + 4, &v, 8);
    std::string short_record = binary_fixture(test::kV10_75).bytes;
    short_record.replace(16 + 4, 4, test::le32(51)); // 51 categories
    std::string bad_text = text_fixture(test::kV10_7).bytes;
    bad_text.replace(bad_text.find("7.010000E+02"), 12, "7.01000oE+02");
    const Case cases[] = {
        {"3.2", binary_fixture(test::kV3_2).bytes},
        {"7.85", v785},
        {"text form of a binary-only layout",
         text_fixture(test::with_version(test::kV7_02, f32(4.83), "")).bytes},
        {"empty file", ""},
        {"51 categories", short_record},
        {"401 materials", binary_fixture(test::kV10_75, {401, 5, 1}).bytes},
        {"non-numeric text value", bad_text},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ask_->clear();
        expect_refused(import(c.bytes));
    }
    ask_->clear();
    int status = 0;
    READ_OTHER_MATERIAL_DB(file("missing.dbs"), status);
    expect_refused(status);
    EXPECT_FALSE(std::filesystem::exists(file("missing.dbs"))); // a read creates no file
}

// The file chosen is read, whatever its extension, and not a .dbs file beside it.
TEST_F(ImportRead, ReadsTheFileChosenWhateverItsExtension) {
    write_file(file("list.dbs"), binary_fixture(test::kV10_75, {2, 2, 1}).bytes);
    EXPECT_EQ(import(binary_fixture(test::kV9_87).bytes, "list.txt"), 1);
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_MATERIAL_COUNT, 5);
    EXPECT_EQ(OTHER_MATERIAL_DB.DB_COMPOSITION(1, COMP_C), 0.0); // layout 9.87 has no composition
}

} // namespace
} // namespace kv
