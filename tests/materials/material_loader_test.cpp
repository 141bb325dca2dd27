#include "material_test_util.h"

#include "platform/ask/ask.h"
#include "platform/records/f32.h"

#include <chrono>
#include <cstring>

namespace kv {
namespace {

using test::read_file;
using test::Records;
using test::write_file;

struct DispatchCase {
    double version;
    const char* reader; // null: a wrong version
};

void PrintTo(const DispatchCase& c, std::ostream* os) {
    *os << c.version;
}

class MaterialDispatch : public ::testing::TestWithParam<DispatchCase> {};

TEST_P(MaterialDispatch, ChoosesTheReaderOfTheVersion) {
    const DispatchCase& c = GetParam();
    const MaterialReaderRow* row = find_material_reader(c.version);
    if (c.reader == nullptr) {
        EXPECT_EQ(row, nullptr);
    } else {
        ASSERT_NE(row, nullptr);
        EXPECT_STREQ(row->name, c.reader);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Versions, MaterialDispatch,
    ::testing::Values(
        DispatchCase{3.01, "READ_MATERIAL_DB_V3_01"}, DispatchCase{f32(3.01), "READ_MATERIAL_DB_V3_01"},
        DispatchCase{3.2, "READ_MATERIAL_DB_V3_011"}, DispatchCase{4.0, "READ_MATERIAL_DB_V3_3"},
        DispatchCase{f32(7.01), "READ_MATERIAL_DB_V4_83"}, DispatchCase{7.2, "READ_MATERIAL_DB_V7_02"},
        DispatchCase{7.8, "READ_MATERIAL_DB_V7_8"}, DispatchCase{9.71, "READ_MATERIAL_DB_V8_0"},
        DispatchCase{9.9, "READ_MATERIAL_DB_V9_87"}, DispatchCase{10.7, "READ_MATERIAL_DB_V10_7"},
        DispatchCase{10.73, "READ_MATERIAL_DB_V10_73"}, DispatchCase{10.75, "READ_MATERIAL_DB_V10_75"},
        DispatchCase{10.8, "READ_MATERIAL_DB_V10_8"}, DispatchCase{f32(10.8), "READ_MATERIAL_DB_V10_8"},
        DispatchCase{11.0, "READ_MATERIAL_DB_V10_8"}, DispatchCase{12.5, "READ_MATERIAL_DB_V10_8"},
        DispatchCase{-11.0, "READ_MATERIAL_DB_V10_8"}, DispatchCase{10.74, nullptr},
        DispatchCase{10.76, nullptr}, DispatchCase{10.79, nullptr}, DispatchCase{4.81, nullptr},
        DispatchCase{7.5, nullptr}, DispatchCase{9.8, nullptr}, DispatchCase{2.0, nullptr},
        DispatchCase{0.0, nullptr}));

class MaterialLoad : public test::MaterialFolderTest {
  protected:
    // Writes a store in one form of the folder, with `version` in the binary [R1] when given.
    void save(const MaterialDb& db, int form, double version = 0.0) {
        MaterialDb& store = MATERIAL_DB;
        store = db;
        int status = 0;
        if (form == 1)
            WRITE_MATERIAL_DB_TEXT(status);
        else
            WRITE_MATERIAL_DB(status);
        ASSERT_EQ(status, MATERIAL_WRITE_OK);
        if (version != 0.0) {
            std::string bytes = read_file(material_db_path());
            std::memcpy(bytes.data() + 4, &version, 8);
            write_file(material_db_path(), bytes);
        }
        reset_material_db(MATERIAL_DB);
    }
    void age(const std::string& path) {
        std::filesystem::last_write_time(path,
                                         std::filesystem::last_write_time(path) - std::chrono::hours(1));
    }
    ScopedHeadlessAsk ask_;
};

TEST_F(MaterialLoad, ReadsTheBinaryFormAlone) {
    auto db = test::sample_store(3);
    save(*db, 2);
    MATERIAL_DB.DB_CURRENT_CATEGORY = 2;
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 2);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 3);
    EXPECT_EQ(MATERIAL_DB.DB_CURRENT_CATEGORY, 1);
    EXPECT_EQ(MATERIAL_DB.DB_CURRENT_MATERIAL, 1);
    EXPECT_EQ(MATERIAL_DB.DB_NEXT_ID, 1003);
    EXPECT_TRUE(ask_->shown().empty());
}

TEST_F(MaterialLoad, TextFormBesideTheBinaryIsReadWhateverTheVersions) {
    auto binary = test::sample_store(2);
    save(*binary, 2, f32(10.75)); // a version that has no reader yet
    auto text = test::sample_store(3);
    save(*text, 1);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 1);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 3);
}

TEST_F(MaterialLoad, TextFormOlderThanTheBinaryDoesNotHideALaterSave) {
    save(*test::sample_store(3), 1);
    age(material_db_text_path());
    auto saved = test::sample_store(2);
    saved->DB_MATERIAL_NAMES(2) = "saved later";
    save(*saved, 2);
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 2);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_NAMES(2), "saved later");
}

TEST_F(MaterialLoad, TextUnderTheBinaryNameIsReadAsText) {
    save(*test::sample_store(3), 1);
    std::filesystem::rename(material_db_text_path(), material_db_path());
    ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
    EXPECT_EQ(MATERIAL_DB.DB_FORM, 1);
    EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 3);
}

TEST_F(MaterialLoad, EmptyOrWordyTextFormIsIgnored) {
    save(*test::sample_store(3), 2);
    for (const char* text : {"", "Material database\r\n"}) {
        write_file(material_db_text_path(), text);
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        EXPECT_EQ(MATERIAL_DB.DB_FORM, 2);
        EXPECT_EQ(MATERIAL_DB.DB_MATERIAL_COUNT, 3);
    }
}

TEST_F(MaterialLoad, LastIdIsAtLeast999) {
    for (const auto& [stored, loaded] :
         {std::pair{0, 999}, {500, 999}, {999, 999}, {1000, 1000}, {4711, 4711}}) {
        SCOPED_TRACE(stored);
        auto db = test::sample_store(1);
        db->DB_MATERIAL_IDS(1) = stored > 0 ? stored : 9100; // the writer takes the highest ID below 9000
        db->DB_NEXT_ID = stored;
        save(*db, 2);
        ASSERT_EQ(LOAD_MATERIAL_DB(), MATERIAL_DB_LOADED);
        EXPECT_EQ(MATERIAL_DB.DB_NEXT_ID, loaded);
    }
}

struct FailureCase {
    const char* what;
    std::string binary; // the bytes of Material.dbs; "-" for none
    int result;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class MaterialLoadFailure : public MaterialLoad, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(MaterialLoadFailure, ShowsTheMessageAndKeepsThePreviousStore) {
    const FailureCase& c = GetParam();
    if (c.binary != "-") write_file(material_db_path(), c.binary);
    auto previous = test::sample_store(2);
    MATERIAL_DB = *previous;

    EXPECT_EQ(LOAD_MATERIAL_DB(), c.result);

    const auto shown = ask_->shown();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].caption, "Error Loading Database");
    EXPECT_EQ(shown[0].text, c.result == MATERIAL_DB_WRONG_VERSION
                                 ? "Wrong version of the material database, MATERIAL.DBS. "
                                 : "A required material database, MATERIAL.DBS, was damaged. ");
    EXPECT_EQ(shown[0].icon, BoxIcon::Error);
    test::expect_same_store(MATERIAL_DB, *previous);
    if (c.binary == "-") {
        EXPECT_FALSE(std::filesystem::exists(material_db_path())); // nothing created
    }
}

std::string version_only(double v) {
    return Records().r8(v).end().bytes();
}

std::string with_version(double v) {
    std::string bytes =
        Records().r8(f32(10.8)).end().i4(1).i4(0).i4(1).end().i4(0).text("C", 128).end().bytes();
    std::memcpy(bytes.data() + 4, &v, 8);
    return bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MaterialLoadFailure,
    ::testing::Values(
        FailureCase{"missing", "-", MATERIAL_DB_DAMAGED}, FailureCase{"empty", "", MATERIAL_DB_DAMAGED},
        FailureCase{"version record too short", Records().i4(7).end().bytes(), MATERIAL_DB_DAMAGED},
        FailureCase{"broken frame", version_only(f32(10.8)).substr(0, 10), MATERIAL_DB_DAMAGED},
        FailureCase{"no header after the version", version_only(f32(10.8)), MATERIAL_DB_DAMAGED},
        FailureCase{"too many categories", Records().r8(f32(10.8)).end().i4(51).i4(0).i4(1).end().bytes(),
                    MATERIAL_DB_DAMAGED},
        FailureCase{"binary file of a text-only layout", with_version(f32(3.01)), MATERIAL_DB_WRONG_VERSION},
        FailureCase{"version between layouts", with_version(f32(10.74)), MATERIAL_DB_WRONG_VERSION}),
    test::CaseName());

} // namespace
} // namespace kv
