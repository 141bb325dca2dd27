#pragma once
// The Simulation Control page of the workspace: time steps and saving intervals, the models and their
// accuracy, the automated procedure, the nugget target, the splash limit, the contact condition and
// the heat loss, each edited straight in SIM_CONTROL.
#include "platform/dialogs/dialog.h"

#include <initializer_list>

namespace kv {

inline constexpr int CONTROL_PAGE = 125;        // English
inline constexpr int CONTROL_PAGE_GERMAN = 314; // German
inline constexpr int WELDS_SPIN = 1709;         // vertical spin bar of the number of welds
inline constexpr int SPLASH_SPIN = 1684;        // horizontal spin bar of the splash limit
inline constexpr int GO_TO_WELD_PLANNING = 1747;

// The controls that reach CONTROL_PAGE_CB, and those of CONTACT_CB.
std::initializer_list<int> control_page_controls();
std::initializer_list<int> contact_controls();

// The last positions of the two spin bars.
struct ControlSpins {
    int welds = 5000;
    int splash = 5000;
};
ControlSpins& control_spins();

// The decimal exponent the page shows for an accuracy a: -8 .. -1, -8 also where a has no logarithm.
int accuracy_exponent(double a);

} // namespace kv

// Writes every control of the page from the model with its corrections; DISPLAY_MODE := 0.
void FILL_CONTROL_PAGE(kv::dialogs::Dialog& page);
// Sticking checked for CONTACT_MODE 1, else Sliding.
void SHOW_CONTACT_MODE(kv::dialogs::Dialog& page);
void CONTROL_PAGE_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent event);
void CONTACT_CB(kv::dialogs::Dialog& page, int id, kv::dialogs::DialogEvent event);
