#pragma once
// The outline of one object read from a text file of x, y, r lines (mm; r the radius of the arc to
// the next point), for inserting it into a model or a shape entry.
#include <string>

namespace kv {

inline constexpr int OBJECT_DATA_READ = 1;
inline constexpr int OBJECT_DATA_FAILED = -1;

// Reads up to 50 points of the file at `path` into IMPORTED_OUTLINE, which is cleared first. Each
// point is one line of three values separated by blanks or commas; blank lines are passed over and
// lines after the 50th are not read. OBJECT_DATA_READ with IMPORTED_POINT_COUNT set to the points
// read (0 for a file without data); OBJECT_DATA_FAILED when the file cannot be opened or a line does
// not hold three finite numbers, IMPORTED_POINT_COUNT then unchanged. Shows nothing.
int read_object_data_file(const std::string& path);

// The file of a folder and a base name as the prompts give them: folder, separator, name and ".txt".
std::string object_data_path(const std::string& folder, const std::string& name);

} // namespace kv
