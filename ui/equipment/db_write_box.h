#pragma once
// The message of a database writer's failed status. The database writers share status -105, whose
// table entry names the material database; the box of an editor names the file it wrote instead, so
// the user is not sent to look at another database.

namespace kv {

// Shows `status` (negative) with SHOW_STATUS, or for -105 the box captioned `caption` followed by
// `file` that says `file` cannot be written.
void show_database_write_status(int status, const char* caption, const char* file);

} // namespace kv
