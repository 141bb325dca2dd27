#pragma once
// Opening the data file of the current job: the version gate for text and binary files, the reader
// table that hands the file to the reader of its version, the normalisation that brings the loaded
// model into the form the rest of the program expects, and the job's mesh.
//
// Readers of the older layouts live in their own libraries and are entered into the table by name
// (register_data_file_reader) as they are built; the reader of the current version is there from the
// start. A version whose row has no reader yet is refused like a version without a row. Registration
// belongs to start-up; the loader itself runs on one thread at a time.
#include <string>
#include <string_view>
#include <vector>

namespace kv {

// The loader's messages; the caption is "Open File: " followed by the data file's name.
inline constexpr const char* OPEN_FILE_CAPTION = "Open File: ";
inline constexpr const char* DATA_FILE_CANNOT_OPEN_TEXT = "ERR0000: Cannot open the data file.";
inline constexpr const char* DATA_FILE_INVALID_VERSION_TEXT = "ERR0001: Invalid version of the data file.";
inline constexpr const char* DATA_FILE_DAMAGED_TEXT =
    "ERR0002: Invalid data encountered! The data file was damaged.";

// A reader of one layout: it opens JOB_BASE_NAME + ".dat" itself, reads it whole, closes it, stores the
// version in VERSION_TABLE(2), resolves the objects' material ids and sets status below 0 when the
// file does not fit its layout. Values stay in the units of the file. The readers that take both forms
// also get the unformatted flag (0 text, 1 binary).
using PlainReader = void (*)(int& status);
using FlagReader = void (*)(int& status, int& unformatted);

// Enters a reader into the table under its routine name ("READ_DAT_V10_71"); nullptr empties the slot.
// False for a name the table does not have, or a reader of the other kind for that name.
bool register_data_file_reader(std::string_view name, PlainReader reader);
bool register_data_file_reader(std::string_view name, FlagReader reader);

// The readers that the table names for a (signed) version, in the order they are tried; empty when no
// row matches. Listed versions match within 1e-6 of their single-precision value; the ranges of the
// versions from 11.2 on are strict at both ends.
std::vector<std::string> data_file_readers_for(double version);
// The number of versions that the table lists one by one (the ranges not counted).
int listed_data_file_versions();

// The full-symmetry switch of the view options belongs to the graphics view, which registers the
// routine that sets it (1 on, 0 off); without one the loader leaves the view alone.
void set_full_symmetry_setter(void (*setter)(int on));

// The steps after a successful read, in order: save intervals, the material lists and object
// relations, sheet stack, electrodes, pulse times, stored units, force steps from the force tool,
// procedure ranges, the conversions of older layouts, pulse ranges, and the job's mesh file.
// `version` is the signed version the loader read from the file. Works on WELD_TASK_MODEL.
void normalise_loaded_model(double version);

// The objects of the contour model, or the blocks of a block model (numbers, 1-based; interfaces and
// voids aside), whose material the data file loaded last does not hold: a material index beyond the
// file's materials, a negative one, a material id that none of the file's materials has, or for a
// block a slot without a material. The loader goes on with a material of its
// rebuilt list for them; a simulation must not.
const std::vector<int>& objects_without_file_material();

} // namespace kv

// Loads JOB_BASE_NAME + ".dat" of any accepted version into WELD_TASK_MODEL; callers run RESET_MODEL
// first, so that what an older file lacks keeps its new-task value. status: set to 1 on entry; on
// success what the reader left (0 or more); -1 after the loader's error box: ERR0000 the file cannot be
// opened, ERR0001 its version has no reader, ERR0002 the version cannot be read as text or binary, lies
// outside the gates, or every reader of its row failed. Before reading, the simulation switches are set
// to 1, the geometry method to contour lines and WIZARD_STEP to 99; a row's readers are each tried from
// that state. After a failure the model, the open file's version, MODEL_EDITABLE and WIZARD_STEP are put
// back as they were when the call began, and JOB_BASE_NAME is left as it is: the caller, which set it to
// the file it tried, puts back the name of the job that is open.
void LOAD_DATA_FILE(int& status);
