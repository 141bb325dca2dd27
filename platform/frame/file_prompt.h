#pragma once
// The Open and Save file prompts.
//
// A prompt shows the file dialog with a title, a filter list written as the Windows filter strings are
// ("Data Files (*.dat)|*.dat|All Files (*.*)|*.*||": description and pattern pairs, patterns separated
// by ";"), an initial file name (a name, or a full path whose folder the dialog starts in), an initial
// folder and a default extension that a chosen name without extension gets. Options:
//  - kPromptOverwrite: Save asks before an existing file is replaced ("No" shows the dialog again);
//  - kPromptKeepFolder: the current folder of the process stays as it was; without it, a confirmed
//    choice makes the chosen file's folder the current folder;
//  - kPromptPathMustExist / kPromptFileMustExist: Open accepts only an existing folder / file (others
//    get a message and the dialog again).
// A chosen path longer than max_path is not taken: the result says so (`too_long`) and the caller
// tells the user. An installed frame responder (frame_responder.h) answers in place of the dialog.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

constexpr unsigned kPromptOverwrite = 2;
constexpr unsigned kPromptHideReadOnly = 4; // no read-only box: the dialogs never show one
constexpr unsigned kPromptKeepFolder = 8;
constexpr unsigned kPromptPathMustExist = 2048;
constexpr unsigned kPromptFileMustExist = 4096;

enum class PromptKind { Open, Save };

struct FilePromptRequest {
    PromptKind kind = PromptKind::Open;
    std::string title;
    std::string filter;            // Windows form, see above
    int filter_index = 1;          // 1-based
    std::string initial_name;      // file name or full path; may be blank
    std::string initial_folder;    // "" : the initial name's folder, else the current folder
    std::string default_extension; // without the dot; "" : none
    unsigned options = 0;
    int max_path = 255;
};

struct FilePromptResult {
    bool chosen = false;
    bool too_long = false;  // not chosen: the path chosen was longer than max_path (`path` holds it)
    std::string path;       // the full path chosen
    std::string file_title; // its file name without the folder
};

// Shows the prompt (from any thread; the dialog itself runs on the GUI thread).
FilePromptResult ask_file(const FilePromptRequest& request);

// The Save dialogs' question before an existing file is replaced, captioned with the prompt's title:
// true when the user answers Yes.
bool confirm_replace(const FilePromptRequest& request, const std::string& file_name);

struct FileFilter {
    std::string description;
    std::vector<std::string> patterns; // "*" where the Windows filter says "*.*"
    bool operator==(const FileFilter&) const = default;
};

// The filters of a Windows filter string, in order. Parsing stops at an empty description (the "||"
// end) or at a description without pattern.
std::vector<FileFilter> parse_file_filter(std::string_view filter);

} // namespace kv
