#pragma once
// The Machine Database editor: the modal dialog in which the user browses and edits MACHINE_DB, its
// machines, their limits, system constants and conduction-angle tables. Edits change the store at
// once; Save and OK write Machine.dbs, Cancel reloads the store from it.
#include "platform/dialogs/dialog.h"

namespace kv {

inline constexpr int MACHINE_EDITOR_ENGLISH = 182;
inline constexpr int MACHINE_EDITOR_GERMAN = 343;

// Control ids of the editor (both templates; 343 has no box MC_V_MAX).
inline constexpr int MC_OK = 1187;
inline constexpr int MC_CANCEL = 2;
inline constexpr int MC_SAVE = 1150;
inline constexpr int MC_REMOVE = 1580;
inline constexpr int MC_ADD = 1498;
inline constexpr int MC_DUPLICATE = 1252;
inline constexpr int MC_LIST = 1630;
inline constexpr int MC_SCROLL = 1629;
inline constexpr int MC_NUMBER = 1634;
inline constexpr int MC_COUNT = 1633;
inline constexpr int MC_NAME = 1631;
inline constexpr int MC_AC = 1604;
inline constexpr int MC_DC = 1605;
inline constexpr int MC_CD = 1043;
inline constexpr int MC_V_MAX = 1787;
inline constexpr int MC_I_MAX = 1471;
inline constexpr int MC_P_MAX = 1475;
inline constexpr int MC_F_MAX = 1476;
inline constexpr int MC_T_MIN = 1479;
inline constexpr int MC_T_MAX = 1480;
inline constexpr int MC_R_SYS = 1622;
inline constexpr int MC_LW_SYS = 1623;
inline constexpr int MC_C_SYS = 1624;
inline constexpr int MC_M_SYS = 1625;
inline constexpr int MC_D_SYS = 1626;
inline constexpr int MC_K_SYS = 1627;
inline constexpr int MC_VEL_MAX = 1279;
inline constexpr int MC_ACC_MAX = 1549;
inline constexpr int MC_FRICTION = 1473;
inline constexpr int MC_ROW = 1383;
inline constexpr int MC_TABLE = 1628;
inline constexpr int MC_ROW_ADD = 1312;
inline constexpr int MC_ROW_REPLACE = 1245;
inline constexpr int MC_ROW_REMOVE = 1313;
inline constexpr int MC_PERCENT = 1619;
inline constexpr int MC_DEGREES = 1620;
inline constexpr int MC_TABLE_HEADING = 1219;
inline constexpr int MC_FORCE_UNIT = 1463;
inline constexpr int MC_T_MIN_UNIT = 1654;
inline constexpr int MC_T_MAX_UNIT = 1421;

// Writes every control from the store; a power source other than DC and CD is stored as AC.
void FILL_MACHINE_EDITOR(dialogs::Dialog& dialog);
// The callback of every control of the editor, by control id.
void MACHINE_EDITOR_CB(dialogs::Dialog& dialog, int control_id);

} // namespace kv

// Creates and runs the editor (343 when LANGUAGE is German, else 182) until OK writes or Cancel
// reloads; "ERROR: Dialog not found." on standard output when the template cannot be made.
void OPEN_MACHINE_EDITOR();
