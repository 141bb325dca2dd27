#pragma once
// The message each status code shows; SHOW_STATUS turns the codes into message boxes.
#include "platform/ask/ask.h"
#include "words/status_codes.h"

#include <optional>
#include <span>
#include <string>

namespace kv {

// How a row builds its texts.
enum class StatusTextKind {
    Fixed,     // caption, short text and box text as given
    FixedFile, // short text and caption prefix followed by `file`
    JobFile,   // ... followed by the trimmed JOB_BASE_NAME and the extension `file`
    BatchFile, // ... followed by the trimmed batch file name (BATCH_LIST entry 0) and `file`
    Limit,     // short and box text: prefix, `limit` right-aligned in 12 characters, "!"
    Object,    // short text: prefix, the object number (last - status + 1), `file` as the rest
};

struct StatusRow {
    int first; // codes first .. last, inclusive
    int last;
    StatusTextKind kind;
    BoxIcon icon;
    const char* caption;    // the caption, or its prefix for the file rows
    const char* short_text; // the short text, or its prefix for the file and limit rows
    const char* box_text;   // nullptr: the box shows the short text
    const char* file = nullptr;
    int limit = 0;
};

// The rows of every negative code with its own message.
std::span<const StatusRow> status_rows();

// What SHOW_STATUS shows for one code.
struct StatusMessage {
    std::string caption;
    std::string short_text; // kept in STATUS_TEXT
    std::string box_text;
    BoxIcon icon = BoxIcon::None;
};

// The message of a code; nothing for the silent codes 0 and -333. Codes without a row of their own
// give the undefined-error message (negative) or "Simulation finished!" (positive).
std::optional<StatusMessage> status_message(int status);

} // namespace kv
