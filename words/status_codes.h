#pragma once
// The system's status codes. Every subsystem reports through these integers; 0 reports nothing,
// -333 is the silent code of a declined question, any positive value means a simulation ran to its
// end. The message of each code is in status_table.h.

namespace kv {

enum StatusCode : int {
    STATUS_NONE = 0,
    STATUS_DECLINED = -333, // the user declined a question; nothing is shown

    STATUS_DATA_FILE_TOO_OLD = -999,
    STATUS_RESULTS_TOO_OLD = -998,
    STATUS_INVALID_INPUT = -100,
    STATUS_RESULT_FILES_WRITE = -110,
    STATUS_RADIUS_DOES_NOT_FIT = -201,
    STATUS_MESH_TOO_OLD = -109,
    STATUS_OUT_OF_MEMORY = -111,
    STATUS_OUT_OF_VIRTUAL_MEMORY = -121,
    STATUS_NULL_RESISTIVITY = -301,
    STATUS_NULL_CONDUCTIVITY = -302,
    STATUS_NULL_HEAT_CAPACITY = -303,
    STATUS_NULL_DENSITY = -304,
    STATUS_NULL_FLOW_STRESS = -305,
    STATUS_NULL_CAPACITANCE = -306,
    STATUS_NULL_ELEMENT_AREA = -308,
    STATUS_NO_MODEL = -20,
    STATUS_VELOCITY_CONTROL = -15,
    STATUS_CONTINUE_WITH_DEFORMATION = -16,
    STATUS_CONTINUE_WITHOUT_DEFORMATION = -17,
    STATUS_FORCE_TOO_LARGE = -18,
    STATUS_NEGATIVE_JACOBIAN = -14,
    STATUS_DEFORMATION_DIVERGED = -13,
    STATUS_FORCE_DIVERGED = -12,
    STATUS_TEMPERATURE_UNREALISTIC = -21,
    STATUS_ELEMENT_LIMIT = -11,
    STATUS_NULL_PIVOT = -9,
    STATUS_EQUAL_LIQUIDUS_SOLIDUS = -22,
    STATUS_ELECTRODE_MELTING = -30,
    STATUS_ELECTRODE_DEFORMED = -31,
    STATUS_NO_CONDUCTION = -32,
    STATUS_BATCH_LIMIT = -41,
    STATUS_RESIDUAL_INPUT_FIRST = -509, // -509 .. -501: a file the residual solver needs is missing
    STATUS_RESIDUAL_INPUT_LAST = -501,
    STATUS_PHASES_INCOMPLETE = -510,
    STATUS_NOT_COOLED_700 = -570,
    STATUS_NOT_COOLED_500 = -585,
    STATUS_OPT_CURRENT_NOT_FOUND = -612,
    STATUS_OPT_FACTOR_NOT_VERIFIED = -621,
    STATUS_OPT_FACTOR_AT_LIMIT = -622,
    STATUS_OPT_MIN_NUGGET_NOT_FOUND = -641,
    STATUS_OPT_SPLASH_NOT_FOUND = -642,
    STATUS_OPT_START_SCHEDULE_NOT_FOUND = -643,
    STATUS_STOPPED_BY_USER = -88,
    STATUS_ENGINE_FAILED = -89,  // the simulation engine crashed or ended without a status line
    STATUS_ENGINE_MISSING = -91, // the program folder holds no simulation engine that can be run
    STATUS_MESH_MISSING = -118,  // the data file to be simulated has no mesh file
    STATUS_NOT_AVAILABLE = -104, // a request that this build cannot serve yet
    STATUS_MESH_FAILED = -103,   // the mesher found no acceptable mesh; no mesh file was written
    // A fault of the program itself (a logic error, storage indexed outside its entries) ended the
    // mesher, the deformation solver or the engine's run; the standard error names the routine.
    STATUS_INTERNAL_ERROR = -90,

    // Runs the simulation engine refuses before its first step.
    STATUS_STEP_LIMIT = -112,                // the schedule needs more time steps than a run may take
    STATUS_DATA_FILE_MISSING = -113,         // the job has no data file
    STATUS_MESH_DAMAGED = -114,              // the mesh file cannot be read (as against one too old)
    STATUS_JOB_LOCKED = -115,                // another engine is simulating the job
    STATUS_STOP_FILE_STUCK = -116,           // a stop file asking to stop that cannot be cleared
    STATUS_START_ABOVE_SOLIDUS = -117,       // an object starts at or above the solidus of its material
    STATUS_DEFORMATION_STATE_DAMAGED = -119, // the deformation solver's restart state is missing or damaged
    STATUS_RESULTS_LIST_UNREADABLE = -120,   // the deformation solver cannot read the running results list
    STATUS_JOB_NAME_REFUSED = -122, // a job name that leads out of its folder or does not fit the name field
    STATUS_OBJECT_MATERIAL_FIRST = -800, // -700 - n: object n has no material of the data file
    STATUS_OBJECT_MATERIAL_LAST = -701,

    // Writers that could not write their file; the message names the file.
    STATUS_MATERIAL_DB_WRITE = -105,
    STATUS_PREFERENCES_WRITE = -1050,
    STATUS_DATA_FILE_WRITE = -106,
    STATUS_BATCH_FILE_WRITE = -107,
    STATUS_MESH_FILE_WRITE = -108,

    // Mesh limits; the message names the limit.
    STATUS_MESH_ELEMENT_LIMIT = -101,
    STATUS_MESH_NODE_LIMIT = -102,
};

// The status of object n (1 .. 100) without a material of the data file.
inline int object_material_status(int object) {
    return STATUS_OBJECT_MATERIAL_LAST + 1 - object;
}

} // namespace kv
