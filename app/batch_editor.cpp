// The batch file editor: the list of the batch's data files, edited by typed and browsed names.
#include "app/batch_commands.h"

#include "model/batch_file.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/frame/file_name_prompts.h"
#include "platform/records/io_status.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"
#include "words/status_codes.h"
#include "words/status_messages.h"
#include "words/view_state.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <unordered_set>
#include <vector>

int32_t BATCH_EDIT_OK = 0;

namespace {

namespace fs = std::filesystem;
using kv::dialogs::Dialog;
using kv::dialogs::DialogEvent;

std::string batch_name() {
    return std::string(kv::trim_right(BATCH_LIST(0)));
}

// A name of the working folder whose data file exists there.
bool data_file_in_folder(const std::string& name) {
    return kv::is_bare_batch_name(name) && kv::file_exists(kv::job_file(kv::batch_folder_job(name), "dat"));
}

void warn(const std::string& caption, const std::string& text) {
    kv::message_box(caption, text, kv::BoxButtons::Ok, kv::BoxIcon::Warning);
}

void warn_not_in_folder(const std::string& name) {
    warn("Add File: " + name + ".dat",
         "Data file is not in the working directory!  Cannot add to batch file: " + batch_name() + ".fil");
}

bool listed(const std::string& name) {
    for (int k = 1; k <= BATCH_COUNT; ++k)
        if (BATCH_LIST(k) == name) return true;
    return false;
}

// The name after the selected line, or at the end when none is selected.
void insert_name(Dialog& d, const std::string& name) {
    int p = d.selection(kv::BATCH_ENTRIES);
    if (p < 1 || p > BATCH_COUNT) p = BATCH_COUNT;
    for (int k = BATCH_COUNT; k > p; --k)
        BATCH_LIST(k + 1) = BATCH_LIST(k);
    BATCH_LIST(p + 1) = name;
    ++BATCH_COUNT;
    FILL_BATCH_FILE(d);
    d.set_enabled(kv::BATCH_REMOVE, true);
}

void show_entry(Dialog& d) {
    const int p = d.selection(kv::BATCH_ENTRIES);
    if (p < 1 || p > BATCH_COUNT) return;
    BATCH_INDEX = p;
    JOB_BASE_NAME = kv::batch_entry_job(p);
    d.set_text(kv::BATCH_ACTIVE, BATCH_LIST(p));
    d.set_text(kv::BATCH_NAME_EDIT, BATCH_LIST(p));
}

void add_typed(Dialog& d) {
    if (BATCH_COUNT >= kv::BATCH_CAPACITY) {
        d.set_text(kv::BATCH_NAME_EDIT, "List full!");
        return;
    }
    const std::string name(kv::trim_right(d.text(kv::BATCH_NAME_EDIT)));
    if (kv::trim_blanks(name).empty()) return;
    if (!kv::is_bare_batch_name(name)) {
        warn_not_in_folder(name);
        return;
    }
    if (!data_file_in_folder(name)) {
        warn("Add File: " + name + ".dat",
             "Data file does not exist!  Cannot add to batch file:" + batch_name() + ".fil");
        return;
    }
    if (listed(name)) return;
    insert_name(d, name);
}

void remove_selected(Dialog& d) {
    if (BATCH_COUNT == 1) {
        d.set_enabled(kv::BATCH_REMOVE, false);
        return;
    }
    const int p = d.selection(kv::BATCH_ENTRIES);
    if (p < 1 || p > BATCH_COUNT) return;
    for (int k = p; k < BATCH_COUNT; ++k)
        BATCH_LIST(k) = BATCH_LIST(k + 1);
    BATCH_LIST(BATCH_COUNT).clear(); // the field the last name left
    --BATCH_COUNT;
    FILL_BATCH_FILE(d);
}

// A browse prompt that leaves the current folder where it was: names are taken from the working folder.
bool browse(kv::FileNamePrompt prompt, std::string& name) {
    std::error_code ec;
    const fs::path before = fs::current_path(ec);
    std::string folder;
    if (!kv::ask_file_name(prompt, LANGUAGE, name, folder)) return false;
    if (fs::path(folder) != before) fs::current_path(before, ec);
    return true;
}

bool list_full() {
    if (BATCH_COUNT < kv::BATCH_CAPACITY) return false;
    BATCH_COUNT = kv::BATCH_CAPACITY;
    SHOW_STATUS(kv::STATUS_BATCH_LIMIT);
    return true;
}

void browse_data_file(Dialog& d) {
    if (list_full()) return;
    std::string name;
    if (!browse(kv::FileNamePrompt::ASK_ADD_DATA_FILE, name)) return;
    if (!data_file_in_folder(name)) {
        warn_not_in_folder(name);
        return;
    }
    if (listed(name)) return;
    insert_name(d, name);
    d.set_text(kv::BATCH_NAME_EDIT, name);
}

void browse_batch_file(Dialog& d) {
    std::string name;
    if (!browse(kv::FileNamePrompt::ASK_ADD_BATCH_FILE, name)) return;
    const std::string caption = "Add Batch: " + name + ".fil";
    const std::string path = kv::job_file(kv::batch_folder_job(name), "fil");
    if (!kv::is_bare_batch_name(name) || !kv::file_exists(path)) {
        warn(caption,
             "Batch file is not in the working directory!  Cannot be added to the current batch file: " +
                 batch_name() + ".fil");
        return;
    }
    std::vector<std::string> names;
    if (kv::read_batch_file(path, names) != kv::IO_OK || names.empty()) {
        warn(caption, "The batch file is empty!  No data file to be added to the current batch file: " +
                          batch_name() + ".fil");
        return;
    }
    std::unordered_set<std::string> present;
    for (int k = 1; k <= BATCH_COUNT; ++k)
        present.insert(BATCH_LIST(k));
    bool added = false;
    for (const std::string& n : names) {
        if (present.count(n) || !data_file_in_folder(n)) continue;
        if (BATCH_COUNT >= kv::BATCH_CAPACITY) {
            SHOW_STATUS(kv::STATUS_BATCH_LIMIT);
            break;
        }
        BATCH_LIST(++BATCH_COUNT) = n;
        present.insert(n);
        added = true;
    }
    if (!added) return;
    FILL_BATCH_FILE(d);
    d.set_enabled(kv::BATCH_REMOVE, true);
}

std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    for (int k = 1; k <= BATCH_COUNT; ++k)
        names.push_back(BATCH_LIST(k));
    return names;
}

void accept(Dialog& d) {
    BATCH_EDIT_OK = 1;
    BATCH_COUNT = std::min(BATCH_COUNT, kv::BATCH_CAPACITY);
    if (kv::write_batch_file(kv::batch_file_path(), listed_names()) != kv::IO_OK) {
        SHOW_STATUS(kv::STATUS_BATCH_FILE_WRITE);
        return;
    }
    d.close(kv::dialogs::kOkCommand);
}

// The list as the batch file holds it. The file is never rewritten from what was read (that would
// cut a file beyond the capacity or past a record that cannot be read); one that does not exist yet
// is created empty.
void cancel(Dialog& d) {
    BATCH_EDIT_OK = 0;
    const std::string path = kv::batch_file_path();
    std::vector<std::string> names;
    std::error_code ec;
    const bool exists = fs::exists(path, ec) || fs::is_symlink(path, ec);
    const int status = exists ? kv::read_batch_file(path, names) : kv::write_batch_file(path, names);
    if (status != kv::IO_OK) {
        SHOW_STATUS(kv::STATUS_BATCH_FILE_WRITE);
        return;
    }
    for (int k = 1; k <= kv::BATCH_CAPACITY; ++k)
        BATCH_LIST(k) = k <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(k - 1)] : "";
    BATCH_COUNT = static_cast<int>(names.size());
    d.close(kv::dialogs::kCancelCommand);
}

} // namespace

void FILL_BATCH_FILE(Dialog& dialog) {
    BATCH_COUNT = std::clamp(BATCH_COUNT, 0, kv::BATCH_CAPACITY);
    // At least the first entry; none in an empty list.
    BATCH_INDEX = BATCH_COUNT >= 1 ? std::clamp(BATCH_INDEX, 1, BATCH_COUNT) : 0;
    JOB_BASE_NAME = BATCH_COUNT >= 1 ? kv::batch_entry_job(BATCH_INDEX) : std::string();
    dialog.set_text(kv::BATCH_ACTIVE, BATCH_COUNT >= 1 ? BATCH_LIST(BATCH_INDEX) : std::string());
    dialog.set_items(kv::BATCH_ENTRIES, listed_names());
}

void BATCH_FILE_CB(Dialog& dialog, int control_id, DialogEvent) {
    switch (control_id) {
    case kv::BATCH_ENTRIES:
        show_entry(dialog);
        break;
    case kv::BATCH_ADD:
        add_typed(dialog);
        break;
    case kv::BATCH_REMOVE:
        remove_selected(dialog);
        break;
    case kv::BATCH_BROWSE_DATA:
        browse_data_file(dialog);
        break;
    case kv::BATCH_BROWSE_BATCH:
        browse_batch_file(dialog);
        break;
    case kv::dialogs::kOkCommand:
        accept(dialog);
        break;
    case kv::dialogs::kCancelCommand:
        cancel(dialog);
        break;
    default:
        break;
    }
}

void EDIT_BATCH_FILE() {
    const int id = LANGUAGE == kv::LANGUAGE_GERMAN ? kv::BATCH_EDITOR_DIALOG_DE : kv::BATCH_EDITOR_DIALOG;
    kv::dialogs::run_modal_dialog(id, [](Dialog& d) {
        FILL_BATCH_FILE(d);
        for (int c : {kv::BATCH_NAME_EDIT, kv::BATCH_BROWSE_DATA, kv::BATCH_BROWSE_BATCH, kv::BATCH_ENTRIES,
                      kv::BATCH_ADD, kv::BATCH_REMOVE, kv::dialogs::kOkCommand, kv::dialogs::kCancelCommand})
            d.set_callback(c, BATCH_FILE_CB);
    });
}
