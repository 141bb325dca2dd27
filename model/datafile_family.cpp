// The reader shared by every data-file version.
#include "model/datafile_family.h"

#include "model/program_state.h"
#include "platform/records/paths.h"
#include "words/shell_state.h"

namespace kv {

namespace {

template <class In>
ReadOutcome read_whole(const std::string& path, const Layout& layout,
                       ReadOutcome (*read)(const Layout&, WeldTaskModel&, In&)) {
    In in;
    if (in.open(path) != IO_OK) return ReadOutcome{IO_BAD, 0, false, false};
    return read(layout, WELD_TASK_MODEL, in);
}

} // namespace

void read_data_file_version(const DataFileVersion& version, int& status, int binary) {
    status = 1;
    if (!version.leaves_editable) MODEL_EDITABLE = 1;
    const std::string path = job_file(trim_right(JOB_BASE_NAME), "dat");
    const ReadOutcome r = binary == 0 ? read_whole<TextReader>(path, version.table(), read_text_layout)
                                      : read_whole<RecordReader>(path, version.table(), read_binary_layout);
    if (r.status != IO_OK) {
        status = -1;
        return;
    }
    version.after_read(WELD_TASK_MODEL);
    if (version.reports_borrowed_lines && r.borrowed) status = 0;
}

} // namespace kv
