// What the splash evaluation reads besides the result areas: the splash factor of a weld-growth or lobe
// series, and the job's peak temperatures, read once per file version.
#include "results/peak_temperatures.h"
#include "results/result_files.h"
#include "results/splash.h"
#include "results/splash_parts.h"

#include "platform/records/paths.h"
#include "platform/records/text_io.h"
#include "workspace/job_files.h"

#include <filesystem>

namespace kv {

namespace {

// The file and modification time of the peak temperatures last read, and what the read gave.
struct PeakCache {
    bool valid = false;
    std::string path;
    long long mtime = -1;
    bool have_peaks = false;
};
PeakCache peak_cache;

// The fourth number from the seventh line on of a series table; false when the file has none.
bool table_splash_factor(const std::string& path, double& factor) {
    if (!file_exists(path)) return false;
    TextReader in;
    if (in.open(path) != IO_OK || in.skip(6) != IO_OK) return false;
    double v[4] = {};
    if (in.read({v[0], v[1], v[2], v[3]}) != IO_OK) return false;
    factor = v[3];
    return true;
}

} // namespace

double series_splash_factor(const std::string& job_base) {
    // The series prefix: the job's file name cut before its last "_", in the job's folder.
    const std::string_view trimmed = trim_right(job_base);
    if (trimmed.empty()) return SIM_CONTROL.NUGGET_TARGET.splash_modifier; // no job, no series beside it
    const std::filesystem::path base{std::string(trimmed)};
    std::string name = base.filename().string();
    const std::size_t cut = name.rfind('_');
    name = cut == std::string::npos ? std::string() : name.substr(0, cut);
    const std::string prefix = (base.parent_path() / name).string() + "_Weld-nugget-diameter.";
    const auto& pp = SIM_CONTROL.PROCEDURE_PARAMETERS;
    const bool growth_grid = pp.current.count >= 2 && pp.second.count >= 2;
    double factor = 0.0;
    if (growth_grid && table_splash_factor(prefix + "wgc", factor)) return factor;
    if (table_splash_factor(prefix + "wbl", factor)) return factor;
    if (table_splash_factor(prefix + "wgc", factor)) return factor;
    return SIM_CONTROL.NUGGET_TARGET.splash_modifier;
}

bool splash_peaks(bool read_peak_file_now) {
    if (!read_peak_file_now) return true;
    std::string path;
    if (!existing_job_file("tpk", path)) path.clear();
    const long long mtime = path.empty() ? -1 : file_mtime(path);
    if (peak_cache.valid && peak_cache.path == path && peak_cache.mtime == mtime)
        return peak_cache.have_peaks;
    const int rc = read_peak_file(path);
    peak_cache = {true, path, mtime, rc == PEAKS_READ};
    if (rc == PEAKS_DAMAGED) report_damaged_result(); // once for this version of the file
    return peak_cache.have_peaks;
}

void forget_splash_peaks() {
    peak_cache = {};
}

} // namespace kv
