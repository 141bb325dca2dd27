#pragma once
// The check of a task against the material and machine databases in memory (MATERIAL_DB, MACHINE_DB).
// A data file carries its own copies of the material and machine data; the databases may have changed
// since it was written, or it may come from another installation.
#include <string>
#include <vector>

namespace kv {

inline constexpr const char* CHECK_ERROR_CAPTION = "Input Data Error";
inline constexpr const char* CHECK_WARNING_CAPTION = "Input Data Checking";

// Object or machine numbers as the messages list them: each right-aligned in six columns, joined
// with ", " (objects 3 and 5 give "     3,      5").
std::string object_number_list(const std::vector<int>& numbers);

} // namespace kv

// Checks the task against the databases and brings it in line with them, telling the user what it
// does in up to three message boxes:
// - an object whose material id the material database lacks gets the id of the database's first
//   material (error box listing those objects; with an empty database the ids are left as they are);
// - an object whose material data differ from the database entry of its id (compared only in a task
//   of two or more objects) has that material's data in the model replaced by the database entry
//   (warning box listing those objects);
// - machine data that differ from the task's machine in the machine database are taken over from it
//   (warning box); a machine number the database does not hold becomes 1 and machine 1 is taken over
//   (error box), unless the database holds no machine at all.
// Never fails; the caller goes on with the corrected task.
void CHECK_AGAINST_DATABASES();
