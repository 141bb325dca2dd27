#include "platform/ask/ask.h"
#include "platform/records/safe_file.h"
#include "tests/support/damaged_files.h"
#include "words/preferences.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using kv::f32;

namespace {

// Raw bytes of the file, written here by hand rather than by the writer under test.
std::string i4(int32_t v) {
    std::string b(4, '\0');
    for (int k = 0; k < 4; ++k)
        b[k] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * k)) & 0xFF);
    return b;
}
std::string r8(double v) {
    uint64_t u = 0;
    std::memcpy(&u, &v, 8);
    std::string b(8, '\0');
    for (int k = 0; k < 8; ++k)
        b[k] = static_cast<char>((u >> (8 * k)) & 0xFF);
    return b;
}
std::string framed(const std::string& payload) {
    const auto n = static_cast<int32_t>(payload.size());
    return i4(n) + payload + i4(n);
}
std::string records(const std::vector<std::string>& payloads) {
    std::string out;
    for (const std::string& p : payloads)
        out += framed(p);
    return out;
}

// Every field the file carries, by name, for whole-state comparisons.
using Fields = std::map<std::string, double>;
Fields fields() {
    const kv::Preferences& p = PREFERENCES;
    Fields f = {{"elements", p.PREF_ELEMENTS_PER_SHEET},
                {"thickness", p.PREF_MAX_INTERFACE_THICKNESS},
                {"melting", p.PREF_STOP_AT_MELTING},
                {"threads", SOLVER_THREADS},
                {"workpiece", p.PREF_WORKPIECE_MATERIAL},
                {"coating", p.PREF_COATING_MATERIAL},
                {"electrode", p.PREF_ELECTRODE_MATERIAL},
                {"form", p.PREF_ELECTRODE_FORM},
                {"machine", p.PREF_MACHINE},
                {"limit", p.PREF_LIMIT_TO_MACHINE},
                {"time_unit", p.PREF_TIME_UNIT},
                {"force_unit", p.PREF_FORCE_UNIT},
                {"angle_unit", p.angle_unit},
                {"mains", p.PREF_MAINS_FREQUENCY},
                {"angle", p.conduction_angle},
                {"control", p.PREF_CONTROL_MODE},
                {"splash", p.PREF_SPLASH_MODIFIER},
                {"elastic", p.PREF_ELASTIC_LOADING},
                {"thermal", p.PREF_THERMAL_STRESSES},
                {"residuals", p.PREF_RESIDUALS},
                {"at_interface", p.PREF_NUGGET_AT_INTERFACE},
                {"criterion", p.PREF_NUGGET_CRITERION},
                {"use_preferred", FRAME_SIZE.use_preferred},
                {"width", FRAME_SIZE.width},
                {"height", FRAME_SIZE.height}};
    for (int i = 1; i <= kv::PHASE_COUNT; ++i) {
        f["time" + std::to_string(i)] = p.PREF_PROCESS_TIMES(i);
        f["step" + std::to_string(i)] = p.PREF_TIME_STEPS(i);
        f["save" + std::to_string(i)] = p.PREF_SAVE_STEPS(i);
    }
    return f;
}
Fields with(Fields f, const Fields& changes) {
    for (const auto& [k, v] : changes)
        f[k] = v;
    return f;
}

const char* const DAMAGED = "The preferences database, PREFERS.DBS, is damaged.        \n\nA new one will be "
                            "automatically generated with the original default preferences.";
const char* const WRONG_VERSION = "Wrong version of the preferences database, PREFERS.DBS. ";

// Payloads shared by the fixtures of the 8.x and later layouts, and the fields they set.
const std::string MATERIALS = i4(31) + i4(32) + i4(33) + i4(4) + i4(3) + i4(1);
const std::string UNITS = i4(1) + i4(2);
const std::string MAINS = r8(60.0) + i4(3);
const std::string TIMES4 = r8(41.0) + r8(201.0) + r8(101.0) + r8(11.0);
const std::string STEPS3 = r8(0.3) + r8(0.4) + r8(2.0);
const std::string SAVES3 = i4(3) + i4(4) + i4(6);
const std::string SWITCHES = i4(1) + i4(1) + i4(1);
const Fields SET_BY_8X = {
    {"elements", 800}, {"thickness", 0.03}, {"workpiece", 31}, {"coating", 32},  {"electrode", 33},
    {"form", 4},       {"machine", 3},      {"limit", 1},      {"time_unit", 1}, {"force_unit", 2},
    {"mains", 60},     {"control", 3},      {"time1", 41},     {"time2", 201},   {"time3", 101},
    {"time4", 11},     {"step1", 0.3},      {"step2", 0.4},    {"step3", 2.0},   {"save1", 3},
    {"save2", 4},      {"save3", 6},        {"elastic", 1},    {"thermal", 1},   {"residuals", 1}};
const Fields SET_BY_9_68 = with(SET_BY_8X, {{"melting", 2},
                                            {"splash", -2},
                                            {"step4", 2.5},
                                            {"save4", 7},
                                            {"time5", 21},
                                            {"step5", 20},
                                            {"save5", 8}});
const std::vector<std::string> LAYOUT_9_68 = {i4(800) + r8(0.03) + i4(2),
                                              MATERIALS,
                                              UNITS,
                                              MAINS,
                                              TIMES4 + r8(21.0),
                                              STEPS3 + r8(-2.0) + r8(2.5) + r8(20.0),
                                              SAVES3 + i4(7) + i4(8),
                                              SWITCHES};

std::vector<std::string> join(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class PreferencesFile : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("kv_prefs_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::remove_all(dir_); // left by a killed run under a process number now used again
        fs::create_directories(dir_);
        PROGRAM_FOLDER = dir_.string();
        PREFERENCES = kv::Preferences{};
        SOLVER_THREADS = 3;
        FRAME_SIZE = kv::FrameSize{};
        FRAME_SIZE.measured_width = 1600;
        FRAME_SIZE.measured_height = 1000;
    }
    void TearDown() override {
        kv::set_write_failure_after(-1);
        fs::remove_all(dir_);
    }

    std::string path(const char* name = kv::PREFERENCES_FILE_NAME) const { return (dir_ / name).string(); }
    void put(const std::string& bytes, const char* name = kv::PREFERENCES_FILE_NAME) const {
        std::ofstream(path(name), std::ios::binary) << bytes;
    }
    std::string bytes(const char* name = kv::PREFERENCES_FILE_NAME) const {
        std::ifstream in(path(name), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // The fixture file: record 1 holds the version, then the given records.
    void put_layout(double version, const std::vector<std::string>& payloads) const {
        put(framed(r8(version)) + records(payloads));
    }
    // The state before a load as RESET_MODEL leaves it.
    static Fields builtin() {
        kv::set_builtin_preferences(PREFERENCES);
        return fields();
    }

    void expect_one_load_message(const char* text, kv::BoxIcon icon) {
        const auto shown = ask_->shown();
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].caption, "Error Loading Database");
        EXPECT_EQ(shown[0].text, text);
        EXPECT_EQ(shown[0].icon, icon);
    }

    fs::path dir_;
    kv::ScopedHeadlessAsk ask_;
};

TEST_F(PreferencesFile, FirstStartWritesTheCurrentLayoutAndLoadsItBack) {
    LOAD_PREFERENCES();

    const std::string expected =
        records({r8(f32(11.6)), i4(500) + r8(f32(0.05)) + i4(1) + i4(3),
                 i4(25) + i4(24) + i4(2) + i4(6) + i4(2) + i4(0), i4(2) + i4(1), r8(50.0) + i4(1),
                 r8(40.0) + r8(200.0) + r8(100.0) + r8(0.0) + r8(0.0),
                 r8(0.5) + r8(f32(0.2)) + r8(1.0) + r8(0.0) + r8(1.0) + r8(10.0),
                 i4(10) + i4(5) + i4(10) + i4(10) + i4(10), i4(0) + i4(0) + i4(0), i4(1) + i4(0),
                 i4(0) + i4(0) + i4(0)});
    ASSERT_EQ(expected.size(), static_cast<size_t>(kv::PREFERENCES_FILE_BYTES));
    EXPECT_EQ(bytes(), expected);
    EXPECT_TRUE(ask_->shown().empty());

    const Fields loaded = fields();
    PREFERENCES = kv::Preferences{};
    EXPECT_EQ(loaded, with(builtin(), {{"width", 1600}, {"height", 1000}})); // the measured frame
    EXPECT_EQ(PREFERENCES.PREF_MAX_INTERFACE_THICKNESS, 0.05000000074505806);
    EXPECT_EQ(PREFERENCES.PREF_TIME_STEPS(kv::PHASE_WELD), 0.20000000298023224);
}

TEST_F(PreferencesFile, EveryStoredLayoutLoads) {
    const struct Case {
        const char* name;
        double version;
        std::vector<std::string> payloads;
        Fields set;
    } cases[] = {
        {"7.02",
         f32(7.02),
         {i4(800) + r8(0.03), r8(60.0) + r8(80.0), i4(1) + i4(2) + i4(2), STEPS3, SAVES3},
         {{"elements", 800},
          {"thickness", 0.03},
          {"mains", 60},
          {"angle", 80},
          {"time_unit", 1},
          {"force_unit", 2},
          {"angle_unit", 2},
          {"step1", 0.3},
          {"step2", 0.4},
          {"step3", 2.0},
          {"save1", 3},
          {"save2", 4},
          {"save3", 6}}},
        {"7.2",
         f32(7.2),
         {i4(800) + r8(0.03), i4(31) + i4(32) + i4(33) + i4(4), i4(1) + i4(2) + i4(2), r8(60.0) + r8(80.0),
          TIMES4, STEPS3, SAVES3},
         {{"elements", 800}, {"thickness", 0.03}, {"workpiece", 31}, {"coating", 32},   {"electrode", 33},
          {"form", 4},       {"time_unit", 1},    {"force_unit", 2}, {"angle_unit", 2}, {"mains", 60},
          {"angle", 80},     {"time1", 41},       {"time2", 201},    {"time3", 101},    {"time4", 11},
          {"step1", 0.3},    {"step2", 0.4},      {"step3", 2.0},    {"save1", 3},      {"save2", 4},
          {"save3", 6}}},
        {"8.0 without the melting switch",
         f32(8.0),
         {i4(800) + r8(0.03), MATERIALS, UNITS, MAINS, TIMES4, STEPS3, SAVES3, SWITCHES},
         SET_BY_8X},
        {"8.0 with the melting switch",
         f32(8.0),
         {i4(800) + r8(0.03) + i4(2), MATERIALS, UNITS, MAINS, TIMES4, STEPS3, SAVES3, SWITCHES},
         with(SET_BY_8X, {{"melting", 2}})},
        {"8.33",
         f32(8.33),
         {i4(800) + r8(0.03) + i4(2), MATERIALS, UNITS, MAINS, TIMES4, STEPS3, SAVES3, SWITCHES},
         with(SET_BY_8X, {{"melting", 2}})},
        {"8.7",
         f32(8.7),
         {i4(800) + r8(0.03) + i4(2), MATERIALS, UNITS, MAINS, TIMES4, STEPS3 + r8(-2.0), SAVES3, SWITCHES},
         with(SET_BY_8X, {{"melting", 2}, {"splash", -2}})},
        {"9.66",
         f32(9.66),
         {i4(800) + r8(0.03) + i4(2), MATERIALS, UNITS, MAINS, TIMES4, STEPS3 + r8(-2.0) + r8(2.5),
          SAVES3 + i4(7), SWITCHES},
         with(SET_BY_8X, {{"melting", 2}, {"splash", -2}, {"step4", 2.5}, {"save4", 7}})},
        {"9.68", f32(9.68), LAYOUT_9_68, SET_BY_9_68},
        {"9.87", f32(9.87), join(LAYOUT_9_68, {i4(0) + i4(2)}),
         with(SET_BY_9_68, {{"at_interface", 0}, {"criterion", 2}})},
        {"10.2", f32(10.2), join(LAYOUT_9_68, {i4(0) + i4(2)}),
         with(SET_BY_9_68, {{"at_interface", 0}, {"criterion", 2}})},
        {"10.5", f32(10.5),
         join({i4(800) + r8(0.03) + i4(2) + i4(2)},
              join({LAYOUT_9_68.begin() + 1, LAYOUT_9_68.end()}, {i4(0) + i4(2)})),
         with(SET_BY_9_68, {{"threads", 2}, {"at_interface", 0}, {"criterion", 2}})},
        {"11.6", f32(11.6),
         join({i4(800) + r8(0.03) + i4(2) + i4(2)}, join({LAYOUT_9_68.begin() + 1, LAYOUT_9_68.end()},
                                                         {i4(0) + i4(2), i4(1) + i4(1280) + i4(900)})),
         with(SET_BY_9_68, {{"threads", 2},
                            {"at_interface", 0},
                            {"criterion", 2},
                            {"use_preferred", 1},
                            {"width", 1280},
                            {"height", 900}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FRAME_SIZE.use_preferred = 1;
        FRAME_SIZE.width = 1100;
        FRAME_SIZE.height = 900;
        const Fields expected = with(builtin(), c.set);
        put_layout(c.version, c.payloads);
        LOAD_PREFERENCES();
        EXPECT_EQ(fields(), expected);
        EXPECT_TRUE(ask_->shown().empty());
        EXPECT_TRUE(fs::exists(path()));
    }
}

TEST_F(PreferencesFile, OldestReadersKeepTheStatusAndTheMachineReaderReadsTheMachine) {
    put_layout(f32(7.3), {i4(800) + r8(0.03), i4(31) + i4(32) + i4(33) + i4(4) + i4(3)});
    const Fields before = builtin();
    int status = 0;
    READ_PREFS_V7_MACHINE(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(fields(), with(before, {{"elements", 800},
                                      {"thickness", 0.03},
                                      {"workpiece", 31},
                                      {"coating", 32},
                                      {"electrode", 33},
                                      {"form", 4},
                                      {"machine", 3}}));
    // The same file for the 7.3 reader: record 3 carries one word more than it reads.
    status = 0;
    READ_PREFS_V7_3(status);
    EXPECT_EQ(status, 0);
    READ_PREFS_V8_4(status);
    EXPECT_EQ(status, -1); // record 2 lacks the melting switch

    fs::remove(path());
    status = 0;
    READ_PREFS_V7_02(status);
    EXPECT_EQ(status, -1);
}

TEST_F(PreferencesFile, ReaderChoiceByStoredVersion) {
    const auto none = kv::PrefsReaderChoice{};
    const struct {
        double version;
        kv::PrefsReaderChoice choice;
    } cases[] = {
        {f32(7.02), {READ_PREFS_V7_02}},
        {7.02, {READ_PREFS_V7_02}}, // within 1e-6 of the single-precision constant
        {f32(7.3), {READ_PREFS_V7_3}},
        {f32(8.0), {READ_PREFS_V8_4, READ_PREFS_V8_0}},
        {f32(8.4), {READ_PREFS_V8_4}},
        {f32(9.0), {READ_PREFS_V9_0}},
        {f32(9.71), {READ_PREFS_V10_39}},
        {f32(9.89), none},
        {static_cast<double>(std::nextafter(9.89f, 10.0f)), {READ_PREFS_V10_39}}, // just above 9.89
        {f32(10.39), {READ_PREFS_V10_39}},
        {10.3900005, {READ_PREFS_V10_7}},
        {f32(10.7), {READ_PREFS_V10_7}},
        {f32(10.71), {READ_PREFS_CURRENT}},
        {-f32(11.6), {READ_PREFS_CURRENT}}, // the ranges test the magnitude
        {f32(7.0), none},
        {f32(8.5), none},
        {f32(9.7), none},
        {std::numeric_limits<double>::quiet_NaN(), none},
    };
    for (const auto& c : cases) {
        const kv::PrefsReaderChoice got = kv::prefs_reader_for(c.version);
        EXPECT_EQ(got.reader, c.choice.reader) << c.version;
        EXPECT_EQ(got.fallback, c.choice.fallback) << c.version;
    }
}

TEST_F(PreferencesFile, UnknownVersionIsKeptAsideAndReplacedByTheBuiltInValues) {
    const char* const aside[] = {"Prefers.dbs.unknown", "Prefers.dbs.unknown.2", "Prefers.dbs.unknown.3"};
    const double versions[] = {f32(9.89), f32(9.7), f32(7.0)};
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(versions[k]);
        ask_->clear();
        const std::string unknown = framed(r8(versions[k])) + framed(i4(900 + k) + r8(0.03) + i4(2));
        put(unknown);
        PREFERENCES = kv::Preferences{};
        LOAD_PREFERENCES();

        expect_one_load_message(WRONG_VERSION, kv::BoxIcon::Error);
        EXPECT_EQ(bytes(aside[k]), unknown);
        EXPECT_EQ(bytes().size(), static_cast<size_t>(kv::PREFERENCES_FILE_BYTES));
        EXPECT_EQ(PREFERENCES.PREF_ELEMENTS_PER_SHEET, 500);
    }
}

TEST_F(PreferencesFile, DamagedFileIsReportedDeletedAndRecreatedOnTheNextLoad) {
    const std::string rec1 = framed(r8(f32(8.4)));
    const Fields records_2_to_4 = {{"elements", 800}, {"thickness", 0.03}, {"melting", 2},
                                   {"workpiece", 31}, {"coating", 32},     {"electrode", 33},
                                   {"form", 4},       {"machine", 3},      {"limit", 1},
                                   {"time_unit", 1},  {"force_unit", 2}};
    const struct {
        const char* name;
        std::string file;
        Fields set;
    } cases[] = {
        {"empty file", "", {}},
        {"version record shorter than 8 bytes", framed(i4(11)), {}},
        {"frame lengths differ", i4(8) + r8(f32(11.6)) + i4(9), {}},
        {"record 5 shorter than its fields",
         rec1 + records({i4(800) + r8(0.03) + i4(2), MATERIALS, UNITS, i4(7), TIMES4}), records_2_to_4},
        {"record running past the end",
         rec1 + framed(i4(800) + r8(0.03) + i4(2)) + i4(40) + MATERIALS,
         {{"elements", 800}, {"thickness", 0.03}, {"melting", 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ask_->clear();
        const Fields expected = with(builtin(), c.set);
        put(c.file);
        LOAD_PREFERENCES();
        expect_one_load_message(DAMAGED, kv::BoxIcon::Warning);
        EXPECT_FALSE(fs::exists(path()));
        EXPECT_EQ(fields(), expected);

        LOAD_PREFERENCES();
        EXPECT_EQ(ask_->shown().size(), 1u);
        EXPECT_EQ(bytes().size(), static_cast<size_t>(kv::PREFERENCES_FILE_BYTES));
        EXPECT_EQ(PREFERENCES.PREF_ELEMENTS_PER_SHEET, 500);
    }
}

TEST_F(PreferencesFile, PreferredFrameSizeIsKeptWithinItsLimits) {
    const std::vector<std::string> ten_records =
        join({i4(800) + r8(0.03) + i4(2) + i4(2)},
             join({LAYOUT_9_68.begin() + 1, LAYOUT_9_68.end()}, {i4(0) + i4(2)}));
    const struct {
        const char* name;
        bool has_record_11;
        int32_t use, width, height; // in record 11, or in memory before the load when the file lacks it
        int32_t want_width, want_height;
    } cases[] = {
        {"raised to the smallest frame", true, 1, 800, 600, 1024, 768},
        {"taken as stored", true, 1, 1280, 900, 1280, 900},
        {"kept within the measured frame", true, 1, 5000, 4000, 1600, 1000},
        {"switch clear takes the measured frame", true, 0, 1280, 900, 1600, 1000},
        {"words kept when the file lacks them, then adjusted", false, 1, 1100, 600, 1100, 768},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FRAME_SIZE.use_preferred = c.use;
        FRAME_SIZE.width = c.width;
        FRAME_SIZE.height = c.height;
        put_layout(f32(11.6), c.has_record_11 ? join(ten_records, {i4(c.use) + i4(c.width) + i4(c.height)})
                                              : ten_records);
        if (c.has_record_11) FRAME_SIZE = {0, 0, 1600, 1000, 1 - c.use, 0, 0};
        LOAD_PREFERENCES();
        EXPECT_EQ(FRAME_SIZE.use_preferred, c.use);
        EXPECT_EQ(FRAME_SIZE.width, c.want_width);
        EXPECT_EQ(FRAME_SIZE.height, c.want_height);
        EXPECT_TRUE(ask_->shown().empty());
    }
}

TEST_F(PreferencesFile, FailedWriteLeavesThePreviousFile) {
    kv::set_builtin_preferences(PREFERENCES);
    int status = 0;
    WRITE_PREFERENCES(status);
    ASSERT_EQ(status, 1);
    const std::string previous = bytes();
    ASSERT_EQ(previous.size(), static_cast<size_t>(kv::PREFERENCES_FILE_BYTES));

    PREFERENCES.PREF_ELEMENTS_PER_SHEET = 1234;
    kv::set_write_failure_after(100);
    WRITE_PREFERENCES(status);
    kv::set_write_failure_after(-1);
    EXPECT_EQ(status, -1050);
    EXPECT_EQ(bytes(), previous);

    PROGRAM_FOLDER = (dir_ / "missing").string();
    status = 0;
    WRITE_PREFERENCES(status);
    EXPECT_EQ(status, -1050);
    EXPECT_FALSE(fs::exists(dir_ / "missing"));
}

} // namespace

namespace {

TEST_F(PreferencesFile, DamagedCopiesOfAWrittenFileAreLoadedOrReportedNeverMisread) {
    kv::set_builtin_preferences(PREFERENCES);
    PREFERENCES.PREF_ELEMENTS_PER_SHEET = 777;
    int status = 0;
    WRITE_PREFERENCES(status);
    ASSERT_EQ(status, 1);
    const std::string valid = bytes();
    // What the valid file gives when it is read and written again (the frame size, say, is fitted to
    // the screen on reading): the reference for the copies read silently.
    ask_->clear();
    LOAD_PREFERENCES();
    ASSERT_TRUE(ask_->shown().empty());
    WRITE_PREFERENCES(status);
    ASSERT_EQ(status, 1);
    const std::string reference = bytes();
    ASSERT_EQ(reference.size(), valid.size());

    int reported = 0;
    for (const kv_test::DamagedFile& d : kv_test::damaged_binary(valid)) {
        SCOPED_TRACE(d.what);
        ask_->clear();
        fs::remove(path(kv::PREFERENCES_ASIDE_NAME));
        PREFERENCES = kv::Preferences{};
        put(d.bytes);
        LOAD_PREFERENCES();
        const auto shown = ask_->shown();
        ASSERT_LE(shown.size(), 1u);
        if (shown.empty()) {
            // Read as some stored layout: it must have been read right. What it read writes and reads
            // back unchanged (no value beyond what its field holds) ...
            int written = 0;
            WRITE_PREFERENCES(written);
            ASSERT_EQ(written, 1);
            const std::string once = bytes();
            PREFERENCES = kv::Preferences{};
            LOAD_PREFERENCES();
            EXPECT_TRUE(ask_->shown().empty());
            WRITE_PREFERENCES(written);
            EXPECT_EQ(bytes(), once) << "the values read do not survive their own file";
            // ... and a copy in the current layout with its version intact differs from the valid file
            // read the same way only in the values whose bytes were changed: no value was taken from
            // another's place.
            if (d.bytes.size() == valid.size() && d.bytes.compare(0, 16, valid, 0, 16) == 0) {
                ASSERT_EQ(once.size(), valid.size());
                // The last record, the frame size, is fitted to the screen by its own flag on reading:
                // its words change together.
                const std::vector<std::size_t> starts = kv_test::record_starts(valid);
                ASSERT_GE(starts.size(), 2u);
                const std::size_t frame_record = starts[starts.size() - 2];
                for (std::size_t at = 0; at < frame_record; ++at) {
                    if (once[at] == reference[at]) continue;
                    bool near_a_change = false;
                    for (std::size_t k = at >= 7 ? at - 7 : 0; k <= std::min(at + 7, valid.size() - 1); ++k)
                        near_a_change = near_a_change || d.bytes[k] != valid[k];
                    EXPECT_TRUE(near_a_change) << "byte " << at << " changed, far from every damaged byte";
                }
            }
            continue;
        }
        ++reported;
        if (shown[0].text == DAMAGED) {
            EXPECT_FALSE(fs::exists(path())); // the next load writes a fresh file
        } else {
            ASSERT_EQ(shown[0].text, WRONG_VERSION);
            EXPECT_EQ(bytes(kv::PREFERENCES_ASIDE_NAME), d.bytes);
            EXPECT_EQ(bytes().size(), static_cast<size_t>(kv::PREFERENCES_FILE_BYTES));
            EXPECT_EQ(PREFERENCES.PREF_ELEMENTS_PER_SHEET, 500);
        }
    }
    EXPECT_GT(reported, 0);
}

} // namespace
