#include "model/save_data_file.h"

#include "model/datafile_v11_6.h"
#include "model/program_state.h"
#include "platform/ask/ask.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"

#include <algorithm>
#include <cmath>

namespace kv {
namespace {

// A tool loaded by force whose profile carries no force is moved by velocity.
void drop_forceless_loading(MachineModel& mm) {
    const int tools = std::min(mm.TOOL_COUNT, TOOL_CAPACITY);
    for (int t = 1; t <= tools; ++t) {
        if (mm.TOOL_LOADING.kind(t) != LOADING_BY_FORCE) continue;
        double largest = 0.0;
        const int n = std::min(mm.TOOL_LOADING.points(t), TOOL_PROFILE_CAPACITY);
        for (int j = 1; j <= n; ++j)
            largest =
                std::max({largest, std::fabs(mm.TOOL_PROFILES(j, t).a), std::fabs(mm.TOOL_PROFILES(j, t).b)});
        if (largest < 1e-6) mm.TOOL_LOADING.kind(t) = LOADING_BY_VELOCITY;
    }
}

// Every save leaves each of the 20 tool slots with the shear-factor law and no second value: no page
// edits the law, and the files the program writes carry law 2 in every slot, whatever an older file
// brought in.
void normalise_friction(MachineModel& mm) {
    for (int t = 1; t <= TOOL_CAPACITY; ++t) {
        mm.TOOL_FRICTION.law(t) = FRICTION_SHEAR_FACTOR;
        mm.TOOL_FRICTION.second(t) = 0.0;
    }
}

// A job without a name (as after a failed load) has no data file: its path would be a hidden ".dat".
bool job_name_blank() {
    return job_name_is_blank(trim_right(JOB_BASE_NAME));
}

bool declines_overwrite(const DataFileWriter& writer, int incoming) {
    if (writer.never_asks || (writer.status_8_skips_question && incoming == 8)) return false;
    const bool older = VERSION_TABLE(VERSION_OPEN_FILE) < VERSION_TABLE(VERSION_PROGRAM) - 1e-6;
    if (!older || !file_exists(job_file(trim_right(JOB_BASE_NAME), "lst"))) return false;
    return message_box(OVERWRITE_CAPTION, OVERWRITE_TEXT, BoxButtons::YesNo, BoxIcon::Warning,
                       BoxAnswer::No) == BoxAnswer::No;
}

// Writes the whole file or, when a record fails, nothing.
double label_of(const DataFileWriter& writer) {
    return writer.label ? writer.label() : writer.version->label();
}

template <class Out>
int write_whole(Out& out, const DataFileWriter& writer,
                int (*write)(const Layout&, WeldTaskModel&, Out&, std::optional<double>)) {
    if (!out.ok()) return IO_WRITE;
    if (const int st = write(writer.version->table(), WELD_TASK_MODEL, out, label_of(writer)); st != IO_OK) {
        out.discard();
        return st;
    }
    return out.commit();
}

int write_data_file(const std::string& path, const DataFileWriter& writer) {
    if (!writer.text_only && data_file_is_binary(WELD_TASK_MODEL)) {
        RecordWriter out(path);
        return write_whole(out, writer, write_binary_layout);
    }
    TextWriter out(path);
    return write_whole(out, writer, write_text_layout);
}

} // namespace

void write_data_file_version(const DataFileWriter& writer, int& status) {
    const int incoming = status;
    if (job_name_blank()) {
        status = SAVE_WRITE_FAILED;
        return;
    }
    int32_t& target = OBJECT_MODEL.MESH_ELEMENT_TARGET;
    target = std::min(target, MESH_ELEMENT_TARGET_LIMIT);
    if (!writer.loading_after_question) drop_forceless_loading(MACHINE_MODEL);
    if (declines_overwrite(writer, incoming)) {
        status = SAVE_DECLINED;
        return;
    }
    if (writer.loading_after_question) drop_forceless_loading(MACHINE_MODEL);
    normalise_friction(MACHINE_MODEL);
    SIM_CONTROL.NUGGET_TARGET.stop_at_melting = PREFERENCES.PREF_STOP_AT_MELTING;
    status = 0;
    if (write_data_file(data_file_path(), writer) != IO_OK) {
        status = SAVE_WRITE_FAILED;
        return;
    }
    // The file on disk now has the writer's version.
    VERSION_TABLE(VERSION_OPEN_FILE) = label_of(writer);
    if (!writer.keeps_new_input_flag && WIZARD_STEP != 1) NEW_INPUT_FLAG = 0;
}

} // namespace kv

void SAVE_DATA_FILE(int& status) {
    static const kv::DataFileWriter current{&kv::data_file_v11_6(), false, nullptr, false};
    kv::write_data_file_version(current, status);
}
