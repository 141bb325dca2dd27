#include "platform/ask/ask.h"
#include "platform/records/index_miss.h"
#include "platform/records/paths.h"
#include "words/preferences.h"
#include "words/preferences_layouts.h"
#include "words/status_table.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <filesystem>
#include <initializer_list>
#include <system_error>

namespace kv {
namespace {

constexpr const char* LOAD_CAPTION = "Error Loading Database";
constexpr const char* DAMAGED_TEXT =
    "The preferences database, PREFERS.DBS, is damaged.        \n\nA new one will be "
    "automatically generated with the original default preferences.";
constexpr const char* WRONG_VERSION_TEXT = "Wrong version of the preferences database, PREFERS.DBS. ";

std::string in_program_folder(const char* name) {
    return native_path(std::string(trim_right(PROGRAM_FOLDER)) + "\\" + name);
}

bool is_one_of(double version, std::initializer_list<double> written) {
    return std::any_of(written.begin(), written.end(), [&](double w) { return version_equals(version, w); });
}

// Loading without touching the file (set_preferences_read_only).
bool g_read_only = false;

// Reports a damaged file and removes it; the next load writes a fresh one. Read-only: the built-in
// values stand in for whatever part of the file was read, and the file stays.
void take_damaged_file_path(const std::string& path) {
    if (g_read_only) {
        set_builtin_preferences(PREFERENCES);
        return;
    }
    message_box(LOAD_CAPTION, DAMAGED_TEXT, BoxButtons::Ok, BoxIcon::Warning);
    std::error_code ec;
    std::filesystem::remove(path, ec);
}

// A file that no reader knows may come from a newer program: it is kept under another name instead of
// being deleted or overwritten. False when it could not be moved (it then stays where it is).
bool keep_file_aside(const std::string& path) {
    constexpr int MAX_ASIDE_FILES = 100; // earlier files set aside are kept as well
    const std::string aside = preferences_aside_path();
    for (int n = 1; n <= MAX_ASIDE_FILES; ++n) {
        const std::string name = n == 1 ? aside : aside + "." + std::to_string(n);
        std::error_code ec;
        if (std::filesystem::exists(name, ec) || ec) continue;
        std::filesystem::rename(path, name, ec);
        return !ec;
    }
    return false;
}

void load(bool may_set_aside) {
    int status = 0;
    const std::string path = preferences_path();
    if (!file_exists(path) && g_read_only) {
        set_builtin_preferences(PREFERENCES);
        return;
    }
    if (!file_exists(path)) {
        set_builtin_preferences(PREFERENCES);
        int write_status = 0;
        WRITE_PREFERENCES(write_status); // a failure shows up below as a file that cannot be read
    }

    double version = 0.0;
    RecordReader r;
    if (r.open(path) != IO_OK || r.read({version}) != IO_OK) {
        take_damaged_file_path(path);
        return;
    }

    const PrefsReaderChoice choice = prefs_reader_for(version);
    if (!choice.reader && g_read_only) {
        set_builtin_preferences(PREFERENCES);
        return;
    }
    if (!choice.reader) {
        message_box(LOAD_CAPTION, WRONG_VERSION_TEXT, BoxButtons::Ok, BoxIcon::Error);
        if (may_set_aside && keep_file_aside(path)) {
            load(false); // no file now: a fresh one from the built-in values
        } else {
            set_builtin_preferences(PREFERENCES);
        }
        return;
    }
    const IndexMissWatch watch; // a reader that indexed outside the preferences failed, whatever it says
    choice.reader(status);
    if (watch.missed()) status = -1;
    if (status < 0 && choice.fallback) {
        const IndexMissWatch fallback_watch;
        choice.fallback(status);
        if (fallback_watch.missed()) status = -1;
    }
    if (status < 0) take_damaged_file_path(path);
}

} // namespace

void set_builtin_preferences(Preferences& p) {
    p.PREF_ELEMENTS_PER_SHEET = 500;
    p.PREF_MAX_INTERFACE_THICKNESS = f32(0.05);
    p.PREF_STOP_AT_MELTING = 1;
    p.PREF_WORKPIECE_MATERIAL = 25;
    p.PREF_COATING_MATERIAL = 24;
    p.PREF_ELECTRODE_MATERIAL = 2;
    p.PREF_ELECTRODE_FORM = 6;
    p.PREF_MACHINE = 2;
    p.PREF_LIMIT_TO_MACHINE = 0;
    p.PREF_TIME_UNIT = 2;
    p.PREF_FORCE_UNIT = 1;
    p.PREF_MAINS_FREQUENCY = 50.0;
    p.PREF_CONTROL_MODE = 1;
    const double times[PHASE_COUNT] = {40.0, 200.0, 100.0, 0.0, 0.0};
    const double steps[PHASE_COUNT] = {0.5, f32(0.2), 1.0, 1.0, 10.0};
    const int32_t saves[PHASE_COUNT] = {10, 5, 10, 10, 10};
    for (int i = 1; i <= PHASE_COUNT; ++i) {
        p.PREF_PROCESS_TIMES(i) = times[i - 1];
        p.PREF_TIME_STEPS(i) = steps[i - 1];
        p.PREF_SAVE_STEPS(i) = saves[i - 1];
    }
    p.PREF_SPLASH_MODIFIER = 0.0;
    p.PREF_ELASTIC_LOADING = 0;
    p.PREF_THERMAL_STRESSES = 0;
    p.PREF_RESIDUALS = 0;
    p.PREF_NUGGET_AT_INTERFACE = 1;
    p.PREF_NUGGET_CRITERION = 0;
}

std::string preferences_path() {
    return in_program_folder(PREFERENCES_FILE_NAME);
}
std::string preferences_aside_path() {
    return in_program_folder(PREFERENCES_ASIDE_NAME);
}

PrefsReaderChoice prefs_reader_for(double v) {
    const double a = std::fabs(v);
    if (is_one_of(v, {7.02})) return {READ_PREFS_V7_02};
    if (is_one_of(v, {7.2, 7.3})) return {READ_PREFS_V7_3};
    if (is_one_of(v, {8.0})) return {READ_PREFS_V8_4, READ_PREFS_V8_0};
    if (is_one_of(v, {8.2, 8.3, 8.33, 8.4})) return {READ_PREFS_V8_4};
    if (is_one_of(v, {8.6, 8.7, 8.8, 9.0})) return {READ_PREFS_V9_0};
    if (is_one_of(v, {9.66})) return {READ_PREFS_V9_66};
    if (is_one_of(v, {9.68})) return {READ_PREFS_V9_68};
    if (is_one_of(v, {9.71, 9.87}) || (a > f32(9.89) && a <= f32(10.39))) return {READ_PREFS_V10_39};
    if (a > f32(10.39) && a <= f32(10.7)) return {READ_PREFS_V10_7};
    if (a > f32(10.7)) return {READ_PREFS_CURRENT};
    return {};
}

void adjust_preferred_frame_size() {
    FrameSize& f = FRAME_SIZE;
    if (f.use_preferred == 0) {
        f.width = f.measured_width;
        f.height = f.measured_height;
        return;
    }
    if (f.measured_width > 0) f.width = std::min(f.width, f.measured_width);
    if (f.measured_height > 0) f.height = std::min(f.height, f.measured_height);
    f.width = std::max(f.width, MIN_PREFERRED_WIDTH);
    f.height = std::max(f.height, MIN_PREFERRED_HEIGHT);
}

} // namespace kv

void WRITE_PREFERENCES(int& status) {
    status = 1;
    try {
        if (kv::write_prefs_file(kv::preferences_path(), kv::current_prefs_layout()) == kv::IO_OK) return;
    } catch (const std::exception&) {
    }
    status = kv::STATUS_PREFERENCES_WRITE;
}

void kv::set_preferences_read_only(bool read_only) {
    g_read_only = read_only;
}

void LOAD_PREFERENCES() {
    try {
        kv::load(true);
    } catch (const std::exception&) {
        // Out of memory in the middle of a load: the fields keep what was read so far.
    }
}

namespace kv {
namespace {

// One reader: status 1 on entry unless `keeps_status`, -1 when the layout cannot be read.
void run_reader(PrefsVersion layout, bool keeps_status, int& status) {
    if (!keeps_status) status = 1;
    try {
        if (read_prefs_file(preferences_path(), prefs_layout(layout)) != IO_OK) status = -1;
    } catch (const std::exception&) {
        status = -1;
    }
}

} // namespace
} // namespace kv

void READ_PREFS_V7_02(int& status) {
    kv::run_reader(kv::PrefsVersion::V7_02, true, status);
}
void READ_PREFS_V7_3(int& status) {
    kv::run_reader(kv::PrefsVersion::V7_3, true, status);
}
void READ_PREFS_V7_MACHINE(int& status) {
    kv::run_reader(kv::PrefsVersion::V7_MACHINE, true, status);
}
void READ_PREFS_V8_0(int& status) {
    kv::run_reader(kv::PrefsVersion::V8_0, false, status);
}
void READ_PREFS_V8_4(int& status) {
    kv::run_reader(kv::PrefsVersion::V8_4, false, status);
}
void READ_PREFS_V9_0(int& status) {
    kv::run_reader(kv::PrefsVersion::V9_0, false, status);
}
void READ_PREFS_V9_66(int& status) {
    kv::run_reader(kv::PrefsVersion::V9_66, false, status);
}
void READ_PREFS_V9_68(int& status) {
    kv::run_reader(kv::PrefsVersion::V9_68, false, status);
}
void READ_PREFS_V10_39(int& status) {
    kv::run_reader(kv::PrefsVersion::V10_39, false, status);
}
void READ_PREFS_V10_7(int& status) {
    kv::run_reader(kv::PrefsVersion::V10_7, false, status);
}

void READ_PREFS_CURRENT(int& status) {
    kv::run_reader(kv::PrefsVersion::Current, false, status);
    if (status >= 0) kv::adjust_preferred_frame_size();
}
