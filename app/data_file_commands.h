#pragma once
// The data-file commands of the menu bar (File > Open Data File, File > Close All, Input > Edit Data
// File, Mesh > Generate Mesh, Mesh > View Mesh, and the unbound toggle of the mechanical model), and
// the steps that every command which loads the current job again shares.
//
// A job is JOB_BASE_NAME, the path of its data file without ".dat"; the frame's title names its data
// file. No command leaves a title, a name and a model of different jobs: a job that cannot be loaded
// again leaves the program without a job.
#include <string>
#include <string_view>

namespace kv {

// Binds the commands to their menu names and installs Close All as the material import's.
void bind_data_file_commands();

// The file of the current job with that extension exists (in any case of the extension).
bool job_file_present(std::string_view ext);

// The name of the job's data file, without folder: the title of the frame names it.
std::string job_data_file_name();

// The state without a job: JOB_BASE_NAME blank, the title "Kavron - Untitled", the menus for no job.
void enter_no_job_state();

// Resets the model and loads the current job's data file (and its mesh file). When the loader fails,
// after its message, the program goes to the state without a job. status: that of LOAD_DATA_FILE.
void reload_job(int& status);

// The view words a file command clears when the job changes: nothing shown (DISPLAY_MODE -1), the mesh
// overlay off, no isotherm lines, and the parts (a mask of ViewResetPart) that other subsystems own.
void reset_file_view(unsigned parts);

} // namespace kv

// The commands. Each sets `done` to true when it completes (see the files of each for the steps).
void MENU_OPEN_DATA_FILE(bool& done);
void MENU_CLOSE_ALL(bool& done);
void MENU_EDIT_DATA_FILE(bool& done);
void MENU_GENERATE_MESH(bool& done);
void MENU_VIEW_MESH(bool& done);
void MENU_TOGGLE_MECHANICAL_MODEL(bool& done);
