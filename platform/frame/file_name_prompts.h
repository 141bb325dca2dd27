#pragma once
// The program's fourteen file-name prompts. Each shows the Open or Save dialog with its own title
// (English or German), filter, default extension and initial file name, and splits the chosen file
// into its base name and its folder, which the caller turns into the job's path or its own names.
// A prompt keeps no state and changes no program word; without the keep-folder option (every prompt
// but ASK_IMAGE_FILE) a confirmed choice leaves the chosen file's folder as the current folder.
#include "platform/frame/file_prompt.h"

#include <span>
#include <string>

namespace kv {

enum class FileNamePrompt {
    ASK_SAVE_DATA_FILE,
    ASK_SAVE_V9_FILE,
    ASK_SAVE_V8_FILE,
    ASK_SAVE_V7_FILE,
    ASK_SAVE_V6_FILE,
    ASK_NEW_DATA_FILE,
    ASK_NEW_BATCH_FILE,
    ASK_IMAGE_FILE,
    ASK_OPEN_DATA_FILE,
    ASK_ADD_DATA_FILE,
    ASK_OPEN_BATCH_FILE,
    ASK_ADD_BATCH_FILE,
    ASK_DATABASE_FILE,
    ASK_OBJECT_DATA_FILE,
};

// The file name a prompt offers first: the caller's name argument (a name or a full path), "Untitled"
// ("OhneTitel" in German), or none.
enum class InitialName { NameArgument, Untitled, Blank };

struct FileNamePromptRow {
    FileNamePrompt prompt;
    PromptKind kind;
    const char* english_title;
    const char* german_title;
    const char* filter;            // Windows form, see file_prompt.h
    const char* default_extension; // without the dot
    InitialName initial;
    bool clears_name;   // the name argument is blank on entry
    bool clears_folder; // the folder argument is blank on entry
    unsigned options;   // kPrompt... flags
};

// The rows in the order of FileNamePrompt.
std::span<const FileNamePromptRow> file_name_prompts();
const FileNamePromptRow& file_name_prompt(FileNamePrompt prompt);

// The dialog request of a prompt: the title by language (2 German, else English) and the initial file
// name from the name argument where the row says so.
FilePromptRequest file_name_request(FileNamePrompt prompt, int language, const std::string& name);

// Shows the prompt. The arguments the row clears are blanked first. True when the user chose a file:
// `name` is then the chosen file's name without folder, and without its extension when that extension is
// the prompt's default one (compared without regard to case); `folder` is the file's folder without a
// trailing separator ("/" for a file in the root folder). A Save prompt whose file to be written (name,
// "." and the default extension) is not the file the dialog confirmed asks before that file is replaced
// when it exists; No shows the dialog again. False after a cancel, and after the message that the chosen
// path is too long for the name fields; the arguments then hold what the clearing left.
bool ask_file_name(FileNamePrompt prompt, int language, std::string& name, std::string& folder);

// The message caption and text when a chosen path (or the file to be written) is longer than the name
// fields allow.
inline constexpr const char* PATH_TOO_LONG_TEXT =
    "The path of the chosen file is too long. File and folder names of up to 255 characters "
    "can be kept:\n\n";

} // namespace kv
