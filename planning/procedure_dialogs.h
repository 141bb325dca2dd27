#pragma once
// The set-up dialogs of the automated procedures, opened from the Simulation Control page and the
// last step of the input wizard: the series of a weldability lobe (current with weld time or
// electrode force) and the weld-current optimisation (a growth curve or a target nugget size). Each
// edits PROCEDURE_PARAMETERS and PROCEDURE_PULSE_RANGES in place; Cancel puts back what it opened
// with. The caller refreshes its own page after it.

namespace kv::dialogs {
class Dialog;
enum class DialogEvent;
} // namespace kv::dialogs

namespace kv {

inline constexpr int DLG_LOBE_PARAMETERS = 171;        // English
inline constexpr int DLG_LOBE_PARAMETERS_NEW = 255;    // English, second layout
inline constexpr int DLG_LOBE_PARAMETERS_GERMAN = 304; // one pulse row and one range row
inline constexpr int DLG_LOBE_PARAMETERS_GERMAN_NEW = 305;
inline constexpr int DLG_CURRENT_OPTIMIZATION = 149;
inline constexpr int DLG_CURRENT_OPTIMIZATION_NEW = 250; // with the quick-profile box
inline constexpr int DLG_CURRENT_OPTIMIZATION_GERMAN = 302;
inline constexpr int DLG_CURRENT_OPTIMIZATION_GERMAN_NEW = 303;

// The controls of the two dialogs (the same ids in every layout).
enum ProcedureControl : int {
    CURRENT_MIN = 1567,
    CURRENT_MAX = 1570,
    CURRENT_STEP = 1571,
    CURRENT_FIRST = 1577,
    CURRENT_LAST = 1578,
    CURRENT_REFERENCE = 1579,
    TIME_MIN = 1568,
    TIME_MAX = 1573, // in the optimisation: the target nugget size
    TIME_STEP = 1572,
    TIME_FIRST = 1581,
    TIME_LAST = 1582,
    TIME_REFERENCE = 1583,
    TIME_UNIT = 1595,
    FORCE_MIN = 1569,
    FORCE_MAX = 1574,
    FORCE_STEP = 1575,
    FORCE_FIRST = 1584,
    FORCE_LAST = 1585,
    FORCE_REFERENCE = 1586,
    FORCE_UNIT_LABEL = 1596,
    BY_WELD_TIME = 1061,
    BY_FORCE = 1593,
    SKIP_AFTER_SPLASH = 1746,
    NUGGET_MIN = 1470,
    NUGGET_MAX = 1475,
    NUGGET_THIRD = 1471,
    NUGGET_LABEL = 1672,
    GROWTH_CURVE = 1472,
    TARGET_SIZE = 1473,
    TARGET_VALUE = 1573,
    QUICK_PROFILE = 1784,
};

} // namespace kv

void OPEN_LOBE_PARAMETERS();
void FILL_LOBE_PARAMETERS(kv::dialogs::Dialog& dialog);
void LOBE_PARAMETERS_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);

void OPEN_CURRENT_OPTIMIZATION();
void FILL_CURRENT_OPTIMIZATION(kv::dialogs::Dialog& dialog);
void CURRENT_OPTIMIZATION_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
