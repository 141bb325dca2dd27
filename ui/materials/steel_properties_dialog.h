#pragma once
// "Metallurgical Properties of Steel": the ten steel metallurgy values of the current material of
// MATERIAL_DB edited in place, every accepted keystroke stored at once; OK keeps them, Cancel (also
// Escape and the close box) puts back the values the dialog opened with.
#include "platform/dialogs/dialog.h"

#include <array>

namespace kv {

inline constexpr int STEEL_PROPERTIES_DIALOG = 185;

// The edit field of each metallurgy value, in the dialog's order.
struct SteelField {
    int control;
    int value; // MetallurgyIndex
};
extern const std::array<SteelField, 10> STEEL_FIELDS;

// The ten values of the current material as the dialog opened, by MetallurgyIndex - 1.
extern std::array<double, 10> STEEL_KEPT_VALUES;

// Runs the dialog for DB_CURRENT_MATERIAL; does nothing when that is not a material in use, and writes
// "ERROR: Dialog not found." when the template cannot be made.
void OPEN_STEEL_PROPERTIES();
void FILL_STEEL_PROPERTIES(dialogs::Dialog& dialog);
void STEEL_PROPERTIES_CB(dialogs::Dialog& dialog, int control_id);

} // namespace kv
