#include "platform/records/dat_records.h"

#include "platform/records/paths.h"

#include <cmath>
#include <cstring>

namespace kv {

int DatRecords::open_text(const std::string& path) {
    text_ = true;
    return text_reader_.open(path);
}

int DatRecords::open_binary(const std::string& path) {
    text_ = false;
    return binary_reader_.open(path);
}

void DatRecords::assign_text(std::string content) {
    text_ = true;
    text_reader_.assign(std::move(content));
}

void DatRecords::assign_binary(std::string bytes) {
    text_ = false;
    binary_reader_.assign(std::move(bytes));
}

namespace {

bool all_finite(std::span<const DatValue> values) {
    for (const DatValue& v : values)
        if (v.kind == DatValue::Kind::Real && !std::isfinite(*static_cast<double*>(v.target))) return false;
    return true;
}

} // namespace

int DatRecords::read(std::span<const DatValue> values) {
    int rc = IO_OK;
    if (text_) {
        items_.clear();
        for (const DatValue& v : values) {
            if (v.kind == DatValue::Kind::Int)
                items_.emplace_back(*static_cast<int32_t*>(v.target));
            else
                items_.emplace_back(*static_cast<double*>(v.target));
        }
        rc = text_reader_.read(std::span<const ListItem>(items_));
    } else {
        rc = binary_reader_.next();
        for (std::size_t k = 0; rc == IO_OK && k < values.size(); ++k) {
            if (values[k].kind == DatValue::Kind::Int)
                rc = binary_reader_.get(*static_cast<int32_t*>(values[k].target));
            else
                rc = binary_reader_.get(*static_cast<double*>(values[k].target));
        }
    }
    if (rc == IO_OK && !all_finite(values)) rc = IO_BAD;
    return rc;
}

int DatRecords::read_text(std::string& text, int length) {
    if (text_) return text_reader_.read_line(text);
    const int rc = binary_reader_.next();
    return rc == IO_OK ? binary_reader_.get_text(text, length) : rc;
}

std::string job_path(const char* base, const char* ext) {
    const std::size_t n = base == nullptr ? 0 : ::strnlen(base, 256);
    const std::string_view field(base == nullptr ? "" : base, n);
    return job_file(native_path(trim_right(field)), ext);
}

} // namespace kv
