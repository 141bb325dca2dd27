// The scratch folder and the quiet message boxes of the fuzz targets.
#include "tests/fuzz/fuzz_support.h"

#include "materials/material_db.h"
#include "platform/ask/ask.h"
#include "words/shell_state.h"

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace kv_fuzz {

namespace fs = std::filesystem;

namespace {

std::atomic<long long> g_boxes{0};

class QuietAsk : public kv::AskBackend {
  public:
    kv::BoxAnswer message_box(const kv::MessageBoxRequest& request) override {
        ++g_boxes;
        return kv::default_answer(request);
    }
};

struct Scratch {
    std::string folder;
    Scratch() {
        std::error_code ec;
        const fs::path shm = "/dev/shm";
        const fs::path root =
            fs::is_directory(shm, ec) && ::access(shm.c_str(), W_OK) == 0 ? shm : fs::temp_directory_path();
        std::string pattern = (root / "kv_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        folder = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(folder, ec);
    }
};

} // namespace

const std::string& scratch_folder() {
    static Scratch scratch;
    return scratch.folder;
}

std::string scratch_path(const std::string& name) {
    return scratch_folder() + "/" + name;
}

std::string job_base() {
    return scratch_path("job");
}

void write_bytes(const std::string& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) std::abort(); // the scratch folder must take the input, or the run means nothing
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void use_scratch_program_folder() {
    static const bool copied = [] {
        for (const char* db : {"Material.dbs", "Material_txt.dbs", "Material.nam", "Electrode.dbs",
                               "Workpiece.dbs", "Machine.dbs"}) {
            const fs::path from = fs::path(KV_PROGRAM_DIR) / db;
            std::error_code ec;
            fs::copy_file(from, scratch_path(db), fs::copy_options::overwrite_existing, ec);
        }
        return true;
    }();
    (void)copied;
    PROGRAM_FOLDER = scratch_folder();
    kv::MATERIAL_DB_FOLDER = scratch_folder();
    JOB_BASE_NAME = job_base();
}

void quiet_message_boxes() {
    static QuietAsk quiet;
    static const bool installed = (kv::set_ask_backend(&quiet), true);
    (void)installed;
}

long long message_boxes_shown() {
    return g_boxes.load();
}

} // namespace kv_fuzz
