#pragma once
// The batch file ".fil": one data-file base name per record, left-justified in a field of 256
// characters and ended by CR LF, without header or count; at most BATCH_CAPACITY records are read.
// Names are Latin-1 on disk and UTF-8 in memory, held without their blank padding.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

inline constexpr std::size_t BATCH_RECORD_LENGTH = 256;

// Reads the names of a batch file: a longer record is cut at 256 characters, reading stops at the end
// of the file or after BATCH_CAPACITY names. IO_OK (also for an empty file) or IO_OPEN.
int read_batch_file(const std::string& path, std::vector<std::string>& names);

// Writes the names, each padded to 256 characters (a longer one cut), replacing the file by rename so
// that a failed write leaves the old file whole. IO_OK or IO_WRITE.
int write_batch_file(const std::string& path, const std::vector<std::string>& names);

// True for a name that stands for a file of the batch's own folder: not blank, no folder separator
// ("/" or "\"), no drive (":"), no control character, not "." or "..".
bool is_bare_batch_name(std::string_view name);

} // namespace kv
