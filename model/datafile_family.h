#pragma once
// One reader and one writer for every data-file version. A version is described once, as data: its
// layout table, the label its writers put into the first record and the completion after a read.
// The family's reader opens, walks and completes the same way for all of them, and its writer
// adjusts the model, asks before replacing an older file with results, chooses the form, writes the
// whole file and commits it the same way.
#include "model/datafile_layout.h"

namespace kv {

struct DataFileVersion {
    const Layout& (*table)();           // the layout, built once
    double (*label)();                  // the version written into record 1
    void (*after_read)(WeldTaskModel&); // the completion after the whole file was read
    // One of several layouts that share a version number and are told apart by trying them: a text
    // read that took values from lines beyond a record's own reports status 0 instead of 1, so that
    // the loader can prefer a layout that fits the file line for line.
    bool reports_borrowed_lines;
    // The layouts before 7.8 leave MODEL_EDITABLE as it was (the loader clears it for them).
    bool leaves_editable = false;
};

struct DataFileWriter {
    const DataFileVersion* version;
    bool status_8_skips_question;      // an incoming status 8 writes without the overwrite question
    double (*label)();                 // the version written into record 1; nullptr: the layout's own
    bool text_only;                    // the layout has no binary form
    bool keeps_new_input_flag = false; // a written file leaves NEW_INPUT_FLAG as it was
    // Tools loaded by force without force are moved by velocity only once the question is answered
    // Yes (a declined save then changes no loading kind).
    bool loading_after_question = false;
    bool never_asks = false; // writes without the overwrite question, whatever the incoming status
};

// Reads JOB_BASE_NAME + ".dat" in the version's layout into WELD_TASK_MODEL (binary 0 the text form,
// else the binary form) and completes it. MODEL_EDITABLE becomes 1 unless the version leaves it.
// status: 1 read, -1 the file cannot be opened, a record cannot be read, the file ends early, or a
// count, tool number or material index lies beyond its capacity (no completion then; the model keeps
// what was read before).
void read_data_file_version(const DataFileVersion& version, int& status, int binary);

// Writes WELD_TASK_MODEL to JOB_BASE_NAME + ".dat" in the writer's version. status on entry: 8 skips
// the question when the writer allows it (a writer that never asks returns 0 or -106 only). On
// return: 0 written; -333 declined (nothing written); -106
// the file cannot be written, the old file then being left as it was. The model keeps its own units.
void write_data_file_version(const DataFileWriter& writer, int& status);

} // namespace kv
