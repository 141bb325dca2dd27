#include "app/clean_disk_space.h"

#include "app/data_file_commands.h"
#include "app/menu_enabling.h"
#include "app/menu_routines.h"
#include "platform/ask/ask.h"
#include "platform/dialogs/dialog.h"
#include "platform/records/paths.h"
#include "words/view_state.h"

#include <filesystem>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

std::array<int32_t, 3> CLEAN_KIND_FLAGS{};

namespace {

namespace fs = std::filesystem;
using kv::dialogs::Dialog;
using kv::dialogs::DialogEvent;

constexpr const char* kCaption = "Clean Disk Space";

const std::vector<std::vector<const char*>> kKindExtensions = {
    {"foc", "vel", "bcd", "sts", "stn", "str"}, // mechanical
    {"vol", "cud"},                             // electrical
    {"tem", "trt"},                             // thermal
};

bool remove_from_disk(const std::string& path) {
    return ::unlink(path.c_str()) == 0;
}

kv::RemoveFile g_remove = remove_from_disk;

std::vector<std::string> extension_list(const std::array<int32_t, 3>& kinds) {
    std::vector<std::string> out;
    for (int k = 0; k < 3; ++k)
        if (kinds[static_cast<std::size_t>(k)] == 1)
            for (const char* e : kKindExtensions[static_cast<std::size_t>(k)])
                out.push_back(e);
    if (kinds[0] == 1 && kinds[1] == 1 && kinds[2] == 1) out.push_back("frm");
    return out;
}

// A file of the folder that the command may delete: a plain file or a symbolic link, not hidden, and
// writable by its mode bits (read-only files are left, for root as for everyone).
bool deletable(const fs::directory_entry& entry) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || name[0] == '.') return false;
    struct stat st {};
    if (::lstat(entry.path().c_str(), &st) != 0) return false;
    if (S_ISLNK(st.st_mode)) return true;
    return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) != 0;
}

std::string extension_of(const fs::path& p) {
    const std::string e = p.extension().string();
    return e.empty() ? e : e.substr(1);
}

void show_folder(Dialog& d) {
    const std::string folder(kv::trim_right(LAST_DATA_FOLDER));
    d.set_text(kv::CLEAN_FOLDER_TEXT, kv::trim_blanks(folder).empty() ? std::string("None") : folder);
}

void warn(const char* text) {
    kv::message_box(kCaption, text, kv::BoxButtons::Ok, kv::BoxIcon::Warning);
}

void delete_chosen(Dialog& d) {
    if (kv::trim_blanks(LAST_DATA_FOLDER).empty()) {
        warn("Please select a folder in which you want to delete result files!");
        return;
    }
    if (CLEAN_KIND_FLAGS[0] != 1 && CLEAN_KIND_FLAGS[1] != 1 && CLEAN_KIND_FLAGS[2] != 1) {
        warn("Please select result files that you want to delete!");
        return;
    }
    if (kv::message_box(kCaption, "You are going to delete the selected result files.\n\nAre you sure?",
                        kv::BoxButtons::YesNo, kv::BoxIcon::Warning, kv::BoxAnswer::No) != kv::BoxAnswer::Yes)
        return;
    const int left = kv::clean_result_files(std::string(kv::trim_right(LAST_DATA_FOLDER)), CLEAN_KIND_FLAGS);
    if (left > 0)
        warn((std::to_string(left) + (left == 1 ? " result file" : " result files") +
              " could not be deleted and " + (left == 1 ? "was" : "were") + " left in the folder.")
                 .c_str());
    OPEN_FOLDER_ONLY = 0;
    d.close(1);
}

} // namespace

namespace kv {

int clean_result_files(const std::string& folder, const std::array<int32_t, 3>& kinds) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        entries.push_back(*it);
    int left = 0;
    for (const std::string& ext : extension_list(kinds))
        for (const fs::directory_entry& entry : entries) {
            if (!equal_ignoring_case(extension_of(entry.path()), ext) || !deletable(entry)) continue;
            if (!g_remove(entry.path().string())) ++left;
        }
    return left;
}

void set_clean_remove_for_tests(RemoveFile remove) {
    g_remove = remove ? remove : remove_from_disk;
}

void bind_clean_disk_command() {
    bind_menu_routine("MENU_CLEAN_DISK_SPACE", MENU_CLEAN_DISK_SPACE);
}

} // namespace kv

void CLEAN_DISK_CB(Dialog& dialog, int control_id, DialogEvent) {
    switch (control_id) {
    case kv::CLEAN_FOLDER_BUTTON: {
        OPEN_FOLDER_ONLY = 1;
        bool done = false;
        MENU_OPEN_DATA_FILE(done);
        OPEN_FOLDER_ONLY = 0;
        show_folder(dialog);
        break;
    }
    case kv::CLEAN_MECHANICAL:
    case kv::CLEAN_ELECTRICAL:
    case kv::CLEAN_THERMAL:
        CLEAN_KIND_FLAGS[static_cast<std::size_t>(control_id - kv::CLEAN_MECHANICAL)] =
            dialog.checked(control_id) ? 1 : 0;
        break;
    case kv::dialogs::kOkCommand:
        delete_chosen(dialog);
        break;
    case kv::dialogs::kCancelCommand:
        OPEN_FOLDER_ONLY = 0;
        dialog.close(0);
        break;
    default:
        break;
    }
}

void CLEAN_DISK_SPACE(int& result) {
    const bool german = LANGUAGE == kv::LANGUAGE_GERMAN;
    const int id = WINDOWS_VERSION < 6 ? (german ? kv::CLEAN_DISK_DIALOG_DE : kv::CLEAN_DISK_DIALOG)
                                       : (german ? kv::CLEAN_DISK_DIALOG_6_DE : kv::CLEAN_DISK_DIALOG_6);
    const int code = kv::dialogs::run_modal_dialog(id, [](Dialog& d) {
        OPEN_FOLDER_ONLY = 0;
        show_folder(d);
        CLEAN_KIND_FLAGS = {};
        for (int c : {kv::CLEAN_MECHANICAL, kv::CLEAN_ELECTRICAL, kv::CLEAN_THERMAL})
            d.set_checked(c, false);
        for (int c : {kv::CLEAN_FOLDER_BUTTON, kv::CLEAN_MECHANICAL, kv::CLEAN_ELECTRICAL, kv::CLEAN_THERMAL,
                      kv::dialogs::kOkCommand, kv::dialogs::kCancelCommand})
            d.set_callback(c, CLEAN_DISK_CB);
    });
    if (code == kv::dialogs::kDialogNotFound) return;
    result = code == 1 ? 1 : 0;
}

void MENU_CLEAN_DISK_SPACE(bool& done) {
    int result = 0;
    CLEAN_DISK_SPACE(result);
    if (result != 0) ENABLE_MENUS();
    done = true;
}
