// The data files of versions 9.87 to 10.2: the derived tables against their neighbours', hand-typed
// files of every layout through the loader, the lines these layouts lack or shorten, the versions
// that reach no reader, and the bytes the writers of 10.0 and 9.89 produce.
#include "datafile_versions/v9_87/datafile_v9_89.h"
#include "loader/datafile_loader.h"
#include "model/save_data_file.h"
#include "platform/records/f32.h"
#include "platform/records/safe_file.h"
#include "tests/datafile_versions/layout_shape.h"
#include "tests/datafile_versions/task_files.h"
#include "tests/datafile_versions/v9_87/text_file_test.h"
#include "tests/model/populated_model.h"

#include <algorithm>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

Shape with(Shape s, int number, int items) {
    for (Entry& e : s)
        if (e.number == number) e.items = items;
    return s;
}

// The item a reader drops and a writer writes as a constant.
const kv::Item& item(const kv::Layout& t, int number, std::size_t k) {
    return kv::find_record(const_cast<kv::Layout&>(t), number)->record.items.at(k);
}

TEST(NinesTables, AreTheirNeighboursWithTheListedLinesChanged) {
    const Shape v10_2 = with(shape(kv::layout_v10_3()), 60, 5);
    EXPECT_EQ(shape(kv::layout_v10_2()), v10_2);
    EXPECT_EQ(item(kv::layout_v10_2(), 34, 9).source, kv::Item::Source::Constant);
    EXPECT_EQ(item(kv::layout_v10_2(), 34, 9).target, kv::Item::Target::Discard);
    EXPECT_EQ(item(kv::layout_v10_3(), 34, 9).source, kv::Item::Source::Storage);
    const Shape v9_89 = with(v10_2, 36, 8);
    EXPECT_EQ(shape(kv::layout_v9_89()), v9_89);
    const Shape v9_88 = with(v9_89, 60, 2);
    EXPECT_EQ(shape(kv::layout_v9_88()), v9_88);
    EXPECT_EQ(shape(kv::layout_v9_87()), with(v9_88, 53, 1));
    EXPECT_EQ(kv::find_record(const_cast<kv::Layout&>(kv::layout_v9_87()), 53)->record.form,
              kv::TextForm::List);
    EXPECT_EQ(kv::find_record(const_cast<kv::Layout&>(kv::layout_v9_88()), 53)->record.form,
              kv::TextForm::NumberAndName);
}

class NinesTest : public EarlyTenTest {};

// What every layout of these versions carries of the typed task (in file units), and the reset
// values of what they lack.
void expect_common_values(bool blocks) {
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Fixture task, typed by hand");
    if (blocks) {
        EXPECT_EQ(BLOCK_MODEL.BLOCK_CORNERS(3, 2).y, 2.0);
    } else {
        EXPECT_EQ(OBJECT_MODEL.OBJECT_OUTLINES(4, 2).y, 12.0);
        EXPECT_EQ(OBJECT_MODEL.OBJECT_MATERIAL(2), 901);
    }
    EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(2, 1).a, 3500.0);
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(3)(2).y, -0.5);
    EXPECT_EQ(MODEL_MATERIALS.MATERIAL_CURVES(1).pairs(1, kv::CURVE_R).value, 0.15);
    EXPECT_EQ(WELD_TASK_INPUT.SHEET_COUNT, 4);
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);
    EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT, 90.0);
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(0), 2);
    EXPECT_EQ(WELD_TASK_INPUT.WORKPIECE_LIST(2), 2);
    EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE), PREFERENCES.PREF_LIMIT_TO_MACHINE);
    EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE, PREFERENCES.PREF_LIMIT_TO_MACHINE);
}

TEST_F(NinesTest, EachLayoutLoadsItsTypedFile) {
    const struct {
        const char* name;
        void (*reader)(int&);
        File file;
        int reference;      // reference pulse of the current range as read: 4, or the reset 1
        double preferred;   // PREFERRED_FORCE: 3.0 from the file, or the reset value
        const char* number; // the weld-task number
    } cases[] = {
        {"10.2", READ_DAT_V10_2, v10_2_file(), 4, 3.0, "WT-1"},
        {"9.89", READ_DAT_V9_89, v9_89_file(), 1, 3.0, "WT-1"},
        {"9.88", READ_DAT_V9_88, v9_88_file(), 1, 0.0, "WT-1"},
        {"9.87", READ_DAT_V9_87, v9_87_file(), 1, 0.0, ""},
    };
    for (const auto& c : cases) {
        for (const bool blocks : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (blocks ? " blocks" : " contours"));
            reset_model();
            File f = blocks ? as_block_model(c.file) : c.file;
            // A limit flag of 1 on the problem-type line and a weld-task number after the 9.87 count
            // are not taken.
            f[find(f, "R30")].values[9] = 1 - PREFERENCES.PREF_LIMIT_TO_MACHINE;
            if (std::string(c.name) == "9.87")
                f[find(f, "R46")] = {"R46", {2, name("WT-1")}, Form::NumberAndName};
            ASSERT_EQ(read_text(c.reader, f), 1);
            expect_common_values(blocks);
            EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT),
                      c.reference);
            EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.PREFERRED_FORCE, c.preferred);
            EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, c.number);
            reset_model();
            EXPECT_EQ(load_file(f, 0), 1);
        }
    }
}

// Values beyond a shortened line are skipped with the rest of it; lines after the last are not read;
// a line too short for its layout takes values from the next and the file fails.
TEST_F(NinesTest, LongerAndShorterLines) {
    reset_model();
    const double reset_force = WELD_TASK_INPUT.FORCE_PROFILE.force(1);
    const int reset_limit = WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE;
    const struct {
        const char* name;
        void (*reader)(int&);
        File file;
        int status;
    } cases[] = {
        // The 10.6 file under newer labels: its longer lines and the force lines are not taken.
        {"10.6_lines_as_10.2", READ_DAT_V10_2, v10_6_file(), 1},
        {"10.6_lines_as_9.89", READ_DAT_V9_89, v10_6_file(), 1},
        {"10.6_lines_as_9.88", READ_DAT_V9_88, v10_6_file(), 1},
        // A 10.2 file that stops after the stack options.
        {"10.2_without_its_last_line", READ_DAT_V10_2,
         [] {
             File f = v10_2_file();
             f.pop_back();
             return f;
         }(),
         -1},
        // The two-value stack options of 9.88 under 9.89: the weld-current line is taken for the rest.
        {"9.88_lines_as_9.89", READ_DAT_V9_89, v9_88_file(), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        ASSERT_EQ(read_text(c.reader, c.file), c.status);
        if (c.status < 0) continue;
        EXPECT_EQ(WELD_TASK_INPUT.FORCE_PROFILE.force(1), reset_force);
        EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE, reset_limit);
        EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT, 90.0);
    }
}

TEST_F(NinesTest, VersionsReachTheirReaders) {
    const struct {
        double version;
        std::vector<std::string> readers;
    } cases[] = {
        {10.2, {"READ_DAT_V10_2"}},
        {9.89, {"READ_DAT_V9_89"}},
        {9.9, {"READ_DAT_V9_89"}},
        {10.1, {"READ_DAT_V9_89"}},
        {10.0, {"READ_DAT_V9_89", "READ_DAT_V9_71"}},
        {9.88, {"READ_DAT_V9_88"}},
        {9.87, {"READ_DAT_V9_87"}},
        {9.895, {}},
        {10.05, {}},
        {9.871, {}},
        {9.885, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kv::data_file_readers_for(f32(c.version)), c.readers) << c.version;
    // The other versions of the 9.89 row load through its reader.
    for (const double v : {9.9, 10.0, 10.1}) {
        File f = v9_89_file();
        f[0].values = {v};
        reset_model();
        EXPECT_EQ(load_file(f, 0), 1) << v;
    }
}

// ---------------------------------------------------------------- the writers

class NinesWriterTest : public NinesTest {
  protected:
    int write(void (*writer)(int&)) {
        int status = 8;
        writer(status);
        return status;
    }
    std::vector<std::string> written_lines() { return text_lines(read_file(job("dat"))); }
};

TEST_F(NinesWriterTest, WriteTheirLinesByteForByte) {
    ASSERT_EQ(load_file(v10_2_file(), 0), 1);
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE) = 1;
    WELD_TASK_INPUT.ELECTRODE_FORCE = 674.28;
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = 3;
    auto& p = SIM_CONTROL.PROCEDURE_PARAMETERS;
    auto& r = SIM_CONTROL.PROCEDURE_PULSE_RANGES;
    SIM_CONTROL.PROCEDURE_TYPE = 0;
    p.words(1) = 1;
    r(kv::RANGE_FROM, kv::RANGE_CURRENT) = 1;
    r(kv::RANGE_TO, kv::RANGE_CURRENT) = 3;
    r(kv::RANGE_REFERENCE, kv::RANGE_CURRENT) = 3;
    p.current.count = 7;
    p.words(2) = 0;
    p.second.count = 1;
    p.second_word = 1;
    const struct {
        void (*writer)(int&);
        const char* first;
        double version;
        const char* procedure; // the procedure-type line
    } cases[] = {
        {WRITE_DAT_V10_0, "10.00", 10.0, "     0     1     1     3     7     0     1     1     3"},
        {WRITE_DAT_V9_89, " 9.89", f32(9.89), "     0     1     1     3     7     0     1     1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        ASSERT_EQ(write(c.writer), 0);
        const auto lines = written_lines();
        EXPECT_EQ(lines.at(0), c.first);
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), c.version);
        const auto problem = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.rfind("     0     2  0.000000E+00", 0) == 0;
        });
        ASSERT_NE(problem, lines.end());
        EXPECT_EQ(problem->size(), 68u);
        EXPECT_EQ(problem->substr(62), "     0"); // not the limit flag
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.procedure), lines.end());
        EXPECT_EQ(lines[lines.size() - 2], "     1  0.300001E+04  0.300000E+01     1  0.200000E+03");
        EXPECT_EQ(lines.back(), "       0     0  0.900000E+02"); // no force lines
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 674.28);
        EXPECT_EQ(MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_LIMIT_TO_MACHINE), 1);
    }
    EXPECT_EQ(std::string("     0     1     1     3     7     0     1     1").size(), 48u);
}

// The 10.0 file is read by the 9.89 reader line for line, the reference pulse left unread; each
// writer's file comes back with every value its layout carries.
TEST_F(NinesWriterTest, RoundTripsThroughTheLoader) {
    const struct {
        const char* name;
        void (*writer)(int&);
        const kv::Layout& (*layout)();
        double label;
    } cases[] = {{"10.0", WRITE_DAT_V10_0, kv::layout_v9_89, 10.0},
                 {"9.89", WRITE_DAT_V9_89, kv::layout_v9_89, f32(9.89)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset_model();
        populate_model(WELD_TASK_MODEL, false);
        SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT) = 2;
        SIM_CONTROL.PROCEDURE_PARAMETERS.second = {200.0, 300.0, 0.0, 3};
        const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
        ASSERT_EQ(write(c.writer), 0);
        auto written = copy_of_model();
        reset_model();
        ASSERT_EQ(load_job(), 1);
        EXPECT_NEAR(WELD_TASK_INPUT.ELECTRODE_FORCE, force, 1e-9 * force);
        EXPECT_EQ(f32(VERSION_TABLE(kv::VERSION_OPEN_FILE)), f32(c.label));
        reset_model();
        int status = 0;
        READ_DAT_V9_89(status);
        ASSERT_EQ(status, 1);
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_PULSE_RANGES(kv::RANGE_REFERENCE, kv::RANGE_CURRENT), 1);
        EXPECT_EQ(kv::first_difference(c.layout(), *written, WELD_TASK_MODEL, 1e-6, c.label), "");
    }
}

TEST_F(NinesWriterTest, AFailedWriteKeepsTheOldFileTheForcesAndTheVersion) {
    ASSERT_EQ(load_file(v9_89_file(), 0), 1);
    write_file(job("dat"), "older file");
    WIZARD_STEP = 0;
    const double force = WELD_TASK_INPUT.ELECTRODE_FORCE;
    const double version = VERSION_TABLE(kv::VERSION_OPEN_FILE);
    for (void (*writer)(int&) : {WRITE_DAT_V10_0, WRITE_DAT_V9_89}) {
        NEW_INPUT_FLAG = 1;
        kv::set_write_failure_after(300);
        EXPECT_EQ(write(writer), kv::SAVE_WRITE_FAILED);
        kv::set_write_failure_after(-1);
        EXPECT_EQ(read_file(job("dat")), "older file");
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), version);
        EXPECT_EQ(NEW_INPUT_FLAG, 1);
        EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, force);
    }
}

} // namespace
