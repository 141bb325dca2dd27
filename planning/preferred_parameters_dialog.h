#pragma once
// The preferred parameters of the start weld schedule: the electrode force, the number of pulses
// (with the pulses the current optimisation works on) and the weld time of one pulse that the
// planning run takes as fixed (zero leaves a value to the optimisation), with the force and time
// units of the model, the machine's force limit and the use of the quick-test profile. Every refresh
// recomputes the start weld schedule.

namespace kv::dialogs {
class Dialog;
enum class DialogEvent;
} // namespace kv::dialogs

namespace kv {

inline constexpr int DLG_WSS_PREFERENCES = 230;        // English
inline constexpr int DLG_WSS_PREFERENCES_NEW = 252;    // English, second layout
inline constexpr int DLG_WSS_PREFERENCES_GERMAN = 285; // without the machine limit and quick profile
inline constexpr int DLG_WSS_PREFERENCES_GERMAN_NEW = 284;

enum PreferenceControl : int {
    PREF_LIMIT = 1785,
    PREF_FMAX = 1662,
    PREF_FMAX_UNIT = 1663,
    PREF_FORCE = 1569,
    PREF_FORCE_UNIT = 1734,
    PREF_KN = 1500,
    PREF_POUNDS = 1501,
    PREF_QUICK = 1784,
    PREF_PULSES = 1532,
    PREF_FROM = 1577,
    PREF_TO = 1578,
    PREF_REFERENCE = 1579,
    PREF_TIME = 1347,
    PREF_TIME_UNIT = 1421,
    PREF_MS = 1419,
    PREF_CYCLES = 1420,
    PREF_THICKNESS = 1348,
};

} // namespace kv

void OPEN_WSS_PREFERENCES();
void FILL_WSS_PREFERENCES(kv::dialogs::Dialog& dialog);
void WSS_PREFERENCES_CB(kv::dialogs::Dialog& dialog, int control_id, kv::dialogs::DialogEvent event);
