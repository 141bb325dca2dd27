#pragma once
// Status values of the record I/O kit. Each file reader maps them onto the system's own status codes.

namespace kv {

enum IoStatus : int {
    IO_OK = 0,
    IO_END = -1,      // end of file reached before the read could start (not damage)
    IO_BAD = -2,      // damaged content: a value that does not parse, a broken record frame
    IO_SHORT = -3,    // a read asked for more items than the record holds
    IO_OPEN = -4,     // the file does not exist or cannot be opened
    IO_LOCKED = -5,   // another process kept the file locked longer than the retry allows
    IO_WRITE = -6,    // writing, flushing or renaming into place failed (the old file is untouched)
    IO_CAPACITY = -7, // a count from the file exceeds what the reader may hold
};

} // namespace kv
