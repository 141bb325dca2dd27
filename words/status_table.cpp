#include "words/status_table.h"

#include "platform/records/paths.h"
#include "words/shell_state.h"

#include <cstdio>
#include <string>

namespace kv {
namespace {

constexpr const char* CANNOT_WRITE_FILE = "ERR0003: Cannot write to file: ";
constexpr const char* CANNOT_WRITE_BOX =
    "ERR0003: Cannot write to file! \n\nMake sure it is not \"read only\" or being used by other program.";

// The limits that the mesh messages quote (the mesh storage itself holds a little more).
constexpr int MESSAGE_ELEMENT_LIMIT = 5000;
constexpr int MESSAGE_NODE_LIMIT = 5250;

constexpr StatusRow ROWS[] = {
    {STATUS_DATA_FILE_TOO_OLD, STATUS_DATA_FILE_TOO_OLD, StatusTextKind::Fixed, BoxIcon::Error, "Data File",
     "ERR0001: Data file is too old! Please edit and save data file with the new version, and try again.",
     nullptr},
    {STATUS_RESULTS_TOO_OLD, STATUS_RESULTS_TOO_OLD, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR0007: The results are too old to run with \"Continue\"!", nullptr},
    {STATUS_INVALID_INPUT, STATUS_INVALID_INPUT, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR0002: Invalid input data encountered! The data file was damaged.", nullptr},
    {STATUS_RESULT_FILES_WRITE, STATUS_RESULT_FILES_WRITE, StatusTextKind::Fixed, BoxIcon::Warning,
     "Save Result Files... ", "ERR0004: Cannot write to result files",
     "ERR0004: Cannot write to result files! \n\nMake sure they are not \"read only\" or being used by other "
     "program."},
    {STATUS_RADIUS_DOES_NOT_FIT, STATUS_RADIUS_DOES_NOT_FIT, StatusTextKind::Fixed, BoxIcon::Error,
     "Mesh Generation", "ERR1005: The given radius does not fit!", nullptr},
    {STATUS_MESH_TOO_OLD, STATUS_MESH_TOO_OLD, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1100: The mesh data is too old! Please re-generate the mesh and try again.", nullptr},
    {STATUS_OUT_OF_MEMORY, STATUS_OUT_OF_MEMORY, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1110: Insufficient memory!",
     "ERR1110: Insufficient memory!     \n\nPlease reduce number of elements and try new simulation again."},
    {STATUS_OUT_OF_VIRTUAL_MEMORY, STATUS_OUT_OF_VIRTUAL_MEMORY, StatusTextKind::Fixed, BoxIcon::Error,
     "Load database", "ERR1110: Insufficient virtual memory!",
     "ERR1110: Insufficient virtual memory!     \n\nPlease increase the Paging File Size set by Windows "
     "System."},
    {STATUS_NULL_RESISTIVITY, STATUS_NULL_RESISTIVITY, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1101: Solution failed due to null resistivity data!", nullptr},
    {STATUS_NULL_CONDUCTIVITY, STATUS_NULL_CONDUCTIVITY, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1102: Solution failed due to null thermal conductivity data!", nullptr},
    {STATUS_NULL_HEAT_CAPACITY, STATUS_NULL_HEAT_CAPACITY, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR1103: Solution failed due to null heat capacity data!", nullptr},
    {STATUS_NULL_DENSITY, STATUS_NULL_DENSITY, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1104: Solution failed due to null density data!", nullptr},
    {STATUS_NULL_FLOW_STRESS, STATUS_NULL_FLOW_STRESS, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1105: Solution failed due to null flow stress data!", nullptr},
    {STATUS_NULL_CAPACITANCE, STATUS_NULL_CAPACITANCE, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1106: Solution failed due to null machine electric capacitance data!", nullptr},
    {STATUS_NULL_ELEMENT_AREA, STATUS_NULL_ELEMENT_AREA, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1108: Solution failed due to null area of element!", nullptr},
    {STATUS_NO_MODEL, STATUS_NO_MODEL, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2001: There was no model selected for simulation!", nullptr},
    {STATUS_VELOCITY_CONTROL, STATUS_VELOCITY_CONTROL, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2002: Velocity control is applicable only for deformation!", nullptr},
    {STATUS_CONTINUE_WITH_DEFORMATION, STATUS_CONTINUE_WITH_DEFORMATION, StatusTextKind::Fixed,
     BoxIcon::Error, "Simulation",
     "ERR2003: Cannot continue with deformation from a non-deformation calculation!", nullptr},
    {STATUS_CONTINUE_WITHOUT_DEFORMATION, STATUS_CONTINUE_WITHOUT_DEFORMATION, StatusTextKind::Fixed,
     BoxIcon::Error, "Simulation",
     "ERR2004: Cannot continue without deformation from a deformation calculation!", nullptr},
    {STATUS_FORCE_TOO_LARGE, STATUS_FORCE_TOO_LARGE, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2005: Too large force input or workpiece collapses!", nullptr},
    {STATUS_NEGATIVE_JACOBIAN, STATUS_NEGATIVE_JACOBIAN, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2101: Solution failed due to negative Jacobian!", nullptr},
    {STATUS_DEFORMATION_DIVERGED, STATUS_DEFORMATION_DIVERGED, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR2102: Solution failed due to deformation did not converge!", nullptr},
    {STATUS_FORCE_DIVERGED, STATUS_FORCE_DIVERGED, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2103: Solution failed due to force calculation did not converge!", nullptr},
    {STATUS_TEMPERATURE_UNREALISTIC, STATUS_TEMPERATURE_UNREALISTIC, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR2104: Solution failed due to temperature became unrealistic!", nullptr},
    {STATUS_ELEMENT_LIMIT, STATUS_ELEMENT_LIMIT, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2105: Solution failed due to limit of element number!", nullptr},
    {STATUS_NULL_PIVOT, STATUS_NULL_PIVOT, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2106: Solution failed due to null pivot of matrix!", nullptr},
    {STATUS_EQUAL_LIQUIDUS_SOLIDUS, STATUS_EQUAL_LIQUIDUS_SOLIDUS, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR2107: Solution failed due to equal liquidus and solidus!", nullptr},
    {STATUS_ELECTRODE_MELTING, STATUS_ELECTRODE_MELTING, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2108: Simulation terminated due to electrode melting!", nullptr},
    {STATUS_ELECTRODE_DEFORMED, STATUS_ELECTRODE_DEFORMED, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR2109: Simulation terminated due to electrode deformed too much!",
     "ERR2109: Simulation terminated due to electrode deformed too much!        \n\nPlease check the weld "
     "force."},
    {STATUS_NO_CONDUCTION, STATUS_NO_CONDUCTION, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2110: Simulation terminated due to no electrical conduction between electrodes!",
     "ERR2110: Simulation terminated due to no electric conduction between electrodes!        \n\nIf welding "
     "with gap between sheets, please prolong the Squeeze time or increase the weld force."},
    {STATUS_BATCH_LIMIT, STATUS_BATCH_LIMIT, StatusTextKind::Fixed, BoxIcon::Error, "Batch Simulation",
     "ERR2201: Number of data files in the batch exceeds the limit!", nullptr},
    {STATUS_RESIDUAL_INPUT_FIRST, STATUS_RESIDUAL_INPUT_LAST, StatusTextKind::Fixed, BoxIcon::Error,
     "Residuals", "ERR5101: Some result needed for residual calculations is missing!", nullptr},
    {STATUS_PHASES_INCOMPLETE, STATUS_PHASES_INCOMPLETE, StatusTextKind::Fixed, BoxIcon::Warning,
     "Metallurgical and Residual Results", "WARNING: The phase transformations have not completed!",
     "WARNING: The phase transformations have not completed!        \n\nThe results to be shown may be "
     "incorrect or incomplete. \nPlease prolong the Off-time for cooling and continue simulation  \nto "
     "finish all phase transformations."},
    {STATUS_NOT_COOLED_700, STATUS_NOT_COOLED_700, StatusTextKind::Fixed, BoxIcon::Warning,
     "Metallurgical and Residual Results", "WARNING: The temperature has not completely cooled down to 700C!",
     "WARNING: The temperature has not completely cooled down to 700C!        \n\nThe results to be shown "
     "may be incorrect or incomplete. \nPlease prolong the Off-time for cooling and continue simulation."},
    {STATUS_NOT_COOLED_500, STATUS_NOT_COOLED_500, StatusTextKind::Fixed, BoxIcon::Warning,
     "Metallurgical and Residual Results", "WARNING: The temperature has not completely cooled down to 500C!",
     "WARNING: The temperature has not completely cooled down to 500C!        \n\nThe results to be shown "
     "may be incorrect or incomplete. \nPlease prolong the Off-time for cooling and continue simulation."},
    {STATUS_OPT_CURRENT_NOT_FOUND, STATUS_OPT_CURRENT_NOT_FOUND, StatusTextKind::Fixed, BoxIcon::Warning,
     "Optimisation Control: ",
     "Unable to find the optimal current for the targeting weld nugget size with the given input data.",
     "Unable to find the optimal current for the targeting weld nugget size with the given input data.     "
     "\n\nPlease modify the input data and try again."},
    {STATUS_OPT_FACTOR_NOT_VERIFIED, STATUS_OPT_FACTOR_NOT_VERIFIED, StatusTextKind::Fixed, BoxIcon::Warning,
     "Optimisation Control: ",
     "Unable to verify the contact resistance dirty-clean factor with the given input data.",
     "Unable to verify the contact resistance dirty-clean factor with the given input data.      \n\nPlease "
     "modify the input data and try again."},
    {STATUS_OPT_FACTOR_AT_LIMIT, STATUS_OPT_FACTOR_AT_LIMIT, StatusTextKind::Fixed, BoxIcon::Warning,
     "Optimisation Control: ",
     "The contact resistance dirty-clean factor reached the limit (0.1 or 10.0) without achieving the "
     "targeting weld nugget size.",
     "The contact resistance dirty-clean factor reached the limit (0.1 or 10.0) without achieving the "
     "targeting weld nugget size.      \n\nPlease modify the input data and try again."},
    {STATUS_OPT_MIN_NUGGET_NOT_FOUND, STATUS_OPT_MIN_NUGGET_NOT_FOUND, StatusTextKind::Fixed,
     BoxIcon::Warning, "Optimisation Control: ",
     "Unable to find the weld current for the targeting minimum size of weld nugget.",
     "Unable to find the optimal current for the targeting minimum size of weld nugget.     \n\nPlease "
     "modify the input data and try again."},
    {STATUS_OPT_SPLASH_NOT_FOUND, STATUS_OPT_SPLASH_NOT_FOUND, StatusTextKind::Fixed, BoxIcon::Warning,
     "Optimisation Control: ", "Unable to find the weld current for the targeting splash limit.",
     "Unable to find the weld current for the targeting splash limit.     \n\nPlease modify the input data "
     "and try again."},
    {STATUS_OPT_START_SCHEDULE_NOT_FOUND, STATUS_OPT_START_SCHEDULE_NOT_FOUND, StatusTextKind::Fixed,
     BoxIcon::Warning,
     "Optimisation Control: ", "Unable to find the optimal weld current for the starting weld schedule.",
     "Unable to find the optimal weld current for the starting weld schedule.     \n\nPlease modify the "
     "input data and try again."},
    {STATUS_STOPPED_BY_USER, STATUS_STOPPED_BY_USER, StatusTextKind::Fixed, BoxIcon::Warning, "Simulation",
     "Simulation stopped by user!", nullptr},
    {STATUS_ENGINE_FAILED, STATUS_ENGINE_FAILED, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2111: The simulation engine ended abnormally!",
     "ERR2111: The simulation engine ended abnormally!        \n\nNo result of this run can be trusted. "
     "Please check the input data and try again."},
    {STATUS_INTERNAL_ERROR, STATUS_INTERNAL_ERROR, StatusTextKind::Fixed, BoxIcon::Error, "Internal Error",
     "An internal error of the program ended the command!",
     "An internal error of the program ended the command!        \n\nNo result of it can be trusted. "
     "Please report this fault of the program with the files of the task."},
    {STATUS_ENGINE_MISSING, STATUS_ENGINE_MISSING, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2112: The simulation engine KavronEngine is missing!",
     "ERR2112: The simulation engine KavronEngine is missing!        \n\nThe program folder holds no "
     "KavronEngine that can be run. Please install Kavron again."},
    {STATUS_MESH_MISSING, STATUS_MESH_MISSING, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1111: The mesh is missing! Please generate the mesh and try again.", nullptr},
    {STATUS_NOT_AVAILABLE, STATUS_NOT_AVAILABLE, StatusTextKind::Fixed, BoxIcon::Information, "Kavron",
     "ERR2006: This function is not available in this build!", nullptr},
    {STATUS_MESH_FAILED, STATUS_MESH_FAILED, StatusTextKind::Fixed, BoxIcon::Error, "Mesh Generation",
     "ERR1010: No acceptable mesh was found!",
     "ERR1010: No acceptable mesh was found!        \n\nPlease change the number of elements or the mesh "
     "density and try again."},
    {STATUS_STEP_LIMIT, STATUS_STEP_LIMIT, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2112: The weld schedule needs more time steps than a simulation can take!",
     "ERR2112: The weld schedule needs more time steps than a simulation can take!        \n\nPlease "
     "lengthen the time steps or shorten the process times and try again."},
    {STATUS_DATA_FILE_MISSING, STATUS_DATA_FILE_MISSING, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR0008: The data file of the job was not found!",
     "ERR0008: The data file of the job was not found!        \n\nPlease save the job and try again."},
    {STATUS_MESH_DAMAGED, STATUS_MESH_DAMAGED, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR1111: The mesh file is damaged!",
     "ERR1111: The mesh file is damaged!        \n\nPlease re-generate the mesh and try again."},
    {STATUS_JOB_LOCKED, STATUS_JOB_LOCKED, StatusTextKind::Fixed, BoxIcon::Warning, "Simulation",
     "ERR2113: This job is already being simulated!",
     "ERR2113: This job is already being simulated!        \n\nPlease wait for that simulation to end, "
     "or stop it, and try again."},
    {STATUS_STOP_FILE_STUCK, STATUS_STOP_FILE_STUCK, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2114: The stop file Status.tmp in the job's run folder asks to stop and cannot be cleared!",
     "ERR2114: The stop file Status.tmp in the job's run folder asks to stop and cannot be cleared!        "
     "\n\nPlease delete it or make the folder writable, and try again."},
    {STATUS_START_ABOVE_SOLIDUS, STATUS_START_ABOVE_SOLIDUS, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR2115: An object starts at or above the solidus of its material!",
     "ERR2115: An object starts at or above the solidus of its material!        \n\nPlease lower its "
     "initial temperature and try again."},
    {STATUS_DEFORMATION_STATE_DAMAGED, STATUS_DEFORMATION_STATE_DAMAGED, StatusTextKind::Fixed,
     BoxIcon::Error, "Simulation", "ERR2117: The deformation state of the job is missing or damaged!",
     "ERR2117: The deformation state of the job is missing or damaged!        \n\nPlease run the "
     "simulation again from its start."},
    {STATUS_RESULTS_LIST_UNREADABLE, STATUS_RESULTS_LIST_UNREADABLE, StatusTextKind::Fixed, BoxIcon::Error,
     "Simulation", "ERR2118: The results list of the running simulation cannot be read!",
     "ERR2118: The results list of the running simulation cannot be read!        \n\nPlease make sure "
     "no other program holds the job's .lst or .tpk file and run the simulation again."},
    {STATUS_JOB_NAME_REFUSED, STATUS_JOB_NAME_REFUSED, StatusTextKind::Fixed, BoxIcon::Error, "Simulation",
     "ERR2119: The job name leads out of its folder or is too long!",
     "ERR2119: The job name leads out of its folder or is too long!        \n\nPlease save the job "
     "under a shorter name, in its own folder, and try again."},
    {STATUS_OBJECT_MATERIAL_FIRST, STATUS_OBJECT_MATERIAL_LAST, StatusTextKind::Object, BoxIcon::Error,
     "Simulation", "ERR2116: Object ", nullptr,
     " has no material in the data file! Please choose its "
     "material again and try again."},
    {STATUS_MATERIAL_DB_WRITE, STATUS_MATERIAL_DB_WRITE, StatusTextKind::FixedFile, BoxIcon::Warning,
     "Save Material Database: ", CANNOT_WRITE_FILE, CANNOT_WRITE_BOX, "Material.dbs"},
    {STATUS_PREFERENCES_WRITE, STATUS_PREFERENCES_WRITE, StatusTextKind::FixedFile, BoxIcon::Warning,
     "Save Preferences Database: ", CANNOT_WRITE_FILE, CANNOT_WRITE_BOX, "Prefers.dbs"},
    {STATUS_DATA_FILE_WRITE, STATUS_DATA_FILE_WRITE, StatusTextKind::JobFile, BoxIcon::Warning,
     "Save Data File: ", CANNOT_WRITE_FILE, CANNOT_WRITE_BOX, ".dat"},
    {STATUS_BATCH_FILE_WRITE, STATUS_BATCH_FILE_WRITE, StatusTextKind::BatchFile, BoxIcon::Warning,
     "Save Batch File: ", CANNOT_WRITE_FILE, CANNOT_WRITE_BOX, ".fil"},
    {STATUS_MESH_FILE_WRITE, STATUS_MESH_FILE_WRITE, StatusTextKind::JobFile, BoxIcon::Warning,
     "Save Mesh File: ", CANNOT_WRITE_FILE, CANNOT_WRITE_BOX, ".msh"},
    {STATUS_MESH_ELEMENT_LIMIT, STATUS_MESH_ELEMENT_LIMIT, StatusTextKind::Limit, BoxIcon::Error,
     "Mesh Generation", "ERR1008: Number of elements exceeds limit: ", nullptr, nullptr,
     MESSAGE_ELEMENT_LIMIT},
    {STATUS_MESH_NODE_LIMIT, STATUS_MESH_NODE_LIMIT, StatusTextKind::Limit, BoxIcon::Error, "Mesh Generation",
     "ERR1009: Number of nodes exceeds limit: ", nullptr, nullptr, MESSAGE_NODE_LIMIT},
};

const StatusRow* find_row(int status) {
    for (const StatusRow& row : ROWS)
        if (status >= row.first && status <= row.last) return &row;
    return nullptr;
}

// The file a row names.
std::string file_of(const StatusRow& row) {
    switch (row.kind) {
    case StatusTextKind::FixedFile:
        return row.file;
    case StatusTextKind::JobFile:
        return std::string(trim_right(JOB_BASE_NAME)) + row.file;
    case StatusTextKind::BatchFile:
        return std::string(trim_right(BATCH_LIST(0))) + row.file;
    default:
        return {};
    }
}

} // namespace

std::span<const StatusRow> status_rows() {
    return ROWS;
}

std::optional<StatusMessage> status_message(int status) {
    if (status == STATUS_NONE || status == STATUS_DECLINED) return std::nullopt;
    StatusMessage m;
    if (status > 0) {
        m.caption = "Simulation";
        m.short_text = "Simulation finished!";
        m.box_text = m.short_text;
        m.icon = BoxIcon::Information;
        return m;
    }
    const StatusRow* row = find_row(status);
    if (!row) {
        m.caption = "ERROR";
        m.short_text = "ERR0000: Un-defined error!";
        m.box_text = m.short_text;
        m.icon = BoxIcon::Error;
        return m;
    }
    m.icon = row->icon;
    m.caption = row->caption;
    m.short_text = row->short_text;
    switch (row->kind) {
    case StatusTextKind::Fixed:
        break;
    case StatusTextKind::FixedFile:
    case StatusTextKind::JobFile:
    case StatusTextKind::BatchFile: {
        const std::string file = file_of(*row);
        m.caption += file;
        m.short_text += file;
        break;
    }
    case StatusTextKind::Object:
        m.short_text += std::to_string(row->last - status + 1) + row->file;
        break;
    case StatusTextKind::Limit: {
        char field[16];
        std::snprintf(field, sizeof field, "%12d", row->limit);
        m.short_text += field;
        m.short_text += '!';
        break;
    }
    }
    m.box_text = row->box_text ? row->box_text : m.short_text;
    return m;
}

} // namespace kv
