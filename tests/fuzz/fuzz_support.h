#pragma once
// What the fuzz targets of the file readers share. Every target is a libFuzzer entry point
// (LLVMFuzzerTestOneInput) that writes its input where the program would find the file and calls the
// reader as the program does, from a fresh state, so that an input reproduces alone.
//
// The targets work in one scratch folder per process (in /dev/shm when it is there, files there never
// reach a disk), which stands for the program folder and holds the job "job"; the starter databases of
// the build are copied into it once.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace kv_fuzz {

// The scratch folder, created on first use and removed when the process ends normally.
const std::string& scratch_folder();
// A file in the scratch folder.
std::string scratch_path(const std::string& name);
// The base name of the scratch job (scratch folder + "/job").
std::string job_base();

// Writes `bytes` to `path`, replacing the file.
void write_bytes(const std::string& path, std::string_view bytes);
// The whole file, empty when it cannot be read.
std::string read_bytes(const std::string& path);

// Points PROGRAM_FOLDER, MATERIAL_DB_FOLDER and JOB_BASE_NAME at the scratch folder and copies the
// starter databases of the build's program folder into it (once; later calls only set the words).
void use_scratch_program_folder();

// Installs, once, a message-box backend that gives every box its default answer and keeps nothing (the
// headless backend of the tests records every box, which a run of millions of inputs cannot afford).
void quiet_message_boxes();
// Boxes shown since the process started.
long long message_boxes_shown();

// The input taken apart: a few leading bytes choose the reader's variant or the job's shape, the rest is
// the file. A byte beyond the end of the input reads as 0.
class Input {
  public:
    Input(const uint8_t* data, size_t size) : data_(reinterpret_cast<const char*>(data)), size_(size) {}
    uint8_t take() { return at_ < size_ ? static_cast<uint8_t>(data_[at_++]) : 0; }
    // A value 0 .. n-1 from the next byte.
    int pick(int n) { return take() % n; }
    std::string_view rest() const { return {data_ + at_, size_ - at_}; }

  private:
    const char* data_;
    size_t size_;
    size_t at_ = 0;
};

} // namespace kv_fuzz
