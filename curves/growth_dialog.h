#pragma once
// The weld growth dialog and command: the batch test of a growth series, the dialog "Weld Growth
// Curves" with its quality criterion and range, its two sheet or interface choices and its data-file
// cursor, the reading of the quality line of a growth table, and the reload of the batch's current
// data file afterwards.
#include "platform/dialogs/dialog.h"
#include "platform/system/host_slot.h"

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace kv {

inline constexpr int DLG_GROWTH_CURVES = 223, DLG_GROWTH_CURVES_DE = 329;
// Controls of the growth dialog beyond those it shares with the parameter-curve dialog.
inline constexpr int ID_CRITERION = 1689, ID_UPDATE = 1686, ID_QUALITY_LOWER = 1470, ID_QUALITY_SECOND = 1471,
                     ID_QUALITY_UPPER = 1475, ID_SPLASH_LIMIT = 1476, ID_SPLASH_SPIN = 1684,
                     ID_SECOND_CHOICE = 1482, ID_SELECTED_FILE = 1718;

// True when the open batch is a growth series: every entry begins with the batch file's name, the
// procedure is a current optimisation or lobe of the growth-curve kind, and there is one entry per
// current level.
bool is_growth_series();

// The four numbers of line 7 of a growth table (lower, second, upper, splash limit); false when the
// table is missing or the line does not hold all four.
bool read_quality_line(const std::string& path, std::array<double, 4>& values);

// The items of the criterion list and of the two choice lists of the growth dialog.
std::vector<std::string> growth_criterion_items(bool german, bool pounds);
std::vector<std::string> growth_choice_items(bool second, bool german);

// The quality values of the criterion's table of the open series view (growth or lobe), or of the
// applied copies and the strength evaluation.
void read_quality(int criterion);
// The defaults of a series without its nugget table: the procedure's nugget targets (3.5 mm, 5 %,
// 6.5 mm where they are not set) and the model's splash limit, as current and applied values.
void default_quality();
// The quality edits from QUALITY_RANGE and the splash limit.
void fill_quality_edits(dialogs::Dialog& d);

// The opening quality values of a series dialog: the nugget table's quality line, else the defaults;
// the edits filled and the splash-limit spin centred.
void open_quality(dialogs::Dialog& d, const std::string& nugget_table);
// The box of a batch that is not the series the command needs.
void refuse_series();

// The series dialogs' shared tests and steps.
// True when every batch entry begins with the batch file's name (and that name is not blank).
bool batch_entries_share_name();
// True when the series is shown by interfaces: nugget sizes at interfaces, an interface order and a
// data file newer than version 8.1.
bool series_interface_form();
// After a step of opening a series dialog: true when the display failed (the status reset to 1 and
// the screen cleared).
bool series_display_failed();
// Opening a series dialog: the user scales cleared, the selection neither moved nor view-only, then
// (after `choices` has set the dialog's stored choices) the curve steps counted. True when the
// display failed.
bool count_series_steps(void (*choices)());
// The end of opening a series dialog: unless the display failed, the controls `ids` sent to the curve
// dialogs' callback and the dialog run.
void run_series_dialog(dialogs::Dialog& d, std::initializer_list<int> ids);
// A series command: the box when the batch is not its series (`is_series` false); else the series
// display `mode`, its dialog `open`, the batch's current data file reloaded (the curve quantity
// kept where `keep_quantity`) and the menus enabled.
void run_series_command(bool is_series, int mode, void (*open)(), bool keep_quantity, bool& done);
// The series display `mode` (96 growth, 97 lobe) in the curve drawing area; returns the batch entry
// open before the dialog.
int enter_series_view(int mode);

// After a series dialog: the batch's current data file loaded again over a reset model (entry i0, the
// one open before the dialog, when the chosen one fails; without a current entry when that fails too),
// and shown when the dialog moved to another entry.
void reload_batch_entry(int i0);

// Installs the growth rows of the curve dialogs' callback.
void install_growth_dialog();

// What the growth and lobe dialogs leave to the program's shell: showing the batch's current data file
// after the dialog moved the selection (its results, mesh or data-file editor).
class GrowthShellHost {
  public:
    virtual ~GrowthShellHost() = default;
    virtual void show_batch_entry() = 0;
};

// The dialogs without the shell: the entry moved to is loaded but not shown. Tests derive from it.
class HeadlessGrowthShellHost : public GrowthShellHost {
  public:
    void show_batch_entry() override {}
};

HostSlot<GrowthShellHost>& growth_shell_slot();
inline GrowthShellHost& growth_shell_host() {
    return growth_shell_slot().get();
}

} // namespace kv

// The position of the splash-limit spin bar at its last event.
extern int32_t LAST_SCROLL_POSITION;

void OPEN_GROWTH_CURVES();
void MENU_GROWTH_CURVES(bool& done);
