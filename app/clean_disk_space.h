#pragma once
// File > "Clean Disk Space...": deletes chosen kinds of result files of one folder, by extension, and
// keeps the files that the final results, the curves, the weld growth curves and the lobes are drawn
// from. Only plain files of that folder go: not folders, not names beginning with ".", not files the
// user may not write, and a symbolic link is removed as a link, never what it points to.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kv::dialogs {
class Dialog;
enum class DialogEvent;
} // namespace kv::dialogs

namespace kv {

inline constexpr int CLEAN_DISK_DIALOG = 216, CLEAN_DISK_DIALOG_DE = 307;     // before Windows 6
inline constexpr int CLEAN_DISK_DIALOG_6 = 243, CLEAN_DISK_DIALOG_6_DE = 308; // Windows 6 and later
inline constexpr int CLEAN_FOLDER_TEXT = 1523, CLEAN_FOLDER_BUTTON = 1513;
inline constexpr int CLEAN_MECHANICAL = 1676, CLEAN_ELECTRICAL = 1677, CLEAN_THERMAL = 1678;

enum CleanKind : int { CLEAN_KIND_MECHANICAL = 0, CLEAN_KIND_ELECTRICAL = 1, CLEAN_KIND_THERMAL = 2 };

// Deletes the result files of the ticked kinds in `folder`, extensions matched without regard to case.
// Returns the number of files that should have gone but could not be deleted.
int clean_result_files(const std::string& folder, const std::array<int32_t, 3>& kinds);

// The deletion of one file (a stand-in for tests may refuse it); true when it is gone.
using RemoveFile = bool (*)(const std::string& path);
void set_clean_remove_for_tests(RemoveFile remove); // nullptr: the file system's

void bind_clean_disk_command();

} // namespace kv

// One flag per kind (by kv::CleanKind), 1 while its check box is ticked; all 0 when the dialog opens.
extern std::array<int32_t, 3> CLEAN_KIND_FLAGS;

void MENU_CLEAN_DISK_SPACE(bool& done);
// Runs the dialog; result 1 after files were deleted, 0 after Cancel.
void CLEAN_DISK_SPACE(int& result);
void CLEAN_DISK_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
