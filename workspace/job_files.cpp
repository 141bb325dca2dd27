#include "workspace/job_files.h"

#include "platform/records/paths.h"
#include "words/shell_state.h"

namespace kv {

namespace {

// Characters of a UTF-8 text (continuation bytes do not count).
std::size_t character_count(std::string_view s) {
    std::size_t n = 0;
    for (const char c : s)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

bool job_base(std::string_view ext, std::string_view& base) {
    base = trim_right(JOB_BASE_NAME);
    if (job_name_is_blank(base)) return false; // blanks or tabs only are no name, as an empty one
    return character_count(base) + 1 + character_count(ext) <=
           static_cast<std::size_t>(JOB_NAME_FIELD_LENGTH);
}

} // namespace

bool new_job_file(std::string_view ext, std::string& name) {
    name.clear();
    std::string_view base;
    if (!job_base(ext, base)) return false;
    name.assign(base);
    name += '.';
    name += ext;
    return true;
}

bool existing_job_file(std::string_view ext, std::string& name) {
    name.clear();
    std::string_view base;
    if (!job_base(ext, base)) return false;
    name = job_file(base, ext);
    return true;
}

std::string text_field(const std::string& text) {
    std::string field = text.substr(0, JOB_NAME_FIELD_LENGTH);
    field.resize(JOB_NAME_FIELD_LENGTH, ' ');
    return field;
}

} // namespace kv
