// Files of versions 11.4 and 11.2 typed by hand from their record tables, in the text form and
// (11.4) assembled record by record in the binary form: what the readers make of them, through the
// loader into a reset model too; edited variants for the corrections while reading and for damage;
// and the bytes the writers produce for the values whose file form differs from the model's.
#include "datafile_versions/v11_2/datafile_v11_x.h"
#include "loader/datafile_loader.h"
#include "model/datafile_v11_6.h"
#include "model/save_data_file.h"
#include "platform/records/text_io.h"
#include "tests/datafile_versions/task_files.h"
#include "tests/datafile_versions/typed_file_test.h"
#include "tests/loader/loader_fixture.h"

#include <cstring>
#include <functional>

using kv::f32;
using namespace model_test;
using namespace typed_file;

namespace {

class FixtureTest : public TypedFileTest {
  protected:
    void SetUp() override {
        TypedFileTest::SetUp();
        kv::register_v11_x_readers();
    }
};

// What READ_DAT_V11_4 makes of the fixture, in both forms.
void expect_v11_4_values() {
    const auto& o = OBJECT_MODEL;
    const auto& mm = MACHINE_MODEL;
    const auto& sc = SIM_CONTROL;
    const auto& w = WELD_TASK_INPUT;
    EXPECT_EQ(MODEL_HEADER.PROBLEM_ID, "Fixture task, typed by hand");
    EXPECT_EQ(o.MESH_ELEMENT_TARGET, 5000); // 6000 in the file
    EXPECT_EQ(o.MESH_REFINEMENT.thickness, 0.1);
    EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(2, 1), 300.0); // below the starting temperature in the file
    EXPECT_EQ(o.COATING_SQUEEZE_TEMPS(2, 2), 200.0);
    EXPECT_EQ(o.OBJECT_FLAGS.COATING_KIND(2), 1);
    EXPECT_EQ(o.OBJECT_OUTLINES(3, 1).r, 2.5);
    EXPECT_EQ(o.OBJECT_OUTLINES(4, 2).y, 12.0);
    EXPECT_EQ(o.OBJECT_END_FACE(2, 6), 45.0);
    // Tool 2 came first; the supply and pulses followed tool 1 in the second pass.
    EXPECT_EQ(mm.TOOL_POINT_COUNT(2), 0);
    EXPECT_EQ(mm.TOOL_POINT_COUNT(1), 2);
    EXPECT_EQ(mm.TOOL_POINTS(2, 1).x, 8.0);
    EXPECT_EQ(mm.TOOL_FRICTION.law(2), 3);
    EXPECT_EQ(mm.TOOL_FRICTION.law(1), 1);
    EXPECT_EQ(mm.TOOL_PROFILES(1, 2).b, -1.0);
    EXPECT_EQ(mm.TOOL_PROFILES(2, 1).a, 3500.0);
    EXPECT_EQ(mm.MACHINE_LIMITS(1), 150.0); // the last pass's
    EXPECT_EQ(mm.WELD_PULSES.machine_value, 0.25);
    EXPECT_EQ(mm.POWER_SUPPLY(kv::PS_PULSE_COUNT), 2);
    EXPECT_EQ(mm.PULSE_POINT_COUNT(2), 0);
    EXPECT_EQ(mm.WELD_PULSES.cd_peak_voltage, 3.2); // the peak of pulse 1 under current kind 2
    // R30 overrides R4, R54 overrides R53, R57 overrides R49.
    EXPECT_EQ(MODEL_HEADER.PROBLEM_TYPE, 0);
    EXPECT_EQ(MODEL_HEADER.SYMMETRY_LINES, 2);
    EXPECT_EQ(w.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE, 0);
    EXPECT_EQ(w.COATING_SQUEEZE.words(2, 1), 3);
    EXPECT_EQ(w.COATING_SQUEEZE.words(2, 2), 5);
    EXPECT_EQ(mm.MACHINE_DATA_COPY(7), 120.0);
    EXPECT_EQ(mm.MACHINE_DATA_COPY(10), 5.0);
    // The current row is limited to the two pulses; the steps follow from the ranges.
    for (int i = kv::RANGE_FROM; i <= kv::RANGE_REFERENCE; ++i)
        EXPECT_EQ(sc.PROCEDURE_PULSE_RANGES(i, kv::RANGE_CURRENT), 2) << i;
    EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.current.step, 2.0);
    EXPECT_DOUBLE_EQ(sc.PROCEDURE_PARAMETERS.second.step, 100.0);
    EXPECT_EQ(sc.PROCEDURE_PARAMETERS.second.start, 200.0);
    EXPECT_EQ(kv::interface_id(SIM_CONTROL, 1), 901);
    const auto& mat = MODEL_MATERIALS;
    EXPECT_EQ(mat.MATERIAL_IDS(1), 17);
    EXPECT_EQ(mat.MATERIAL_NAMES(1), "Steel DC04");
    EXPECT_EQ(mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_TC), 2);
    EXPECT_EQ(mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_RE), 0);
    EXPECT_EQ(mat.MATERIAL_CURVE_COUNTS(1, kv::CURVE_FS), 0);
    EXPECT_EQ(mat.MATERIAL_CURVES(1).pairs(1, kv::CURVE_PR).value, 0.3);
    EXPECT_EQ(mat.MATERIAL_COMPOSITION(1, 6), 0.01);
    EXPECT_EQ(MODEL_HEADER.WELD_TASK_NUMBER, "WT-1");
    // Completion: materials resolved, fixing 1 became 2.
    EXPECT_EQ(o.OBJECT_MATERIAL(1), 17);
    EXPECT_EQ(o.OBJECT_MATERIAL(2), 901);
    EXPECT_EQ(w.STACK_OPTIONS.fixing_x, 2);
    EXPECT_EQ(w.SHEET_MATERIALS(2, 3), 33);
    EXPECT_EQ(w.FORCE_PROFILE.force(1), 3000.0);
    EXPECT_EQ(w.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE, 1);
}

TEST_F(FixtureTest, TheHandTyped11_4FileReadsInBothForms) {
    for (const int binary : {0, 1}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        reset_model();
        ASSERT_EQ(read_flag(READ_DAT_V11_4, v11_4_file(), binary), 1);
        EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 11.4);
        expect_v11_4_values();
    }
}

// Through the loader into a reset model: the values come back in the model's units, the second
// range fills the weld-time range it stands for.
TEST_F(FixtureTest, TheLoaderTakesBothFormsIntoAResetModel) {
    for (const int binary : {0, 1}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        reset_model();
        ASSERT_EQ(load_file(v11_4_file(), binary), 1);
        EXPECT_TRUE(ask_->shown().empty());
        EXPECT_DOUBLE_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3.0);
        EXPECT_DOUBLE_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 1).a, 3.0); // tool 1 is loaded by force
        EXPECT_EQ(MACHINE_MODEL.TOOL_PROFILES(1, 2).b, -1.0);       // tool 2 is not
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.start, 200.0);
        EXPECT_EQ(SIM_CONTROL.PROCEDURE_PARAMETERS.weld_time.end, 300.0);
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), "Steel DC04");
        EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    }
}

TEST_F(FixtureTest, The11_2FileLeavesWhatItDoesNotCarry) {
    for (const int binary : {0, 1}) {
        SCOPED_TRACE(binary ? "binary" : "text");
        reset_model();
        for (int k = 7; k <= 10; ++k)
            MACHINE_MODEL.MACHINE_DATA_COPY(k) = -k;
        WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE = -3;
        ASSERT_EQ(read_flag(READ_DAT_V11_2, v11_2_file(), binary), 1);
        for (int k = 7; k <= 10; ++k)
            EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(k), -k) << k;
        EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.USE_QUICK_PROFILE, -3);
        EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.LIMIT_TO_MACHINE_FORCE, 1); // R53's value stays
        EXPECT_EQ(WELD_TASK_INPUT.WELD_CURRENT_CHOICE.SPLASH_LIMIT_PERCENT, 90.0);
        EXPECT_EQ(WELD_TASK_INPUT.COATING_SQUEEZE.words(2, 2), 5);
    }
    // Through the loader, by the file's version.
    reset_model();
    ASSERT_EQ(load_file(v11_2_file(), 0), 1);
    EXPECT_EQ(VERSION_TABLE(kv::VERSION_OPEN_FILE), 11.2);
}

// Variants of the fixture that the readers take, each with what it must give.
struct Variant {
    const char* name;
    void (*reader)(int&, int&);
    std::function<void(File&)> edit;
    std::function<void()> check;
};

TEST_F(FixtureTest, TheCorrectionsAndConditionsWhileReading) {
    const Variant cases[] = {
        {"target_5000_stays", READ_DAT_V11_4, [](File& f) { f[find(f, "R5c")].values[1] = 5000; },
         [] { EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000); }},
        {"two_tools_numbered_1", READ_DAT_V11_4,
         [](File& f) {
             // The first pass becomes tool 1 with its own supply and pulses (one pulse, no points).
             const std::size_t at = find(f, "R17") + 1;
             f[find(f, "R12")].values = {1};
             f.insert(f.begin() + static_cast<std::ptrdiff_t>(at),
                      {{"R18", {0, 0.0, 60.0, 0.0}}, {"R19", {1, 1}}, {"R20", {0, 1.0, 1.0, 1.0, 1.0}}});
         },
         [] {
             // The second pass's supply records are the ones that stay.
             EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 2);
             EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND), 2);
             EXPECT_EQ(MACHINE_MODEL.TOOL_POINT_COUNT(1), 2);
             EXPECT_EQ(MACHINE_MODEL.TOOL_FRICTION.law(2),
                       kv::WeldTaskModel{}.MACHINE_MODEL.TOOL_FRICTION.law(2));
         }},
        {"no_tools", READ_DAT_V11_4,
         [](File& f) {
             f[find(f, "R11")].values[0] = 0;
             f.erase(f.begin() + static_cast<std::ptrdiff_t>(find(f, "R12")),
                     f.begin() + static_cast<std::ptrdiff_t>(find(f, "R22")));
             f[find(f, "R52")].values.clear(); // the pulses the model held before: none
         },
         [] {
             EXPECT_EQ(MACHINE_MODEL.TOOL_COUNT, 0);
             EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 0);
             EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(1), 10.0);
         }},
        {"no_pulses_one_empty_slope_record", READ_DAT_V11_4,
         [](File& f) {
             f[find(f, "R19")].values = {0, 1};
             f.erase(f.begin() + static_cast<std::ptrdiff_t>(find(f, "R20")),
                     f.begin() + static_cast<std::ptrdiff_t>(find(f, "R22")));
             f[find(f, "R52")].values.clear();
         },
         [] {
             EXPECT_EQ(MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT), 0);
             EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 3000.0);
         }},
        {"negative_pulse_values_peak_0", READ_DAT_V11_4,
         [](File& f) {
             for (std::size_t k = find(f, "R21"); k < f.size(); k = find(f, "R21", k + 1))
                 f[k].values[2] = -1.0;
         },
         [] { EXPECT_EQ(MACHINE_MODEL.WELD_PULSES.cd_peak_voltage, 0.0); }},
        {"nine_heat_loss_values_in_11_2", READ_DAT_V11_2,
         [](File& f) {
             f = v11_2_file();
             f[find(f, "R31")].values = {10.0, 20.0, 1.0, 0.0, 120.0, 20.0, 15.0, 5.0, 0.0};
         },
         [] {
             EXPECT_EQ(SIM_CONTROL.HEAT_LOSS(2), 20.0);
             EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(7),
                       kv::WeldTaskModel{}.MACHINE_MODEL.MACHINE_DATA_COPY(7));
         }},
        {"nine_heat_loss_values_in_11_3", READ_DAT_V11_3, [](File& f) { f[find(f, "R1")].values = {11.3}; },
         [] { EXPECT_EQ(MACHINE_MODEL.MACHINE_DATA_COPY(7), 120.0); }},
    };
    for (const Variant& c : cases)
        for (const int binary : {0, 1}) {
            SCOPED_TRACE(std::string(c.name) + (binary ? " binary" : " text"));
            clear_model();
            File f = v11_4_file();
            c.edit(f);
            ASSERT_EQ(read_flag(c.reader, f, binary), 1);
            c.check();
        }
}

// A name with leading blanks and one of the whole 128 characters come back as they were, save after
// save; the material line is the id, four blanks and the 128-character name.
TEST_F(FixtureTest, MaterialNamesSurviveAnyNumberOfSaves) {
    File f = v11_4_file();
    const std::string full = "  leading blanks" + std::string(100, 'x') + "ending here.";
    ASSERT_EQ(full.size(), 128u);
    f[find(f, "R37")].values[1] = name(full.c_str());
    ASSERT_EQ(load_file(f, 0), 1);
    for (int save = 1; save <= 3; ++save) {
        int status = 0;
        WRITE_DAT_V11_4(status);
        ASSERT_EQ(status, 0);
        const auto lines = text_lines(read_file(job("dat")));
        std::size_t at = 0;
        while (at < lines.size() && lines[at].rfind("  17    ", 0) != 0)
            ++at;
        ASSERT_LT(at, lines.size());
        EXPECT_EQ(lines[at].size(), 136u);
        EXPECT_EQ(lines[at].substr(8), full);
        reset_model();
        int st = 0;
        LOAD_DATA_FILE(st);
        ASSERT_EQ(st, 1) << save;
        EXPECT_EQ(MODEL_MATERIALS.MATERIAL_NAMES(1), full) << save;
    }
}

// Cuts and values beyond the capacities: the reader refuses, the loader puts the model back.
TEST_F(FixtureTest, DamagedFixturesAreRefusedAndTheModelPutBack) {
    const std::pair<const char*, std::function<void(File&)>> damage[] = {
        {"objects_beyond_capacity", [](File& f) { f[find(f, "R5c")].values[0] = kv::OBJECT_CAPACITY + 1; }},
        {"outline_points_beyond_capacity",
         [](File& f) { f[find(f, "R7c")].values[0] = kv::OUTLINE_POINT_CAPACITY + 1; }},
        {"tools_beyond_capacity", [](File& f) { f[find(f, "R11")].values[0] = kv::TOOL_CAPACITY + 1; }},
        {"tool_number_0", [](File& f) { f[find(f, "R12")].values[0] = 0; }},
        {"tool_number_21", [](File& f) { f[find(f, "R12")].values[0] = 21; }},
        {"pulses_beyond_capacity", [](File& f) { f[find(f, "R19")].values[0] = kv::PULSE_CAPACITY + 1; }},
        {"materials_beyond_capacity",
         [](File& f) { f[find(f, "R36")].values[0] = kv::MATERIAL_CAPACITY + 1; }},
        {"material_index_beyond_capacity",
         [](File& f) { f[find(f, "R6c")].values[0] = kv::MATERIAL_CAPACITY + 1; }},
        {"sheets_beyond_capacity", [](File& f) { f[find(f, "R48")].values[2] = kv::SHEET_CAPACITY + 1; }},
        {"force_steps_beyond_capacity",
         [](File& f) { f[find(f, "R55")].values[0] = kv::FORCE_STEP_CAPACITY + 1; }},
        {"record_one_item_short", [](File& f) { f[find(f, "R58")].values.pop_back(); }},
    };
    for (const auto& [what, edit] : damage)
        for (const int binary : {0, 1}) {
            SCOPED_TRACE(std::string(what) + (binary ? " binary" : " text"));
            File f = v11_4_file();
            edit(f);
            reset_model();
            const std::string before = written_form(WELD_TASK_MODEL);
            ASSERT_EQ(read_flag(READ_DAT_V11_4, f, binary), -1);
            reset_model();
            ASSERT_EQ(load_file(f, binary), -1);
            EXPECT_EQ(written_form(WELD_TASK_MODEL), before);
        }
}

TEST_F(FixtureTest, EveryCutOfTheFixturesIsRefused) {
    for (const int binary : {0, 1}) {
        for (const bool v11_2 : {false, true}) {
            if (binary && v11_2) continue;
            const File f = v11_2 ? v11_2_file() : v11_4_file();
            put(f, binary);
            const std::string whole = read_file(job("dat"));
            // Each record boundary, and inside each record (after its first value or byte).
            std::vector<std::size_t> cuts;
            std::size_t at = 0;
            for (const Rec& r : f) {
                const std::size_t length = binary ? 0 : text_line(r).size() + 2;
                std::size_t size = length;
                if (binary) {
                    uint32_t n = 0;
                    std::memcpy(&n, whole.data() + at, 4);
                    size = n + 8;
                }
                const std::string line = binary ? std::string() : text_line(r);
                const std::size_t first = binary ? 5 : line.find(' ');
                if (first != std::string::npos && first < size) cuts.push_back(at + first);
                at += size;
                if (at < whole.size()) cuts.push_back(at);
            }
            ASSERT_EQ(at, whole.size());
            void (*reader)(int&, int&) = v11_2 ? READ_DAT_V11_2 : READ_DAT_V11_4;
            for (const std::size_t cut : cuts) {
                write_file(job("dat"), whole.substr(0, cut));
                int status = 0, form = binary;
                reader(status, form);
                ASSERT_EQ(status, -1) << (binary ? "binary" : "text") << " cut at " << cut;
            }
        }
    }
    // Through the loader: the model as before the load.
    reset_model();
    const std::string before = written_form(WELD_TASK_MODEL);
    File half = v11_4_file();
    half.resize(half.size() / 2);
    EXPECT_EQ(load_file(half, 0), -1);
    EXPECT_EQ(written_form(WELD_TASK_MODEL), before);
}

// ---------------------------------------------------------------- the writers, byte for byte

class WriterBytes : public FixtureTest {
  protected:
    std::vector<std::string> write_lines(void (*writer)(int&)) {
        int status = 0;
        writer(status);
        EXPECT_EQ(status, 0);
        return text_lines(read_file(job("dat")));
    }
    // The line `skip` lines after the first line that begins with `prefix`. A prefix "a\x01b" names
    // two lines, the first equal to a, the next beginning with b (counted from the first); a prefix
    // "\x01b" names the line before the one beginning with b.
    static std::string line_after(const std::vector<std::string>& lines, const std::string& prefix,
                                  int skip = 0) {
        const std::size_t split = prefix.find('\x01');
        const std::string first = split == std::string::npos ? prefix : prefix.substr(0, split);
        const std::string second = split == std::string::npos ? "" : prefix.substr(split + 1);
        for (std::size_t k = 0; k + 1 < lines.size(); ++k) {
            if (split == 0) {
                if (lines[k + 1].rfind(second, 0) == 0) return lines[k];
                continue;
            }
            const bool match = split == std::string::npos
                                   ? lines[k].rfind(first, 0) == 0
                                   : lines[k] == first && lines[k + 1].rfind(second, 0) == 0;
            if (match && k + static_cast<std::size_t>(skip) < lines.size())
                return lines[k + static_cast<std::size_t>(skip)];
        }
        return "<none>";
    }
};

TEST_F(WriterBytes, ForcesPulseValuesAndTheFrequencyInTheirFileForm) {
    ASSERT_EQ(load_file(v11_4_file(), 0), 1); // electrode force 3.0 kN, a capacitor discharge
    MACHINE_MODEL.PULSE_CURVES(1)(2).y = 8.5;
    MACHINE_MODEL.SUPPLY_VALUES(1) = 50.0;
    auto lines = write_lines(WRITE_DAT_V11_4);
    EXPECT_EQ(lines.at(0), "11.40");
    // R53: the loading-electrode word, then the force in newtons.
    EXPECT_EQ(line_after(lines, "     1  0.300000E+04"),
              "     1  0.300000E+04  0.300000E+01     1  0.200000E+03     0");
    // Current kind 2: the pulse value as held, the frequency / 1000.
    EXPECT_EQ(line_after(lines, "           2  0.100000E+01"), "           2  0.100000E+01  0.850000E+01");
    EXPECT_EQ(line_after(lines, "       1  0.100000E-03"),
              "       1  0.100000E-03  0.500000E-01  0.000000E+00");

    // Pounds: 100 is 444.92 N. Current kind 1 under current control: the pulse value in A.
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_FORCE_UNIT) = kv::FORCE_UNIT_POUND;
    WELD_TASK_INPUT.ELECTRODE_FORCE = 100.0;
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_CURRENT_KIND) = 1;
    lines = write_lines(WRITE_DAT_V11_3);
    EXPECT_EQ(lines.at(0), "11.30");
    EXPECT_NE(line_after(lines, "     1  0.444920E+03"), "<none>");
    EXPECT_EQ(line_after(lines, "           2  0.100000E+01"), "           2  0.100000E+01  0.850000E+04");
    EXPECT_EQ(line_after(lines, "       1  0.100000E-03"),
              "       1  0.100000E-03  0.500000E+02  0.000000E+00");
    // The model keeps its own units.
    EXPECT_EQ(WELD_TASK_INPUT.ELECTRODE_FORCE, 100.0);
    EXPECT_EQ(MACHINE_MODEL.PULSE_CURVES(1)(2).y, 8.5);
    EXPECT_EQ(MACHINE_MODEL.SUPPLY_VALUES(1), 50.0);
}

TEST_F(WriterBytes, EmptyListsAndTheMaterialLine) {
    ASSERT_EQ(load_file(v11_4_file(), 0), 1);
    MACHINE_MODEL.POWER_SUPPLY(kv::PS_PULSE_COUNT) = 0;
    WELD_TASK_INPUT.FORCE_STEP_COUNT(1) = 0;
    const auto lines = write_lines(WRITE_DAT_V11_2);
    EXPECT_EQ(lines.at(0), "11.20");
    // Tool 2 (written in pass 2 now) has no points: one empty line after its count.
    EXPECT_EQ(line_after(lines, "     2\x01       0", 2), "");
    // The empty RE curve after the MD curve's point.
    EXPECT_EQ(line_after(lines, "           1  0.200000E+02  0.785000E+04", 2), "");
    EXPECT_EQ(line_after(lines, "  17    Steel DC04").size(), 136u);
    // No pulses: one empty slope line before the force record; no steps: one empty line after the
    // step count.
    EXPECT_EQ(line_after(lines, "\x01     1  0.300000E+04"), "");
    EXPECT_EQ(line_after(lines, "     1  0.300000E+04", 2), "     0");
    EXPECT_EQ(line_after(lines, "     1  0.300000E+04", 3), "");

    // The binary form: the empty lists are empty records.
    MODEL_MATERIALS.MATERIAL_IDS(1) = 9000;
    int status = 0;
    WRITE_DAT_V11_2(status);
    ASSERT_EQ(status, 0);
    const std::string bin = read_file(job("dat"));
    EXPECT_NE(bin.find(std::string(8, '\0')), std::string::npos);
    double first = 0.0;
    std::memcpy(&first, bin.data() + 4, 8);
    EXPECT_EQ(first, 11.199999809265137);
}

TEST_F(WriterBytes, TheMaterialIdsChooseTheForm) {
    ASSERT_EQ(load_file(v11_4_file(), 0), 1);
    auto& mat = MODEL_MATERIALS;
    mat.MATERIAL_COUNT = 3;
    for (int k = 2; k <= 3; ++k)
        mat.MATERIAL_NAMES(k) = "copy";
    const int text_ids[] = {25, 120, 8999};
    for (int k = 1; k <= 3; ++k)
        mat.MATERIAL_IDS(k) = text_ids[k - 1];
    int status = 0;
    WRITE_DAT_V11_4(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_file(job("dat")).substr(0, 7), "11.40\r\n");
    mat.MATERIAL_IDS(2) = 9000;
    WRITE_DAT_V11_4(status);
    ASSERT_EQ(status, 0);
    EXPECT_EQ(read_file(job("dat")).substr(0, 4), std::string("\x08\0\0\0", 4));
}

// A field too wide for its descriptor fails the save; the old file stays.
TEST_F(WriterBytes, AFieldTooWideFailsTheSave) {
    ASSERT_EQ(load_file(v11_4_file(), 0), 1);
    write_file(job("dat"), "older file");
    MACHINE_MODEL.MACHINE_SETTINGS(kv::MS_MACHINE) = 1234567;
    for (void (*writer)(int&) : {WRITE_DAT_V11_4, WRITE_DAT_V11_3, WRITE_DAT_V11_2}) {
        int status = 0;
        writer(status);
        EXPECT_EQ(status, kv::SAVE_WRITE_FAILED);
        EXPECT_EQ(read_file(job("dat")), "older file");
    }
}

} // namespace

namespace {

// The question is asked for an open file of 11.4 with results, not for one of 11.6 although an older
// layout is written; a No leaves the file, but the clamp and the loading change are already made.
TEST_F(WriterBytes, TheOverwriteQuestionAndWhatADeclinedSaveKeeps) {
    ASSERT_EQ(load_file(v11_4_file(), 0), 1);
    const std::string file = read_file(job("dat"));
    write_file(job("lst"), "results");
    OBJECT_MODEL.MESH_ELEMENT_TARGET = 6000;
    auto& mm = MACHINE_MODEL;
    mm.TOOL_LOADING.kind(1) = kv::LOADING_BY_FORCE;
    for (int j = 1; j <= mm.TOOL_LOADING.points(1); ++j)
        mm.TOOL_PROFILES(j, 1).a = mm.TOOL_PROFILES(j, 1).b = 0.0;
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = f32(11.4);
    ask_->push_answer(kv::BoxAnswer::No);
    int status = 0;
    WRITE_DAT_V11_4(status);
    EXPECT_EQ(status, kv::SAVE_DECLINED);
    EXPECT_EQ(ask_->shown().size(), 1u);
    EXPECT_EQ(read_file(job("dat")), file);
    EXPECT_EQ(OBJECT_MODEL.MESH_ELEMENT_TARGET, 5000);
    EXPECT_NE(mm.TOOL_LOADING.kind(1), kv::LOADING_BY_FORCE);
    VERSION_TABLE(kv::VERSION_OPEN_FILE) = VERSION_TABLE(kv::VERSION_PROGRAM);
    WRITE_DAT_V11_4(status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(ask_->shown().size(), 1u);
}

} // namespace
