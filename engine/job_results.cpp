#include "engine/job_results.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

namespace kv {

namespace {

constexpr const char* EXTENSIONS[] = {
    "lst", "ers", "tem", "cud", "vol", "trt", "frm",        // results list and step files
    "tpk", "cr7", "t85", "aus", "mar", "bai", "pel", "hdv", // node fields
    "par", "tot",                                           // process values
    "tmp", "lsg", "rsg", "bcd", "stn", "str", "sts",        // deformation solver
    "rss", "rst", "rsn", "crk"};                            // residual-stress solver

// The marker of the temporary name SafeOutputFile gives a new file: "." + name + ".kvtmp-" + ...
constexpr std::string_view TEMP_MARK = ".kvtmp-";
// SafeOutputFile cuts the name inside its temporary name to this length.
constexpr std::size_t TEMP_NAME_LENGTH = 180;

bool same_text(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// True when `name` is "<base>.<ext>" for a result extension (the extension in any case), or a
// temporary file of one.
bool is_result_file(std::string_view name, std::string_view base) {
    std::string_view file = name;
    bool temp = false;
    if (const std::size_t mark = name.find(TEMP_MARK);
        name.starts_with('.') && mark != std::string_view::npos) {
        file = name.substr(1, mark - 1);
        temp = true;
    }
    if (!file.starts_with(base) || file.size() < base.size() + 2 || file[base.size()] != '.') return false;
    const std::string_view ext = file.substr(base.size() + 1);
    for (const char* e : EXTENSIONS) {
        if (same_text(ext, e)) return true;
        // A long name was cut inside the temporary name.
        if (temp && file.size() == TEMP_NAME_LENGTH) {
            const std::string full = std::string(base) + "." + e;
            if (full.size() > TEMP_NAME_LENGTH && same_text(full.substr(0, TEMP_NAME_LENGTH), file))
                return true;
        }
    }
    return false;
}

} // namespace

std::span<const char* const> job_result_extensions() {
    return EXTENSIONS;
}

bool remove_job_results(const std::string& job_base) {
    namespace fs = std::filesystem;
    const fs::path job(job_base);
    const fs::path folder = job.parent_path().empty() ? fs::path(".") : job.parent_path();
    const std::string base = job.filename().string();
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) return false;
    std::vector<fs::path> found;
    for (; it != fs::directory_iterator(); it.increment(ec)) {
        if (ec) return false;
        std::error_code kind;
        if (is_result_file(it->path().filename().string(), base) && !it->is_directory(kind))
            found.push_back(it->path());
    }
    bool removed_all = true;
    for (const fs::path& p : found) {
        std::error_code rm;
        fs::remove(p, rm);
        if (rm) removed_all = false;
    }
    return removed_all;
}

} // namespace kv
