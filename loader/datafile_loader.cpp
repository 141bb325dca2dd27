// The version gate, the reader table and the failure path of LOAD_DATA_FILE.
#include "loader/datafile_loader.h"

#include "model/datafile_v11_6.h"
#include "model/program_state.h"
#include "model/weld_task_model.h"
#include "platform/ask/ask.h"
#include "platform/ask/internal_error.h"
#include "platform/records/binary_io.h"
#include "platform/records/f32.h"
#include "platform/records/index_miss.h"
#include "platform/records/job_results.h"
#include "platform/records/paths.h"
#include "platform/records/safe_file.h"
#include "platform/records/text_io.h"
#include "words/shell_state.h"

#include <cmath>
#include <limits>
#include <memory>
#include <new>

namespace kv {

namespace {

// ---------------------------------------------------------------- reader slots

struct ReaderSlot {
    const char* name;
    bool takes_flag; // reads both forms and is told which one
    PlainReader plain = nullptr;
    FlagReader flagged = nullptr;
    bool registered() const { return takes_flag ? flagged != nullptr : plain != nullptr; }
};

std::vector<ReaderSlot>& reader_slots() {
    static std::vector<ReaderSlot> slots = [] {
        std::vector<ReaderSlot> s;
        for (const char* name :
             {"READ_DAT_V4_0",     "READ_DAT_V4_01",    "READ_DAT_V4_1",   "READ_DAT_V4_2",
              "READ_DAT_V4_4",     "READ_DAT_V4_5",     "READ_DAT_V4_6",   "READ_DAT_V4_7",
              "READ_DAT_V4_72",    "READ_DAT_V4_82",    "READ_DAT_V4_83",  "READ_DAT_V5_5",
              "READ_DAT_V5_51",    "READ_DAT_V5_85",    "READ_DAT_V6_01",  "READ_DAT_V6_6",
              "READ_DAT_V6_8",     "READ_DAT_V6_9",     "READ_DAT_V7_01",  "READ_DAT_V7_2",
              "READ_DAT_V7_8",     "READ_DAT_V8_0",     "READ_DAT_V8_2",   "READ_DAT_V8_4",
              "READ_DAT_V8_6",     "READ_DAT_V8_8",     "READ_DAT_V9_4",   "READ_DAT_V9_6",
              "READ_DAT_V9_66",    "READ_DAT_V9_67",    "READ_DAT_V9_68",  "READ_DAT_V9_71",
              "READ_DAT_V9_87",    "READ_DAT_V9_88",    "READ_DAT_V9_89",  "READ_DAT_V10_2",
              "READ_DAT_V10_3",    "READ_DAT_V10_6",    "READ_DAT_V10_64", "READ_DAT_V10_65",
              "READ_DAT_V10_65_B", "READ_DAT_V10_65_C", "READ_DAT_V10_69"})
            s.push_back({name, false});
        // 10.7 files exist in both forms.
        for (const char* name :
             {"READ_DAT_V10_7", "READ_DAT_V10_71", "READ_DAT_V11_2", "READ_DAT_V11_3", "READ_DAT_V11_4"})
            s.push_back({name, true});
        s.push_back({"READ_DAT_V11_6", true, nullptr, &READ_DAT_V11_6});
        return s;
    }();
    return slots;
}

ReaderSlot* find_slot(std::string_view name) {
    for (ReaderSlot& s : reader_slots())
        if (name == s.name) return &s;
    return nullptr;
}

// ---------------------------------------------------------------- the reader table

// Versions listed one by one, each row with its readers in the order of trial.
struct ListedRow {
    std::vector<double> versions; // as written; compared as single-precision values
    std::vector<const char*> readers;
};

// Versions strictly between two limits (single-precision values).
struct RangeRow {
    double above;
    double below;
    const char* reader;
};

const std::vector<ListedRow>& listed_rows() {
    static const std::vector<ListedRow> rows = {
        {{4.0}, {"READ_DAT_V4_0"}},
        {{4.01}, {"READ_DAT_V4_01"}},
        {{4.1}, {"READ_DAT_V4_1"}},
        {{4.2, 4.3}, {"READ_DAT_V4_2"}},
        {{4.4}, {"READ_DAT_V4_4"}},
        {{4.5}, {"READ_DAT_V4_5"}},
        {{4.6}, {"READ_DAT_V4_6"}},
        {{4.7}, {"READ_DAT_V4_7"}},
        {{4.72, 4.8}, {"READ_DAT_V4_72"}},
        {{4.82}, {"READ_DAT_V4_82"}},
        {{4.83, 4.9, 4.92, 4.95, 5.0}, {"READ_DAT_V4_83"}},
        {{5.5}, {"READ_DAT_V5_5"}},
        {{5.51, 5.8}, {"READ_DAT_V5_51"}},
        {{5.85, 6.0}, {"READ_DAT_V5_85"}},
        {{6.01}, {"READ_DAT_V6_01"}},
        {{6.6}, {"READ_DAT_V6_6"}},
        {{6.8}, {"READ_DAT_V6_8"}},
        {{6.9, 7.0}, {"READ_DAT_V6_9"}},
        {{7.01, 7.02}, {"READ_DAT_V7_01"}},
        {{7.2}, {"READ_DAT_V7_2"}},
        {{7.8}, {"READ_DAT_V7_8"}},
        {{8.0}, {"READ_DAT_V8_0", "READ_DAT_V7_8"}},
        {{8.2, 8.3, 8.33}, {"READ_DAT_V8_2"}},
        {{8.4}, {"READ_DAT_V8_4"}},
        {{8.6, 8.7}, {"READ_DAT_V8_6"}},
        {{8.8, 9.0, 9.1, 9.2, 9.3}, {"READ_DAT_V8_8"}},
        {{9.4, 9.5}, {"READ_DAT_V9_4"}},
        {{9.6, 9.61, 9.62, 9.63}, {"READ_DAT_V9_6"}},
        {{9.66}, {"READ_DAT_V9_66"}},
        {{9.67}, {"READ_DAT_V9_67"}},
        {{9.68, 9.69, 9.7}, {"READ_DAT_V9_68"}},
        {{9.71, 9.72, 9.73, 9.74, 9.75, 9.76, 9.77, 9.8, 9.81, 9.82, 9.83, 9.85, 9.86}, {"READ_DAT_V9_71"}},
        {{9.87}, {"READ_DAT_V9_87"}},
        {{9.88}, {"READ_DAT_V9_88"}},
        {{9.89, 9.9}, {"READ_DAT_V9_89"}},
        {{10.0}, {"READ_DAT_V9_89", "READ_DAT_V9_71"}},
        {{10.1}, {"READ_DAT_V9_89"}},
        {{10.2}, {"READ_DAT_V10_2"}},
        {{10.3, 10.33, 10.4, 10.5, 10.51, 10.52}, {"READ_DAT_V10_3"}},
        {{10.6, 10.61, 10.62, 10.63}, {"READ_DAT_V10_6"}},
        {{10.64}, {"READ_DAT_V10_64"}},
        {{10.65}, {"READ_DAT_V10_65", "READ_DAT_V10_65_B", "READ_DAT_V10_65_C"}},
        {{10.66, 10.67, 10.68}, {"READ_DAT_V10_65"}},
        {{10.69}, {"READ_DAT_V10_69"}},
        {{10.7}, {"READ_DAT_V10_7"}},
        {{10.71, 10.73, 11.0, 11.1}, {"READ_DAT_V10_71"}},
    };
    return rows;
}

const std::vector<RangeRow>& range_rows() {
    static const std::vector<RangeRow> rows = {
        {f32(11.1999), f32(11.2999), "READ_DAT_V11_2"},
        {f32(11.2999), f32(11.3499), "READ_DAT_V11_3"},
        {f32(11.3499), f32(11.4499), "READ_DAT_V11_4"},
        {f32(11.4499), std::numeric_limits<double>::infinity(), "READ_DAT_V11_6"},
    };
    return rows;
}

// ---------------------------------------------------------------- the version gate

// Text files from 6.0 on; binary files exist from 10.71 on, and as version 10.7.
constexpr double OLDEST_TEXT_VERSION = 6.0;
constexpr double OLDEST_BINARY_VERSION = f32(10.709);
constexpr double BINARY_VERSION_10_7 = f32(10.7);
constexpr double NEWEST_VERSION_MARGIN = 0.001;

enum class LoadFailure { None, CannotOpen, InvalidVersion, Damaged };

bool within_gate(double v, double oldest) {
    return std::isfinite(v) && std::fabs(v) >= oldest &&
           std::fabs(v) <= VERSION_TABLE(VERSION_PROGRAM) + NEWEST_VERSION_MARGIN;
}

bool within_binary_gate(double v) {
    return within_gate(v, OLDEST_BINARY_VERSION) ||
           (std::isfinite(v) && std::fabs(std::fabs(v) - BINARY_VERSION_10_7) < 1e-6);
}

// The version from the first record, first read as text, then as a binary record.
LoadFailure read_version(const std::string& path, double& version, int& unformatted) {
    unformatted = 0;
    std::string bytes;
    if (read_whole_file(path, bytes) != IO_OK) return LoadFailure::CannotOpen;
    TextReader text;
    text.assign(bytes);
    double v = 0.0;
    if (text.read({v}) == IO_OK && within_gate(v, OLDEST_TEXT_VERSION)) {
        version = v;
        return LoadFailure::None;
    }
    RecordReader binary;
    binary.assign(std::move(bytes));
    v = 0.0;
    if (binary.read({v}) != IO_OK || !within_binary_gate(v)) return LoadFailure::Damaged;
    version = v;
    unformatted = 1;
    return LoadFailure::None;
}

// ---------------------------------------------------------------- the failure path

// What a load may change besides the model: the open file's version, the editable word and the wizard
// step. Taken before the loader's first step, so that a failed load leaves all of it as it was.
struct ModelSnapshot {
    std::unique_ptr<WeldTaskModel> model = std::make_unique<WeldTaskModel>(WELD_TASK_MODEL);
    double open_version = VERSION_TABLE(VERSION_OPEN_FILE);
    int32_t editable = MODEL_EDITABLE;
    int32_t wizard_step = WIZARD_STEP;

    void restore() const {
        WELD_TASK_MODEL = *model;
        VERSION_TABLE(VERSION_OPEN_FILE) = open_version;
        MODEL_EDITABLE = editable;
        WIZARD_STEP = wizard_step;
    }
};

// The message of a failed load; the model and the words above go back to what they were before it.
// JOB_BASE_NAME is left alone: the commands that open a file keep the previous name and put it back.
int fail(const std::string& path, LoadFailure why, const ModelSnapshot* before) {
    if (before) before->restore();
    const char* text = why == LoadFailure::CannotOpen       ? DATA_FILE_CANNOT_OPEN_TEXT
                       : why == LoadFailure::InvalidVersion ? DATA_FILE_INVALID_VERSION_TEXT
                                                            : DATA_FILE_DAMAGED_TEXT;
    message_box(std::string(OPEN_FILE_CAPTION) + path, text, BoxButtons::Ok, BoxIcon::Error);
    return -1;
}

// The loader's first step: every reader starts from these words.
void set_start_words() {
    SIM_CONTROL.SIM_MODELS.electrical = 1;
    SIM_CONTROL.SIM_MODELS.thermal = 1;
    SIM_CONTROL.SIM_MODELS.mechanical = 1;
    MODEL_HEADER.GEOMETRY_METHOD = GEOMETRY_CONTOURS;
    WIZARD_STEP = 99;
}

void (*full_symmetry_setter)(int) = nullptr;

int call_reader(const ReaderSlot& slot, int unformatted) {
    int status = 1;
    const IndexMissWatch watch; // a reader that indexed outside the model failed, whatever it says
    try {
        if (slot.takes_flag)
            slot.flagged(status, unformatted);
        else
            slot.plain(status);
    } catch (const std::bad_alloc&) {
        status = -1; // out of memory for a huge record
    }
    if (watch.missed()) status = -1;
    return status;
}

int load(const std::string& path, std::unique_ptr<ModelSnapshot>& before) {
    before = std::make_unique<ModelSnapshot>();
    set_start_words();
    const int symmetry = MODEL_HEADER.SYMMETRY_LINES;
    if (DISPLAY_MODE != 0 && full_symmetry_setter != nullptr) {
        if (symmetry == 1 || symmetry == 2) full_symmetry_setter(1);
        if (symmetry == 0 || symmetry == 3) full_symmetry_setter(0);
    }

    double version = 0.0;
    int unformatted = 0;
    if (const LoadFailure f = read_version(path, version, unformatted); f != LoadFailure::None)
        return fail(path, f, before.get());

    std::vector<const ReaderSlot*> readers;
    for (const std::string& name : data_file_readers_for(version))
        if (const ReaderSlot* s = find_slot(name); s != nullptr && s->registered()) readers.push_back(s);
    if (readers.empty()) return fail(path, LoadFailure::InvalidVersion, before.get());

    // The readers of a row are tried in order, each on the model as it was before the first: the first
    // that reads the file line for line (1) wins; a read that took values from later lines (0) is kept
    // aside while a later reader may still fit the file, and wins when none does.
    int status = -1;
    std::unique_ptr<ModelSnapshot> borrowed; // the model of the first read with status 0
    for (std::size_t k = 0; k < readers.size(); ++k) {
        if (k > 0) { // a reader that failed part way leaves a half-filled model
            before->restore();
            set_start_words();
        }
        status = call_reader(*readers[k], unformatted);
        if (status > 0) break;
        if (status == 0 && !borrowed) borrowed = std::make_unique<ModelSnapshot>();
    }
    if (status <= 0 && borrowed) {
        borrowed->restore();
        status = 0;
    }
    if (status < 0) return fail(path, LoadFailure::Damaged, before.get());
    normalise_loaded_model(version);
    return status;
}

} // namespace

bool register_data_file_reader(std::string_view name, PlainReader reader) {
    ReaderSlot* s = find_slot(name);
    if (s == nullptr || s->takes_flag) return false;
    s->plain = reader;
    return true;
}

bool register_data_file_reader(std::string_view name, FlagReader reader) {
    ReaderSlot* s = find_slot(name);
    if (s == nullptr || !s->takes_flag) return false;
    s->flagged = reader;
    return true;
}

std::vector<std::string> data_file_readers_for(double version) {
    std::vector<std::string> names;
    for (const ListedRow& row : listed_rows())
        for (const double c : row.versions)
            if (version_equals(version, c)) {
                names.assign(row.readers.begin(), row.readers.end());
                return names;
            }
    for (const RangeRow& row : range_rows())
        if (version > row.above && version < row.below) {
            names.emplace_back(row.reader);
            return names;
        }
    return names;
}

int listed_data_file_versions() {
    int n = 0;
    for (const ListedRow& row : listed_rows())
        n += static_cast<int>(row.versions.size());
    return n;
}

void set_full_symmetry_setter(void (*setter)(int on)) {
    full_symmetry_setter = setter;
}

} // namespace kv

void LOAD_DATA_FILE(int& status) {
    status = 1;
    std::string path;
    std::unique_ptr<kv::ModelSnapshot> before;
    try {
        // A switch of result sets that a killed run left half done is finished first, an unfinished
        // run dropped, so the job opens with one run's results.
        kv::settle_idle_job_results(std::string(kv::trim_right(JOB_BASE_NAME)));
        path = kv::job_file(kv::trim_right(JOB_BASE_NAME), "dat");
        status = kv::load(path, before);
    } catch (const std::bad_alloc&) {
        // Out of memory for the model's copy or in the normalisation: the file could not be taken in.
        try {
            status = kv::fail(path, kv::LoadFailure::Damaged, before.get());
        } catch (const std::bad_alloc&) {
            status = -1;
        }
    } catch (...) {
        // A fault of ours, not of the file: reported as such, with the model as it was.
        kv::show_internal_fault("LOAD_DATA_FILE");
        if (before) before->restore();
        status = -1;
    }
}
