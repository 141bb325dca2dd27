// Shared pieces of the result-file readers and writers.
#include "results/result_files.h"

#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/records/safe_file.h"

#include <charconv>

kv::ResultFile FIELD_FILE;
kv::ResultFile GEOMETRY_FILE;
int32_t FIELD_COMPONENT = 0;
int32_t REPORT_IN_PROGRESS = 0;

namespace kv {

std::string real_text(double v) {
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

namespace {

// Values `per_line` to a record, blank-separated, in their shortest exact text.
template <class T> void append_values(std::string& out, std::span<const T> values, int per_line) {
    if (values.empty()) out += "\r\n";
    const auto step = static_cast<std::size_t>(per_line);
    char buf[40];
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (i % step != 0) out += ' ';
        const auto r = std::to_chars(buf, buf + sizeof buf, values[i]);
        out.append(buf, r.ptr);
        if ((i + 1) % step == 0 || i + 1 == values.size()) out += "\r\n";
    }
}

} // namespace

void append_reals(std::string& out, std::span<const double> values, int per_line) {
    append_values(out, values, per_line);
}

void append_ints(std::string& out, std::span<const int> values, int per_line) {
    append_values(out, values, per_line);
}

int write_file_whole(const std::string& path, std::string_view bytes, int wait_ms,
                     SafeOutputFile::Mode mode) {
    SafeOutputFile out(path, wait_ms, mode);
    out.append(bytes);
    return out.commit();
}

int ResultFile::open(const std::string& path, bool binary, int wait_ms) {
    close();
    std::string bytes;
    const int rc = read_whole_file(path, bytes, wait_ms);
    if (rc != IO_OK) return rc;
    assign(std::move(bytes), binary);
    return IO_OK;
}

void ResultFile::assign(std::string bytes, bool binary) {
    ++generation_;
    binary_ = binary;
    open_ = true;
    // A record file lives in its reader alone (step files run to many megabytes); text keeps a copy
    // for rewinding.
    if (binary) {
        bytes_.clear();
        records_.assign(std::move(bytes));
        return;
    }
    bytes_ = std::move(bytes);
    rewind();
}

void ResultFile::close() {
    ++generation_;
    open_ = false;
    layout_version_ = 0.0;
    bytes_.clear();
    text_.assign(std::string());
    records_.assign(std::string());
}

void ResultFile::rewind() {
    if (!open_) return;
    if (binary_)
        records_.rewind();
    else
        text_.assign(bytes_);
}

ResultFile::Position ResultFile::position() const {
    if (!open_) return {};
    return {binary_ ? records_.record_number() : text_.record_number() - 1};
}

bool ResultFile::seek(Position p) {
    rewind();
    if (!open_ || p.records < 0) return false;
    // Record frames are passed without reading their items; text records by their line ends.
    bool ok = true;
    if (binary_) {
        for (int r = 0; r < p.records && ok; ++r)
            ok = records_.next() == IO_OK;
    } else {
        ok = p.records == 0 || text_.skip(p.records) == IO_OK;
    }
    if (!ok) rewind();
    return ok;
}

HostSlot<ResultDrawingHost>& result_drawing_slot() {
    static HeadlessResultDrawingHost headless;
    static HostSlot<ResultDrawingHost> slot(headless);
    return slot;
}

HostSlot<ResultScreenHost>& result_screen_slot() {
    static HeadlessResultScreenHost headless;
    static HostSlot<ResultScreenHost> slot(headless);
    return slot;
}

void show_damaged_result_box(const char* caption) {
    message_box(caption,
                "The result file is damaged or being opened by another program.\nCannot display the results.",
                BoxButtons::Ok, BoxIcon::Warning);
}

void show_damaged_result_message() {
    if (MESSAGES_ENABLED == 1) show_damaged_result_box();
}

void report_damaged_result() {
    show_damaged_result_message();
    DISPLAY_STATUS = -1;
    if (MESSAGES_ENABLED == 1 && DISPLAY_MODE < 100) result_screen_host().clear_screen();
}

void report_missing_result(const std::string& path, BoxIcon icon) {
    message_box("Open File: " + path, "Result file does not exist!", BoxButtons::Ok, icon);
}

} // namespace kv

#include "results/result_areas.h"

namespace kv {

void draw_result_view() {
    ResultDrawingHost& host = result_drawing_host();
    if (DISPLAY_MODE < 100) host.draw_result_panel(STEP_TIME);
    host.draw_result_field();
}

} // namespace kv
