// The version gate, the reader table and the failure path of the data-file loader.
#include "loader_fixture.h"
#include "model/save_data_file.h"
#include "platform/records/binary_io.h"
#include "platform/records/index_miss.h"
#include "tests/model/populated_model.h"
#include "tests/support/faults_stop.h"

#include <functional>
#include <stdexcept>
#include <vector>

using namespace model_test;

namespace {

std::string binary_file_of_version(double version) {
    const fs::path p = fs::temp_directory_path() / ("kv_loader_bin_" + std::to_string(::getpid()));
    kv::RecordWriter out(p.string());
    out.put(version).end_record();
    out.put_text("A binary task", 256).end_record();
    EXPECT_EQ(out.commit(), kv::IO_OK);
    std::string bytes = read_file(p);
    fs::remove(p);
    return bytes;
}

// The current version as SAVE_DATA_FILE writes it; a material id of 9000 or more makes it binary.
std::string saved_task(bool binary) {
    auto keep = copy_of_model();
    populate_model(WELD_TASK_MODEL, false);
    MODEL_HEADER.PROBLEM_ID = binary ? "saved binary" : "saved text";
    if (binary) MODEL_MATERIALS.MATERIAL_IDS(1) = 9001;
    int status = 1;
    SAVE_DATA_FILE(status);
    EXPECT_EQ(status, 0);
    std::string bytes = read_file(fs::path(JOB_BASE_NAME + ".dat"));
    if (binary) {
        EXPECT_EQ(bytes.substr(0, 4), std::string("\x08\0\0\0", 4)) << "not written as binary";
    }
    WELD_TASK_MODEL = *keep;
    return bytes;
}

struct OutcomeCase {
    const char* name;
    std::function<std::string()> file; // the data file's bytes; empty: there is no file
    int status;
    const char* message;              // nullptr: no message box
    const char* problem_id = nullptr; // the loaded task's name on success
};

class LoaderOutcomeTest : public LoaderTest, public ::testing::WithParamInterface<OutcomeCase> {};

TEST_P(LoaderOutcomeTest, GivesTheOutcomeOfTheFile) {
    const OutcomeCase& c = GetParam();
    const std::string job_name = JOB_BASE_NAME;
    int status = 0;
    if (c.file) {
        status = load(c.file());
    } else {
        LOAD_DATA_FILE(status);
    }
    EXPECT_EQ(status, c.status);
    const auto shown = ask_->shown();
    if (c.message == nullptr) {
        EXPECT_TRUE(shown.empty()) << shown.front().text;
        EXPECT_EQ(JOB_BASE_NAME, job_name);
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, c.problem_id);
        EXPECT_NEAR(VERSION_TABLE(kv::VERSION_OPEN_FILE), 11.6, 1e-6);
    } else {
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].text, c.message);
        EXPECT_EQ(shown[0].caption, "Open File: " + job_name + ".dat");
        EXPECT_EQ(shown[0].icon, kv::BoxIcon::Error);
        EXPECT_EQ(JOB_BASE_NAME, job_name) << "the caller puts back the name of the job that is open";
    }
}

const char* const DAMAGED = kv::DATA_FILE_DAMAGED_TEXT;
const char* const INVALID = kv::DATA_FILE_INVALID_VERSION_TEXT;

INSTANTIATE_TEST_SUITE_P(
    Files, LoaderOutcomeTest,
    ::testing::Values(
        OutcomeCase{"current_text_by_hand", [] { return fixture("stack_task.dat"); }, 1, nullptr,
                    "Two-sheet stack"},
        OutcomeCase{"current_text_as_saved", [] { return saved_task(false); }, 1, nullptr, "saved text"},
        OutcomeCase{"current_binary_as_saved", [] { return saved_task(true); }, 1, nullptr, "saved binary"},
        OutcomeCase{"too_new_text", [] { return fixture("too_new.dat"); }, -1, DAMAGED},
        OutcomeCase{"too_new_binary", [] { return binary_file_of_version(12.0); }, -1, DAMAGED},
        OutcomeCase{"too_old_text", [] { return fixture("too_old.dat"); }, -1, DAMAGED},
        OutcomeCase{"binary_older_than_binary_files", [] { return binary_file_of_version(10.6); }, -1,
                    DAMAGED},
        OutcomeCase{"damaged", [] { return fixture("damaged.dat"); }, -1, DAMAGED},
        OutcomeCase{"beyond_the_object_capacity", [] { return fixture("oversized.dat"); }, -1, DAMAGED},
        OutcomeCase{"empty", [] { return std::string(); }, -1, DAMAGED},
        OutcomeCase{"version_without_a_reader_yet", [] { return fixture("no_reader_yet.dat"); }, -1, INVALID},
        OutcomeCase{"version_between_the_rows", [] { return fixture("unlisted_version.dat"); }, -1, INVALID},
        OutcomeCase{"negative_version", [] { return fixture("negative_version.dat"); }, -1, INVALID},
        OutcomeCase{"no_file", {}, -1, kv::DATA_FILE_CANNOT_OPEN_TEXT}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReaderTable, ListsEveryAcceptedVersionOnce) {
    EXPECT_EQ(kv::listed_data_file_versions(), 95);
}

TEST(ReaderTable, ChoosesTheReadersOfAVersion) {
    using Names = std::vector<std::string>;
    const struct {
        double version;
        Names readers;
    } table[] = {
        {11.6, {"READ_DAT_V11_6"}},
        {kv::f32(11.6), {"READ_DAT_V11_6"}},
        {11.45, {"READ_DAT_V11_6"}},
        {11.4, {"READ_DAT_V11_4"}},
        {11.3, {"READ_DAT_V11_3"}},
        {11.25, {"READ_DAT_V11_2"}},
        {kv::f32(11.2999), {}}, // the ranges are strict at both ends
        {kv::f32(11.1999), {}},
        {11.15, {}},
        {11.1, {"READ_DAT_V10_71"}},
        {-10.71, {}},
        {10.65, {"READ_DAT_V10_65", "READ_DAT_V10_65_B", "READ_DAT_V10_65_C"}},
        {10.0, {"READ_DAT_V9_89", "READ_DAT_V9_71"}},
        {9.9, {"READ_DAT_V9_89"}},
        {9.84, {}},
        {8.0, {"READ_DAT_V8_0", "READ_DAT_V7_8"}},
        {8.33 + 5e-7, {"READ_DAT_V8_2"}},
        {8.33 + 2e-6, {}},
        {6.0, {"READ_DAT_V5_85"}},
    };
    for (const auto& row : table)
        EXPECT_EQ(kv::data_file_readers_for(row.version), row.readers) << row.version;
}

TEST(ReaderTable, TakesReadersOfItsOwnNamesAndKinds) {
    EXPECT_FALSE(kv::register_data_file_reader("READ_DAT_V99_9", kv::PlainReader{}));
    EXPECT_FALSE(kv::register_data_file_reader("READ_DAT_V10_71", kv::PlainReader{}));
    EXPECT_FALSE(kv::register_data_file_reader("READ_DAT_V8_0", kv::FlagReader{}));
    EXPECT_TRUE(kv::register_data_file_reader("READ_DAT_V8_0", kv::PlainReader{}));
}

// What the fake readers below saw.
std::vector<std::string> calls;
int flag_seen = -1;
double surface_seen = 0.0;

// A reader that fills part of the model and then finds the file does not fit its layout.
void failing_reader(int& status) {
    calls.push_back("failing");
    surface_seen = OBJECT_MODEL.OBJECT_SURFACE(50);
    OBJECT_MODEL.OBJECT_SURFACE(50) = 99.0;
    MODEL_HEADER.PROBLEM_ID = "half read";
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = 8.0;
    status = -1;
}

void second_layout(int& status) {
    calls.push_back("second");
    surface_seen = OBJECT_MODEL.OBJECT_SURFACE(50);
    read_as_current_text(status);
}

void flag_reader(int& status, int& unformatted) {
    flag_seen = unformatted;
    status = 1;
}

class LoaderReaderTest : public LoaderTest {
  protected:
    void SetUp() override {
        LoaderTest::SetUp();
        calls.clear();
        flag_seen = -1;
        surface_seen = 0.0;
    }
};

TEST_F(LoaderReaderTest, TriesTheNextLayoutOnTheModelAsItWasBefore) {
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V8_0", &failing_reader));
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V7_8", &second_layout));
    const double surface = OBJECT_MODEL.OBJECT_SURFACE(50);
    std::string file = fixture("stack_task.dat");
    file.replace(0, 4, "8.0 ");
    EXPECT_EQ(load(file), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"failing", "second"}));
    EXPECT_EQ(surface_seen, surface);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_SURFACE(50), surface);
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Two-sheet stack");
    EXPECT_TRUE(ask_->shown().empty());
}

// A reader that takes an index from the file unchecked and reads and writes outside the model, but
// reports success.
void unchecked_reader(int& status) {
    calls.push_back("unchecked");
    const int object = kv::OBJECT_CAPACITY + 1; // one past the objects the model holds
    OBJECT_MODEL.OBJECT_SURFACE(object) = OBJECT_MODEL.OBJECT_SURFACE(object) + 1.0;
    MODEL_HEADER.PROBLEM_ID = "read past its storage";
    status = 1;
}

// A reader with a fault of ours: a logic error from the standard library.
void faulty_reader(int& status) {
    calls.push_back("faulty");
    MODEL_HEADER.PROBLEM_ID = "half read";
    status = static_cast<int>(std::vector<int>{}.at(3));
}

// In the test build a reader that missed its storage or met a logic error stops the test.
TEST_F(LoaderReaderTest, AReaderThatMissesItsStorageOrFaultsStopsTheTestBuild) {
    KV_SKIP_UNLESS_FAULTS_STOP();
    EXPECT_DEATH(
        {
            kv::register_data_file_reader("READ_DAT_V8_0", &unchecked_reader);
            load("8.0 \r\nunchecked\r\n");
        },
        R"(index out of range: OBJECT_SURFACE\(101\))");
    EXPECT_DEATH(
        {
            kv::register_data_file_reader("READ_DAT_V8_0", &faulty_reader);
            load("8.0 \r\nfaulty\r\n");
        },
        "Internal error in LOAD_DATA_FILE");
}

// In the program (faults counted, not stopping): a reader that missed its storage has failed whatever
// it says, and a logic error is reported as the loader's internal error, never as a damaged file; the
// model is put back either way.
TEST_F(LoaderReaderTest, AReaderThatMissesItsStorageOrFaultsNeverLoadsSilently) {
    const kv::CountFaultsInstead counting;
    const auto before = copy_of_model();
    const std::string job_name = JOB_BASE_NAME;
    struct Case {
        kv::PlainReader reader;
        const char* box;
    };
    const Case cases[] = {
        {&unchecked_reader, kv::DATA_FILE_DAMAGED_TEXT},
        {&faulty_reader, "Internal error in LOAD_DATA_FILE: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        ask_->clear();
        ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V8_0", c.reader));
        ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V7_8", c.reader));
        EXPECT_EQ(load("8.0 \r\na reader's fault\r\n"), -1);
        ASSERT_EQ(ask_->shown().size(), 1u);
        EXPECT_EQ(ask_->shown()[0].text.rfind(c.box, 0), 0u) << ask_->shown()[0].text;
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, before->MODEL_HEADER.PROBLEM_ID);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_SURFACE(50), before->OBJECT_MODEL.OBJECT_SURFACE(50));
        EXPECT_EQ(JOB_BASE_NAME, job_name) << "the caller decides what becomes of the open job";
    }
}

TEST_F(LoaderReaderTest, PutsTheModelBackWhenEveryLayoutFails) {
    for (const char* name : {"READ_DAT_V10_65", "READ_DAT_V10_65_B", "READ_DAT_V10_65_C"})
        ASSERT_TRUE(kv::register_data_file_reader(name, &failing_reader));
    MODEL_EDITABLE = 1;
    const auto before = copy_of_model();
    const double version = VERSION_TABLE(kv::VERSION_OPEN_FILE);
    EXPECT_EQ(load("10.65\r\nthree layouts\r\n"), -1);
    EXPECT_EQ(calls.size(), 3u);
    ASSERT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(ask_->shown()[0].text, kv::DATA_FILE_DAMAGED_TEXT);
    EXPECT_EQ(OBJECT_MODEL.OBJECT_SURFACE(50), before->OBJECT_MODEL.OBJECT_SURFACE(50));
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, before->MODEL_HEADER.PROBLEM_ID);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), version);
}

// The words the loader sets before it reads: each reader starts from them, and every kind of failure
// gives back what the model held before the call (a block model without the mechanical switch here).
int mechanical_seen = -1, method_seen = -1;
void noting_failing_reader(int& status) {
    mechanical_seen = SIM_CONTROL.SIM_MODELS.mechanical;
    method_seen = MODEL_HEADER.GEOMETRY_METHOD;
    SIM_CONTROL.SIM_MODELS.mechanical = 0;
    MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
    status = -1;
}

TEST_F(LoaderReaderTest, AFailedLoadGivesBackTheWordsItSetBeforeReading) {
    for (const char* name : {"READ_DAT_V10_65", "READ_DAT_V10_65_B", "READ_DAT_V10_65_C"})
        ASSERT_TRUE(kv::register_data_file_reader(name, &noting_failing_reader));
    struct Case {
        const char* name;
        const char* file; // nullptr: no file
        const char* message;
    };
    const Case cases[] = {
        {"missing file", nullptr, kv::DATA_FILE_CANNOT_OPEN_TEXT},
        {"unreadable version", "eleven\r\n", kv::DATA_FILE_DAMAGED_TEXT},
        {"version without a reader", "11.15\r\n", kv::DATA_FILE_INVALID_VERSION_TEXT},
        {"every reader fails", "10.65\r\nthree layouts\r\n", kv::DATA_FILE_DAMAGED_TEXT},
    };
    const std::string job_name = JOB_BASE_NAME;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ask_->clear();
        fs::remove(job_name + ".dat");
        SIM_CONTROL.SIM_MODELS.mechanical = 0;
        SIM_CONTROL.SIM_MODELS.electrical = 0;
        MODEL_HEADER.GEOMETRY_METHOD = kv::GEOMETRY_BLOCKS;
        WIZARD_STEP = 3;
        mechanical_seen = method_seen = -1;
        int status = 0;
        if (c.file) {
            status = load(c.file);
        } else {
            LOAD_DATA_FILE(status);
        }
        EXPECT_EQ(status, -1);
        ASSERT_EQ(ask_->shown().size(), 1u);
        EXPECT_EQ(ask_->shown()[0].text, c.message);
        EXPECT_EQ(SIM_CONTROL.SIM_MODELS.mechanical, 0);
        EXPECT_EQ(SIM_CONTROL.SIM_MODELS.electrical, 0);
        EXPECT_EQ(MODEL_HEADER.GEOMETRY_METHOD, kv::GEOMETRY_BLOCKS);
        EXPECT_EQ(WIZARD_STEP, 3);
        EXPECT_EQ(JOB_BASE_NAME, job_name);
    }
    // The last reader of the last case started from the loader's words, not from its forerunner's.
    EXPECT_EQ(mechanical_seen, 1);
    EXPECT_EQ(method_seen, kv::GEOMETRY_CONTOURS);
}

// Readers whose outcome a test sets: each marks the model and returns its outcome.
int scripted_outcomes[3] = {-1, -1, -1};
template <int K> void scripted_reader(int& status) {
    calls.push_back(std::to_string(K));
    MODEL_HEADER.PROBLEM_ID = "read by " + std::to_string(K);
    status = scripted_outcomes[K];
}

// Of the readers of one row the first that reads the file line for line (1) wins; else the first
// whose read took values from later lines (0); the model is the winner's.
TEST_F(LoaderReaderTest, TakesTheFirstCleanReadElseTheFirstThatBorrowedLines) {
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V10_65", &scripted_reader<0>));
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V10_65_B", &scripted_reader<1>));
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V10_65_C", &scripted_reader<2>));
    const struct {
        int outcomes[3];
        int status;
        const char* model;
        std::size_t tries;
    } cases[] = {
        {{0, 1, -1}, 1, "read by 1", 2}, {{0, -1, -1}, 0, "read by 0", 3}, {{1, 0, 0}, 1, "read by 0", 1},
        {{-1, 0, 1}, 1, "read by 2", 3}, {{-1, 0, 0}, 0, "read by 1", 3},
    };
    const std::string job_name = JOB_BASE_NAME;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.outcomes[0] << c.outcomes[1] << c.outcomes[2]);
        std::copy(std::begin(c.outcomes), std::end(c.outcomes), scripted_outcomes);
        calls.clear();
        JOB_BASE_NAME = job_name;
        EXPECT_EQ(load("10.65\r\nthree layouts\r\n"), c.status);
        EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, c.model);
        EXPECT_EQ(calls.size(), c.tries);
        EXPECT_TRUE(ask_->shown().empty());
    }
}

TEST_F(LoaderReaderTest, TriesOnlyTheLayoutsThatExist) {
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V7_8", &second_layout));
    std::string file = fixture("stack_task.dat");
    file.replace(0, 4, "8.0 ");
    EXPECT_EQ(load(file), 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"second"}));
}

TEST_F(LoaderReaderTest, TellsTheReaderWhetherTheFileIsBinary) {
    ASSERT_TRUE(kv::register_data_file_reader("READ_DAT_V10_71", &flag_reader));
    EXPECT_EQ(load("10.71\r\n"), 1);
    EXPECT_EQ(flag_seen, 0);
    EXPECT_EQ(load(binary_file_of_version(10.71)), 1);
    EXPECT_EQ(flag_seen, 1);
    EXPECT_TRUE(ask_->shown().empty());
}

int symmetry_set = -1;

TEST_F(LoaderReaderTest, SetsTheFullSymmetryViewFromTheSymmetryBeforeLoading) {
    kv::set_full_symmetry_setter([](int on) { symmetry_set = on; });
    const struct {
        int display_mode;
        int symmetry;
        int expected;
    } table[] = {{4, 2, 1}, {4, 3, 0}, {0, 2, -1}, {-1, 0, 0}, {4, 7, -1}};
    for (const auto& row : table) {
        symmetry_set = -1;
        DISPLAY_MODE = row.display_mode;
        MODEL_HEADER.SYMMETRY_LINES = row.symmetry;
        load(fixture("stack_task.dat")); // the file's symmetry is 1
        EXPECT_EQ(symmetry_set, row.expected) << row.display_mode << " " << row.symmetry;
    }
}

} // namespace
