#pragma once
// A started program with a batch folder at hand: data files made from a standard task under any name,
// batch files written record by record, and the batch editor driven as a user would.
#include "app/batch_commands.h"
#include "data_file_fixture.h"
#include "model/batch_file.h"
#include "platform/dialogs/dialog.h"
#include "platform/dialogs/qt_dialogs.h"
#include "platform/records/io_status.h"

#include <string>
#include <vector>

namespace kv::test {

class BatchCommands : public DataFileCommands {
  protected:
    void SetUp() override {
        DataFileCommands::SetUp();
        dir = folder.path() / "batch";
        fs::create_directories(dir);
        fs::current_path(dir);
        WORK_FOLDER = dir.string();
    }
    void TearDown() override {
        for (int k = 1; k <= BATCH_CAPACITY; ++k)
            BATCH_LIST(k).clear();
        BATCH_EDIT_OK = 0;
        DataFileCommands::TearDown();
    }
    // Loadable data files of the standard task 1 in the batch folder.
    void data_files(std::initializer_list<const char*> names) const {
        const fs::path task = fs::path(KV_PROGRAM_DIR) / "Work" / (task_name(1) + ".dat");
        for (const char* n : names)
            fs::copy_file(task, dir / (std::string(n) + ".dat"), fs::copy_options::overwrite_existing);
    }
    // The list in memory, set directly.
    static void set_list(const std::string& batch, const std::vector<std::string>& names, int index = 1) {
        BATCH_LIST(0) = batch;
        for (int k = 1; k <= BATCH_CAPACITY; ++k)
            BATCH_LIST(k) = k <= static_cast<int>(names.size()) ? names[static_cast<std::size_t>(k - 1)] : "";
        BATCH_COUNT = static_cast<int>(names.size());
        BATCH_INDEX = index;
    }
    static std::vector<std::string> list() {
        std::vector<std::string> out;
        for (int k = 1; k <= BATCH_COUNT; ++k)
            out.push_back(BATCH_LIST(k));
        return out;
    }
    std::string file(const std::string& name) const { return (dir / name).string(); }
    // Runs the editor with a script; the script ends by closing it.
    void edit(const std::function<void(dialogs::Dialog&)>& script) {
        dialog_user->answer(BATCH_EDITOR_DIALOG, script);
        EDIT_BATCH_FILE();
    }

    fs::path dir;
};

} // namespace kv::test
